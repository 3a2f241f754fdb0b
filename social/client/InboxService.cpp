/*
 * Gives the failures of the inbox calls one exception type. Both methods await the InboxApi task
 * inside the try block, so failures from making the task and from the request itself end in the
 * same handler. The handler logs the cause and keeps it, and the throw after the block carries it
 * on as the inner exception.
 */
#include "social/client/InboxService.h"

#include <exception>
#include <string>

#include "sdk/services/KestruneLog.h"
#include "social/client/InboxApi.h"
#include "social/client/InboxOperationException.h"

namespace KestruneSocial::Inbox {

Engine::Async::Task<std::vector<Model::InboxItem>> InboxService::GetInboxAsync() {
    std::exception_ptr failure;
    try {
        std::optional<Model::Response::InboxResponse> response =
            co_await InboxApi::Instance().GetInboxAsync();
        // A 201 answer gives no response, which counts as an inbox without items, not as a
        // failure.
        co_return response ? std::move(response->Items) : std::vector<Model::InboxItem>();
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError("InboxService",
                                           std::string("Error getting inbox: ") + e.what());
        // The pointer keeps the caught exception alive past this handler.
        failure = std::current_exception();
    }
    throw InboxOperationException("Failed to retrieve inbox", failure);
}

Engine::Async::Task<void> InboxService::MarkAsReadAsync(int32_t inboxItemId) {
    std::exception_ptr failure;
    try {
        co_await InboxApi::Instance().MarkAsReadAsync(inboxItemId);
        co_return;
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(
            "InboxService", std::string("Error marking inbox item as read: ") + e.what());
        failure = std::current_exception();
    }
    throw InboxOperationException("Failed to mark inbox item as read", failure);
}

}  // namespace KestruneSocial::Inbox
