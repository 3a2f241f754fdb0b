/*
 * Checks how a live event's opening and ending reminders become scheduled device notifications.
 * SetUp boots the splash, installs a recording service and creates the manager with two events'
 * texts; a test then writes a countdown into ab, calls the manager and reads back what the device
 * recorded. The event number in BackupManager selects both the countdown and the texts. A flag in
 * prefs marks a reminder as done, so a test that wants a second one deletes the flag first.
 */
#include "game/economy/NotificationManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "platform/HeadlessLocalNotifications.h"

using Engine::DateTicks;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::NotificationManager;

namespace {

constexpr DateTicks Minute = 60 * Engine::DateTicksPerSecond;

// The shipped splash for the remote values and boot data, then a scene holding the manager
// with two events' texts, on a recording notification service.
class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<Engine::Runtime>(
            Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR,
                                     .prefs = &prefs,
                                     .wallClockStart = 638'396'640'000'000'000});
        ASSERT_TRUE(runtime->LoadSceneNow("Splash"));
        runtime->Frame();
        // A local time three hours from UTC makes a fire time built from the wrong clock show up
        // as 180 minutes off.
        runtime->Clock().SetFixedOffsetMinutes(180);
        auto service = std::make_unique<Platform::HeadlessLocalNotifications>();
        // The pointer is taken before the move below, which leaves service empty.
        device = service.get();
        Platform::LocalNotifications::Install(std::move(service));
        runtime->NewScene("Main");
        manager = &runtime->CreateObject("NotificationManager").AddComponent<NotificationManager>();
        manager->eventStartingNotificatonHeaders = {"Opens A", "Opens B"};
        manager->eventStartingNotificatonTexts = {"a opens", "b opens"};
        manager->eventEndingNotificatonHeaders = {"Ends A", "Ends B"};
        manager->eventEndingNotificatonTexts = {"a ends", "b ends"};
        ab = ABManager::Instance();
        // Event numbers index the lists from 0, so 1 selects the "B" texts and entry [1] of the
        // countdown lists.
        BackupManager::Instance()->currentEventLevel = 1;
    }

    // Minutes from now to the last notification's fire time.
    int64_t MinutesToLast() const {
        // Integer division drops the part minute, and the result is negative for a time already
        // past.
        return (device->scheduled.back().notification.fireTime - runtime->Clock().LocalNow()) /
               Minute;
    }

    // Declared before runtime, which holds its address, so that it is destroyed after it.
    Engine::PreferenceStore prefs;
    std::unique_ptr<Engine::Runtime> runtime;
    Platform::HeadlessLocalNotifications* device = nullptr;
    NotificationManager* manager = nullptr;
    ABManager* ab = nullptr;
};

TEST_F(Notifications, TheOpeningFiresWhenTheCountdownEndsInWholeMinutes) {
    ab->totalSecondsToOpenLiveEventList[1] = 119;
    manager->SetEventStartingNotification();
    ASSERT_EQ(device->scheduled.size(), 1u);
    const auto& sent = device->scheduled[0];
    EXPECT_EQ(sent.notification.title, "Opens B");
    EXPECT_EQ(sent.notification.text, "b opens");
    EXPECT_EQ(sent.channelId, "channel_id");
    EXPECT_TRUE(sent.channelKnown);
    EXPECT_EQ(MinutesToLast(), 1);
    EXPECT_EQ(prefs.GetInt("isEventStartingNotificationSet"), 1);

    const Platform::NotificationChannel* channel = device->FindChannel("channel_id");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->name, "Default Channel");
    EXPECT_EQ(channel->importance, Platform::NotificationImportance::Default);
    EXPECT_EQ(channel->description, "Generic notifications");
    EXPECT_EQ(device->cancelDisplayedCalls, 1);
}

TEST_F(Notifications, TheEndingFiresADayBeforeTheEndOrAMinuteForTesters) {
    ab->totalMinutesToRemoveLiveEventList[1] = 10080;
    manager->SetEventEndingNotification();
    // 10080 minutes are seven days; less one day of 1440 leaves 8640.
    EXPECT_EQ(MinutesToLast(), 8640);
    EXPECT_EQ(device->scheduled.back().notification.title, "Ends B");

    // Without this the second call would find the reminder marked as sent and schedule nothing.
    prefs.DeleteKey("isEventEndingNotificationSet");
    ab->isShowDebugMenu = true;
    manager->SetEventEndingNotification();
    // With the debug menu on, the lead is one minute: 10080 - 1.
    EXPECT_EQ(MinutesToLast(), 10079);
}

TEST_F(Notifications, AnEventShorterThanADayIsScheduledInThePastAsItIs) {
    ab->totalMinutesToRemoveLiveEventList[1] = 600;
    manager->SetEventEndingNotification();
    EXPECT_EQ(MinutesToLast(), 600 - 1440);
}

TEST_F(Notifications, EachIsSentOncePerEventAndAnEventWithoutTextsIsMarkedDone) {
    manager->SetEventStartingNotification();
    manager->SetEventStartingNotification();
    manager->SetEventEndingNotification();
    manager->SetEventEndingNotification();
    EXPECT_EQ(device->scheduled.size(), 2u);

    prefs.DeleteKey("isEventStartingNotificationSet");
    prefs.DeleteKey("isEventEndingNotificationSet");
    // The text lists hold entries 0 and 1, so event 2 has none: nothing new is scheduled, yet both
    // flags are set.
    BackupManager::Instance()->currentEventLevel = 2;
    manager->SetEventStartingNotification();
    manager->SetEventEndingNotification();
    EXPECT_EQ(device->scheduled.size(), 2u);
    EXPECT_EQ(prefs.GetInt("isEventStartingNotificationSet"), 1);
    EXPECT_EQ(prefs.GetInt("isEventEndingNotificationSet"), 1);
}

}  // namespace
