/*
 * Checks when a line of gear slots passes its multiplier on to the gears in it: the line must have
 * been opened and must hold a gear in each of its slots. Rewarded opens it directly, while
 * RewardClick does so by way of a ticket or a rewarded ad and stores the result in the
 * preferences. CheckLineIsFull judges the line again and updates the icons, the particles and the
 * gears' multiplierValue, so the tests call it after they add or remove a gear. The last test
 * relaunches the board to see what is granted at start-up.
 */
#include "game/board/MultiplierParent.h"

#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"
#include "platform/AdMediation.h"
#include "platform/HeadlessAdMediation.h"
#include "sdk/services/KestruneCore.h"
#include "tests/game/board/BoardLaunch.h"
#include "tests/support/game/PlayHarness.h"

namespace {

using Rotamint::MultiplierParent;
using Rotamint::OutsideGear;
using Rotamint::Managers::ScoreManager;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;

// Map 1's third line (slots 8, 9 and 10, x2.5), locked in the shipped map, with particles of
// the test's own.
struct Line {
    explicit Line(const BoardSave& save) : game(save) {
        line = game.Board().multiplierParents[2].Get();
        Engine::Runtime& rt = game.Rt();
        full = &rt.CreateObject("Full").AddComponent<Engine::ParticleSystem>();
        ready = &rt.CreateObject("Ready").AddComponent<Engine::ParticleSystem>();
        // Replaces the particles once the board is up, so only plays from here on reach the test's
        // own objects.
        line->fullParticle = full;
        line->rewardReadyParticle = ready;
        // The counts are taken as a baseline, and the helpers below report only the plays since.
        fullBefore = full->PlayCount();
        readyBefore = ready->PlayCount();
    }
    int FullPlayed() const { return full->PlayCount() - fullBefore; }
    int ReadyPlayed() const { return ready->PlayCount() - readyBefore; }
    int32_t Saved() {
        // The default of 0 makes a key that was never written read as still locked.
        return game.prefs.GetInt(ScoreManager::IndexedKey("isMultiplierAreaUnlocked", 2), 0);
    }

