/*
 * Runs the two offer timers of a map, the keep-it offer and the reward gear, through simulated
 * seconds and checks their flags, counters and saved values. Timers launches a game whose remote
 * settings fix the start levels and intervals, so the moment an offer falls due can be computed.
 * Between boards the state travels through the preferences: elapsed seconds and a ready flag are
 * saved per map, and the next board resumes from them. Each reload makes a new board with new
 * timers.
 */
#include "game/board/InGameLevel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/RewardGear.h"
#include "game/economy/ScoreManager.h"
#include "tests/game/board/BoardLaunch.h"

namespace {

using Rotamint::InGameLevel;
using Rotamint::Managers::ScoreManager;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;
using TestSupport::EconomyLaunch;

// Map 1 with its shipped offer timers (every slot, in board order). The saved counts live
// only across map changes (a launch clears them), so `seed` writes them before the scene is
// reloaded as a map change does.
struct Timers {
    explicit Timers(const EconomyLaunch::Remote& remote,
                    const BoardSave& save = BoardSave{.slots = {{5, 2}}},
                    const std::function<void(Engine::PreferenceStore&)>& seed = {})
        : game(save, remote) {
        if (seed) {
            seed(game.prefs);
            Rotamint::LevelManager::Instance()->RestartLevel();
            game.Rt().RunFrames(3);
        }
        // Read only after the reload, since a pointer taken before it would belong to the board
        // that was replaced.
        timers = game.Board().levelSc.Get();
    }
    // The index 1 is the map these tests play. A key that was never written also reads as 0.
    int32_t Saved(std::string_view key) {
        return game.prefs.GetInt(ScoreManager::IndexedKey(key, 1), 0);
    }

