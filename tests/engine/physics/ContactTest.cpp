#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/World.h"
#include "tests/engine/physics/PhysicsFixtures.h"

using Engine::Object;
using Engine::Runtime;
using Engine::Vector3;
using Engine::Physics::BoxCollider;
using Engine::Physics::RigidBody;
using Engine::Physics::SphereCollider;
using Engine::Physics::World;
using namespace PhysicsTests;
using Journal = std::vector<std::string>;

namespace {

// One physics step per frame.
Runtime::Options OneStepPerFrame() {
    Runtime::Options o;
    o.frameDelta = Engine::FixedStep;
    return o;
}

SphereCollider& Sphere(Object& o, float radius) {
    auto& s = o.AddComponent<SphereCollider>();
    s.SetRadius(radius);
    return s;
}

RigidBody& Kinematic(Object& o) {
    auto& rb = o.AddComponent<RigidBody>();
    rb.isKinematic = true;
    return rb;
}

Object& Mover(Runtime& rt, std::string name, Vector3 at, float radius) {
    Object& o = Place(rt, std::move(name), at);
    Kinematic(o);
    Sphere(o, radius);
    return o;
}

Object& Fixed(Runtime& rt, std::string name, Vector3 at, float radius) {
    Object& o = Place(rt, std::move(name), at);
    Sphere(o, radius);
    return o;
}

struct ContactFixture : testing::Test {
    Runtime rt{OneStepPerFrame()};
    void SetUp() override { ContactListener::Take(); }
};

}  // namespace

using ContactPairs = ContactFixture;

TEST_F(ContactPairs, BeginOnceStayWhileTouchingExitOnSeparation) {
    Object& gear = Fixed(rt, "gear", {0, 0, 0}, 0.5f);
    Object& tooth = Mover(rt, "tooth", {3, 0, 0}, 0.5f);
    Listen(gear, "gear", true);
    Listen(tooth, "tooth", true);
    rt.RunFrames(2);
    EXPECT_TRUE(ContactListener::Take().empty());

    tooth.GetTransform().localPosition = {0.8f, 0, 0};
    rt.Frame();
    // The pair's first-registered side hears it first.
    EXPECT_EQ(ContactListener::Take(), (Journal{"gear:begin:tooth", "tooth:begin:gear"}));
    tooth.GetTransform().localPosition = {0.9f, 0, 0};
    rt.RunFrames(2);
    EXPECT_EQ(ContactListener::Take(), (Journal{"gear:stay:tooth", "tooth:stay:gear",
                                                "gear:stay:tooth", "tooth:stay:gear"}));
    EXPECT_TRUE(World::Of(rt).AreTouching(*gear.GetComponent<SphereCollider>(),
                                          *tooth.GetComponent<SphereCollider>()));

    tooth.GetTransform().localPosition = {3, 0, 0};
    rt.RunFrames(2);
    EXPECT_EQ(ContactListener::Take(), (Journal{"gear:exit:tooth", "tooth:exit:gear"}));
    EXPECT_EQ(World::Of(rt).TouchingPairCount(), 0u);
}

TEST_F(ContactPairs, ReachEveryEnabledComponentOfBothSidesAndTheBodyObject) {
    // A gear body whose collider sits on a child, against a static slot.
    Object& root = Place(rt, "root", {5, 0, 0});
    Kinematic(root);
    Object& tooth = Place(rt, "tooth", {1, 0, 0}, &root);
    Sphere(tooth, 0.25f);
    Object& slot = Fixed(rt, "slot", {0, 0, 0}, 0.25f);
    auto& onRoot = Listen(root, "root");
    auto& onTooth = Listen(tooth, "tooth");
    auto& onSlot = Listen(slot, "slot");
    auto& muted = Listen(slot, "muted");
    muted.SetEnabled(false);
    rt.Frame();

    root.GetTransform().localPosition = {-0.9f, 0, 0};
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(),
              (Journal{"tooth:begin:slot", "root:begin:slot", "slot:begin:tooth"}));
    ASSERT_EQ(onRoot.begins.size(), 1u);
    EXPECT_EQ(onRoot.begins[0].collider, tooth.GetComponent<SphereCollider>());
    EXPECT_EQ(onRoot.begins[0].otherBody, &slot);  // a static side is its own body object
    ASSERT_EQ(onSlot.begins.size(), 1u);
    EXPECT_EQ(onSlot.begins[0].other, &tooth);
    EXPECT_EQ(onSlot.begins[0].otherBody, &root);
    EXPECT_EQ(onSlot.begins[0].otherCollider, tooth.GetComponent<SphereCollider>());
    EXPECT_EQ(onTooth.begins.size(), 1u);
}

