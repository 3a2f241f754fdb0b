#pragma once
#include <cstdint>
#include <vector>

#include "engine/async/Task.h"
#include "social/client/InboxModels.h"

namespace KestruneSocial::Inbox {

// The inbox's facade towards the application: it never fails. Stateless; main thread only.
class InboxManager final {
public:
    // Empty on any failure (logged).
    static Engine::Async::Task<std::vector<Model::InboxItem>> GetInbox();
    // False on any failure (logged).
    static Engine::Async::Task<bool> MarkAsRead(int32_t inboxItemId);
};

}  // namespace KestruneSocial::Inbox
