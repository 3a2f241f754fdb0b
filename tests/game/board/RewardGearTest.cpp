/*
 * Checks the spinner that offers a gear on a board slot in return for a ticket or a rewarded ad.
 * An Offer launches a board, takes the spinner from the object pool and puts it on a slot; the
 * tests then run the clock, tap it and choose how the ad ends. With an ad, the tap locks the level
 * on show into clickLevel, and that is the level granted later. Outcomes are read from the slot's
 * gear, the score's list of gears and the analytics events sent.
 */
#include "game/board/RewardGear.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/board/GearRotateParent.h"
#include "game/board/InGameLevel.h"
#include "game/board/LevelHelper.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"
#include "platform/AdMediation.h"
#include "platform/HeadlessAdMediation.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/game/board/BoardLaunch.h"
#include "tests/support/game/PlayHarness.h"

namespace {

using Rotamint::RewardGear;
using Rotamint::Managers::ScoreManager;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;
using VantorGames::Advertisements::VTRewardedAdResult;

// The level changes once a second and an offer lasts 30 s. The waits in the tests are counted from
// these two values.
const TestSupport::EconomyLaunch::Remote Spinner{{"rwSpinnerChangeSpeed", "1"},
                                                 {"rwSpinnerOfferDisappearTime", "30"},
                                                 {"rwSpinnerOfferStartLevel", "99"},
                                                 {"newKeepItOfferStartLevel", "99"}};

// A spinner taken from the shipped pool and put on slot `slot` of the open map, as the map's
// timer puts it.
struct Offer {
    explicit Offer(const BoardSave& save, size_t slotIndex = 3) : game(save, Spinner) {
        core = &TestSupport::AddAnalytics(game.Rt());
        slot = game.Board().Slot(slotIndex);
        Engine::Object* made = Rotamint::ObjectPool::instance()->GetPoolObject(
            RewardGear::PoolTag, slot->GetTransform().Position(), Engine::Quaternion::Identity());
        // The spinner is put on its slot before OnGetPool starts the offer. The test that offers
        // it a second time keeps the same order.
        made->SetParent(&slot->GetObject());
        spinner = made->GetComponent<RewardGear>();
        spinner->OnGetPool();
    }
    // How the headless ad network answers the next rewarded ads.
    void Answer(const Platform::HeadlessAdMediation::ShowOutcome& outcome) {
        // The cast relies on the launch running with the headless network. The outcome stays in
        // force until it is replaced.
        static_cast<Platform::HeadlessAdMediation&>(Platform::AdMediation::Instance()).defaultShow =
            outcome;
    }
    // Both parts are needed: a spinner offered again is active too, but under another slot.
    bool OnSlot() const {
        return spinner->GetObject().Parent() == &slot->GetObject() &&
               spinner->GetObject().ActiveSelf();
    }