TEST_F(ContactPairs, SolidContactsCarryPointAndNormalTriggersDoNot) {
    Object& floor = Place(rt, "floor", {0, 0, 0});
    auto& box = floor.AddComponent<BoxCollider>();
    box.SetSize({10, 1, 10});
    Object& ball = Mover(rt, "ball", {0, 0.9f, 0}, 0.5f);
    auto& onFloor = Listen(floor, "floor");
    auto& onBall = Listen(ball, "ball");
    rt.Frame();
    ASSERT_EQ(onBall.begins.size(), 1u);
    const Engine::Contact& c = onBall.begins[0];
    EXPECT_FALSE(c.isTrigger);
    EXPECT_NEAR(c.normal.y, 1, 1e-5f);  // pushes the ball up, out of the floor
    EXPECT_NEAR(c.point.y, 0.5f, 1e-5f);
    ASSERT_EQ(onFloor.begins.size(), 1u);
    EXPECT_NEAR(onFloor.begins[0].normal.y, -1, 1e-5f);

    box.SetTrigger(true);  // a changed flag pairs again but the pair stays touching: no begin
    rt.Frame();
    EXPECT_EQ(onBall.begins.size(), 1u);
    ball.GetTransform().localPosition = {0, 5, 0};
    rt.Frame();
    ball.GetTransform().localPosition = {0, 0.9f, 0};
    rt.Frame();
    ASSERT_EQ(onBall.begins.size(), 2u);
    EXPECT_TRUE(onBall.begins[1].isTrigger);
    EXPECT_EQ(onBall.begins[1].normal, Vector3{});
}

TEST_F(ContactPairs, DisableOrDeactivateEndsThePairDestroyEndsItSilently) {
    Object& slot = Fixed(rt, "slot", {0, 0, 0}, 0.5f);
    Object& gear = Mover(rt, "gear", {0.5f, 0, 0}, 0.5f);
    Listen(slot, "slot");
    Listen(gear, "gear");
    rt.Frame();
    ContactListener::Take();

    slot.GetComponent<SphereCollider>()->SetEnabled(false);
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"slot:exit:gear", "gear:exit:slot"}));
    slot.GetComponent<SphereCollider>()->SetEnabled(true);
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"slot:begin:gear", "gear:begin:slot"}));

    // The inactive side hears nothing; the other side hears the end.
    gear.SetActive(false);
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"slot:exit:gear"}));
    gear.SetActive(true);
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"slot:begin:gear", "gear:begin:slot"}));

    Engine::Destroy(gear);
    rt.RunFrames(2);
    EXPECT_TRUE(ContactListener::Take().empty());
    EXPECT_EQ(World::Of(rt).TouchingPairCount(), 0u);
}

TEST_F(ContactPairs, NeedABodyOnOneSideAndNeverJoinOneBodysColliders) {
    Object& a = Fixed(rt, "a", {0, 0, 0}, 1);
    Object& b = Fixed(rt, "b", {0.5f, 0, 0}, 1);  // two statics overlap: no pair
    Object& body = Mover(rt, "body", {10, 0, 0}, 1);
    Object& part = Place(rt, "part", {0.5f, 0, 0}, &body);
    Sphere(part, 1);                                    // overlaps its own body's collider: no pair
    Object& other = Mover(rt, "other", {11, 0, 0}, 1);  // two bodies: a pair
    for (Object* o : {&a, &b, &body, &part, &other})
        Listen(*o, o->Name());
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(),
              (Journal{"body:begin:other", "other:begin:body", "part:begin:other",
                       "body:begin:other", "other:begin:part"}));
}

