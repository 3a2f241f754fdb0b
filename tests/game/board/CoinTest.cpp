/*
 * Puts single coins on a bare stage, delivers contacts by hand or through physics, steps simulated
 * time, and checks where each coin ends up. Most checks follow one life of a pooled coin: it is
 * thrown or sent along a spline, is caught, dropped or shrunk, and returns to the pool, from which
 * the next throw of that kind takes the same copy again. Times are therefore sampled just before
 * and just after a deadline, and the idle count is read after the throw. Two tests launch a whole
 * board instead and watch how many coins are in play and what the pool logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/fx/FxModule.h"
#include "engine/fx/SplineComputer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "game/board/Coin.h"
#include "game/board/Conveyor.h"
#include "game/board/ConveyorDestroyArea.h"
#include "game/board/Cover.h"
#include "game/board/Piggy.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "tests/game/board/BoardLaunch.h"
#include "tests/game/board/CoinStage.h"

using Engine::Object;
using Engine::Vector3;
using Rotamint::Coin;
using TestSupport::CoinStage;

namespace {

// The axis and sign of the coin's velocity after one physics step: the push, not gravity.
std::string PushOf(const Coin& coin) {
    // The largest component wins, ties going to x and then to y. A component that is not above
    // zero reads as negative, so a coin with no velocity gives "-x".
    const Vector3 v = coin.rb.Get()->Velocity();
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= ay && ax >= az)
        return v.x > 0 ? "+x" : "-x";
    if (ay >= az)
        return v.y > 0 ? "+y" : "-y";
    return v.z > 0 ? "+z" : "-z";
}

// Both flags must agree: a coin that is hidden but still marked in game does not count. The pool
// itself is not asked, so tests that care about double release compare Idle as well.
bool InPool(const Coin& coin) {
    return !coin.isInGame && !coin.GetObject().ActiveSelf();
}

}  // namespace

TEST(Coin, PoolTagsAreTheKindInDigitsWithSplineForSplineCoins) {
    CoinStage stage;
    EXPECT_EQ(stage.Throw(12, 2).PoolTag(), "12");
    EXPECT_EQ(stage.Send(3, 3).PoolTag(), "3Spline");
}

TEST(Coin, AThrowPushesByTheFirstRowThatApplies) {
    struct Case {
        const char* what;
        int32_t board, current;
        bool inEvent, machine, cover;
        int32_t eventLevel, line;
        float x;
        const char* push;
    };
    // Rows are listed by precedence. The live-event row also switches on the machine and the
    // cover, which give +y and -y on map 1, so its -x shows that the event wins over both.
    const Case cases[] = {
        {"the machine of map 1", 1, 1, false, true, false, 0, 1, 0, "+y"},
        {"the second live event", 1, 1, true, true, true, 2, 1, 0, "-x"},
        {"cover everywhere, map 7", 7, 7, false, false, true, 0, 7, 0, "-x"},
        {"cover everywhere, another map", 3, 3, false, false, true, 0, 3, 0, "+y"},
        {"cover everywhere, map 1", 1, 1, false, false, true, 0, 1, 0, "-y"},
        {"map 4", 4, 4, false, false, false, 0, 4, 0, "-x"},
        {"map 7, left half", 7, 7, false, false, false, 0, 7, -1, "-x"},
        {"map 7, right half", 7, 7, false, false, false, 0, 7, 1, "+x"},
        {"any other map", 2, 2, false, false, false, 0, 2, 0, "+y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new stage, so switches, event level and pooled coins of one row cannot
        // leak into the next.
        CoinStage stage;
        stage.At(c.board, c.current, c.inEvent);
        // The switches and the event level are in place before the throw, so the push is chosen
        // with the row's full state.
        stage.ab->isMachineOn = c.machine;
        stage.ab->isCoverOnEveryMapOn = c.cover;
        stage.backup->currentEventLevel = c.eventLevel;
        // The x position matters for map 7, where the same settings push left from -1 and right
        // from 1.
        Coin& coin = stage.Throw(1, c.line, {c.x, 0, 0});
        EXPECT_EQ(coin._disappearAfter, 1);
        stage.Rt().RunFrames(2);  // one physics step
        EXPECT_EQ(PushOf(coin), c.push);
    }
}

TEST(Coin, AThrowStartsANewLifeAtItsNormalScale) {
    CoinStage stage;
    stage.At(2, 2);
    Coin& coin = stage.Throw(7, 4);
    Object& object = coin.GetObject();
    EXPECT_TRUE(coin.isInGame);
    EXPECT_FALSE(coin.myCollider.Get()->IsTrigger());
    EXPECT_EQ(coin.levelIndex, 4);
    EXPECT_EQ(object.GetTransform().localScale, coin.myScale);
    // A kind-7 coin of map 4 lies turned.
    const Vector3 angles = object.GetTransform().LocalEulerAngles();
    EXPECT_NEAR(angles.x, 90, 1e-3);
    EXPECT_NEAR(angles.y, 180, 1e-3);
    EXPECT_NEAR(angles.z, 0, 1e-3);

    // Both flags are set by hand, as if the coin had ridden two conveyor stages, so that the next
    // throw has something to reset.
    coin.isParentChanged = coin.isParentChangedTwice = true;
    coin.DisappearCoinSuddenly();
    Coin& again = stage.Throw(7, 2);
    // The pool must hand out the same copy. A fresh one would have clear flags anyway, and the two
    // checks below would prove nothing.
    ASSERT_EQ(&again, &coin);
    EXPECT_FALSE(again.isParentChanged);
    EXPECT_FALSE(again.isParentChangedTwice);
}

TEST(Coin, MidValueCoinsOfMap1GrowByTheCurrentMap) {
    struct Case {
        int32_t current;
        float factor;  // 0: no pulse
    };
    // The coin is on map 1 in each case and only the current map varies: 1 and 4 give one and a
    // half times the scale, 2 gives one and a quarter, and 5 gives no growth.
    for (const Case c : {Case{1, 1.5f}, Case{4, 1.5f}, Case{5, 0}, Case{2, 1.25f}}) {
        SCOPED_TRACE(c.current);
        CoinStage stage;
        stage.At(1, c.current);
        Coin& coin = stage.Throw(4, 1);
        stage.Rt().RunSeconds(1.1);
        // The marker 0 becomes a factor of 1, so the case without a pulse expects the scale to be
        // unchanged rather than zero.
        const float factor = c.factor == 0 ? 1 : c.factor;
        EXPECT_NEAR(coin.GetTransform().localScale.x, coin.myScale.x * factor, 1e-4);
    }
}

TEST(Coin, ACoinOnTheGroundShrinksASecondAfterLandingAndIsBackInThePoolASecondLater) {
    CoinStage stage;
    stage.At(2, 2);
    Coin& coin = stage.Throw(2, 2);
    Object& ground = stage.Rt().CreateObject("Ground");
    ground.SetTag("Ground");
    Object& elsewhere = stage.Rt().CreateObject("Elsewhere");
    // The coin is moved away from the level parent first; otherwise the check that landing brings
    // it back there would hold without any work done.
    coin.GetObject().SetParent(&elsewhere);
    // Counted while this coin is out, so one clean return must raise it by exactly one.
    const size_t idle = stage.Idle("2");

    CoinStage::Touch(coin, ground, false);
    EXPECT_EQ(coin.GetObject().Parent(), stage.levelParent);
    // With the landing at 0 s, the samples fall at 0.9 s (waiting), 1.2 s (shrinking, still in
    // game) and 2.1 s (back in the pool).
    stage.Rt().RunSeconds(0.9);
    EXPECT_FALSE(Engine::Tweens::IsTweening(coin.GetObject()));
    stage.Rt().RunSeconds(0.3);
    EXPECT_TRUE(coin.isInGame);
    EXPECT_LT(coin.GetTransform().localScale.x, coin.myScale.x);
    stage.Rt().RunSeconds(0.9);
    EXPECT_TRUE(InPool(coin));
    EXPECT_EQ(stage.Idle("2"), idle + 1);
}

TEST(Coin, AConveyorTouchedByTriggerAndSurfaceTakesTheCoinOnce) {
    CoinStage stage;
    Object& belt = stage.Rt().CreateObject("Belt");
    auto& conveyor = belt.AddComponent<Rotamint::Conveyor>();
    Object& rides = stage.Rt().CreateObject("Rides", &belt);
    Object& rides2 = stage.Rt().CreateObject("Rides2", &belt);
    // Two separate holders let the checks tell which stage took the coin.
    conveyor.movingObject = &rides;
    conveyor.movingObject2 = &rides2;
    Object& area = stage.Rt().CreateObject("Area", &belt);
    area.SetTag("Conveyor");

    // By trigger alone: taken two seconds later.
    Coin& first = stage.Throw(0, 2);
    CoinStage::Touch(first, area, true);
    // At 1.9 s the coin must still hang under the level parent, and at 2.1 s under the holder,
    // which brackets the two-second delay.
    stage.Rt().RunSeconds(1.9);
    EXPECT_EQ(first.GetObject().Parent(), stage.levelParent);
    stage.Rt().RunSeconds(0.2);
    EXPECT_EQ(first.GetObject().Parent(), &rides);
    EXPECT_TRUE(first.isParentChanged);

    // Trigger, then the surface: the surface acts at once, the delayed pick-up finds it done.
    Coin& second = stage.Throw(1, 2);
    CoinStage::Touch(second, area, true);
    CoinStage::Touch(second, area, false);
    EXPECT_EQ(second.GetObject().Parent(), &rides);
    // The coin is put back by hand so that a late second pick-up would show. After 2.5 s the delay
    // has run out, and a pick-up that ignored the earlier one would have moved it to Rides again.
    second.GetObject().SetParent(stage.levelParent);
    stage.Rt().RunSeconds(2.5);
    EXPECT_EQ(second.GetObject().Parent(), stage.levelParent);

    // The second stage takes a coin already on the first.
    area.SetTag("Conveyor2");
    // The same coin is used although its parent is the level parent by now, so the second stage
    // must accept it without finding it under the first holder.
    CoinStage::Touch(second, area, false);
    EXPECT_EQ(second.GetObject().Parent(), &rides2);
    EXPECT_TRUE(second.isParentChangedTwice);
}

TEST(Coin, StartDisappearDropsASolidCoinThroughEverythingForThreeSeconds) {
    CoinStage stage;
    Coin& coin = stage.Throw(5, 2);
    coin.StartDisappear(true);
    // As a trigger the collider no longer stops the coin, which is what lets it fall through the
    // board.
    EXPECT_TRUE(coin.myCollider.Get()->IsTrigger());
    EXPECT_TRUE(coin._isGravity);
    stage.Rt().RunSeconds(2.9);
    EXPECT_TRUE(coin.isInGame);
    stage.Rt().RunSeconds(0.2);
    EXPECT_TRUE(InPool(coin));
    // The collider must be solid again on return, or the next life of this copy would start by
    // falling through the ground.
    EXPECT_FALSE(coin.myCollider.Get()->IsTrigger());

    // A spline coin's collider is a trigger already: nothing happens.
    Coin& rider = stage.Send(5, 3);
    rider.StartDisappear(true);
    // 3.5 s outlasts the three-second fall, so a fall started by mistake would have taken the
    // rider out of play by now.
    stage.Rt().RunSeconds(3.5);
    EXPECT_TRUE(rider.isInGame);
    EXPECT_FALSE(rider._isGravity);
}

TEST(Coin, ACoinTakenByAnotherPathWhileFallingIsReleasedOnce) {
    CoinStage stage;
    Coin& coin = stage.Throw(6, 2);
    // Read with the coin out. If n copies are idle here, the early return makes n + 1, and a
    // second release of the same coin would make n + 2.
    const size_t idle = stage.Idle("6");
    coin.StartDisappear(false);
    coin.DisappearCoinSuddenly();
    EXPECT_EQ(stage.Idle("6"), idle + 1);
    // Out again in a new life: the old fall must not take it back.
    Coin& again = stage.Throw(6, 2);
    ASSERT_EQ(&again, &coin);
    // The first fall would have ended at 3 s. Running past that shows that its pending end was
    // dropped with the old life and does not act on the new one.
    stage.Rt().RunSeconds(3.5);
    EXPECT_TRUE(again.isInGame);
    EXPECT_EQ(stage.Idle("6"), idle);
}

TEST(Coin, DisappearCoinSuddenlyGoesBackAtOnceFromUnderItsCollector) {
    CoinStage stage;
    Coin& coin = stage.Throw(3, 2);
    Object& bin = stage.Rt().CreateObject("Bin");
    coin.GetObject().SetParent(&bin);
    coin.DisappearCoinSuddenly();
    EXPECT_TRUE(InPool(coin));
    // The coin has to leave the bin and not merely be hidden in it, since a child still attached
    // would share whatever happens to the bin.
    EXPECT_EQ(bin.ChildCount(), 0u);
    EXPECT_TRUE(coin.rb.Get()->IsSleeping());
}

TEST(Coin, CollectorTriggersTakeCoinsOnlyWhileCollectingAndTheCoverAlways) {
    CoinStage stage;
    Object& truck = stage.Rt().CreateObject("Truck");
    auto& piggy = truck.AddComponent<Rotamint::Piggy>();
    // Room for 100 keeps the volume limit out of the test, so the collecting flag alone decides.
    piggy.maxVolume = 100;
    Object& inside = stage.Rt().CreateObject("Inside", &truck);
    inside.SetTag("PiggyArea");
    // One child serves as both the tagged trigger and the holder, while the Piggy component sits
    // on its parent. The touched object is thus also the expected new parent.
    piggy.moneyParent = &inside;

    piggy.isCollecting = false;
    Coin& missed = stage.Throw(0, 2);
    CoinStage::Touch(missed, inside, true);
    EXPECT_EQ(missed.GetObject().Parent(), stage.levelParent);

    piggy.isCollecting = true;
    // The very same contact is repeated with the flag on, so the different outcome can come only
    // from the flag.
    CoinStage::Touch(missed, inside, true);
    EXPECT_EQ(missed.GetObject().Parent(), &inside);

    Object& box = stage.Rt().CreateObject("Cover");
    auto& cover = box.AddComponent<Rotamint::Cover>();
    cover.maxVolume = 100;
    Object& hold = stage.Rt().CreateObject("Hold", &box);
    hold.SetTag("CoverArea");
    cover.moneyParent = &hold;
    Coin& kept = stage.Throw(1, 2);
    CoinStage::Touch(kept, hold, true);
    EXPECT_EQ(kept.GetObject().Parent(), &hold);
}

TEST(Coin, AnOpenConveyorEndDropsTheCoinThatTouchesIt) {
    CoinStage stage;
    Object& end = stage.Rt().CreateObject("End");
    end.SetTag("DestroyArea");
    auto& area = end.AddComponent<Rotamint::ConveyorDestroyArea>();
    Coin& coin = stage.Throw(0, 2);
    CoinStage::Touch(coin, end, true);
    // While the end is closed the contact leaves the coin solid. The second contact, after
    // opening, turns it into a trigger, the same sign of a drop that StartDisappear gives.
    EXPECT_FALSE(coin.myCollider.Get()->IsTrigger());
    area.isCoverOpened = true;
    CoinStage::Touch(coin, end, true);
    EXPECT_TRUE(coin.myCollider.Get()->IsTrigger());
}

TEST(Coin, ASplineCoinFollowsUntilItsFallPointThenFallsAsASolidCoin) {
    CoinStage stage;
    Object& path = stage.Rt().CreateObject("Path");
    auto& spline = path.AddComponent<Engine::SplineComputer>();
    spline.SetPoints({{0, 0, 0}, {10, 0, 0}});
    Coin& coin = stage.Send(2, 3, &path);
    Engine::SplineFollower* follower = coin.splineFollower.Get();
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->follow);
    EXPECT_EQ(follower->followSpeed, 2);
    EXPECT_TRUE(coin.myCollider.Get()->IsTrigger());
    // On the spline the follower moves the coin, so gravity is off and the collider is only a
    // trigger. The fall point has to reverse both, or the coin would neither fall nor land.
    EXPECT_FALSE(coin.rb.Get()->useGravity);
    stage.Rt().RunSeconds(0.5);
    EXPECT_GT(follower->Percent(), 0);

    Object& drop = stage.Rt().CreateObject("Drop");
    drop.SetTag("CoinFallPointLevel3");
    CoinStage::Touch(coin, drop, true);
    EXPECT_FALSE(follower->follow);
    EXPECT_FALSE(coin.myCollider.Get()->IsTrigger());
    EXPECT_TRUE(coin.rb.Get()->useGravity);
    // This mark outlives the contact and tells a dropped spline coin from one still riding. The
    // full-board test for map 3 counts by it.
    EXPECT_TRUE(coin._isCoinSentFromPipe);
}

namespace {

// Counts by the coin's own flag rather than by the number of copies found, so a copy that exists
// without being in a life adds nothing.
size_t InPlay(Engine::Runtime& rt) {
    size_t count = 0;
    for (const Coin* coin : rt.FindAll<Coin>())
        count += coin->isInGame ? 1 : 0;
    return count;
}

// Counts entries at warning level or above that carry the pool's tag; entries from other parts of
// the game are ignored.
size_t PoolWarnings(const Engine::LogCapture& log) {
    size_t count = 0;
    for (const Engine::LogEntry& entry : log.Entries())
        count += entry.level >= Engine::LogLevel::Warning && entry.tag == "ObjectPool";
    return count;
}

TestSupport::BoardSave FullBoard(int32_t map, int32_t slots) {
    TestSupport::BoardSave save{.map = map};
    // Values run from 1 to 20 and then start over: with 28 slots, slots 0 to 19 hold 1 to 20 and
    // slots 20 to 27 hold 1 to 8.
    for (int32_t i = 0; i < slots; ++i)
        save.slots[i] = 1 + i % 20;
    return save;
}

}  // namespace

TEST(Coin, Map1ThrowsCoinsThatComeBackToThePool) {
    // The capture is created before the launch so that pool warnings during start-up are counted
    // too.
    Engine::LogCapture log;
    TestSupport::BoardLaunch game(FullBoard(1, 28), {}, false);
    size_t most = 0;
    // Thirty seconds in half-second samples. The peak is kept because coins come and go, and a
    // single reading could hit a moment with none in play.
    for (int i = 0; i < 60; ++i) {
        game.Rt().RunSeconds(0.5);
        most = std::max(most, InPlay(game.Rt()));
    }
    EXPECT_GT(most, 0u);
    EXPECT_EQ(PoolWarnings(log), 0u);
    // The pool's first copies (six of each thrown kind, three of each spline kind) are nearly
    // all it ever needs: every coin goes back.
    EXPECT_LT(game.Rt().FindAll<Coin>(true).size(), 15u * 9u + 25u);
}

TEST(Coin, Map3SendsCoinsAlongItsSplineThatFallAndComeBack) {
    Engine::LogCapture log;
    TestSupport::BoardLaunch game(FullBoard(3, 30), {}, false);
    game.Rt().RunSeconds(15);
    EXPECT_GT(InPlay(game.Rt()), 0u);
    EXPECT_EQ(PoolWarnings(log), 0u);
    // Coins in play that carry the drop mark show that some have already left the spline, not just
    // that coins are riding it.
    size_t dropped = 0;
    for (const Coin* coin : game.Rt().FindAll<Coin>())
        dropped += coin->isInGame && coin->_isCoinSentFromPipe ? 1 : 0;
    EXPECT_GT(dropped, 0u);
    // Once nothing sends more, every coin reaches the end of the spline, falls and goes back.
    game.StopMainGears();
    game.Rt().RunSeconds(30);
    EXPECT_EQ(InPlay(game.Rt()), 0u);
}

TEST(Coin, ASplineCoinReachingItsFallPointDropsThere) {
    CoinStage stage;
    Engine::Runtime& rt = stage.Rt();
    Object& path = rt.CreateObject("Path");
    // The fall point sits at 3 on a spline of length 4, about 0.75 of the way. The later bound of
    // 0.9 leaves room for the sphere's radius and still rules out a coin that ran on to the end.
    path.AddComponent<Engine::SplineComputer>().SetPoints({{0, 0, 0}, {4, 0, 0}});
    Object& drop = rt.CreateObject("Drop");
    drop.SetTag("CoinFallPointLevel3");
    drop.GetTransform().localPosition = {3, 0, 0};
    auto& sphere = drop.AddComponent<Engine::Physics::SphereCollider>();
    sphere.SetRadius(0.3f);
    sphere.SetTrigger(true);
    // No contact is delivered by hand here: the moving coin has to meet the trigger sphere through
    // physics.
    Coin& coin = stage.Send(1, 3, &path);
    rt.RunSeconds(2);
    EXPECT_TRUE(coin._isCoinSentFromPipe);
    EXPECT_FALSE(coin.splineFollower.Get()->follow);
    EXPECT_LT(coin.splineFollower.Get()->Percent(), 0.9);
    EXPECT_FALSE(coin.rb.Get()->isKinematic);  // falling on its own
    EXPECT_GT(coin.rb.Get()->Velocity().Magnitude(), 1);
}

TEST(Coin, BoostZonesAndPushLv2KickByTheOpenMap) {
    struct Case {
        const char* what;
        int32_t board;
        bool cover;
        const char* tag;  // null: PushLv2 to the right
        const char* push;
    };
    const Case cases[] = {
        {"boost on map 1", 1, false, "Boost", "+y"},
        {"boost, cover everywhere", 3, true, "Boost", "+y"},
        {"boost YZ on map 13", 13, false, "BoostYZ", "+x"},
        {"boost YZ on map 3", 3, false, "BoostYZ", "+y"},
        {"push out on map 6", 6, false, nullptr, "+x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoinStage stage;
        stage.At(c.board, c.board);
        stage.ab->isCoverOnEveryMapOn = c.cover;
        Coin& coin = stage.Send(2, c.board);  // a coin with no push of its own
        // A kinematic body does not respond to forces, so without this the kick would leave no
        // velocity to read.
        coin.rb.Get()->isKinematic = false;
        if (c.tag) {
            Object& zone = stage.Rt().CreateObject("Zone");
            zone.SetTag(c.tag);
            CoinStage::Touch(coin, zone, true);
        } else {
            coin.PushLv2({1, 0, 0});
            // A push out also ends the ride: gravity is on and the collider is solid again,
            // whereas a boost zone is checked for its kick alone.
            EXPECT_TRUE(coin._isGravity);
            EXPECT_FALSE(coin.myCollider.Get()->IsTrigger());
        }
        stage.Rt().RunFrames(2);
        EXPECT_EQ(PushOf(coin), c.push);
    }
}
