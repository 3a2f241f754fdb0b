#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/WallClock.h"

namespace Platform {

enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    NotificationImportance importance = NotificationImportance::Default;
    std::string description;
};

struct LocalNotification {
    std::string title;
    std::string text;
    Engine::DateTicks fireTime = 0;  // a local date-time; one in the past is taken as it is
};

// The device's local-notification service as the game uses it: clear what is on display,
// register a channel, schedule a notification on a channel. The run context holds one service
// (the headless one unless a test installs another). Main thread only.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void CancelAllDisplayedNotifications() = 0;
    // Registering a channel id again replaces its settings.
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification; its id.
    virtual int SendNotification(const LocalNotification& notification,
                                 std::string_view channelId) = 0;

    // The current run context's service, made on first use.
    static LocalNotifications& Instance();
    static void Install(std::unique_ptr<LocalNotifications> service);
};

}  // namespace Platform
