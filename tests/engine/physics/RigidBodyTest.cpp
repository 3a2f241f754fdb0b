#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/World.h"
#include "tests/engine/physics/PhysicsFixtures.h"

using Engine::Object;
using Engine::Runtime;
using Engine::Vector3;
using namespace Engine::Physics;
using namespace PhysicsTests;
using Journal = std::vector<std::string>;

namespace {

// The board stands upright facing the camera, so coins fall along +z onto a ground whose
// face is at z = 4.5.
struct Board : testing::Test {
    Runtime rt{[] {
        Runtime::Options o;
        o.frameDelta = Engine::FixedStep;
        return o;
    }()};
    Object* ground = nullptr;

    void SetUp() override {
        ContactListener::Take();
        rt.Settings().gravity = {0, 0, 19.62f};
        ground = &Place(rt, "ground", {0, 0, 5});
        ground->SetTag("Ground");
        ground->AddComponent<BoxCollider>().SetSize({40, 40, 1});
    }

    Object& Coin(Vector3 at, float radius = 0.25f) {
        Object& c = Place(rt, "coin", at);
        c.AddComponent<RigidBody>();
        c.AddComponent<SphereCollider>().SetRadius(radius);
        Listen(c, "coin");
        return c;
    }
};

}  // namespace

using Coins = Board;

TEST_F(Coins, FallOntoTheGroundTouchItOnceAndFallAsleep) {
    Object& coin = Coin({0, 0, 0});
    auto& rb = *coin.GetComponent<RigidBody>();
    rt.Frame();
    EXPECT_FLOAT_EQ(rb.Velocity().z, 19.62f * 0.02f);
    EXPECT_FLOAT_EQ(coin.GetTransform().Position().z, 19.62f * 0.02f * 0.02f);

    rt.RunSeconds(3);
    EXPECT_EQ(ContactListener::Take(), (Journal{"coin:begin:ground"}));
    EXPECT_NEAR(coin.GetTransform().Position().z, 4.25f, 0.01f);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(rb.Velocity(), Vector3{});
    EXPECT_EQ(World::Of(rt).TouchingPairCount(), 1u);
}

TEST_F(Coins, ForcesChangeTheVelocityByTheirMode) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step for 10 units along x on a mass of 2
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Object& coin = Coin({100, 0, 0});
        auto& rb = *coin.GetComponent<RigidBody>();
        rb.mass = 2;
        rb.useGravity = false;
        rb.AddForce({10, 0, 0}, c.mode);
        rt.Frame();
        EXPECT_FLOAT_EQ(rb.Velocity().x, c.expected);
        rt.Frame();  // a force acts for one step only
        EXPECT_FLOAT_EQ(rb.Velocity().x, c.expected);
        EXPECT_FLOAT_EQ(coin.GetTransform().Position().x, 100 + 2 * c.expected * 0.02f);
        Engine::Destroy(coin);
        rt.Frame();
    }
}

TEST_F(Coins, AsTriggersFallThroughEverythingButStillTouch) {
    Object& coin = Coin({0, 0, 3});
    coin.GetComponent<SphereCollider>()->SetTrigger(true);
    rt.RunSeconds(1);
    EXPECT_GT(coin.GetTransform().Position().z, 6);
    Journal j = ContactListener::Take();
    EXPECT_EQ(j, (Journal{"coin:begin:ground", "coin:exit:ground"}));
}

TEST_F(Coins, AtRestWakeWhenTheirSupportGoesOrSomethingPushesThem) {
    Object& coin = Coin({0, 0, 4});
    auto& rb = *coin.GetComponent<RigidBody>();
    rt.RunSeconds(2);
    ASSERT_TRUE(rb.IsSleeping());

    ground->GetComponent<BoxCollider>()->SetEnabled(false);
    rt.RunSeconds(0.5);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_GT(coin.GetTransform().Position().z, 5);

    // Put to sleep in mid-air it hangs there until a force wakes it.
    rb.Sleep();
    float z = coin.GetTransform().Position().z;
    rt.RunFrames(10);
    EXPECT_EQ(coin.GetTransform().Position().z, z);
    rb.AddForce({0, 100, 0}, ForceMode::Impulse);
    rt.Frame();
    EXPECT_GT(coin.GetTransform().Position().y, 0);
}