// Two teeth on a wheel of radius 1 pass a small static gear at 90 degrees; over two and a half
// turns the teeth go by five times at any speed, even when a tooth crosses the gear's whole
// width in less than one step.
TEST_F(ContactPairs, TurningTeethBeginAtTheRateOfTheTurn) {
    struct Case {
        float degreesPerSecond;
    };
    for (Case c : {Case{90}, Case{700}, Case{1000}}) {
        SCOPED_TRACE(c.degreesPerSecond);
        Runtime local(OneStepPerFrame());
        ContactListener::Take();
        Object& wheel = Place(local, "wheel", {0, 0, 0});
        Kinematic(wheel);
        auto& spin = wheel.AddComponent<Spinner>();
        spin.speed = c.degreesPerSecond;
        for (float x : {1.f, -1.f})
            Sphere(Place(local, "tooth", {x, 0, 0}, &wheel), 0.05f);
        Object& gear = Fixed(local, "gear", {0, 1, 0}, 0.05f);
        Listen(gear, "gear");
        local.RunSeconds(900.0 / c.degreesPerSecond);
        Journal j = ContactListener::Take();
        EXPECT_EQ(std::count(j.begin(), j.end(), "gear:begin:tooth"), 5);
        EXPECT_EQ(std::count(j.begin(), j.end(), "gear:exit:tooth"), 5);
    }
}

TEST_F(ContactPairs, AFastMoveTouchesWhatItPassesAJumpDoesNot) {
    Object& post = Fixed(rt, "post", {0, 0, 0}, 0.05f);
    Object& runner = Mover(rt, "runner", {-0.3f, 0, 0}, 0.1f);
    Listen(post, "post");
    rt.Frame();
    runner.GetTransform().localPosition = {0.3f, 0, 0};  // through the post within one step
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"post:begin:runner", "post:exit:runner"}));

    runner.GetTransform().localPosition = {-50, 0, 0};  // far: a teleport, tested where it lands
    rt.Frame();
    runner.GetTransform().localPosition = {50, 0, 0};
    rt.Frame();
    EXPECT_TRUE(ContactListener::Take().empty());
}

TEST_F(ContactPairs, CollidersAddedOrReenabledElsewherePairWhereTheyAreNow) {
    Object& area = Fixed(rt, "area", {0, 0, 0}, 1);
    Listen(area, "area");
    Mover(rt, "coin", {0.5f, 0, 0}, 0.25f);
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"area:begin:coin"}));

    // A pooled static piece comes back somewhere else: it is read again when enabled.
    Object& piece = Fixed(rt, "piece", {20, 0, 0}, 0.25f);
    Listen(piece, "piece");
    rt.Frame();
    piece.SetActive(false);
    piece.GetTransform().localPosition = {0.5f, 0.2f, 0};
    piece.SetActive(true);
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"piece:begin:coin"}));
}

TEST_F(ContactPairs, InjectedContactsReachBothSidesAtOnce) {
    Object& mainGear = Place(rt, "mainGear", {0, 0, 0});
    Object& gear = Place(rt, "gear", {9, 9, 9});
    Listen(mainGear, "mainGear");
    Listen(gear, "gear");
    World::InjectContact(mainGear, gear);
    EXPECT_EQ(ContactListener::Take(), (Journal{"mainGear:begin:gear", "gear:begin:mainGear"}));
    World::InjectContact(mainGear, gear, Engine::ContactPhase::Exit, true);
    EXPECT_EQ(ContactListener::Take(), (Journal{"mainGear:exit:gear", "gear:exit:mainGear"}));
    rt.Frame();
    EXPECT_TRUE(ContactListener::Take().empty());
}