    BoardLaunch game;
    InGameLevel* timers = nullptr;
};

// The keep-it wait starts from level 1 and lasts 60 seconds. The reward gear is switched off, so
// only one timer is at work.
const EconomyLaunch::Remote KeepIt60{{"newKeepItOfferStartLevel", "1"},
                                     {"newKeepItOfferTimeInterval", "60"},
                                     {"isRwSpinnerOfferActive", "false"}};

TEST(InGameLevel, TheKeepItWaitResumesFromTheSavedCount) {
    struct Case {
        int32_t spent;
        int32_t ready;
        double before, after;  // seconds at which the offer is not yet due, then due
    };
    // The time left is the interval minus the saved seconds: 40 spent of 60 leaves 20, so the
    // offer is not due at 19.5 and is due at 20.5. The half second on each side absorbs the frames
    // already run during setup. A count at or past 60 falls due almost at once, and a saved ready
    // flag needs no waiting, whatever the count.
    for (const Case& c : {Case{0, 0, 59.5, 60.5}, Case{40, 0, 19.5, 20.5}, Case{60, 0, 0, 0.1},
                          Case{75, 0, 0, 0.1}, Case{30, 1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.spent) + " " + std::to_string(c.ready));
        Timers map(KeepIt60, BoardSave{}, [&](Engine::PreferenceStore& prefs) {
            prefs.SetInt(ScoreManager::IndexedKey("keepItOfferSpentTime", 1), c.spent);
            prefs.SetInt(ScoreManager::IndexedKey("isKeepItReady", 1), c.ready);
        });
        if (c.before > 0) {
            map.game.Rt().RunSeconds(c.before);
            EXPECT_FALSE(map.timers->isReadyToGiveOffer);
            EXPECT_TRUE(map.timers->isKeepItOfferStarted);
        }
        map.game.Rt().RunSeconds(c.after - c.before);
        EXPECT_TRUE(map.timers->isReadyToGiveOffer);
        EXPECT_FALSE(map.timers->isKeepItOfferStarted);
        EXPECT_EQ(map.Saved("keepItOfferSpentTime"), 0);
    }
}

TEST(InGameLevel, TheDueFlagIsSavedOnlyByTheBackUpAndAMergeShowsTheOffer) {
    Timers map(KeepIt60);
    map.game.Rt().RunSeconds(61);
    ASSERT_TRUE(map.timers->isReadyToGiveOffer);
    EXPECT_EQ(map.Saved("isKeepItReady"), 0);

    // The merge uses up the due offer and starts the next wait within the same call, with the
    // counter back at zero.
    map.game.Score().IncreaseMergeCounter(3);
    EXPECT_FALSE(map.timers->isReadyToGiveOffer);
    EXPECT_TRUE(map.timers->isKeepItOfferStarted);  // waiting again
    map.game.Rt().RunSeconds(12.5);
    EXPECT_NEAR(map.timers->keepItCounter, 12.5f, 0.05f);
    // A map change by button saves the counts, truncated to whole seconds, and the next board
    // waits what is left.
    Rotamint::LevelManager* levels = Rotamint::LevelManager::Instance();
    levels->isGamePlayable = true;
    levels->PassAnotherLevel(1, true);
    EXPECT_EQ(map.Saved("keepItOfferSpentTime"), 12);
    EXPECT_EQ(map.Saved("isKeepItReady"), 0);
    map.game.Rt().RunFrames(3);
    InGameLevel& next = *map.game.Board().levelSc;
    ASSERT_NE(&next, map.timers);
    // The save kept 12 of the 12.5 seconds, which leaves 48: the offer is not due after 47.5 and
    // is due after 48.5. Had the fraction survived, 12.5 + 47.5 would already make 60 and the
    // first check would fail.
    map.game.Rt().RunSeconds(47.5);
    EXPECT_FALSE(next.isReadyToGiveOffer);
    map.game.Rt().RunSeconds(1);
    EXPECT_TRUE(next.isReadyToGiveOffer);
}

TEST(InGameLevel, TheBackUpSavesADueOfferWhichTheNextStartActsOnAtOnce) {
    Timers map(KeepIt60);
    map.game.Rt().RunSeconds(61);
    map.timers->BackUpTimers();
    // A due offer is stored as the flag with a count of zero, not as 60 spent seconds.
    EXPECT_EQ(map.Saved("isKeepItReady"), 1);
    EXPECT_EQ(map.Saved("keepItOfferSpentTime"), 0);
}

TEST(InGameLevel, BelowTheStartLevelNoWaitStarts) {
    Timers map({{"newKeepItOfferStartLevel", "9"},
                {"rwSpinnerOfferStartLevel", "9"},
                {"newKeepItOfferTimeInterval", "1"},
                {"rwSpinnerOfferTimeInterval", "1"}});
    // With intervals of one second, a wait started by mistake would fall due within this run and
    // show in the flags.
    map.game.Rt().RunSeconds(3);
    EXPECT_FALSE(map.timers->isReadyToGiveOffer);
    EXPECT_FALSE(map.timers->isKeepItOfferStarted);
    EXPECT_FALSE(map.timers->isRewardedStarted);
}

TEST(InGameLevel, WithTheSwitchOffNoRewardGearWaitEverStarts) {
    Timers map({{"rwSpinnerOfferStartLevel", "1"},
                {"rwSpinnerOfferTimeInterval", "5"},
                {"isRwSpinnerOfferActive", "false"}});
    EXPECT_FALSE(map.timers->isRewardedStarted);
    // The start level is met, so only the switch holds the timer back. It has to hold against a
    // direct call and against merges, not just when the board starts.
    map.timers->StartRewardedGearTimer();
    map.game.Score().IncreaseMergeCounter(5);
    EXPECT_FALSE(map.timers->isRewardedStarted);
}

TEST(InGameLevel, WithNoFreeSlotTheRewardGearWaitsAFullIntervalAgain) {
    // Slot 0 holds a gear, 1 is level-locked and the others locked by the test.
    Timers map({{"rwSpinnerOfferStartLevel", "1"},
                {"rwSpinnerOfferTimeInterval", "5"},
                {"isRwSpinnerOfferActive", "true"},
                {"newKeepItOfferStartLevel", "99"}},
               BoardSave{.slots = {{0, 2}}});
    Rotamint::LevelHelper& board = map.game.Board();
    ASSERT_EQ(map.timers->gearParents.size(), board.gearParents.size());
    // The locks must be in place before the five seconds are up. Together the slots cover three
    // reasons for being unavailable: a gear, a level lock and a plain lock.
    board.Slot(1)->isLockedWithLevel = true;
    for (size_t j = 2; j < board.gearParents.size(); ++j)
        board.Slot(j)->isLocked = true;
    EXPECT_EQ(map.timers->FirstEmptySlot(), nullptr);
    map.game.Rt().RunSeconds(5.1);
    // The wait ends at 5 seconds, finds no slot and starts over, so at 5.1 the counter stands near
    // 0.1. A timer that merely stopped or retried every frame would still read about 5.
    EXPECT_TRUE(map.timers->isRewardedStarted);
    EXPECT_FALSE(map.timers->isRewardedGearReady);
    EXPECT_LT(map.timers->rewardedCounter, 0.2f);
    EXPECT_EQ(board.Slot(0)->GetObject().GetComponentInChildren<Rotamint::RewardGear>(), nullptr);
}

}  // namespace
