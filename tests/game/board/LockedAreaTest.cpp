/*
 * Checks how a locked area shows its price or requirement and how a tap opens it: for money, for
 * the best gear's level, for the sum of a line's gears, or free through a ticket or a rewarded ad.
 * The fixture launches a board and hangs on its areas the display objects that the checks read;
 * the tests then set the score, call Click and look at the saved flag, the area and the analytics
 * events. Money, levels and tickets settle within Click, while an ad opens the area only once its
 * result callback arrives. An opened area loses its object by the next frame, so it must be read
 * before then.
 */
#include "game/board/LockedArea.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/ShapeRenderer.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/economy/ScoreManager.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/game/board/BoardLaunch.h"
#include "tests/support/game/PlayHarness.h"

namespace {

using Rotamint::LockedArea;
using Rotamint::Managers::ScoreManager;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;
using VantorGames::Advertisements::VTRewardedAdResult;
using Remote = TestSupport::EconomyLaunch::Remote;

// Given to every dressed area as its two frame colours, so the frame's colour alone tells whether
// the area counts as openable.
const Engine::Color Can{0, 1, 0, 1};
const Engine::Color Cannot{1, 0, 0, 1};

// Map 1 with a price text, a frame and a notice given to each of its areas (after they
// started), and areas of the test's own made on demand.
struct Areas {
    // The remote values go into the launch itself, because areas read their prices and
    // requirements when they start.
    explicit Areas(const Remote& remote = {}, const BoardSave& save = BoardSave{})
        : game(save, remote) {
        core = &TestSupport::AddAnalytics(game.Rt());
        // These areas have already started, so their new labels stay without the text written at
        // start. Tests of that text use Make, which dresses an area before its first frame.
        for (const auto& ref : game.Board().lockedAreas)
            Dress(*ref);
        // Click ignores the tap while this is off.
        Rotamint::LevelManager::Instance()->areButtonsClickable = true;
    }
    void Dress(LockedArea& area) {
        Engine::Runtime& rt = game.Rt();
        Engine::Object& label = rt.CreateObject("Cost");
        label.SetParent(&area.GetObject(), false);
        label.GetTransform().localPosition = {1, 2, 3};
        area.costText = &label.AddComponent<Engine::UI::Text>();
        Engine::Object& frame = rt.CreateObject("Frame");
        frame.SetParent(&area.GetObject(), false);
        area.rectangleShape = &frame.AddComponent<Engine::ShapeRenderer>();
        area.unlockableColor = Can;
        area.defaultColor = Cannot;
        Engine::Object& notice = rt.CreateObject("Notice");
        notice.SetParent(&area.GetObject(), false);
        // Hidden at first, so finding it active later shows that a tap turned it on.
        notice.SetActive(false);
        area.notEnoughMoneyText = &notice;
        Engine::Object& icon = rt.CreateObject("Icon");
        icon.SetParent(&area.GetObject(), false);
        area.icon = &icon;
    }
    // An area of the test's own, under a parent of its own, started in the next frame.
    LockedArea& Make(const std::function<void(LockedArea&)>& tune) {
        Engine::Object& parent = game.Rt().CreateObject("AreaParent");
        Engine::Object& object = game.Rt().CreateObject("Area");
        object.SetParent(&parent);
        LockedArea& area = object.AddComponent<LockedArea>();
        // Both run before the area's first frame, so its start already sees the label and whatever
        // index, lock flags or cost tune has set.
        Dress(area);
        tune(area);
        return area;
    }
    // Valid only while the area exists: after it opens and a frame passes, the board's reference
    // is null. Saved reads the store and works at any time.
    LockedArea& Area(size_t i) { return *game.Board().lockedAreas[i]; }
    std::string Cost(size_t i) { return Area(i).costText->text; }
    int32_t Saved(size_t i) {
        return game.prefs.GetInt(ScoreManager::IndexedKey("isLockedAreaUnlocked", i), 0);
    }