namespace {

// A kinematic wheel at the origin turning about z at `degreesPerSecond`, with `teeth` teeth of
// radius 0.1 evenly round it at radius 1, the first at (1, 0, 0).
Object& Wheel(Runtime& rt, float degreesPerSecond, int teeth = 1) {
    Object& wheel = Place(rt, "wheel", {0, 0, 0});
    Kinematic(wheel);
    wheel.AddComponent<Spinner>().speed = degreesPerSecond;
    for (int i = 0; i < teeth; ++i) {
        Object& tooth = Place(rt, "tooth", {}, &wheel);
        tooth.GetTransform().SetLocalEulerAngles({0, 0, 360.0f / static_cast<float>(teeth) * i});
        tooth.GetTransform().localPosition = tooth.GetTransform().localRotation * Vector3{1, 0, 0};
        Sphere(tooth, 0.1f);
    }
    return wheel;
}

float DegreesToRadians(float degrees) {
    return degrees * 3.14159265f / 180.0f;
}

// Notes begins and exits only: its object does not ask for stays.
class Quiet : public Engine::Component {
public:
    std::string label;

protected:
    void OnContactBegin(const Engine::Contact& c) override { Note("begin", c); }
    void OnContactExit(const Engine::Contact& c) override { Note("exit", c); }

private:
    void Note(const char* what, const Engine::Contact& c) {
        ContactListener::Journal().push_back(label + ":" + what + ":" + c.other->Name());
    }
};

void ListenQuietly(Object& o, std::string label) {
    o.AddComponent<Quiet>().label = std::move(label);
}

long Count(const Journal& j, const std::string& line) {
    return std::count(j.begin(), j.end(), line);
}

}  // namespace

// The statics around a turning wheel are looked up once and kept while its teeth stay within
// the same bounds; whatever changes among them is seen at the next step all the same.
TEST_F(ContactPairs, StaticsAddedMovedOrReenabledNearATurningWheelAreMetOnItsNextTurn) {
    Wheel(rt, 360, 12);  // one turn a second
    Object& post = Fixed(rt, "post", {3, 0, 0}, 0.1f);
    Listen(post, "post");
    rt.RunSeconds(0.5);

    // Between two teeth's places at the start of each second, so each second sees all twelve.
    Vector3 between{std::cos(DegreesToRadians(255)), std::sin(DegreesToRadians(255)), 0};
    Object& late = Fixed(rt, "late", between, 0.1f);
    Listen(late, "late");
    rt.RunSeconds(1);
    Journal j = ContactListener::Take();
    EXPECT_EQ(Count(j, "late:begin:tooth"), 12);
    EXPECT_EQ(Count(j, "late:exit:tooth"), 12);

    post.GetTransform().localPosition = -between;  // moved by code, then read again
    Engine::Physics::SyncTransforms();
    late.GetComponent<SphereCollider>()->SetEnabled(false);
    rt.RunSeconds(1);
    j = ContactListener::Take();
    EXPECT_EQ(Count(j, "post:begin:tooth"), 12);
    EXPECT_EQ(Count(j, "late:begin:tooth"), 0);

    late.GetComponent<SphereCollider>()->SetEnabled(true);
    rt.RunSeconds(1);
    EXPECT_EQ(Count(ContactListener::Take(), "late:begin:tooth"), 12);
}

// A body carried far keeps finding the statics where it goes, in the order it reaches them.
TEST_F(ContactPairs, ABodyCarriedAcrossMeetsEachStaticOnItsWay) {
    Object& carrier = Mover(rt, "carrier", {-1, 0, 0}, 0.2f);
    for (int i = 0; i < 5; ++i) {
        std::string name = "s" + std::to_string(i);
        Listen(Fixed(rt, name, {2.0f * static_cast<float>(i), 0, 0}, 0.2f), name);
    }
    rt.Frame();
    for (int step = 0; step < 80; ++step) {
        carrier.GetTransform().localPosition.x += 0.15f;
        rt.Frame();
    }
    Journal j = ContactListener::Take();
    Journal expected;
    for (int i = 0; i < 5; ++i) {
        std::string name = "s" + std::to_string(i);
        expected.push_back(name + ":begin:carrier");
        expected.push_back(name + ":exit:carrier");
    }
    EXPECT_EQ(j, expected);
}

