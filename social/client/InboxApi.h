#pragma once
#include <cstdint>
#include <optional>

#include "engine/async/Task.h"
#include "social/client/InboxOps.h"

namespace KestruneSocial::Inbox {

// Builds the inbox requests and hands them to InboxOps. One per run, made on first use.
// Main thread only.
class InboxApi {
public:
    InboxApi() = default;
    static InboxApi& Instance();

    Engine::Async::Task<std::optional<Model::Response::InboxResponse>> GetInboxAsync();
    Engine::Async::Task<void> MarkAsReadAsync(int32_t inboxItemId);

private:
    InboxOps inboxOps;
};

}  // namespace KestruneSocial::Inbox