    // Owns the board that the raw pointers below lead into, so they are good only as long as the
    // Offer lives.
    BoardLaunch game;
    KestruneSDK::KestruneCore* core = nullptr;
    Rotamint::GearRotateParent* slot = nullptr;
    RewardGear* spinner = nullptr;
};

// On map 3 the offers run from level 4 to one below the best gear. Best 6 gives 4 and 5, best 5
// gives only 4, and best 2 still gives 4 as the lowest offer.
TEST(RewardGear, TheOfferCyclesAboveTheMapsLevelWithoutRepeating) {
    struct Case {
        int32_t best;
        std::set<int32_t> offers;
    };
    for (const Case& c : {Case{6, {4, 5}}, Case{5, {4}}, Case{2, {4}}}) {
        SCOPED_TRACE(c.best);
        Offer offer(BoardSave{.map = 3});
        offer.game.Score().maxGearLevel = c.best;
        std::set<int32_t> seen;
        int32_t last = -1;
        // Twelve steps of one second stay inside the 30 s offer, and each step sees one change of
        // level.
        for (int i = 0; i < 12; ++i) {
            offer.game.Rt().RunSeconds(1);
            const int32_t now = offer.spinner->currentLevel;
            // With a single level to offer, a repeat cannot be avoided.
            if (c.offers.size() > 1) {
                EXPECT_NE(now, last);
            }
            EXPECT_EQ(offer.spinner->levelText->text, std::to_string(now));
            seen.insert(now);
            last = now;
        }
        EXPECT_EQ(seen, c.offers);
    }
}

// The ticket is spent in place of an ad, so the gear is there straight after the tap, without a
// frame in between.
TEST(RewardGear, ATicketMakesTheGearAtOnceAndTheMapWaitsForTheNextOne) {
    Offer offer(BoardSave{.map = 1});
    ScoreManager& score = offer.game.Score();
    score.ticket = 1;
    score.maxGearLevel = 6;
    offer.game.Rt().RunSeconds(0.1);
    // Noted before the tap, since the granted gear must have the level the player saw.
    const int32_t shown = offer.spinner->currentLevel;
    offer.spinner->OnRewardedButtonTapped();
    ASSERT_NE(offer.slot->GetGear(), nullptr);
    EXPECT_EQ(offer.slot->GetGear()->level, shown);
    EXPECT_EQ(score.ticket, 0);
    EXPECT_FALSE(offer.OnSlot());
    EXPECT_TRUE(offer.game.Board().levelSc->isRewardedStarted);
    EXPECT_EQ(TestSupport::SentEvents(*offer.core, "rw_tapped")[0].params.at("source"),
              "spinner_gear_rw");
}

// The two bad endings differ: a failed ad reopens the offer, while a skipped one leaves it locked
// until its time is up.
TEST(RewardGear, AFailedAdPutsTheOfferBackAndASkippedOneHoldsItUntilTheTimeout) {
    Offer offer(BoardSave{.map = 3});
    offer.game.Score().maxGearLevel = 8;
    offer.game.Rt().RunSeconds(2.5);  // the ads have loaded
    offer.Answer({.displays = false});
    offer.spinner->OnRewardedButtonTapped();
    // Goes up with the tap itself, before the ad has answered, and comes down again once the
    // failure is reported.
    EXPECT_TRUE(offer.spinner->rewardGiven);
    offer.game.Rt().RunFrames(6);
    EXPECT_FALSE(offer.spinner->rewardGiven);
    EXPECT_EQ(TestSupport::SentEvents(*offer.core, "rw_failed").size(), 1u);
    offer.game.Rt().RunSeconds(3);  // the offer runs on

    // This ad is shown but closed without earning the reward.
    offer.Answer({.displays = true, .earnsReward = false});
    const int32_t shown = offer.spinner->currentLevel;
    offer.spinner->OnRewardedButtonTapped();
    EXPECT_EQ(offer.spinner->clickLevel, shown);
    offer.game.Rt().RunSeconds(2);
    EXPECT_EQ(TestSupport::SentEvents(*offer.core, "rw_skipped").size(), 1u);
    // Still up after the skip, which is what holds the level and blocks further taps.
    EXPECT_TRUE(offer.spinner->rewardGiven);
    offer.game.Rt().RunSeconds(5);
    EXPECT_EQ(offer.spinner->currentLevel, shown);  // stands still
    offer.spinner->OnRewardedButtonTapped();        // ignored
    // One tap for the failed ad and one for the skipped ad. The ignored tap sends no event.
    EXPECT_EQ(TestSupport::SentEvents(*offer.core, "rw_tapped").size(), 2u);

    // The waits so far make 2.5 + 3 + 2 + 5 = 12.5 s, so another 20 s passes the limit.
    offer.game.Rt().RunSeconds(20);  // past the 30 s offer: timed out, nothing granted
    EXPECT_FALSE(offer.OnSlot());
    EXPECT_EQ(offer.slot->GetGear(), nullptr);
}

// No answer is set here, so the headless network's own default applies, and it earns the reward.
TEST(RewardGear, AFinishedAdMakesTheLockedInLevelAndTheBarRunsOut) {
    Offer offer(BoardSave{.map = 3});
    offer.game.Score().maxGearLevel = 8;
    offer.game.Rt().RunSeconds(15);
    // Half of the 30 s is gone, so the bar has half its full width of 5.12. The tolerance allows
    // for single frames.
    EXPECT_NEAR(offer.spinner->progressSprite->size.x, 5.12f / 2, 0.1f);
    offer.spinner->OnRewardedButtonTapped();
    const int32_t locked = offer.spinner->clickLevel;
    offer.game.Rt().RunSeconds(2);
    ASSERT_NE(offer.slot->GetGear(), nullptr);
    EXPECT_EQ(offer.slot->GetGear()->level, locked);
    EXPECT_EQ(TestSupport::SentEvents(*offer.core, "rw_completed").size(), 1u);
    EXPECT_FALSE(offer.OnSlot());
}

// The slot under the spinner still counts as empty for a drag, so the gear lands there and pushes
// the offer out.
TEST(RewardGear, AGearDroppedOnTheSlotSendsTheSpinnerAwayWithoutAGrant) {
    Offer offer(BoardSave{.map = 1, .slots = {{0, 2}}});
    Rotamint::OutsideGear& gear = *offer.game.GearOn(0);
    gear.Holding();
    const Engine::Vector3 at = offer.slot->GetObject().Parent()->GetTransform().Position();
    gear.GetTransform().SetPosition({at.x, at.y, -2});
    gear.AssignPreviewPosition();
    gear.Place(true);
    offer.game.Rt().RunSeconds(0.5);
    EXPECT_FALSE(offer.OnSlot());
    EXPECT_EQ(offer.slot->GetGear(), &gear);
    // Still level 2: the gear neither merged with the offer nor gained from it.
    EXPECT_EQ(gear.level, 2);
    EXPECT_TRUE(TestSupport::SentEvents(*offer.core, "rw_tapped").empty());
}

// The reward is owed even when its offer has ended, but it must not land on the old slot or on one
// where the spinner stands by then. It goes to the inventory at the locked level, if there is
// room.
TEST(RewardGear, AnAdThatEndsAfterItsOfferIsGoneGivesTheGearToTheInventory) {
    struct Case {
        const char* name;
        bool offeredAgain;  // the pooled spinner stands on another slot by then
        bool placesFull;
    };
    for (const Case& c : {Case{"timed out", false, false}, Case{"offered again", true, false},
                          Case{"timed out, no free place", false, true}}) {
        SCOPED_TRACE(c.name);
        Offer offer(BoardSave{
            .map = 3,
            .places = c.placesFull ? std::vector<int32_t>{1, 1, 1} : std::vector<int32_t>{}});
        ScoreManager& score = offer.game.Score();
        score.maxGearLevel = 8;
        score.ticket = 0;
        offer.game.Rt().RunSeconds(0.5);
        offer.spinner->OnRewardedButtonTapped();
        const int32_t locked = offer.spinner->clickLevel;
        offer.game.Rt().RunSeconds(31);  // the 30 s offer ran out while the ad played
        ASSERT_FALSE(offer.OnSlot());
        // The timeout has already returned the spinner, so this call meets one that is in the
        // pool.
        offer.spinner->ReturnToPool();  // a second return changes nothing

        Rotamint::GearRotateParent* later = offer.game.Board().Slot(5);
        if (c.offeredAgain) {
            Engine::Object* made = Rotamint::ObjectPool::instance()->GetPoolObject(
                RewardGear::PoolTag, later->GetTransform().Position(),
                Engine::Quaternion::Identity());
            // The late result therefore reaches the very object that now carries a new offer, and
            // the two must be kept apart.
            ASSERT_EQ(made, &offer.spinner->GetObject());  // the one pooled spinner
            made->SetParent(&later->GetObject());
            offer.spinner->OnGetPool();
        }
        const size_t gears = score.gears.size();
        // The result is delivered by hand, to make sure that it comes after the offer has ended.
        Rotamint::Managers::AdManager::RewardedAdResultCallback(VTRewardedAdResult::Finished);
        offer.game.Rt().Frame();

        EXPECT_EQ(offer.slot->GetGear(), nullptr);
        EXPECT_EQ(later->GetGear(), nullptr);
        if (c.offeredAgain) {
            EXPECT_EQ(offer.spinner->GetObject().Parent(), &later->GetObject());
            EXPECT_FALSE(offer.spinner->rewardGiven);  // the later offer runs on
        }
        // With the three places taken no gear is made, and the count stays as it was.
        if (c.placesFull) {
            EXPECT_EQ(score.gears.size(), gears);
        } else {
            ASSERT_EQ(score.gears.size(), gears + 1);
            EXPECT_EQ(score.gears.back()->level, locked);
        }
    }
}

}  // namespace
