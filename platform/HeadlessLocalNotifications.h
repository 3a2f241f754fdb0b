#pragma once
#include <string>
#include <vector>

#include "platform/LocalNotifications.h"

namespace Platform {

// The shipped stand-in: shows nothing and records what was registered and scheduled. A
// notification counts as displayed once the run's local time reaches its fire time, until
// displayed notifications are cancelled. Sending on a channel that was never registered is
// recorded (and logged), as the device would drop it. Main thread only.
class HeadlessLocalNotifications final : public LocalNotifications {
public:
    struct Scheduled {
        int id = 0;
        LocalNotification notification;
        std::string channelId;
        bool channelKnown = false;
        bool cleared = false;  // taken off the display by a cancel
    };

    void CancelAllDisplayedNotifications() override;
    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int SendNotification(const LocalNotification& notification,
                         std::string_view channelId) override;

    // Scheduled notifications that are on display now.
    std::vector<const Scheduled*> Displayed() const;
    const NotificationChannel* FindChannel(std::string_view id) const;

    std::vector<NotificationChannel> channels;
    std::vector<Scheduled> scheduled;
    int cancelDisplayedCalls = 0;

private:
    int nextId = 1;
};

}  // namespace Platform
