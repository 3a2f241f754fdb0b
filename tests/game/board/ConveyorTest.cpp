/*
 * Checks a conveyor belt that carries two holders and scrolls its texture, and the area at the
 * belt's end that periodically opens and drops coins. The area keeps a list of the coins that
 * touched it, and each such coin keeps a reference back to the area. A coin may leave play before
 * the area opens, so the tests cover repeated, outdated and reused entries. One frame is run
 * before timing starts where the belt or the opening cycle needs its start pass.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/physics/Collider.h"
#include "game/board/Coin.h"
#include "game/board/Conveyor.h"
#include "game/board/ConveyorDestroyArea.h"
#include "game/board/PiggyParent.h"
#include "tests/game/board/CoinStage.h"

using Engine::Object;
using Engine::Vector3;
using Rotamint::Coin;
using Rotamint::ConveyorDestroyArea;
using TestSupport::CoinStage;

TEST(Conveyor, TheBeltCarriesBothHoldersAndTheSecondWaitsWhileTheTrucksSwap) {
    CoinStage stage;
    Engine::Runtime& rt = stage.Rt();
    Object& belt = rt.CreateObject("Belt");
    auto& conveyor = belt.AddComponent<Rotamint::Conveyor>();
    conveyor.moveSpeed = 0.15f;
    conveyor.virtualMoveSpeed = 0.6f;
    auto& renderer = belt.AddComponent<Engine::MeshRenderer>();
    // The belt scrolls through a material's texture offset, so the renderer needs one before the
    // first frame.
    renderer.materials.push_back(rt.GetResources().GetRecord<Engine::Material>("CoinKind0"));
    conveyor.meshRenderer = &renderer;
    Object& first = rt.CreateObject("Holder1", &belt);
    Object& second = rt.CreateObject("Holder2", &belt);
    conveyor.movingObject = &first;
    conveyor.movingObject2 = &second;
    auto& trucks = rt.CreateObject("Trucks").AddComponent<Rotamint::PiggyParent>();
    conveyor.piggyParent = &trucks;
    // The start pass runs here and records the initial speed. It also scrolls the texture for one
    // frame, which the offset check below takes into account.
    rt.Frame();
    EXPECT_EQ(conveyor.startSpeed, 0.15f);

    rt.RunSeconds(1);
    // Ten times the speed a second, along the holder's own right.
    EXPECT_NEAR(first.GetTransform().Position().x, 1.5f, 0.05f);
    EXPECT_NEAR(second.GetTransform().Position().x, 1.5f, 0.05f);
    // Both holders scroll the texture.
    const float scrolled = conveyor.offset;
    // The offset starts at 1, two holders add 0.6 a second each, and the extra 1/60 s is the frame
    // run before: 1 + 1.2 × 1.0167 is about 2.22.
    EXPECT_NEAR(scrolled, 1 + 2 * 0.6f * (1 + 1 / 60.0f), 0.05f);
    EXPECT_NEAR(renderer.GetMaterial()->GetTextureOffset("_BaseMap").y, scrolled, 1e-5);

    trucks.isMoving = true;
    // Read after the flag is set and before time moves on. The exact comparison below then allows
    // the waiting holder no movement at all.
    const float held = second.GetTransform().Position().x;
    rt.RunSeconds(0.5);
    EXPECT_EQ(second.GetTransform().Position().x, held);
    // In half a second the first holder should gain about 0.75, ten times 0.15 for 0.5 s, so 0.5
    // is a loose lower bound.
    EXPECT_GT(first.GetTransform().Position().x, held + 0.5f);
    // Only the moving holder scrolls now, adding 0.6 × 0.5 = 0.3. Two would have added 0.6.
    EXPECT_NEAR(conveyor.offset, scrolled + 0.6f * 0.5f, 0.05f);
}

TEST(ConveyorDestroyArea, EveryFiveSecondsItOpensForASecondAndDropsTheListedCoins) {
    CoinStage stage;
    Object& end = stage.Trigger("End", "DestroyArea");
    auto& area = end.AddComponent<ConveyorDestroyArea>();
    stage.Rt().Frame();  // the cycle starts

    Coin& twice = stage.Throw(0, 2);
    Coin& gone = stage.Throw(1, 2);
    Coin& kept = stage.Throw(2, 2);
    CoinStage::Touch(twice, end, true);
    CoinStage::Touch(twice, end, true);
    CoinStage::Touch(gone, end, true);
    CoinStage::Touch(kept, end, true);
    EXPECT_EQ(twice.destroyArea.Get(), &area);
    // Three coins make four entries, because a repeated contact is listed again. Dropping the list
    // must therefore cope with the same coin twice.
    EXPECT_EQ(area.inAreaObjects.size(), 4u);
    gone.DisappearCoinSuddenly();  // no longer in game: only leaves the list

    // The first opening is due at 5 s, so 4.8 s and 5.1 s lie on either side of it.
    stage.Rt().RunSeconds(4.8);
    EXPECT_FALSE(area.isCoverOpened);
    EXPECT_FALSE(twice.myCollider.Get()->IsTrigger());
    stage.Rt().RunSeconds(0.3);
    EXPECT_TRUE(area.isCoverOpened);
    EXPECT_TRUE(area.inAreaObjects.empty());
    EXPECT_TRUE(twice.myCollider.Get()->IsTrigger());
    EXPECT_TRUE(kept.myCollider.Get()->IsTrigger());
    EXPECT_FALSE(gone.isInGame);

    stage.Rt().RunSeconds(1);
    EXPECT_FALSE(area.isCoverOpened);
    // This is about 8.1 s into the cycle: the coins dropped at 5 s have finished their
    // three-second fall.
    stage.Rt().RunSeconds(2);  // three seconds after the drop
    EXPECT_FALSE(twice.isInGame);
    EXPECT_FALSE(kept.isInGame);
    // Five seconds closed and one open make a six-second cycle, so the second opening comes at 5 +
    // 6 = 11 s and the clock now stands near 11.1 s.
    stage.Rt().RunSeconds(3);
    EXPECT_TRUE(area.isCoverOpened);  // the next cycle, at 11 s
}

TEST(ConveyorDestroyArea, ACoinThatVanishesOnItsOwnLeavesTheList) {
    CoinStage stage;
    Object& end = stage.Trigger("End", "DestroyArea");
    auto& area = end.AddComponent<ConveyorDestroyArea>();
    Coin& coin = stage.Throw(0, 2);
    CoinStage::Touch(coin, end, true);
    CoinStage::Touch(coin, end, true);
    coin.DisappearCoin();
    // The coin is gone after about a second, well before the first opening at 5 s. The list can
    // therefore be empty only because the coin's own exit removed both of its entries.
    stage.Rt().RunSeconds(1.1);
    EXPECT_FALSE(coin.isInGame);
    EXPECT_TRUE(area.inAreaObjects.empty());
}

TEST(ConveyorDestroyArea, ACoinBackInPlayElsewhereIsNotDroppedByAnOldListing) {
    CoinStage stage;
    Object& end = stage.Trigger("End", "DestroyArea");
    end.GetTransform().localPosition = {100, 0, 0};  // far from where the coin is out again
    end.AddComponent<ConveyorDestroyArea>();
    stage.Rt().Frame();
    Coin& coin = stage.Throw(0, 2);
    CoinStage::Touch(coin, end, true);
    coin.DisappearCoinSuddenly();  // taken by a collector, say
    Coin& again = stage.Throw(0, 2);
    // The old listing matters only if the same copy is out again; with another copy the test would
    // pass without checking anything.
    ASSERT_EQ(&again, &coin);
    // Runs just past the first opening, the moment at which an outdated entry would turn the coin
    // into a trigger.
    stage.Rt().RunSeconds(5.1);
    EXPECT_FALSE(again.myCollider.Get()->IsTrigger());
    EXPECT_TRUE(again.isInGame);
}