    // The pointers below refer to objects of this launch and must not be used after it ends.
    BoardLaunch game;
    MultiplierParent* line = nullptr;
    Engine::ParticleSystem* full = nullptr;
    Engine::ParticleSystem* ready = nullptr;
    int fullBefore = 0, readyBefore = 0;
};

TEST(MultiplierParent, ALockedLineShowsItsRewardIconOnceFullAndKeepsItWhenEmptiedAgain) {
    Line l(BoardSave{.slots = {{8, 1}, {9, 1}}});
    MultiplierParent& line = *l.line;
    EXPECT_TRUE(line.lockedIcon->ActiveSelf());
    EXPECT_FALSE(line.rewardedIcon->ActiveSelf());

    // Puts a gear in slot 10, the only empty one, so the line is now full but still not opened.
    l.game.Score().InstantiateNewGear(10, 1, true, false, false);
    line.CheckLineIsFull(true);
    EXPECT_FALSE(line.lockedIcon->ActiveSelf());
    EXPECT_TRUE(line.rewardedIcon->ActiveSelf());
    EXPECT_EQ(l.ReadyPlayed(), 1);
    EXPECT_FALSE(line.isFull);  // not granted: no multiplier yet
    // A value of 0, not 1, stands for no multiplier.
    EXPECT_FLOAT_EQ(l.game.GearOn(8)->multiplierValue, 0);

    OutsideGear* last = l.game.GearOn(10);
    l.game.Board().Slot(10)->RemoveGear(last);
    line.CheckLineIsFull(true);
    // The offer stays up although a slot is empty again; the lock icon does not come back.
    EXPECT_TRUE(line.rewardedIcon->ActiveSelf());
    EXPECT_FALSE(line.lockedIcon->ActiveSelf());
}

TEST(MultiplierParent, OpeningAFullLineGivesItsGearsItsValueAndPlaysTheParticleOnce) {
    Line l(BoardSave{.slots = {{8, 1}, {9, 1}, {10, 1}}});
    MultiplierParent& line = *l.line;
    // The line was full before it was opened, so opening alone must apply the value without
    // another gear being placed.
    line.Rewarded(true);
    EXPECT_TRUE(line.isFull);
    EXPECT_EQ(l.FullPlayed(), 1);
    for (size_t slot : {8, 9, 10})
        EXPECT_FLOAT_EQ(l.game.GearOn(slot)->multiplierValue, 2.5f);
    line.CheckLineIsFull(true);
    // Checking a line that is already full does not replay the effect.
    EXPECT_EQ(l.FullPlayed(), 1);

    // An emptied slot takes the value back from the gears left.
    OutsideGear* last = l.game.GearOn(10);
    l.game.Board().Slot(10)->RemoveGear(last);
    line.CheckLineIsFull(true);
    EXPECT_FALSE(line.isFull);
    EXPECT_FLOAT_EQ(l.game.GearOn(8)->multiplierValue, 0);
}

TEST(MultiplierParent, AGearInTwoFullLinesEarnsTheSumOfTheirValues) {
    Line l(BoardSave{.slots = {{8, 1}, {9, 1}, {10, 1}}});
    MultiplierParent& other = *l.game.Board().multiplierParents[3];
    l.line->multiplierValue = 2;
    other.multiplierValue = 3;
    // Both lines now cover the same three slots, so each gear in them belongs to two full lines.
    // The values add up, 2 + 3 = 5; multiplying would give 6, and letting the last line win would
    // give 3.
    other.gearParents = l.line->gearParents;
    l.line->Rewarded(false);
    other.Rewarded(false);
    EXPECT_FLOAT_EQ(l.game.GearOn(9)->multiplierValue, 5);
}

TEST(MultiplierParent, TwoTicketsOpenTheLineAtOnceLeavingOneAndSendingOnlyTheTap) {
    Line l(BoardSave{});
    // Added before the tap, so that its events are recorded.
    auto& core = TestSupport::AddAnalytics(l.game.Rt());
    l.game.Score().ticket = 2;
    l.line->RewardClick();
    EXPECT_TRUE(l.line->isNotLock);
    EXPECT_TRUE(l.line->isRewarded);
    // The tap costs one ticket, and no completed event follows, because the ticket takes the place
    // of the ad.
    EXPECT_EQ(l.game.Score().ticket, 1);
    EXPECT_EQ(l.Saved(), 1);
    EXPECT_EQ(TestSupport::SentEvents(core, "rw_tapped").size(), 1u);
    EXPECT_TRUE(TestSupport::SentEvents(core, "rw_completed").empty());
}

TEST(MultiplierParent, ASkippedAdLeavesTheLineLocked) {
    Line l(BoardSave{});
    auto& core = TestSupport::AddAnalytics(l.game.Rt());
    l.game.Rt().RunSeconds(2.5);  // the ads have loaded
    Platform::HeadlessAdMediation::ShowOutcome skipped;
    skipped.earnsReward = false;
    // The cast is unchecked, so it relies on the headless mediation being the active one. The
    // outcome has to be set before the tap that shows the ad.
    static_cast<Platform::HeadlessAdMediation&>(Platform::AdMediation::Instance()).defaultShow =
        skipped;
    l.line->RewardClick();
    // Gives the ad time to end and report back before the line is examined.
    l.game.Rt().RunSeconds(2);
    EXPECT_EQ(TestSupport::SentEvents(core, "rw_skipped").size(), 1u);
    EXPECT_FALSE(l.line->isNotLock);
    // The skip leaves the preferences alone too, so the line would not open at the next launch
    // either.
    EXPECT_EQ(l.Saved(), 0);
}

TEST(MultiplierParent, OnMap1TheFirstTwoLinesAreGrantedWhateverWasSaved) {
    BoardSave save;
    BoardLaunch game(save);
    // Stores "locked" for both lines, so finding them open after the relaunch cannot come from the
    // save.
    for (int i : {0, 1})
        game.prefs.SetInt(ScoreManager::IndexedKey("isMultiplierAreaUnlocked", i), 0);
    game.Relaunch();
    EXPECT_TRUE(game.Board().multiplierParents[0]->isRewarded);
    EXPECT_TRUE(game.Board().multiplierParents[1]->isRewarded);
    // The third line has no such grant and shows that the rule stops at the first two.
    EXPECT_FALSE(game.Board().multiplierParents[2]->isRewarded);
}

}  // namespace
