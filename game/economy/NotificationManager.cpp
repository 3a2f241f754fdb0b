/*
 * Turns a live event's scene texts and its countdown length into one scheduled local notification.
 * Each of the two event methods first tests and sets its own flag in the preference store, then
 * finds the current event through BackupManager and its length through ABManager, and passes a
 * delay in minutes to AndroidNotifications, which alone talks to the device's service. The
 * once-per-event rule rests on those saved flags, so it holds across launches; nothing in this
 * code sets them back to 0.
 */
#include "game/economy/NotificationManager.h"

#include <optional>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "platform/LocalNotifications.h"

namespace Rotamint::Managers {
namespace {

// The current live event's index, or none when it lies outside `texts` (or is unknown).
std::optional<size_t> EventIn(const std::vector<std::string>& texts) {
    const BackupManager* backup = BackupManager::Instance();
    // Without a BackupManager the level falls back to 0, the first entry. An empty list gives none
    // for every level.
    int32_t level = backup ? backup->currentEventLevel : 0;
    if (level < 0 || static_cast<size_t>(level) >= texts.size())
        return std::nullopt;
    return static_cast<size_t>(level);
}

// The entry of a per-event list, or 0 for an event the list does not reach.
int64_t EntryOf(const std::vector<int32_t>& list, size_t event) {
    return event < list.size() ? list[event] : 0;
}

std::string TextOf(const std::vector<std::string>& texts, size_t event) {
    return event < texts.size() ? texts[event] : std::string();
}

}  // namespace

NotificationManager* NotificationManager::Instance() {
    return Engine::InstanceOf<NotificationManager>().Get();
}

void NotificationManager::OnWake() {
    Engine::Ref<NotificationManager>& instance = Engine::InstanceOf<NotificationManager>();
    // A second instance removes its own object and returns before touching the shared reference,
    // so the first one stays in charge.
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void NotificationManager::SetEventStartingNotification() {
    Engine::PreferenceStore& prefs = Prefs();
    if (prefs.GetInt(IsEventStartingNotificationSetKey, 0) != 0)
        return;
    prefs.SetInt(IsEventStartingNotificationSetKey, 1);
    std::optional<size_t> event = EventIn(eventStartingNotificatonHeaders);
    const ABManager* ab = ABManager::Instance();
    if (!event || !ab)
        return;
    // The list holds seconds and the division drops the remainder: 5400 becomes 90 minutes, 90
    // becomes 1. An event the list does not reach gives 0, which makes the notification due now.
    AndroidNotifications(eventStartingNotificatonHeaders[*event],
                         TextOf(eventStartingNotificatonTexts, *event),
                         EntryOf(ab->totalSecondsToOpenLiveEventList, *event) / 60);
}

void NotificationManager::SetEventEndingNotification() {
    Engine::PreferenceStore& prefs = Prefs();
    if (prefs.GetInt(IsEventEndingNotificationSetKey, 0) != 0)
        return;
    prefs.SetInt(IsEventEndingNotificationSetKey, 1);
    std::optional<size_t> event = EventIn(eventEndingNotificatonHeaders);
    const ABManager* ab = ABManager::Instance();
    if (!event || !ab)
        return;
    // This list holds minutes already. A length of 4320 gives 2880, one day before the end, or
    // 4319 with the debug menu on.
    const int64_t length = EntryOf(ab->totalMinutesToRemoveLiveEventList, *event);
    // The debug menu's testers see the warning a minute before the end.
    const int64_t minutes = ab->isShowDebugMenu ? length - 1 : length - MinutesPerDay;
    AndroidNotifications(eventEndingNotificatonHeaders[*event],
                         TextOf(eventEndingNotificatonTexts, *event), minutes);
}

void NotificationManager::AndroidNotifications(const std::string& title, const std::string& text,
                                               int64_t minutesToSendNotification) {
    Platform::LocalNotifications& service = Platform::LocalNotifications::Instance();
    service.CancelAllDisplayedNotifications();
    // Registered on every call, ahead of the send below, which names the channel by the same id.
    service.RegisterNotificationChannel({.id = std::string(ChannelId),
                                         .name = std::string(ChannelName),
                                         .importance = Platform::NotificationImportance::Default,
                                         .description = std::string(ChannelDescription)});
    Platform::LocalNotification notification;
    notification.title = title;
    notification.text = text;
    // The minutes are turned into date ticks in 64-bit arithmetic: 90 minutes add 5400 times
    // DateTicksPerSecond to the local clock.
    notification.fireTime = GetRuntime().Clock().LocalNow() +
                            minutesToSendNotification * 60 * Engine::DateTicksPerSecond;
    service.SendNotification(notification, ChannelId);
}

void NotificationManager::Describe(Engine::Fields<NotificationManager>& f) {
    using N = NotificationManager;
    f("eventStartingNotificatonHeaders", &N::eventStartingNotificatonHeaders)(
        "eventStartingNotificatonTexts", &N::eventStartingNotificatonTexts)(
        "eventEndingNotificatonHeaders", &N::eventEndingNotificatonHeaders)(
        "eventEndingNotificatonTexts", &N::eventEndingNotificatonTexts);
}

ENGINE_REGISTER_COMPONENT(NotificationManager, "NotificationManager");

}  // namespace Rotamint::Managers
