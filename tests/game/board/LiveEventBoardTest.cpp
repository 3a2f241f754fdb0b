#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/LockedArea.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/board/TriggerBox.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/BoxLiveEvent.h"
#include "game/minigames/Grinder.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/minigames/LiveEventGoods.h"
#include "tests/game/board/BoardLaunch.h"

namespace {

using Rotamint::LiveEvent::BoxLiveEvent;
using Rotamint::LiveEvent::Conveyor;
using Rotamint::LiveEvent::Goods;
using Rotamint::LiveEvent::Grinder;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;

// The board of live event `event` (0 to 3) as the map pack ships it, entered before, with the
// given gears (the first entry of an event clears its board).
struct EventBoard {
    EventBoard(int32_t event, const BoardSave& save, bool stillMainGears = true)
        : game(save, {}, stillMainGears) {
        game.prefs.SetInt("currentEventLevel", event);
        game.prefs.SetInt("isLiveLevel" + std::to_string(event) + "PlayedBefore", 1);
        for (const auto& [slot, level] : save.slots)
            game.prefs.SetInt(
                Rotamint::Managers::ScoreManager::IndexedKey("gearLevelsPerParentLiveEvent", slot),
                level);
        game.Relaunch(stillMainGears);
    }
    Conveyor& Belt() { return *Conveyor::Instance(); }
    BoardLaunch game;
};

// Goods of the pool tag out of the pool, riding or cut.
size_t InPlay(Engine::Runtime& rt, const std::string& tag) {
    size_t count = 0;
    for (const Goods* goods : rt.FindAll<Goods>()) {
        const Engine::Object& o = goods->GetObject();
        count += o.ActiveInHierarchy() && o.Tag() == tag ? 1 : 0;
    }
    return count;
}

// Drags the gear over slot `slot` and drops it there, as the touch handling does.
void MoveTo(BoardLaunch& game, Rotamint::OutsideGear& gear, size_t slot) {
    gear.Holding();
    const Engine::Vector3 at = game.Board().gearParents[slot]->GetTransform().Position();
    gear.GetTransform().SetPosition({at.x, at.y, -2});
    gear.AssignPreviewPosition();
    gear.Place(true);
    game.Rt().RunSeconds(0.5);
}

}  // namespace

TEST(LiveEventBoard, TheBeltRunsOnlyWhileTheFirstStartSlotHoldsAGear) {
    EventBoard empty(0, BoardSave{.map = 0, .slots = {{1, 1}}});
    EXPECT_FALSE(empty.Belt().isMoving);
    empty.game.Rt().RunSeconds(2);
    EXPECT_FALSE(empty.Belt().isMoving);

    // Saved on the first start slot: the belt is going once the board has started.
    EventBoard full(0, BoardSave{.map = 0, .slots = {{0, 1}}});
    EXPECT_TRUE(full.Belt().isMoving);
    const float at = full.Belt().movingObject->GetTransform().Position().x;
    full.game.Rt().RunSeconds(1);
    EXPECT_GT(full.Belt().movingObject->GetTransform().Position().x, at);

    // Moved off the slot the belt stops; back on it, it runs again.
    Rotamint::OutsideGear& gear = *full.game.GearOn(0);
    MoveTo(full.game, gear, 5);
    EXPECT_FALSE(full.Belt().isMoving);
    MoveTo(full.game, gear, 0);
    EXPECT_TRUE(full.Belt().isMoving);
}

// Each event map carries one kind of goods past its cutter; the bundles and logs ride on into
// the box, which ships a load and comes back.
TEST(LiveEventBoard, GoodsAreCutAndTheSurvivorsShippedAway) {
    struct Case {
        int32_t event;
        const char* tag;
        bool shipped;
    };
    for (const Case& c : {Case{0, "MoneyParentLiveEvent", true}, Case{1, "Block", false},
                          Case{2, "WoodParentLiveEvent", true}}) {
        SCOPED_TRACE(c.event);
        EventBoard board(c.event, BoardSave{.map = 0, .slots = {{0, 1}}});
        Engine::Runtime& rt = board.game.Rt();
        BoxLiveEvent* box = nullptr;
        for (BoxLiveEvent* b : rt.FindAll<BoxLiveEvent>())
            box = b;
        EXPECT_EQ(box != nullptr, c.shipped);
        bool cut = false, stopped = false, shipping = false;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            rt.Frame();
            for (const Goods* goods : rt.FindAll<Goods>())
                cut = cut || goods->isBroken;
            stopped = stopped || !board.Belt().isMoving;
            shipping = shipping || (box && box->IsShipping());
        }
        EXPECT_TRUE(cut);
        EXPECT_TRUE(stopped);  // for the cutter, or the box away
        EXPECT_EQ(shipping, c.shipped);
        // The pool keeps up: the goods come back whichever way they leave.
        EXPECT_LT(InPlay(rt, c.tag), 12u);
    }
}

// The main gear throws coins from the factory's pipe (once the board earns enough a second);
// thrown up or, on event 2, to the left, they come down in the grinder.
TEST(LiveEventBoard, ThrownCoinsComeDownInTheGrinder) {
    for (int32_t event : {0, 2}) {
        SCOPED_TRACE(event);
        BoardSave save{.map = 0};
        for (int32_t slot = 0; slot < 12; ++slot)
            save.slots[slot] = 20;
        EventBoard board(event, save, false);
        board.game.Rt().RunSeconds(6);
        int swallowed = 0;
        for (const Grinder* grinder : board.game.Rt().FindAll<Grinder>())
            for (const auto& burst : grinder->particles)
                swallowed += burst->PlayCount();
        EXPECT_GT(swallowed, 2);
    }
}

// The last event's board opens an area and a trigger box by the sum of gear levels: the area
// by the four slots of the top row (24), the box by the gears around it (slots 0, 4 and 8:
// 12). Each shows the sum against its need; a tap on the area below the sum does nothing.
TEST(LiveEventBoard, TheLastEventOpensAnAreaAndABoxByTheSumOfItsGears) {
    struct Case {
        int32_t topRow, besideBox;
        const char* areaText;
        bool opens;
        const char* boxText;
    };
    for (const Case& c : {Case{5, 1, "20/24", false, "7/\n12"}, Case{6, 3, "24", true, "12"}}) {
        SCOPED_TRACE(c.areaText);
        BoardSave save{.map = 0};
        for (int32_t slot = 0; slot < 4; ++slot)
            save.slots[slot] = c.topRow;
        save.slots[4] = save.slots[8] = c.besideBox;
        EventBoard board(3, save);
        Engine::Runtime& rt = board.game.Rt();
        Engine::Ref<Rotamint::LockedArea> area;
        for (Rotamint::LockedArea* a : rt.FindAll<Rotamint::LockedArea>())
            area = a->isLineLevelLocked ? a : area.Get();
        Rotamint::TriggerBox* box = nullptr;
        for (Rotamint::TriggerBox* b : rt.FindAll<Rotamint::TriggerBox>())
            box = b->isLockedWithLineLevel ? b : box;
        ASSERT_TRUE(area && box);
        EXPECT_EQ(area->costText->text, c.areaText);
        EXPECT_EQ(box->neededLevelsText->text, c.boxText);
        EXPECT_EQ(box->isRewarded, c.opens);
        Rotamint::LevelManager::Instance()->areButtonsClickable = true;
        area->Click();
        rt.RunSeconds(2);
        EXPECT_EQ(!area || area->isUnlocked, c.opens);
    }
}