    BoardLaunch game;
    KestruneSDK::KestruneCore* core = nullptr;
};

TEST(LockedArea, TheRemotePricesAndRequirementsAreShownWhenTheAreaStarts) {
    // The first price is 0, which makes area 0 a rewarded one rather than one bought for nothing.
    // Area 2 takes the single level requirement, 8.
    Areas map(Remote{{"areaPricesLv1", "0,1000,2500,6250"}, {"areaLvlRequirements", "8"}});
    EXPECT_TRUE(map.Area(0).isReward);
    EXPECT_FALSE(map.Area(1).isReward);
    EXPECT_EQ(map.Area(1).cost, 1000);
    EXPECT_EQ(map.Area(2).requiredLevel, 8);

    struct Case {
        int32_t index;
        bool levelLocked, lineLocked;
        const char* text;
    };
    // Indices count from 1, so index 1 reads the price 0 and shows FREE, index 2 reads 1000 and
    // index 4 reads 6250, shown as 6K without its quarter. A level lock shows the requirement in
    // place of the price, while a line lock leaves the price text at start.
    for (const Case& c :
         {Case{1, false, false, "FREE"}, Case{2, false, false, "1K"}, Case{4, false, false, "6K"},
          Case{1, true, false, "LV 8\n REQUIRED"}, Case{1, false, true, "FREE"}}) {
        SCOPED_TRACE(c.text);
        LockedArea& area = map.Make([&](LockedArea& a) {
            a.index = c.index;
            a.levelAreaIndex = 1;
            a.isLevelLocked = c.levelLocked;
            a.isLineLevelLocked = c.lineLocked;
        });
        map.game.Rt().Frame();
        EXPECT_EQ(area.costText->text, c.text);
    }

    // A price below a thousand keeps its digits.
    Areas shipped;
    // Without remote values the price for index 1 is the shipped 400.
    LockedArea& first = shipped.Make([](LockedArea& a) { a.index = 1; });
    shipped.game.Rt().Frame();
    EXPECT_EQ(first.costText->text, "400");
}

TEST(LockedArea, MoneyOpensTheAreaExactlyAtItsPriceAndAShortfallOnlyShowsTheNotice) {
    Areas map;
    LockedArea& area = map.Area(0);
    ScoreManager& score = map.game.Score();
    // One below the price of 400, the closest shortfall in whole units.
    score.money = 399;
    area.Click();
    Engine::Object& notice = *area.notEnoughMoneyText;
    EXPECT_TRUE(notice.ActiveSelf());
    EXPECT_EQ(map.Saved(0), 0);
    map.game.Rt().RunSeconds(0.75);
    EXPECT_NEAR(notice.GetTransform().localPosition.y, 1.125f, 0.05f);  // eased out
    // Now 1.55 s after the tap, by which time the notice has hidden itself; the stop at 0.75 s
    // caught it on its way up.
    map.game.Rt().RunSeconds(0.8);
    EXPECT_FALSE(notice.ActiveSelf());
    EXPECT_DOUBLE_EQ(score.money, 399);

    // Buttons that are not clickable ignore the tap.
    score.money = 400;
    // Tried with enough money in hand, so only the flag can be what stops the purchase.
    Rotamint::LevelManager::Instance()->areButtonsClickable = false;
    area.Click();
    EXPECT_EQ(map.Saved(0), 0);
    Rotamint::LevelManager::Instance()->areButtonsClickable = true;

    // The slots are collected before the tap, so the check below does not depend on what opening
    // does to the area's own list.
    std::vector<Rotamint::GearRotateParent*> slots;
    for (const auto& ref : area.lockedGears)
        slots.push_back(ref.Get());
    area.Click();
    // 400 - 400 leaves 0: a balance equal to the price is enough, and the price is taken once.
    EXPECT_DOUBLE_EQ(score.money, 0);
    EXPECT_EQ(map.Saved(0), 1);
    EXPECT_TRUE(area.isUnlocked);
    for (const auto* slot : slots)
        EXPECT_FALSE(slot->isLocked);
    const auto events = TestSupport::SentEvents(*map.core, "area_unlocked");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, 1);
    EXPECT_EQ(events[0].params.at("isRewarded"), "false");
    // The object goes away during this frame, so area must not be touched from here on.
    map.game.Rt().Frame();
    EXPECT_EQ(map.game.Board().lockedAreas[0].Get(), nullptr);  // its object is gone

