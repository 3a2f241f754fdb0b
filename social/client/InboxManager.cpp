/*
 * Awaits the inbox service and turns its exceptions into plain results, an empty list or false, so
 * an empty list can mean an empty inbox or a failed read, and the log tells which.
 */
#include "social/client/InboxManager.h"

#include <exception>
#include <string>

#include "sdk/services/KestruneLog.h"
#include "social/client/InboxService.h"

namespace KestruneSocial::Inbox {

Engine::Async::Task<std::vector<Model::InboxItem>> InboxManager::GetInbox() {
    try {
        co_return co_await InboxService::GetInboxAsync();
    } catch (const std::exception& e) {
        // This logs the service's general text, "Failed to retrieve inbox"; the cause behind it is
        // already in the log under "InboxService".
        KestruneSDK::KestruneLog::LogError("InboxManager",
                                           std::string("Error getting inbox: ") + e.what());
    }
    co_return std::vector<Model::InboxItem>();
}

Engine::Async::Task<bool> InboxManager::MarkAsRead(int32_t inboxItemId) {
    try {
        co_await InboxService::MarkAsReadAsync(inboxItemId);
        co_return true;
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(
            "InboxManager", std::string("Error marking inbox item as read: ") + e.what());
    }
    co_return false;
}

}  // namespace KestruneSocial::Inbox
