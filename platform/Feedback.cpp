/*
 * Supplies the haptic and notification services of the run context and the headless notification
 * bookkeeping. Sent notifications stay in one list, and what counts as displayed is worked out on
 * demand from the clock, the channel check made at sending and the cleared mark.
 */
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/HeadlessHapticFeedback.h"
#include "platform/HeadlessLocalNotifications.h"

namespace Platform {
namespace {

template <typename Interface>
struct Slot {
    std::unique_ptr<Interface> instance;
};

// Without a current runtime the time reads as 0.
Engine::DateTicks LocalNow() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? runtime->Clock().LocalNow() : 0;
}

}  // namespace

HapticFeedback& HapticFeedback::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<Slot<HapticFeedback>>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessHapticFeedback>();
    return *slot.instance;
}

void HapticFeedback::Install(std::unique_ptr<HapticFeedback> facility) {
    Engine::Runtime::Get().Statics<Slot<HapticFeedback>>().instance = std::move(facility);
}

LocalNotifications& LocalNotifications::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<Slot<LocalNotifications>>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessLocalNotifications>();
    return *slot.instance;
}

void LocalNotifications::Install(std::unique_ptr<LocalNotifications> service) {
    Engine::Runtime::Get().Statics<Slot<LocalNotifications>>().instance = std::move(service);
}

void HeadlessLocalNotifications::CancelAllDisplayedNotifications() {
    ++cancelDisplayedCalls;
    const Engine::DateTicks now = LocalNow();
    // Only due entries are marked. At time 100, one due at 90 is cleared while one due at 150 can
    // still appear later.
    for (Scheduled& s : scheduled) {
        if (s.notification.fireTime <= now)
            s.cleared = true;
    }
}

void HeadlessLocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    for (NotificationChannel& c : channels) {
        // Registering a known id overwrites that channel in place, so ids stay unique.
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    }
    channels.push_back(channel);
}

// The pointer leads into the channel vector and may dangle once another channel is added.
const NotificationChannel* HeadlessLocalNotifications::FindChannel(std::string_view id) const {
    for (const NotificationChannel& c : channels) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

int HeadlessLocalNotifications::SendNotification(const LocalNotification& notification,
                                                 std::string_view channelId) {
    // Whether the channel exists is settled now. Registering it afterwards does not make this
    // notification count as displayed, though it is still stored and given an id.
    Scheduled s{nextId++, notification, std::string(channelId), FindChannel(channelId) != nullptr,
                false};
    if (!s.channelKnown) {
        Engine::Log::Warning("LocalNotifications",
                             "no channel '" + s.channelId + "' is registered");
    }
    scheduled.push_back(std::move(s));
    // The id is read from the stored entry because the local one has been moved from.
    return scheduled.back().id;
}

// The pointers refer to the stored entries, so use them before the next send, which may reallocate
// the list.
std::vector<const HeadlessLocalNotifications::Scheduled*> HeadlessLocalNotifications::Displayed()
    const {
    const Engine::DateTicks now = LocalNow();
    std::vector<const Scheduled*> out;
    for (const Scheduled& s : scheduled) {
        if (s.channelKnown && !s.cleared && s.notification.fireTime <= now)
            out.push_back(&s);
    }
    return out;
}

}  // namespace Platform
