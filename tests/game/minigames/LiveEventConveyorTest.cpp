/*
 * Exercises the live event's conveyor and the machines around it without a board or other game
 * data. The belt runs only while three conditions hold together, and the first test breaks and
 * restores them one by one. The box test follows a full load out and back, during which the belt
 * has to wait. The spawner and grinder tests cover the spacing of new goods and the rotation of
 * particle bursts. Contacts are injected directly, so no test depends on objects really colliding.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/World.h"
#include "game/board/ObjectPool.h"
#include "game/minigames/BoxLiveEvent.h"
#include "game/minigames/DiamondCube.h"
#include "game/minigames/Grinder.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/minigames/LiveEventSpawner.h"
#include "game/minigames/MoneyObjectLiveEvent.h"

namespace {

using Engine::Physics::World;
using Rotamint::LiveEvent::BoxLiveEvent;
using Rotamint::LiveEvent::Conveyor;

// A belt with its holder, on a launch of its own with no game data.
struct Belt {
    // Owns the objects that the two plain pointers below refer to; they are good only as long as
    // this runtime lives.
    Engine::Runtime rt;
    Conveyor* belt = nullptr;
    Engine::Object* holder = nullptr;

    Belt() {
        Engine::Object& object = rt.CreateObject("Conveyor");
        belt = &object.AddComponent<Conveyor>();
        holder = &rt.CreateObject("Holder");
        belt->movingObject = holder;
        belt->moveSpeed = 1;
        // Drives offset alone, apart from the speed of the holder: 0.5 a second, as the first test
        // measures.
        belt->virtualMoveSpeed = 0.5f;
        // Lets the components start up before a test sets their state by hand.
        rt.RunFrames(1);
    }
};

TEST(LiveEventConveyor, RunsOnlyWithAGearOnTheFirstSlotAnIdleCutterAndTheBoxHome) {
    Belt b;
    Conveyor& belt = *b.belt;
    EXPECT_TRUE(belt.isAxeReady);
    // No board: the first slot counts as empty.
    belt.CheckFirstSlot();
    EXPECT_FALSE(belt.isMoving);

    // Set directly, since there is no board to hold a gear.
    belt.isFirstSlotFull = true;
    // Cutter and box are both sent away, then called back one at a time; the cutter alone must not
    // restart the belt.
    belt.AxeMoving();
    belt.BoxMoving();
    belt.AxeReady();
    EXPECT_FALSE(belt.isMoving) << "the box is away";
    belt.BoxReady();
    EXPECT_TRUE(belt.isMoving);

    const float x = b.holder->GetTransform().Position().x;
    const float offset = belt.offset;
    b.rt.RunSeconds(1);
    EXPECT_GT(b.holder->GetTransform().Position().x, x);
    // One second at 0.5 adds 0.5; the tolerance absorbs the rounding to whole frames.
    EXPECT_NEAR(belt.offset, offset + 0.5f, 0.02f);

    // Taking the gear away stops the belt at once.
    belt.CheckFirstSlot();
    EXPECT_FALSE(belt.isMoving);
    EXPECT_FALSE(belt.isFirstSlotFull);
    const float stopped = b.holder->GetTransform().Position().x;
    b.rt.RunSeconds(1);
    EXPECT_FLOAT_EQ(b.holder->GetTransform().Position().x, stopped);
}

TEST(LiveEventConveyor, TheBoxShipsAFullLoadAndComesBackTwoSecondsLater) {
    Belt b;
    b.belt->isFirstSlotFull = true;
    // The gear flag has to be set first, because the belt moves only with a full first slot.
    b.belt->StartMove();
    Engine::Object& boxObject = b.rt.CreateObject("Box");
    auto& box = boxObject.AddComponent<BoxLiveEvent>();
    box.neededMoney = 5;
    box.conveyor = b.belt;
    b.rt.RunFrames(1);

    std::vector<Engine::Object*> bundles;
    for (int i = 0; i < 5; ++i) {
        // Bundles start as children of the holder, as goods riding the belt do.
        Engine::Object& money = b.rt.CreateObject("Money", b.holder);
        money.SetTag("MoneyParentLiveEvent");
        money.AddComponent<Rotamint::LiveEvent::MoneyObjectLiveEvent>();
        bundles.push_back(&money);
    }
    // Four of the five needed, one short of a shipment, so the belt keeps running.
    for (int i = 0; i < 4; ++i)
        World::InjectContact(boxObject, *bundles[i]);
    // The same bundle twice counts once.
    World::InjectContact(boxObject, *bundles[0]);
    EXPECT_EQ(box.moneyCount, 4);
    EXPECT_TRUE(b.belt->isMoving);

    // The fifth bundle fills the box: it leaves at once and the belt stops, so no goods arrive
    // while it is away.
    World::InjectContact(boxObject, *bundles[4]);
    EXPECT_EQ(box.moneyCount, 5);
    EXPECT_FALSE(b.belt->isMoving);
    EXPECT_FALSE(b.belt->isBoxReady);
    // A loaded bundle becomes a child of the box and so travels out with it.
    EXPECT_EQ(bundles[4]->Parent(), &boxObject);

    // Out for a second with its load, emptied there, back in another.
    b.rt.RunSeconds(0.5);
    EXPECT_NEAR(boxObject.GetTransform().localPosition.x, 3.5, 0.3);
    EXPECT_EQ(box.moneyCount, 5);
    // 1.1 seconds after leaving, just past the far end of the trip: the load is gone but the box
    // is not home, so the belt still waits.
    b.rt.RunSeconds(0.6);
    EXPECT_EQ(box.moneyCount, 0);
    EXPECT_TRUE(box.moneyObjectLiveEvents.empty());
    EXPECT_FALSE(b.belt->isMoving);

    // At 2.1 seconds the box is back, and its return alone restarts the belt.
    b.rt.RunSeconds(1);
    EXPECT_NEAR(boxObject.GetTransform().localPosition.x, 0, 0.01);
    EXPECT_TRUE(b.belt->isBoxReady);
    EXPECT_TRUE(b.belt->isMoving);
}

TEST(LiveEventConveyor, ASpawnerWaitsUntilTheLastGoodsMovedFarEnough) {
    Belt b;
    Engine::Object& poolObject = b.rt.CreateObject("ObjectPool");
    auto& pool = poolObject.AddComponent<Rotamint::ObjectPool>();
    Engine::Object& cubeTemplate = b.rt.CreateObject("CubeTemplate");
    cubeTemplate.AddComponent<Rotamint::LiveEvent::DiamondCube>();
    cubeTemplate.SetActive(false);
    // The spawner takes its cubes from this pool, so the pool has to be filled before the first
    // frame runs.
    pool.pools.push_back({.tag = "diamondCube", .templateObject = &cubeTemplate});

    Engine::Object& spawnAt = b.rt.CreateObject("SpawnPoint");
    Engine::Object& spawnerObject = b.rt.CreateObject("Spawner");
    auto& spawner = spawnerObject.AddComponent<Rotamint::LiveEvent::DiamondCubeSpawner>();
    spawner.spawnPoint = &spawnAt;
    spawner.minDistanceToSpawnCube = 2;
    b.rt.RunFrames(1);
    Engine::Object* first = spawner.lastCube.Get();
    ASSERT_NE(first, nullptr);
    // The cube hangs under the holder, which is how the belt carries it along.
    EXPECT_EQ(first->Parent(), b.holder);

    b.rt.RunSeconds(1.1);
    EXPECT_EQ(spawner.lastCube.Get(), first) << "still too close";
    // The spawn point is at the origin, so 2.5 clears the minimum of 2 and a new cube must follow
    // within the next 0.6 seconds.
    first->GetTransform().SetPosition({2.5f, 0, 0});
    b.rt.RunSeconds(0.6);
    EXPECT_NE(spawner.lastCube.Get(), first);
}

TEST(LiveEventConveyor, TheGrinderUsesItsParticleSystemsInTurn) {
    Engine::Runtime rt;
    Engine::Object& grinderObject = rt.CreateObject("Grinder");
    auto& grinder = grinderObject.AddComponent<Rotamint::LiveEvent::Grinder>();
    std::vector<Engine::ParticleSystem*> bursts;
    for (int i = 0; i < 2; ++i) {
        bursts.push_back(
            &rt.CreateObject("Burst", &grinderObject).AddComponent<Engine::ParticleSystem>());
        grinder.particles.emplace_back(bursts.back());
    }
    // Systems play once when they wake; count the plays after that.
    const int before0 = bursts[0]->PlayCount(), before1 = bursts[1]->PlayCount();
    // Packs both counts into one number, the first system's plays as tens and the second's as
    // ones. The expected 10, 11, 21 therefore reads first, second, first again.
    std::vector<int> played;
    for (int i = 0; i < 3; ++i) {
        Engine::Object& coin = rt.CreateObject("Coin");
        coin.SetTag("Coin");
        coin.GetTransform().SetPosition({-1, 2, 0});
        World::InjectContact(grinderObject, coin);
        played.push_back((bursts[0]->PlayCount() - before0) * 10 + bursts[1]->PlayCount() -
                         before1);
    }
    EXPECT_EQ(played, (std::vector<int>{10, 11, 21}));
    // The burst takes its height from the coin, y 2, but not the coin's x of -1.
    EXPECT_FLOAT_EQ(bursts[0]->GetObject().GetTransform().Position().x, 3);
    EXPECT_FLOAT_EQ(bursts[0]->GetObject().GetTransform().Position().y, 2);
}

}  // namespace
