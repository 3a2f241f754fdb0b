/*
 * Follows a gear that is dragged onto the bin. The drop opens a confirmation and raises the menu
 * flag, but the gear stays counted until the answer: RemoveGear takes it out of the scene, the
 * counts and the save, while PlaceGear sends it back to its slot. After a removal the bin refuses
 * further gears for half a second, which the third test enters on purpose. Bin supplies the board,
 * the screen points for the drags and the analytics trail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/OutsideGear.h"
#include "game/board/TrashButton.h"
#include "game/economy/ScoreManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/EconomyHarness.h"
#include "tests/support/game/PlayHarness.h"

using Engine::PreferenceStore;
using Engine::Vector2;
using Rotamint::LevelHelper;
using Rotamint::LevelManager;
using Rotamint::OutsideGear;
using Rotamint::TrashButton;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

// Map 1 with level-2 gears on slots 0 and 1.
struct Bin {
    PreferenceStore prefs;
    // Declared after prefs, so it is destroyed before the store it was built on.
    std::unique_ptr<EconomyLaunch> launch;
    KestruneSDK::KestruneCore* core = nullptr;

    Bin() {
        TestSupport::SeedSave(prefs, {.slots = {{0, 2}, {1, 2}}});
        launch = std::make_unique<EconomyLaunch>(prefs);
        launch->Splash();
        // Added before the main scene is entered, so the bin's events are queued from its start.
        core = &TestSupport::AddAnalytics(launch->Runtime());
        launch->EnterMain();
        TestSupport::InstallHud(Rt());
        Rt().RunFrames(2);
    }
    Engine::Runtime& Rt() { return launch->Runtime(); }
    TrashButton& Trash() { return *TrashButton::Instance(); }
    ScoreManager& Score() { return *ScoreManager::Instance(); }
    Vector2 SlotPoint(int i) {
        return TestSupport::ScreenPoint(*LevelHelper::Instance()->gearParents.at(i).Get());
    }
    Vector2 BinPoint() {
        Engine::Vector3 p = Trash().GetTransform().Position();  // screen pixels on the HUD
        return {p.x, p.y};
    }
    // Returns nullptr when the slot holds no active gear, which is how the tests see that a gear
    // has gone.
    OutsideGear* GearOnSlot(int i) {
        Engine::Object& anchor = *LevelHelper::Instance()->gearParents.at(i).Get();
        for (size_t c = 0; c < anchor.ChildCount(); ++c) {
            if (anchor.Child(c).ActiveSelf())
                if (auto* gear = anchor.Child(c).GetComponent<OutsideGear>())
                    return gear;
        }
        return nullptr;
    }
    // A pop-up reference that is not set reads as not shown.
    bool PopUpShown() {
        const Engine::Object* popUp = Rotamint::UI::UIManager::Instance()->removeGearPopUp.Get();
        return popUp && popUp->ActiveSelf();
    }
    std::vector<std::string> Sources() {
        std::vector<std::string> out;
        // The loop keeps the returned list alive while it runs. Reading with [] also accepts an
        // event that has no gearLevel: a tap then gives its source followed by a space.
        for (auto& e : TestSupport::SentEvents(*core, "trash_bin"))
            out.push_back(e.params["source"] + " " + e.params["gearLevel"]);
        return out;
    }
};

}  // namespace

TEST(TrashButton, AGearDroppedOnTheBinWaitsForTheAnswerAndRemovalKeepsTheCountsTrue) {
    Bin bin;
    const size_t gears = bin.Score().gears.size();
    TestSupport::Drag(bin.Rt(), bin.SlotPoint(0), bin.BinPoint());
    bin.Rt().RunFrames(2);
    EXPECT_TRUE(bin.PopUpShown());
    EXPECT_TRUE(LevelManager::Instance()->isInMenu);
    EXPECT_EQ(bin.Score().gears.size(), gears);  // nothing is gone before the answer

    // Called directly in place of a press on the pop-up.
    bin.Trash().RemoveGear();
    EXPECT_EQ(bin.Score().gears.size(), gears - 1);
    EXPECT_EQ(bin.GearOnSlot(0), nullptr);
    EXPECT_EQ(bin.prefs.GetInt("gearLevelsPerParent0"), 0);
    // Counts are stored from index 0, so count1 belongs to level 2. Two such gears were on the
    // board.
    EXPECT_EQ(bin.prefs.GetInt("gearsPerLevel_count1"), 1);  // one level-2 gear is left
    EXPECT_EQ(bin.Score().gearsPerLevel[1], 1);
    // The first event is sent at the drop, the second with the answer, so their order follows the
    // two stages.
    EXPECT_EQ(bin.Sources(), (std::vector<std::string>{"gear_dragged 2", "gear_removed 2"}));
}

TEST(TrashButton, CancellingPutsTheGearBackOnItsSlot) {
    Bin bin;
    TestSupport::Drag(bin.Rt(), bin.SlotPoint(0), bin.BinPoint());
    bin.Rt().RunFrames(2);
    ASSERT_TRUE(bin.PopUpShown());
    bin.Trash().PlaceGear();
    // Lets the flight back to the slot finish before the slot is read.
    bin.Rt().RunSeconds(0.6);
    ASSERT_NE(bin.GearOnSlot(0), nullptr);
    EXPECT_EQ(bin.GearOnSlot(0)->level, 2);
    EXPECT_EQ(bin.prefs.GetInt("gearLevelsPerParent0"), 2);
    // Both gears are still counted, because the drop on the bin had taken nothing off.
    EXPECT_EQ(bin.prefs.GetInt("gearsPerLevel_count1"), 2);
    EXPECT_EQ(bin.Sources().back(), "gear_remove_cancelled 2");
}

TEST(TrashButton, RightAfterARemovalTheBinDoesNotArm) {
    Bin bin;
    TestSupport::Drag(bin.Rt(), bin.SlotPoint(0), bin.BinPoint());
    bin.Rt().RunFrames(2);
    bin.Trash().RemoveGear();
    LevelManager::Instance()->StartCloseInMenu();
    bin.Rt().RunSeconds(0.25);  // the menu flag is down, the bin's half second is not over
    // Both conditions matter: a raised menu flag would stop the drag by itself, and the test would
    // then say nothing about the bin.
    ASSERT_FALSE(LevelManager::Instance()->isInMenu);
    ASSERT_TRUE(bin.Trash().isRemovedNow);

    // Uses the other gear, since slot 0 is now empty, and has to drop it while the bin's remaining
    // quarter second runs.
    TestSupport::Drag(bin.Rt(), bin.SlotPoint(1), bin.BinPoint(), 5);
    bin.Rt().RunSeconds(0.6);
    // The two are the drag and the removal of the first gear.
    EXPECT_EQ(bin.Sources().size(), 2u);    // no second confirmation
    ASSERT_NE(bin.GearOnSlot(1), nullptr);  // placed normally: back on its slot
    EXPECT_FALSE(bin.Trash().isRemovedNow);
}

TEST(TrashButton, PressingTheBinShowsItsInfoForAWhile) {
    Bin bin;
    Engine::Object* info = bin.Trash().infoGO.Get();
    ASSERT_NE(info, nullptr);
    TestSupport::Tap(bin.Rt(), bin.BinPoint());
    EXPECT_TRUE(info->ActiveSelf());
    EXPECT_EQ(bin.Sources(), std::vector<std::string>{"tapped "});
    // The info goes away by itself within 2.1 seconds, without a second press.
    bin.Rt().RunSeconds(2.1);
    EXPECT_FALSE(info->ActiveSelf());
}