// A pair that goes on touching while one side moves is looked at once a step. Stays go out
// only once some component of a side or of its body's object handles them, from the step
// after one is added, and then exactly once a step.
TEST_F(ContactPairs, APairTouchingWhileItsSideTurnsStaysOnceAStep) {
    Object& wheel = Wheel(rt, 90);
    Object& hub = Fixed(rt, "hub", {0, 0, 0}, 1.05f);  // the tooth turns inside it
    ListenQuietly(hub, "hub");
    ListenQuietly(*wheel.FindChild("tooth"), "tooth");
    rt.RunFrames(5);
    EXPECT_EQ(ContactListener::Take(), (Journal{"tooth:begin:hub", "hub:begin:tooth"}));

    Listen(wheel, "wheel", true);
    rt.RunFrames(3);
    EXPECT_EQ(ContactListener::Take(),
              (Journal{"wheel:stay:hub", "wheel:stay:hub", "wheel:stay:hub"}));
    // The quiet side is not told of the stays, so from step to step no hook changes and no
    // collider is asked again whether it hears them.
    const uint64_t hooks = rt.HookRevision();
    rt.RunFrames(3);
    EXPECT_EQ(rt.HookRevision(), hooks);
    EXPECT_EQ(ContactListener::Take().size(), 3u);

    Listen(hub, "hub", true);
    rt.RunFrames(2);
    EXPECT_EQ(ContactListener::Take(),
              (Journal{"wheel:stay:hub", "hub:stay:tooth", "wheel:stay:hub", "hub:stay:tooth"}));
}

// Bodies are kept in order along x from step to step; two that pass each other swap places
// there and still touch once, on the way through.
TEST_F(ContactPairs, BodiesPassingEachOtherTouchOnceOnTheWayThrough) {
    Object& east = Mover(rt, "east", {-2, 0, 0}, 0.25f);
    Mover(rt, "far", {10, 0, 0}, 0.25f);
    Object& west = Mover(rt, "west", {2, 0, 0}, 0.25f);
    Listen(east, "east");
    rt.Frame();
    for (int step = 0; step < 40; ++step) {
        east.GetTransform().localPosition.x += 0.1f;
        west.GetTransform().localPosition.x -= 0.1f;
        rt.Frame();
    }
    EXPECT_EQ(ContactListener::Take(), (Journal{"east:begin:west", "east:exit:west"}));
}

// A static removed before any step saw it leaves its place to the next one added, which pairs
// once like any other.
TEST(ContactPairsHalfSteps, AStaticTakingTheFreedPlaceOfAnotherBeginsOnce) {
    Runtime::Options o;
    o.frameDelta = Engine::FixedStep / 2;  // a physics step every second frame
    Runtime rt(o);
    ContactListener::Take();
    Object& gear = Mover(rt, "gear", {0, 0, 0}, 0.5f);
    Listen(gear, "gear");
    rt.RunFrames(4);

    Object& gone = Fixed(rt, "gone", {9, 0, 0}, 0.5f);
    Engine::Destroy(gone);
    rt.Frame();  // no step: removed at its end
    Fixed(rt, "slot", {0.5f, 0, 0}, 0.5f);
    rt.RunFrames(2);
    EXPECT_EQ(ContactListener::Take(), (Journal{"gear:begin:slot"}));
    EXPECT_EQ(World::Of(rt).TouchingPairCount(), 1u);
}

