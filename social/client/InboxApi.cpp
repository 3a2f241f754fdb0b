/*
 * Builds the two inbox requests and passes them to InboxOps through one instance kept in the
 * runtime's statics. Neither request method awaits: the task goes straight back to the caller, so
 * a failure that surfaces on awaiting it is logged by InboxService, not here. The catch blocks
 * cover what is thrown while the request and its task are being made.
 */
#include "social/client/InboxApi.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"

namespace KestruneSocial::Inbox {
namespace {

struct Slot {
    std::unique_ptr<InboxApi> instance;
};

}  // namespace

InboxApi& InboxApi::Instance() {
    Slot& slot = Engine::Runtime::Get().Statics<Slot>();
    if (!slot.instance)
        slot.instance = std::make_unique<InboxApi>();
    return *slot.instance;
}

Engine::Async::Task<std::optional<Model::Response::InboxResponse>> InboxApi::GetInboxAsync() {
    try {
        Model::Request::GetInboxRequest request;
        return inboxOps.GetInboxAsync(std::move(request));
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError("InboxApi",
                                           std::string("Error getting inbox: ") + e.what());
        // Rethrown as it was, so the caller still sees the original type.
        throw;
    }
}

Engine::Async::Task<void> InboxApi::MarkAsReadAsync(int32_t inboxItemId) {
    try {
        Model::Request::MarkAsReadRequest request;
        request.Id = inboxItemId;
        return inboxOps.MarkAsReadAsync(std::move(request));
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError("InboxApi",
                                           std::string("Error marking as read: ") + e.what());
        throw;
    }
}

}  // namespace KestruneSocial::Inbox