    // Starts again on the same store, so the saved flag alone has to bring the opened state back.
    map.game.Relaunch();
    EXPECT_EQ(map.game.Board().lockedAreas[0].Get(), nullptr);  // opened again by the restore
}

TEST(LockedArea, ALevelAreaOpensForFreeOnceTheBestGearReachesItsLevel) {
    Areas map;
    LockedArea& area = map.Area(2);
    ScoreManager& score = map.game.Score();
    // Some money in hand, so that the last check can show that opening by level takes none of it.
    score.money = 50;
    score.maxGearLevel = area.requiredLevel - 1;
    area.Click();
    EXPECT_EQ(map.Saved(2), 0);
    // Repaints the frame. It is called by hand because the test writes maxGearLevel directly.
    area.CheckIsUnlockable();
    EXPECT_EQ(area.rectangleShape->color, Cannot);
    // The line-sum event's recheck leaves a level area's requirement shown.
    const std::string required = area.costText->text;
    // Every kind of area can get this call, so it must leave those without a line lock as they
    // are: same text, and not marked as line locked.
    area.CheckLockedLevel();
    EXPECT_EQ(area.costText->text, required);
    EXPECT_FALSE(area.isLineLockedNow);
    // Reaching the level is enough; it need not be passed.
    score.maxGearLevel = area.requiredLevel;
    area.CheckIsUnlockable();
    EXPECT_EQ(area.rectangleShape->color, Can);
    area.Click();
    EXPECT_EQ(map.Saved(2), 1);
    EXPECT_DOUBLE_EQ(score.money, 50);
}

TEST(LockedArea, ALineSumAreaShowsItsProgressAndOpensAtTheSum) {
    // Levels 3 and 2 on slots 0 and 1; slot 2 is empty and adds nothing, so the line sums to 5.
    Areas map({}, BoardSave{.slots = {{0, 3}, {1, 2}}});
    LockedArea& area = map.Area(1);
    // The first flag sets the kind of lock, the second its present state, which CheckLockedLevel
    // works out again from the gears.
    area.isLineLevelLocked = true;
    area.isLineLockedNow = true;
    area.gearParentsForLineLock = {map.game.Board().Slot(0), map.game.Board().Slot(1),
                                   map.game.Board().Slot(2)};
    struct Case {
        int32_t required;
        const char* text;
        bool locked;
        Engine::Color colour;
    };
    // Needing 6, the sum of 5 is short and shows as progress, 5/6. Needing 5, it is met exactly,
    // so only the number remains and the lock opens.
    for (const Case& c : {Case{6, "5/6", true, Cannot}, Case{5, "5", false, Can}}) {
        SCOPED_TRACE(c.required);
        area.requiredLevel = c.required;
        // Has to come before CheckIsUnlockable, so that the colour follows the newly counted sum
        // and not the lock state of the previous round.
        area.CheckLockedLevel();
        EXPECT_EQ(map.Cost(1), c.text);
        EXPECT_EQ(area.isLineLockedNow, c.locked);
        EXPECT_EQ(area.currentTotalLevelInLineLocked, 5);
        area.CheckIsUnlockable();
        EXPECT_EQ(area.rectangleShape->color, c.colour);
    }
    // With no money at all the tap still opens the area: the sum of levels takes the place of the
    // price.
    map.game.Score().money = 0;
    area.Click();
    EXPECT_EQ(map.Saved(1), 1);
}

TEST(LockedArea, AnAffordableMoneyAreaIsColouredAfterTheHudRefresh) {
    Areas map;
    ScoreManager& score = map.game.Score();
    score.money = 0;
    // Goes through the method instead of writing the field, because this is what sets off the
    // refresh that recolours the areas; that takes a moment, hence the wait.
    score.ChangeMoneyValue(500);
    map.game.Rt().RunSeconds(0.3);
    // 500 covers the 400 of area 0 but not area 1, so the refresh judges each area by itself.
    EXPECT_EQ(map.Area(0).rectangleShape->color, Can);
    EXPECT_EQ(map.Area(1).rectangleShape->color, Cannot);
}

