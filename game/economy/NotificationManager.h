#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace Rotamint::Managers {

// Schedules the two local notifications of each live event on the device's notification
// service: one when the next event opens, one a day before the open event ends. It has no
// timer of its own; the live-event clocks call it when a countdown starts. A scene singleton
// of the main scene. Main thread only.
class NotificationManager final : public Engine::Component {
public:
    static constexpr std::string_view IsEventStartingNotificationSetKey =
        "isEventStartingNotificationSet";
    static constexpr std::string_view IsEventEndingNotificationSetKey =
        "isEventEndingNotificationSet";
    static constexpr std::string_view ChannelId = "channel_id";
    static constexpr std::string_view ChannelName = "Default Channel";
    static constexpr std::string_view ChannelDescription = "Generic notifications";
    static constexpr int64_t MinutesPerDay = 1440;

    static NotificationManager* Instance();

    // Scene data, by live event.
    std::vector<std::string> eventStartingNotificatonHeaders, eventStartingNotificatonTexts;
    std::vector<std::string> eventEndingNotificatonHeaders, eventEndingNotificatonTexts;

    // Once per live event each: the opening notification when the countdown to the opening
    // starts, the ending one when the event opens. An event without texts is marked done.
    void SetEventStartingNotification();
    void SetEventEndingNotification();
    // Clears what is on display, registers the channel and schedules the notification
    // `minutesToSendNotification` minutes from now (local time; a past time is sent as it is).
    void AndroidNotifications(const std::string& title, const std::string& text,
                              int64_t minutesToSendNotification);

    static void Describe(Engine::Fields<NotificationManager>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::Managers
