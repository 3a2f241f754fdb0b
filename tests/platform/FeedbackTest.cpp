/*
 * Checks the recording haptics and notification services that a Runtime provides: recorded state
 * starts afresh with a new run context, and notifications come due by the runtime's simulated
 * local clock. Each test builds a Runtime first, then casts the platform singleton to its headless
 * type to read what was recorded.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/HeadlessHapticFeedback.h"
#include "platform/HeadlessLocalNotifications.h"

using Engine::Runtime;
using Platform::HeadlessLocalNotifications;

TEST(HapticFeedback, EachRunContextHasItsOwnRecordingFacility) {
    {
        // The inner scope ends this runtime before the next one is built; the haptics reference
        // belongs to this run and must not be used after it.
        Runtime rt;
        Platform::HapticFeedback::Instance().TriggerLightImpact();
        Platform::HapticFeedback::Instance().TriggerLightImpact();
        auto& haptics =
            dynamic_cast<Platform::HeadlessHapticFeedback&>(Platform::HapticFeedback::Instance());
        EXPECT_EQ(haptics.lightImpacts, 2);
    }
    Runtime relaunched;
    auto& fresh =
        dynamic_cast<Platform::HeadlessHapticFeedback&>(Platform::HapticFeedback::Instance());
    EXPECT_EQ(fresh.lightImpacts, 0);
}

TEST(LocalNotifications, RecordsChannelsAndScheduleAndClearsOnlyWhatIsShown) {
    const Engine::DateTicks start = Engine::FromCivil({2024, 3, 1, 12, 0, 0});
    Runtime rt(Runtime::Options{.wallClockStart = start});
    // The fire times below are local ticks, two hours off UTC, so a service that compared them
    // with the UTC clock would fail the display checks.
    rt.Clock().SetFixedOffsetMinutes(120);
    auto& service =
        dynamic_cast<HeadlessLocalNotifications&>(Platform::LocalNotifications::Instance());
    const Engine::DateTicks localNow = rt.Clock().LocalNow();
    const Engine::DateTicks minute = 60 * Engine::DateTicksPerSecond;

    service.RegisterNotificationChannel({"channel_id", "Default Channel",
                                         Platform::NotificationImportance::Default,
                                         "Generic notifications"});
    // Registering an id again replaces the channel's details, so the count stays at one.
    service.RegisterNotificationChannel(
        {"channel_id", "Renamed", Platform::NotificationImportance::High, ""});
    ASSERT_EQ(service.channels.size(), 1u);
    EXPECT_EQ(service.FindChannel("channel_id")->name, "Renamed");

    int past =
        service.SendNotification({"Ended", "yesterday", localNow - 1440 * minute}, "channel_id");
    int soon = service.SendNotification({"Opens", "in a minute", localNow + minute}, "channel_id");
    Engine::LogCapture log;
    // An unknown channel gives a warning but the request is still recorded; although due now, it
    // does not count as displayed.
    service.SendNotification({"Lost", "no channel", localNow}, "other");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "no channel 'other'"));
    ASSERT_EQ(service.scheduled.size(), 3u);
    EXPECT_NE(past, soon);
    EXPECT_EQ(service.scheduled[1].notification.fireTime, localNow + minute);

    // Only the one already due is on display; the cancel takes it off and spares the other.
    ASSERT_EQ(service.Displayed().size(), 1u);
    EXPECT_EQ(service.Displayed()[0]->id, past);
    service.CancelAllDisplayedNotifications();
    EXPECT_TRUE(service.Displayed().empty());
    // One second past the minute, so the second notification is due.
    rt.RunSeconds(61);
    ASSERT_EQ(service.Displayed().size(), 1u);
    EXPECT_EQ(service.Displayed()[0]->id, soon);
    EXPECT_EQ(service.cancelDisplayedCalls, 1);
}
