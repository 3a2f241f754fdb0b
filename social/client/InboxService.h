#pragma once
#include <cstdint>
#include <vector>

#include "engine/async/Task.h"
#include "social/client/InboxModels.h"

namespace KestruneSocial::Inbox {

// The inbox's service layer: every failure becomes an InboxOperationException (logged under
// "InboxService"). Stateless; main thread only.
class InboxService final {
public:
    // The items in the server's order; empty for an answer without items.
    static Engine::Async::Task<std::vector<Model::InboxItem>> GetInboxAsync();
    static Engine::Async::Task<void> MarkAsReadAsync(int32_t inboxItemId);
};

}  // namespace KestruneSocial::Inbox