TEST_F(Coins, SlideToAStopOnTheGroundAndRideAMovingParent) {
    Object& coin = Coin({0, 0, 4.2f});
    auto& rb = *coin.GetComponent<RigidBody>();
    rb.SetVelocity({3, 0, 0});
    rt.RunSeconds(2);
    EXPECT_NEAR(rb.Velocity().x, 0, 1e-4f);
    float stoppedAt = coin.GetTransform().Position().x;
    // Friction 0.6 under 19.62 stops 3 units per second in about 0.4 units (frictionless
    // it would have slid 6).
    EXPECT_GT(stoppedAt, 0.3f);
    EXPECT_LT(stoppedAt, 0.8f);

    // A conveyor's moving object carries the coin that hangs under it.
    Object& belt = Place(rt, "belt", {0, 0, 0});
    coin.SetParent(&belt, true);
    for (int i = 0; i < 10; ++i) {
        belt.GetTransform().localPosition.y += 0.1f;
        rt.Frame();
    }
    EXPECT_NEAR(coin.GetTransform().Position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(coin.GetTransform().Position().x, stoppedAt, 1e-4f);
}

TEST_F(Coins, KinematicBodiesFollowTheirTransformOnly) {
    Object& lift = Place(rt, "lift", {0, 0, 0});
    auto& rb = lift.AddComponent<RigidBody>();
    rb.isKinematic = true;
    lift.AddComponent<SphereCollider>();
    rb.AddForce({0, 0, 100});
    rt.RunFrames(10);
    EXPECT_EQ(lift.GetTransform().Position(), Vector3{});
}

// A coin lands on a kinematic shelf above the ground and rests there while the shelf is active;
// with the shelf gone it falls on to the ground, and a shelf added later under it catches it
// again.
TEST_F(Coins, ArePushedOutOfActiveKinematicBodiesOnly) {
    auto shelf = [&](const char* name, float z) -> Object& {
        Object& s = Place(rt, name, {0, 0, z});
        s.AddComponent<RigidBody>().isKinematic = true;
        s.AddComponent<BoxCollider>().SetSize({4, 4, 0.5f});
        return s;
    };
    Object& high = shelf("high", 2);
    Object& coin = Coin({0, 0, 0});
    rt.RunSeconds(1.5);
    EXPECT_NEAR(coin.GetTransform().Position().z, 1.5f, 0.01f);  // on the shelf's top face

    high.SetActive(false);
    rt.RunSeconds(1.5);
    EXPECT_NEAR(coin.GetTransform().Position().z, 4.25f, 0.01f);  // on the ground

    coin.GetTransform().localPosition = {0, 0, 0};
    coin.GetComponent<RigidBody>()->WakeUp();
    shelf("low", 3);
    rt.RunSeconds(1.5);
    EXPECT_NEAR(coin.GetTransform().Position().z, 2.5f, 0.01f);
}

// A pooled coin: put away on an inactive object it takes no part, wherever it is moved
// meanwhile; taken out again it falls from where it was put and meets the ground anew. A
// shelf put away and back catches it again, and a coin put away as a trigger comes back as one.
TEST_F(Coins, PutAwayOnAnInactiveObjectTheyComeBackWhereTheyWereLeft) {
    Object& coin = Coin({0, 0, 0});
    rt.RunSeconds(1.5);
    EXPECT_EQ(ContactListener::Take(), (Journal{"coin:begin:ground"}));

    coin.SetActive(false);
    rt.RunSeconds(0.5);
    coin.GetTransform().localPosition = {0, 0, 0};
    rt.RunSeconds(0.5);
    EXPECT_EQ(coin.GetTransform().Position(), Vector3{});
    EXPECT_EQ(World::Of(rt).TouchingPairCount(), 0u);

    coin.SetActive(true);
    rt.RunSeconds(1.5);
    EXPECT_EQ(ContactListener::Take(), (Journal{"coin:begin:ground"}));
    EXPECT_NEAR(coin.GetTransform().Position().z, 4.25f, 0.01f);

    Object& shelf = Place(rt, "shelf", {0, 0, 2});
    shelf.AddComponent<RigidBody>().isKinematic = true;
    shelf.AddComponent<BoxCollider>().SetSize({4, 4, 0.5f});
    shelf.SetActive(false);
    rt.RunSeconds(0.5);
    shelf.SetActive(true);
    coin.SetActive(false);
    coin.GetTransform().localPosition = {0, 0, 0};
    coin.SetActive(true);
    rt.RunSeconds(1.5);
    // Put away and taken out between two steps, it never left the ground's pair.
    EXPECT_EQ(ContactListener::Take(), (Journal{"coin:exit:ground", "coin:begin:shelf"}));
    EXPECT_NEAR(coin.GetTransform().Position().z, 1.5f, 0.01f);

    coin.SetActive(false);
    coin.GetComponent<SphereCollider>()->SetTrigger(true);
    rt.RunSeconds(0.5);
    coin.SetActive(true);
    rt.RunSeconds(1.5);
    // A trigger falls through the shelf and the ground, touching both on its way.
    EXPECT_EQ(ContactListener::Take(), (Journal{"coin:begin:shelf", "coin:exit:shelf",
                                                "coin:begin:ground", "coin:exit:ground"}));
}

// A coin at rest on the ground keeps the statics around it from step to step: a static that
// appears under it, or one moved there and synced, still pushes it up onto its top face.
TEST_F(Coins, AreLiftedByAStaticThatAppearsOrIsMovedUnderThem) {
    struct Case {
        const char* name;
        bool placedFirst;  // the step stands aside, then is moved under the coin
    };
    for (Case c : {Case{"appears", false}, Case{"moved", true}}) {
        SCOPED_TRACE(c.name);
        Object& coin = Coin({0, 0, 4});
        auto& rb = *coin.GetComponent<RigidBody>();
        Object* step = nullptr;
        auto build = [&](Vector3 at) {
            step = &Place(rt, "step", at);
            step->AddComponent<BoxCollider>().SetSize({2, 2, 0.4f});
        };
        if (c.placedFirst)
            build({10, 0, 4.3f});
        rt.RunSeconds(2);
        ASSERT_NEAR(coin.GetTransform().Position().z, 4.25f, 0.01f);
        if (c.placedFirst) {
            step->GetTransform().localPosition = {0, 0, 4.3f};
            SyncTransforms();
        } else {
            build({0, 0, 4.3f});
        }
        rb.WakeUp();
        rt.RunSeconds(1);
        // The step's top face is at 4.1: the coin of radius 0.25 rests on it.
        EXPECT_NEAR(coin.GetTransform().Position().z, 3.85f, 0.02f);
        rt.Destroy(coin);
        rt.Destroy(*step);
        rt.Frame();
    }
}
