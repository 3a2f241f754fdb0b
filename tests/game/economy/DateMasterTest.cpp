/*
 * Tests timers that compare saved UTC stamps with the engine's clock to judge time away, offers,
 * streaks and live events. A Launch loads the Splash scene, lets a callback set remote values and
 * write stamps, then builds a small Main scene whose components read them while waking and
 * starting. TimerHud records what the timers ask of the screens. The preference store lives
 * outside the launch, so a second Launch on the same store plays a restart. Stamps have to be in
 * place before Main is built, or the timers measure from something else.
 */
#include "game/economy/DateMaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::DateTicks;
using Engine::PreferenceStore;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::DateMaster;
using Rotamint::Managers::ScoreManager;

namespace {

// Spans in this file are in ticks, so they can be added to or taken from an instant directly.
constexpr DateTicks Second = Engine::DateTicksPerSecond;
constexpr DateTicks Millis = Engine::DateTicksPerMillisecond;
constexpr DateTicks Minute = 60 * Second;
constexpr DateTicks Day = 1440 * Minute;
// 2024-01-01 00:00 UTC.
constexpr DateTicks NewYear = 638'396'640'000'000'000;

// Records what the timers ask of the screens, in place of the scene's screen manager.
class TimerHud final : public Rotamint::UI::UIManager {
public:
    // Entries are in call order, with a bool argument appended as 1 or 0, so a test can compare
    // the whole list or count one entry.
    std::vector<std::string> calls;

    int Count(std::string_view call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    void StartOfflineEarningPopUp() override { calls.emplace_back("StartOfflineEarningPopUp"); }
    void ChangeVisibilityOfBundleOnStore(bool value) override {
        calls.push_back(std::string("BundleOnStore ") + (value ? "1" : "0"));
    }
    void ChangeVisibilityOfBundle2OnStore(bool value) override {
        calls.push_back(std::string("Bundle2OnStore ") + (value ? "1" : "0"));
    }
    void Bundle2Start() override { calls.emplace_back("Bundle2Start"); }
    void OpenLiveEventMenu() override { calls.emplace_back("OpenLiveEventMenu"); }
    void StartResettingLiveEvent() override { calls.emplace_back("StartResettingLiveEvent"); }
    void ChangeActivitiyOfLiveEventAlmostFinishingPopUp() override {
        calls.emplace_back("AlmostFinishingPopUp");
    }
    // These refreshes do nothing here, so they need no text widgets and leave no entry in calls.
    void UpdateMoneyText() override {}
    void UpdateBlueDiamondMoneyText() override {}
    void UpdateTokenText() override {}
    void UpdateIncrementals() override {}
    void ChangeButtonsActivities() override {}

protected:
    // Fills the instance slot of the base type, so a lookup of UIManager finds this recorder. The
    // base wake and start hooks are not called, which keeps their scene setup out of the tests.
    void OnWake() override { Engine::InstanceOf<Rotamint::UI::UIManager>() = this; }
    void OnStart() override {}
};

// The live-event button's clock, restarted by name.
class ClockWidget final : public Engine::Component {
public:
    int restarts = 0;
    void StartUpdating() { ++restarts; }
};
// Registration ties the text name to the method, so a caller can restart the clock without knowing
// this type.
ENGINE_REGISTER_OPERATION(ClockWidget, "StartUpdating", &ClockWidget::StartUpdating);

// One launch: the shipped splash (remote values and boot data), then a main scene of just the
// screen recorder, the economy and the timers, woken in that order. `before` runs between the
// two with the launch's clock, to write stamps relative to the moment the timers wake.
class Launch {
public:
    using Before = std::function<void(ABManager&, BackupManager&, PreferenceStore&, DateTicks)>;

    // The store is borrowed and must outlive the launch. utc is only where the wall clock starts;
    // the callback gets the clock's reading after the splash, and stamps should be based on that.
    Launch(PreferenceStore& prefs, DateTicks utc, const Before& before = {}) {
        runtime = std::make_unique<Engine::Runtime>(Engine::Runtime::Options{
            .dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs, .wallClockStart = utc});
        // ASSERT_TRUE cannot be used in a constructor, so a failed load is reported and
        // construction goes on.
        EXPECT_TRUE(runtime->LoadSceneNow("Splash"));
        runtime->Frame();
        // Both managers are dereferenced here, so the splash scene and its frame must come before
        // this point.
        if (before)
            before(*ABManager::Instance(), *BackupManager::Instance(), prefs, Now());
        BuildMain();
        // Adding a component wakes it at once, but its start hook waits for a frame, so the
        // outcome is complete only after this one.
        runtime->Frame();
    }