TEST(LockedArea, AFreeAreaOpensForATicketOrAFinishedAdAndTellsWhichInItsEvent) {
    struct Case {
        const char* name;
        int32_t tickets;
        bool finished;
        size_t unlockedEvents;
    };
    // The ticket opens the area within Click, falls from 1 to 0 and sends no area_unlocked event.
    // Without a ticket the tap leads to an ad, and its finished result opens the area and sends
    // the event marked as rewarded.
    for (const Case& c : {Case{"ticket", 1, false, 0}, Case{"ad", 0, true, 1}}) {
        SCOPED_TRACE(c.name);
        Areas map(Remote{{"areaPricesLv1", "0,1000,2500,6250"}});
        map.game.Score().ticket = c.tickets;
        map.Area(0).Click();
        // Stands in for the ad SDK reporting its result; the ticket case has no ad to finish.
        if (c.finished)
            Rotamint::Managers::AdManager::RewardedAdResultCallback(VTRewardedAdResult::Finished);
        EXPECT_EQ(map.Saved(0), 1);
        EXPECT_EQ(map.game.Score().ticket, 0);
        EXPECT_EQ(TestSupport::SentEvents(*map.core, "rw_tapped").size(), 1u);
        const auto unlocked = TestSupport::SentEvents(*map.core, "area_unlocked");
        ASSERT_EQ(unlocked.size(), c.unlockedEvents);
        if (!unlocked.empty()) {
            EXPECT_EQ(unlocked[0].params.at("isRewarded"), "true");
        }
    }
}

TEST(LockedArea, TwoFinishedAdsInOneFrameOpenTheAreaOnce) {
    Areas map(Remote{{"areaPricesLv1", "0,1000,2500,6250"}});
    map.game.Score().ticket = 0;
    // Taken before the tap, so the check at the end counts only the ads of this test.
    const int32_t watched = map.game.prefs.GetInt("totalWatchedRewardCount", 0);
    map.Area(0).Click();
    // No frame runs between the two results, so the area's object still exists when the second
    // arrives. That one must change nothing: one unlock, one completion event and one more watched
    // ad, not two.
    for (int i = 0; i < 2; ++i)
        Rotamint::Managers::AdManager::RewardedAdResultCallback(VTRewardedAdResult::Finished);
    EXPECT_EQ(map.Saved(0), 1);
    EXPECT_EQ(TestSupport::SentEvents(*map.core, "area_unlocked").size(), 1u);
    EXPECT_EQ(TestSupport::SentEvents(*map.core, "rw_completed").size(), 1u);
    EXPECT_EQ(map.game.prefs.GetInt("totalWatchedRewardCount", 0), watched + 1);
}

TEST(LockedArea, APriceBelowZeroNeverPaysForOpeningTheArea) {
    // Read from the remote list: the scene's price stays.
    Areas map(Remote{{"areaPricesLv1", "-400,1000,2500,6250"}});
    EXPECT_EQ(map.Area(0).cost, 400);

    // However the area came by it, the tap refuses a negative price.
    ScoreManager& score = map.game.Score();
    score.money = 100;
    // Written straight into the area, past the check made when the remote list is read, so this
    // tests the tap's own refusal.
    map.Area(0).cost = -400;
    map.Area(0).Click();
    // Any balance covers a price of -400, and paying it would raise the money from 100 to 500.
    EXPECT_DOUBLE_EQ(score.money, 100);
    EXPECT_FALSE(map.Area(0).isUnlocked);
    EXPECT_EQ(map.Saved(0), 0);
}

TEST(LockedArea, AMissingRemotePriceKeepsTheTemplatePriceRatherThanOpeningForNothing) {
    Areas map;
    Engine::LogCapture log;
    // An area placed past the end of the price list, as a shortened remote list would leave it.
    LockedArea& area = map.Make([](LockedArea& a) {
        // Index 500 reads entry 499, far past the end of the list, which is the number the log
        // line names.
        a.index = 500;
        a.cost = 9000;
    });
    map.game.Rt().Frame();
    EXPECT_FALSE(area.isReward);
    EXPECT_EQ(area.cost, 9000);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "areaPrices has no entry 499"));
    // Far below the kept price of 9000, so the tap can open the area only if the missing entry
    // were taken as free.
    map.game.Score().money = 100;
    area.Click();
    EXPECT_FALSE(area.isUnlocked);
}

}  // namespace