// Bodies under one parent share what is known of its world pose: each still follows a move of
// any ancestor (written straight to its fields), its own move alone, a new parent, and, for a
// query between steps, a move made since the last step.
TEST_F(ContactPairs, BodiesUnderOneParentFollowEveryMoveAboveAndOfTheirOwn) {
    Object& base = Place(rt, "base", {0, 0, 0});
    Object& arm = Place(rt, "arm", {1, 0, 0}, &base);
    Object& elsewhere = Place(rt, "elsewhere", {0, 5, 0});
    Object& left = Place(rt, "left", {-1, 0, 0}, &arm);
    Object& right = Place(rt, "right", {1, 0, 0}, &arm);
    Object& lone = Place(rt, "lone", {0, 2, 0}, &elsewhere);
    std::vector<Object*> movers{&left, &right, &lone};
    for (Object* o : movers) {
        Kinematic(*o);
        Sphere(*o, 0.25f);
    }
    // Off the centre of one of them, so its turns move it.
    Object& tooth = Place(rt, "tooth", {0.5f, 0, 0}, &right);
    Sphere(tooth, 0.1f);
    World& world = World::Of(rt);
    auto expectWhereTheyAre = [&](const char* when) {
        std::vector<Object*> pieces = movers;
        pieces.push_back(&tooth);
        for (Object* o : pieces) {
            const Vector3 at = world.ShapeOf(*o->GetComponent<SphereCollider>())->center;
            const Vector3 want = o->GetTransform().Position();
            EXPECT_NEAR(at.x, want.x, 1e-5f) << when << " " << o->Name();
            EXPECT_NEAR(at.y, want.y, 1e-5f) << when << " " << o->Name();
            EXPECT_NEAR(at.z, want.z, 1e-5f) << when << " " << o->Name();
        }
    };
    rt.Frame();
    expectWhereTheyAre("placed");

    base.GetTransform().localPosition.y += 3;
    rt.Frame();
    expectWhereTheyAre("grandparent moved");

    arm.GetTransform().localRotation = Engine::Quaternion::AngleAxis(90, Vector3::Forward());
    rt.Frame();
    expectWhereTheyAre("parent turned");

    right.GetTransform().localRotation = Engine::Quaternion::AngleAxis(30, Vector3::Forward());
    rt.Frame();
    expectWhereTheyAre("turned where it stands");
    base.GetTransform().localPosition.x -= 1;
    right.GetTransform().localRotation = Engine::Quaternion::AngleAxis(60, Vector3::Forward());
    rt.Frame();
    expectWhereTheyAre("turned again as the grandparent moved");

    right.GetTransform().localPosition.x += 0.5f;
    rt.Frame();
    expectWhereTheyAre("one body moved");

    left.SetParent(&elsewhere, false);
    rt.Frame();
    expectWhereTheyAre("reparented");

    rt.Destroy(lone);
    movers.pop_back();
    rt.Frame();
    elsewhere.GetTransform().localPosition.x -= 2;
    rt.Frame();
    expectWhereTheyAre("the other body under the new parent gone");

    world.autoSyncTransforms = true;
    base.GetTransform().localPosition.z += 1;
    Engine::Physics::Collider* found[4] = {};
    EXPECT_EQ(world.OverlapSphere(right.GetTransform().Position(), 0.1f, found), 1);
    EXPECT_EQ(found[0], right.GetComponent<SphereCollider>());
    expectWhereTheyAre("queried between steps");
}

// A collider belongs to the nearest body above it: one added above a static takes it, one it is
// moved under takes it from the last, and once that body goes it is a static again. Each step
// pairs it as such: never with its own body's colliders, and with statics only while on a body.
TEST_F(ContactPairs, CollidersBelongToTheBodyAboveThemAsTheHierarchyChanges) {
    Object& holder = Place(rt, "holder", {0, 0, 0});
    Object& piece = Fixed(rt, "piece", {0, 0, 0}, 0.5f);
    piece.SetParent(&holder, false);
    Object& carrier = Mover(rt, "carrier", {10, 0, 0}, 0.5f);
    Fixed(rt, "rock", {10.6f, 0, 0}, 0.5f);
    Listen(piece, "piece");
    World& world = World::Of(rt);
    const SphereCollider& collider = *piece.GetComponent<SphereCollider>();
    rt.Frame();
    EXPECT_EQ(world.BodyOf(collider), nullptr);

    RigidBody& held = Kinematic(holder);
    rt.Frame();
    EXPECT_EQ(world.BodyOf(collider), &held);

    // Onto the carrier, over its own collider and the rock.
    piece.SetParent(&carrier, false);
    piece.GetTransform().localPosition = {0.3f, 0, 0};
    rt.Frame();
    EXPECT_EQ(world.BodyOf(collider), carrier.GetComponent<RigidBody>());
    rt.Frame();
    EXPECT_EQ(ContactListener::Take(), (Journal{"piece:begin:rock"}));

    rt.Destroy(*carrier.GetComponent<RigidBody>());
    rt.Frame();
    rt.Frame();
    EXPECT_EQ(world.BodyOf(collider), nullptr);
    EXPECT_EQ(ContactListener::Take(), (Journal{"piece:exit:rock"}));
}