    // The main scene again, as a map switch brings it.
    void BuildMain() {
        // The new scene replaces the old components, so all three pointers are set again, and the
        // new hud begins with an empty call list. Pointers taken from the earlier scene must not
        // be used afterwards.
        runtime->NewScene("Main");
        // The screens and the score are created first so that both exist when the timers wake.
        hud = &runtime->CreateObject("UIManager").AddComponent<TimerHud>();
        score = &runtime->CreateObject("ScoreManager").AddComponent<ScoreManager>();
        dates = &runtime->CreateObject("DateMaster").AddComponent<DateMaster>();
    }

    DateTicks Now() const { return runtime->Clock().UtcNow(); }
    Engine::Runtime& Rt() { return *runtime; }

    std::unique_ptr<Engine::Runtime> runtime;
    TimerHud* hud = nullptr;
    ScoreManager* score = nullptr;
    DateMaster* dates = nullptr;
};

void Stamp(PreferenceStore& prefs, std::string_view key, DateTicks utc) {
    prefs.SetString(key, DateMaster::Stamp(utc));
}

// An unparsable stamp gives -1, which matches none of the instants the tests expect.
DateTicks Saved(PreferenceStore& prefs, std::string_view key) {
    return DateMaster::ParseStamp(prefs.GetString(key)).value_or(-1);
}

}  // namespace

TEST(DateMasterStamps, APackedLocalStampIsItsUtcTicksWithTheLocalKindAsSignedText) {
    // The local kind sets the top bit of the 64-bit value, which makes it negative when read as
    // signed: 638396640000000000 - 9223372036854775808 = -8584975396854775808.
    EXPECT_EQ(DateMaster::Stamp(NewYear), "-8584975396854775808");
    EXPECT_EQ(DateMaster::ParseStamp("-8584975396854775808"), NewYear);
    // The instant is read whatever kind the stamp carries.
    EXPECT_EQ(DateMaster::ParseStamp(std::to_string(NewYear)), NewYear);
    // Bit 62 belongs to the kind as well, so parsing has to drop both top bits to get the ticks
    // back.
    EXPECT_EQ(DateMaster::ParseStamp(std::to_string(NewYear | (int64_t{1} << 62))), NewYear);
    // The last entry has 20 digits and does not fit in 64 bits; it must be refused, not wrapped
    // into a wrong instant.
    for (const char* bad : {"", "yesterday", "12.5", "99999999999999999999"})
        EXPECT_FALSE(DateMaster::ParseStamp(bad).has_value()) << bad;
    // Whole days are cut toward zero: two days less a second give 1, and minus a day plus a second
    // gives 0, not -1.
    EXPECT_EQ(DateMaster::Days(2 * Day - Second), 1);
    EXPECT_EQ(DateMaster::Days(-Day + Second), 0);
    // Unlike Days, this keeps the fraction: 90 / 60 = 1.5.
    EXPECT_DOUBLE_EQ(DateMaster::TotalMinutes(90 * Second), 1.5);
}

TEST(DateMaster, TheTimeAwayIsMeasuredAcrossARelaunchWithTheClockMoved) {
    PreferenceStore prefs;
    prefs.SetInt("tutorialPhase", 7);
    DateTicks quitAt = 0;
    {
        Launch first(prefs, NewYear);
        EXPECT_EQ(Saved(prefs, "LAST_LOGIN_TIME"), DateMaster::Statics().currentDate);
        first.Rt().RunSeconds(5);
        // Quitting writes both login stamps. The clock does not move between that and the reading
        // below, so the checks can be exact.
        first.Rt().Quit();
        quitAt = first.Now();
        EXPECT_EQ(Saved(prefs, "LAST_LOGIN_TIME"), quitAt);
        EXPECT_EQ(Saved(prefs, "LAST_LOGIN_TIME_LEADERBOARD"), quitAt);
    }
    // Three hours later, in a zone two hours ahead: the span is between instants.
    Launch second(prefs, quitAt + 180 * Minute,
                  [](ABManager&, BackupManager&, PreferenceStore&, DateTicks) {
                      Engine::Runtime::Get().Clock().SetFixedOffsetMinutes(120);
                  });
    // The frames before the measurement may add a little to the three hours, hence the one-second
    // window. Comparing local times instead of instants would put the result off by the 120
    // minutes of the zone.
    const DateTicks away = DateMaster::Statics().difference;
    EXPECT_GE(away, 180 * Minute);
    EXPECT_LT(away, 180 * Minute + Second);
    EXPECT_EQ(DateMaster::GetDifference(), second.Now() - quitAt);
}

TEST(DateMaster, PauseStampsAndResumeMeasuresAndOffersTheOfflineEarnings) {
    PreferenceStore prefs;
    // The two values used here lie on either side of the tutorial check: at 7 the offer is made,
    // at 6 it is not.
    prefs.SetInt("tutorialPhase", 7);
    Launch run(prefs, NewYear);
    // Drops what was recorded during the launch, so the counts below come from pausing and
    // resuming alone.
    run.hud->calls.clear();
    run.Rt().SetPaused(true);
    const DateTicks pausedAt = run.Now();
    EXPECT_EQ(Saved(prefs, "LAST_LOGIN_TIME"), pausedAt);
    // The clock is moved without running a frame, so the span on resume is exactly 600 seconds.
    run.Rt().Clock().AdvanceSeconds(600);
    run.Rt().SetPaused(false);
    EXPECT_EQ(DateMaster::Statics().difference, 600 * Second);
    EXPECT_EQ(DateMaster::Statics().currentDate, pausedAt + 600 * Second);
    EXPECT_EQ(run.hud->Count("StartOfflineEarningPopUp"), 1);

    // Not while the first-run tutorial runs.
    prefs.SetInt("tutorialPhase", 6);
    run.Rt().SetPaused(true);
    run.Rt().SetPaused(false);
    // Still the one from the first resume. The phase was changed in the store during the run, so
    // the check must not rely on a value kept from the launch.
    EXPECT_EQ(run.hud->Count("StartOfflineEarningPopUp"), 1);
}

TEST(DateMaster, AFirstStartStampsTheLoginsAndAnUnreadableStampCountsAsNoTimeAway) {
    PreferenceStore prefs;
    prefs.SetString("LAST_LOGIN_TIME", "soon");
    Launch run(prefs, NewYear);
    EXPECT_EQ(DateMaster::Statics().difference, 0);
    EXPECT_EQ(prefs.GetString("LAST_LOGIN_TIME"), "soon");  // nothing is lost until a new stamp
    // A missing stamp is written at the first start, unlike the unreadable one above, which is
    // left alone.
    EXPECT_TRUE(DateMaster::ParseStamp(prefs.GetString("LAST_LOGIN_TIME_LEADERBOARD")));
    EXPECT_TRUE(DateMaster::ParseStamp(prefs.GetString("LAST_MINI_GAMES_LOGIN_TIME")));
}

TEST(DateMaster, TheLeaderboardMoveDownWaitsForASpanBeyondTheLimitAndGetsAllOfIt) {
    PreferenceStore prefs;
    prefs.SetInt("playerPos", 50);
    DateTicks stamp = 0;
    Launch run(prefs, NewYear,
               [&](ABManager& ab, BackupManager&, PreferenceStore& p, DateTicks now) {
                   ab.totalMinutesToDowngradePlayerRank = 60;
                   stamp = now - 60 * Minute;
                   Stamp(p, "LAST_LOGIN_TIME_LEADERBOARD", stamp);
                   // Sets the ordinary login to the present, so only the leaderboard stamp lies in
                   // the past.
                   Stamp(p, "LAST_LOGIN_TIME", now);
               });
    // Exactly 60 minutes against a limit of 60 moves nobody. The stamp also stays as it was, so
    // the time goes on adding up instead of starting over at each launch.
    EXPECT_EQ(run.score->playerPos, 50);
    EXPECT_EQ(Saved(prefs, "LAST_LOGIN_TIME_LEADERBOARD"), stamp);

    // A map switch a minute later: the scene starts again and the span is past the limit.
    run.Rt().RunSeconds(60);
    run.BuildMain();
    run.Rt().Frame();
    // About 61 minutes now stand against the limit of 60, so the position goes from 50 to 51. The
    // stamp moves to the present with it, or the same minutes would count again at the next start.
    EXPECT_EQ(run.score->playerPos, 51);
    EXPECT_EQ(prefs.GetInt("playerPos"), 51);
    EXPECT_EQ(Saved(prefs, "LAST_LOGIN_TIME_LEADERBOARD"), run.Now());
}

TEST(DateMaster, TheTokenStreakResetsFromTheLimitOn) {
    struct Case {
        DateTicks since;
        int32_t streak;
    };
    // Here the limit itself is enough, unlike the leaderboard's: 2880 minutes reset the streak to
    // 0, while 2879 leave it at 3.
    for (Case c : {Case{2880 * Minute, 0}, Case{2879 * Minute, 3}}) {
        PreferenceStore prefs;
        prefs.SetInt("tokenGainStreak", 3);
        Launch run(prefs, NewYear,
                   [&](ABManager& ab, BackupManager&, PreferenceStore& p, DateTicks now) {
                       ab.isMiniGameOn = true;
                       ab.totalMinutesToResetDailyTokenStreak = 2880;
                       Stamp(p, "LAST_MINI_GAMES_LOGIN_TIME", now - c.since);
                   });
        EXPECT_EQ(run.score->tokenGainStreak, c.streak);
        EXPECT_EQ(prefs.GetInt("tokenGainStreak"), c.streak);
        // Can be exact because the clock does not move between writing the stamp and measuring
        // from it.
        EXPECT_EQ(run.dates->differenceMiniGames, c.since);
    }
}

TEST(DateMaster, ABundlePastItsTimeAtWakeIsUpWithoutStartingTheSecond) {
    PreferenceStore prefs;
    Launch run(prefs, NewYear,
               [](ABManager& ab, BackupManager&, PreferenceStore& p, DateTicks now) {
                   ab.isBundleOfferOn = true;
                   ab.totalMinutesToRemoveBundleOffer = 1440;
                   // One minute past the limit of 1440, so the offer has run out before the scene
                   // wakes.
                   Stamp(p, "LAST_BUNDLE_LOGIN_TIME", now - 1441 * Minute);
               });
    EXPECT_TRUE(run.dates->isBundleShown);
    EXPECT_TRUE(run.dates->isBundleTimeIsUp);
    // The whole list is compared, so a Bundle2Start or a second visibility change during the
    // launch would fail here too.
    EXPECT_EQ(run.hud->calls, std::vector<std::string>{"BundleOnStore 1"});
    // Gives later ticks several seconds in which they must not start the second bundle after all.
    run.Rt().RunSeconds(3);
    EXPECT_EQ(run.hud->Count("Bundle2Start"), 0);
}

TEST(DateMaster, ABundleRunningOutDuringPlayStartsTheSecondOnce) {
    PreferenceStore prefs;
    Launch run(
        prefs, NewYear, [](ABManager& ab, BackupManager&, PreferenceStore& p, DateTicks now) {
            ab.isBundleOfferOn = true;
            ab.totalMinutesToRemoveBundleOffer = 1440;
            // Leaves 3.5 seconds of the offer. The odd half keeps the checks at 3.1 and 4.1
            // seconds clear of the moment it runs out.
            Stamp(p, "LAST_BUNDLE_LOGIN_TIME", now - 1440 * Minute + 3 * Second + Second / 2);
        });
    EXPECT_FALSE(run.dates->isBundleTimeIsUp);
    run.Rt().RunSeconds(3.1);
    EXPECT_FALSE(run.dates->isBundleTimeIsUp);
    // The span began 3.5 seconds short of the limit and is now less than one second short, so it
    // is refreshed during play and not only at waking.
    EXPECT_GE(DateMaster::Statics().differenceBundle, 1440 * Minute - Second);
    run.Rt().RunSeconds(1);
    EXPECT_TRUE(run.dates->isBundleTimeIsUp);
    EXPECT_EQ(run.hud->Count("Bundle2Start"), 1);
    run.Rt().RunSeconds(5);
    // Running out is a single event: five more seconds of ticks add no second call.
    EXPECT_EQ(run.hud->Count("Bundle2Start"), 1);
}

TEST(DateMaster, AClockSetBackBehindTheStampKeepsTheTimerTicking) {
    PreferenceStore prefs;
    Launch run(prefs, NewYear,
               [](ABManager& ab, BackupManager&, PreferenceStore& p, DateTicks now) {
                   ab.isBundleOffer2On = true;
                   ab.totalMinutesToRemoveBundleOffer2 = 10;
                   // The stamp lies an hour ahead of the clock, so the span starts at about -60
                   // minutes. That must neither count as time up nor stop the timer.
                   Stamp(p, "LAST_BUNDLE_2_LOGIN_TIME", now + 60 * Minute);
               });
    EXPECT_LT(DateMaster::Statics().differenceBundle2, 0);
    run.Rt().RunSeconds(5);
    EXPECT_FALSE(run.dates->isBundle2TimeIsUp);
    EXPECT_LT(DateMaster::Statics().differenceBundle2, -59 * Minute);
    // -60 + 71 leaves about 11 minutes against a limit of 10. The 1.1 seconds after the jump give
    // the timer a tick in which to notice.
    run.Rt().Clock().Advance(71 * Minute);
    run.Rt().RunSeconds(1.1);
    EXPECT_TRUE(run.dates->isBundle2TimeIsUp);
}

TEST(DateMaster, TheBundleTimerRunsOnWhileTheGameIsClosed) {
    PreferenceStore prefs;
    DateTicks closedAt = 0;
    {
        Launch first(prefs, NewYear,
                     [](ABManager& ab, BackupManager&, PreferenceStore&, DateTicks) {
                         ab.isBundleOfferOn = true;
                     });
        // The test writes no stamp of its own, so the second launch measures from what this launch
        // saved.
        first.dates->StartBundleTimer();
        EXPECT_FALSE(first.dates->isBundleTimeIsUp);
        first.Rt().Quit();
        closedAt = first.Now();
    }
    Launch second(prefs, closedAt + 1441 * Minute,
                  [](ABManager& ab, BackupManager&, PreferenceStore&, DateTicks) {
                      ab.isBundleOfferOn = true;
                      ab.totalMinutesToRemoveBundleOffer = 1440;
                  });
    // The 1441 minutes closed exceed the limit of 1440 by themselves, so the short play time
    // before quitting does not decide the result.
    EXPECT_TRUE(second.dates->isBundleTimeIsUp);
}

TEST(DateMaster, TheOpeningCountdownCompletesOnTheSecond) {
    PreferenceStore prefs;
    Launch run(prefs, NewYear,
               [](ABManager& ab, BackupManager& backup, PreferenceStore& p, DateTicks now) {
                   ab.isLiveEventOn = true;
                   // The per-event lists are indexed by this level, so entry 0 below is the one
                   // that applies.
                   backup.currentEventLevel = 0;
                   ab.totalSecondsToOpenLiveEventList[0] = 1800;
                   // Leaves one second of the 1800. This limit is in seconds, while the one for
                   // ending an event is in minutes.
                   Stamp(p, "LAST_LIVE_EVENT_TO_OPEN_LOGIN_TIME", now - 1799 * Second);
               });
    EXPECT_FALSE(run.dates->isLiveEventToOpened);
    run.Rt().RunSeconds(1.1);
    EXPECT_TRUE(run.dates->isLiveEventToOpened);
}

TEST(DateMaster, AnEventOverAdvancesToTheNextAndStartsThePause) {
    for (bool inEvent : {false, true}) {
        SCOPED_TRACE(inEvent ? "inside the event" : "on a classic map");
        PreferenceStore prefs;
        prefs.SetInt("isLiveEventOpened", 1);
        Launch run(prefs, NewYear,
                   [&](ABManager& ab, BackupManager& backup, PreferenceStore& p, DateTicks now) {
                       // 0 plays the case inside the event and 1 the case on a classic map; this
                       // decides which screen call is expected below.
                       p.SetInt("openLevel", inEvent ? 0 : 1);
                       ab.isLiveEventOn = true;
                       backup.currentEventLevel = 0;
                       ab.totalMinutesToRemoveLiveEventList[0] = 4320;
                       // Entry 1 and not 0: the pause length comes from the event that follows,
                       // not from the one that ended.
                       ab.totalSecondsToShowLiveEventList[1] = 600;
                       // The span equals the limit of 4320 minutes exactly, and that already ends
                       // the event.
                       Stamp(p, "LAST_LIVE_EVENT_LOGIN_TIME", now - 4320 * Minute);
                       Stamp(p, "LAST_LIVE_EVENT_TO_OPEN_LOGIN_TIME", now - 4400 * Minute);
                   });
        EXPECT_TRUE(run.dates->isLiveEventTimeUp);
        EXPECT_EQ(BackupManager::Instance()->currentEventLevel, 1);
        EXPECT_EQ(prefs.GetInt("currentEventLevel"), 1);
        EXPECT_EQ(prefs.GetInt("resetLiveEventRemainedTime"), 600);
        // Both stamps belonged to the finished event; left in place, they would make the next one
        // look long open or already over.
        EXPECT_FALSE(prefs.HasKey("LAST_LIVE_EVENT_LOGIN_TIME"));
        EXPECT_FALSE(prefs.HasKey("LAST_LIVE_EVENT_TO_OPEN_LOGIN_TIME"));
        EXPECT_EQ(prefs.GetInt("isLiveEventResetting"), 1);
        EXPECT_EQ(prefs.GetInt("isLiveEventOpened"), 0);
        // Exactly one of the two calls is made: the event menu from inside the event, the
        // resetting display from a classic map.
        EXPECT_EQ(run.hud->Count(inEvent ? "OpenLiveEventMenu" : "StartResettingLiveEvent"), 1);
        EXPECT_EQ(run.hud->Count(inEvent ? "StartResettingLiveEvent" : "OpenLiveEventMenu"), 0);
    }
}

TEST(DateMaster, AnEventEndingDuringPlayRestartsTheLiveEventButtonsClock) {
    for (bool buttonsInHomeMenu : {false, true}) {
        SCOPED_TRACE(buttonsInHomeMenu);
        PreferenceStore prefs;
        Launch run(prefs, NewYear,
                   [&](ABManager& ab, BackupManager& backup, PreferenceStore& p, DateTicks now) {
                       ab.isLiveEventOn = true;
                       ab.isMoveButtonsToHomeMenuOn = buttonsInHomeMenu;
                       backup.currentEventLevel = 0;
                       ab.totalMinutesToRemoveLiveEventList[0] = 60;
                       // Leaves 1.5 seconds, so the event is still running after the launch and
                       // ends within the 2.1 seconds played below.
                       Stamp(p, "LAST_LIVE_EVENT_LOGIN_TIME", now - 60 * Minute + 1500 * Millis);
                   });
        Engine::Object& button = run.Rt().CreateObject("LiveEventButton");
        ClockWidget& clock = button.AddComponent<ClockWidget>();
        // The button is attached after the launch, which is why the event must not end while the
        // scene comes up: there would be no clock to restart yet.
        run.hud->liveEventButtonSc = &button;
        EXPECT_FALSE(run.dates->isLiveEventTimeUp);
        run.Rt().RunSeconds(2.1);
        EXPECT_TRUE(run.dates->isLiveEventTimeUp);
        // With the buttons moved to the home menu this clock is left alone; otherwise it restarts
        // once.
        EXPECT_EQ(clock.restarts, buttonsInHomeMenu ? 0 : 1);
    }
}

TEST(DateMaster, EventsAlreadyPlayedAreSkippedAndTheLastOneEndsTheSeries) {
    PreferenceStore prefs;
    prefs.SetInt("isLiveLevel2PlayedBefore", 1);
    prefs.SetInt("isLiveLevel3PlayedBefore", 1);
    Launch run(prefs, NewYear,
               [](ABManager& ab, BackupManager& backup, PreferenceStore& p, DateTicks now) {
                   ab.isLiveEventOn = true;
                   backup.currentEventLevel = 1;
                   ab.totalMinutesToRemoveLiveEventList[1] = 60;
                   Stamp(p, "LAST_LIVE_EVENT_LOGIN_TIME", now - 61 * Minute);
               });
    // The numbers below hold only while the boot data has four events, so the test stops here if
    // that changes.
    ASSERT_EQ(BackupManager::Instance()->events.size(), 4u);
    // Event 1 is over and events 2 and 3 are marked as played, so the level goes past them to 4.
    // That equals the number of events and means none is left.
    EXPECT_EQ(BackupManager::Instance()->currentEventLevel, 4);
    EXPECT_EQ(prefs.GetInt("currentEventLevel"), 4);
    // None left: no pause, and the stamps stay.
    EXPECT_FALSE(prefs.HasKey("resetLiveEventRemainedTime"));
    EXPECT_TRUE(prefs.HasKey("LAST_LIVE_EVENT_LOGIN_TIME"));
    EXPECT_EQ(prefs.GetInt("isLiveEventResetting"), 1);

    // A later start with no event left only marks the end.
    run.BuildMain();
    run.Rt().Frame();
    // Level 4 is one past the last event, so a start has to recognise the end before using it as
    // an index, and must not advance it again.
    EXPECT_TRUE(run.dates->isLiveEventTimeUp);
    EXPECT_EQ(BackupManager::Instance()->currentEventLevel, 4);
}

TEST(DateMaster, TheAlmostOverPopUpShowsOnceInTheLastTwoDays) {
    struct Case {
        DateTicks left;
        bool shown;
    };
    // The border is strict: 47 hours left show the popup, 48 hours do not.
    for (Case c : {Case{Day + 23 * 60 * Minute, true}, Case{2 * Day, false}}) {
        PreferenceStore prefs;
        prefs.SetInt("isLiveEventOpened", 1);
        // Used by both launches of a case, so the second one runs with the same remote values as
        // the first.
        auto before = [&](ABManager& ab, BackupManager& backup, PreferenceStore& p, DateTicks now) {
            ab.isLiveEventOn = true;
            backup.currentEventLevel = 0;
            ab.totalSecondsToOpenLiveEventList[0] = 60;
            ab.totalMinutesToRemoveLiveEventList[0] = 4320;
            Stamp(p, "LAST_LIVE_EVENT_TO_OPEN_LOGIN_TIME", now - 4400 * Minute);
            // Written by the first launch only. Stamping again at the restart would give the event
            // its full remaining time back, and the three hours in between would not count. 4320
            // minutes are three days, so c.left is what remains of them.
            if (!p.HasKey("LAST_LIVE_EVENT_LOGIN_TIME"))
                Stamp(p, "LAST_LIVE_EVENT_LOGIN_TIME", now - 4320 * Minute + c.left);
        };
        {
            Launch run(prefs, NewYear, before);
            EXPECT_EQ(run.hud->Count("AlmostFinishingPopUp"), c.shown ? 1 : 0);
            // The flag is kept in the store, which is how the restart below knows that the popup
            // was already shown.
            EXPECT_EQ(prefs.GetInt("isLiveEventTimeIsAlmostUpPopUpShown"), c.shown ? 1 : 0);
            if (c.shown) {
                // A map switch in the same run shows nothing more.
                run.BuildMain();
                run.Rt().Frame();
                // The rebuilt hud starts with an empty list, so 0 means this scene made no call of
                // its own.
                EXPECT_EQ(run.hud->Count("AlmostFinishingPopUp"), 0);
            }
        }
        // A restart three hours later is inside the last two days either way: the popup comes
        // then unless it was already shown for this event.
        Launch again(prefs, NewYear + 3 * 60 * Minute, before);
        // Three hours on, 44 or 45 hours are left, both inside the last two days. The first case
        // is held back by its saved flag, and the second shows the popup for the first time.
        EXPECT_EQ(again.hud->Count("AlmostFinishingPopUp"), c.shown ? 0 : 1);
    }
}

TEST(DateMaster, TheShippedMainSceneMeasuresTheTimeAwayAfterTheScreens) {
    PreferenceStore prefs;
    DateTicks quitAt = 0;
    {
        TestSupport::EconomyLaunch launch(prefs);
        // Has to be set before Main, because the timers read the clock while that scene comes up.
        launch.Runtime().Clock().SetUtcNow(NewYear);
        launch.Main();
        ASSERT_NE(DateMaster::Instance(), nullptr);
        launch.Runtime().Quit();
        quitAt = launch.Runtime().Clock().UtcNow();
    }
    TestSupport::EconomyLaunch launch(prefs);
    launch.Runtime().Clock().SetUtcNow(quitAt + 90 * Minute);
    launch.Main();
    // The minute of slack covers clock time that passes while the full scene comes up.
    EXPECT_GE(DateMaster::Statics().difference, 90 * Minute);
    EXPECT_LT(DateMaster::Statics().difference, 91 * Minute);
}
