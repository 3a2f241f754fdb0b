#include <gtest/gtest.h>

#include <array>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMaskField.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/World.h"
#include "tests/engine/physics/PhysicsFixtures.h"
#include "tests/support/TempDir.h"

using Engine::Object;
using Engine::Quaternion;
using Engine::Runtime;
using Engine::Vector3;
using namespace Engine::Physics;
using PhysicsTests::Place;

namespace {

SphereCollider& Sphere(Object& o, float r) {
    auto& s = o.AddComponent<SphereCollider>();
    s.SetRadius(r);
    return s;
}

// Holds layer masks as scene data writes them.
class MaskHolder : public Engine::Component {
public:
    LayerMask mask;
    static void Describe(Engine::Fields<MaskHolder>& f) { f("mask", &MaskHolder::mask); }
};
ENGINE_REGISTER_COMPONENT(MaskHolder, "MaskHolder");

}  // namespace

// A ray straight down through one collider of each shape, each on its own object whose scale,
// turn and offset the collider follows.
TEST(PhysicsRaycast, HitsEachShapeAsItsObjectPlacesIt) {
    Runtime rt;
    struct Case {
        const char* name;
        float x;  // where the ray comes down
        float hitY;
    };
    Object& ball = Place(rt, "ball", {0, 0, 0});
    ball.GetTransform().localScale = {2, 1, 1};  // the radius takes the largest axis
    Sphere(ball, 0.5f);
    Object& crate = Place(rt, "crate", {10, 0, 0});
    crate.GetTransform().SetLocalEulerAngles({0, 0, 45});
    crate.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    Object& pill = Place(rt, "pill", {20, 0, 0});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.SetDirection(0);
    capsule.SetHeight(4);
    capsule.SetCenter({0, 1, 0});
    Object& floor = Place(rt, "floor", {0, -5, 0});
    floor.AddComponent<PlaneCollider>();
    const Case cases[] = {
        {"sphere", 0, 1},
        {"turned box", 10, std::sqrt(2.0f)},
        {"capsule", 21, 1.5f},
        {"plane", 30, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Raycast(Ray({c.x, 50, 0}, {0, -1, 0}), hit));
        EXPECT_NEAR(hit.point.y, c.hitY, 1e-4f);
        EXPECT_NEAR(hit.distance, 50 - c.hitY, 1e-4f);
        EXPECT_EQ(hit.object->Name(), c.name == std::string("sphere")       ? "ball"
                                      : c.name == std::string("turned box") ? "crate"
                                      : c.name == std::string("capsule")    ? "pill"
                                                                            : "floor");
    }
}

TEST(PhysicsRaycast, NearestHitWithinReachOnTheAskedLayers) {
    Runtime rt;
    Object& near = Place(rt, "near", {0, 0, 5});
    Sphere(near, 1);
    Object& far = Place(rt, "far", {0, 0, 10});
    Sphere(far, 1);
    far.SetLayer(8);
    Object& hidden = Place(rt, "hidden", {0, 0, 2});
    Sphere(hidden, 0.5f);
    hidden.SetLayer(2);  // "Ignore Raycast": out of the default mask
    Object& trigger = Place(rt, "trigger", {0, 0, 3});
    Sphere(trigger, 0.5f).SetTrigger(true);
    Ray ray({0, 0, 0}, {0, 0, 1});

    RaycastHit hit;
    ASSERT_TRUE(Raycast(ray, hit));
    EXPECT_EQ(hit.object, &trigger);
    ASSERT_TRUE(Raycast(ray, hit, Infinity, LayerMask::DefaultRaycast(), QueryTriggers::Ignore));
    EXPECT_EQ(hit.object, &near);
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    ASSERT_TRUE(Raycast(ray, hit, 100, LayerMask::Of(8)));
    EXPECT_EQ(hit.object, &far);
    ASSERT_TRUE(Raycast(ray, hit, 100, LayerMask::Of(2)));
    EXPECT_EQ(hit.object, &hidden);

    RaycastHit untouched;
    untouched.distance = -7;
    EXPECT_FALSE(Raycast(ray, untouched, 8.9f, LayerMask::Of(8)));  // stops short of "far"
    EXPECT_EQ(untouched.distance, -7);
    EXPECT_FALSE(Raycast(ray, untouched, 100, LayerMask()));
    EXPECT_FALSE(Raycast(Ray({0, 0, 0}, {0, 0, 0}), untouched));

    // Disabled colliders and inactive objects are not there.
    trigger.SetActive(false);
    near.GetComponent<SphereCollider>()->SetEnabled(false);
    ASSERT_TRUE(Raycast(ray, hit));
    EXPECT_EQ(hit.object, &far);
}

TEST(PhysicsRaycast, SeesBodiesWhereTheyAreNowAndStaticsWhereTheyWereRead) {
    Runtime rt;
    Object& gear = Place(rt, "gear", {0, 0, 0});
    gear.AddComponent<RigidBody>().isKinematic = true;
    Sphere(gear, 1);
    Object& slot = Place(rt, "slot", {0, 0, 0});
    Sphere(slot, 1);
    RaycastHit hit;
    ASSERT_TRUE(Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.object, &gear);  // equally near: the first registered wins

    gear.GetTransform().localPosition = {5, 0, 0};  // a body: seen at once
    ASSERT_TRUE(Raycast(Ray({5, 10, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.object, &gear);

    slot.GetTransform().localPosition = {-5, 0, 0};  // a static: seen after a sync
    ASSERT_TRUE(Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.object, &slot);
    SyncTransforms();
    EXPECT_FALSE(Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
    ASSERT_TRUE(Raycast(Ray({-5, 10, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.object, &slot);

    // A collider two levels under a body, moved out from under it, stands where it now is.
    Object& arm = Place(rt, "arm", {0, 0, 0}, &gear);
    Object& tip = Place(rt, "tip", {0, 0, 3}, &arm);
    Sphere(tip, 0.5f);
    ASSERT_TRUE(Raycast(Ray({5, 10, 3}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.object, &tip);
    tip.SetParent(nullptr, true);
    gear.GetTransform().localPosition = {20, 0, 0};
    ASSERT_TRUE(Raycast(Ray({5, 10, 3}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.object, &tip);
    EXPECT_EQ(hit.rigidBody, nullptr);
}

// The statics are looked up through a grid kept from query to query: colliders of bodies come
// and go without it, and every change of a static is still seen where the static now stands.
TEST(PhysicsOverlapSphere, FindsStaticsAfterEveryChangeWhileBodiesComeAndGo) {
    Runtime rt;
    Object& first = Place(rt, "first", {0, 0, 0});
    Sphere(first, 0.5f);
    Object& second = Place(rt, "second", {10, 0, 0});
    Sphere(second, 0.5f);
    auto at = [&](Vector3 p) {
        std::array<Collider*, 4> found{};
        std::vector<std::string> names;
        int n = OverlapSphere(p, 0.25f, found);
        for (int i = 0; i < n; ++i)
            names.push_back(found[static_cast<size_t>(i)]->GetObject().Name());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(at({0, 0, 0}), Names{"first"});

    // A coin comes and goes, and a static appears with it.
    Object& coin = Place(rt, "coin", {5, 0, 0});
    coin.AddComponent<RigidBody>();
    Sphere(coin, 0.5f);
    Object& third = Place(rt, "third", {20, 0, 0});
    Sphere(third, 0.5f);
    EXPECT_EQ(at({5, 0, 0}), Names{"coin"});
    EXPECT_EQ(at({20, 0, 0}), Names{"third"});
    Engine::Destroy(coin);
    Engine::Destroy(second);
    rt.RunFrames(1);
    EXPECT_EQ(at({5, 0, 0}), Names{});
    EXPECT_EQ(at({10, 0, 0}), Names{});
    EXPECT_EQ(at({0, 0, 0}), Names{"first"});
    // A body's collider where the static was, in the room it left, is met once.
    Object& late = Place(rt, "late", {10, 0, 0});
    late.AddComponent<RigidBody>().isKinematic = true;
    Sphere(late, 0.5f);
    EXPECT_EQ(at({10, 0, 0}), Names{"late"});

    // A collider whose body goes stays where it stood, a static now.
    Object& wheel = Place(rt, "wheel", {30, 0, 0});
    wheel.AddComponent<RigidBody>().isKinematic = true;
    Sphere(wheel, 0.5f);
    EXPECT_EQ(at({30, 0, 0}), Names{"wheel"});
    Engine::Destroy(*wheel.GetComponent<RigidBody>());
    rt.RunFrames(1);
    EXPECT_EQ(at({30, 0, 0}), Names{"wheel"});
    EXPECT_EQ(wheel.GetComponent<SphereCollider>()->AttachedBody(), nullptr);

    // Enabled again where it stood, or elsewhere.
    SphereCollider& own = *first.GetComponent<SphereCollider>();
    own.SetEnabled(false);
    own.SetEnabled(true);
    EXPECT_EQ(at({0, 0, 0}), Names{"first"});
    first.GetTransform().localPosition = {-10, 0, 0};
    own.SetEnabled(false);
    own.SetEnabled(true);
    EXPECT_EQ(at({0, 0, 0}), Names{});
    EXPECT_EQ(at({-10, 0, 0}), Names{"first"});
}

// A slot looks for its neighbours with a fixed buffer: the hits come in registration order
// and the buffer keeps the first ones.
TEST(PhysicsOverlapSphere, FillsTheBufferInRegistrationOrderAndTruncates) {
    Runtime rt;
    // Registered far to near, so registration order and distance disagree.
    std::vector<Object*> slots;
    for (int i = 0; i < 6; ++i) {
        Object& s = Place(rt, "slot" + std::to_string(i), {static_cast<float>(5 - i), 0, 0});
        Sphere(s, 0.4f).SetTrigger(i == 3);
        if (i == 4)
            s.SetLayer(9);
        slots.push_back(&s);
    }
    Object& moving = Place(rt, "moving", {2.5f, 0, 0});
    moving.AddComponent<RigidBody>().isKinematic = true;
    Sphere(moving, 0.2f);

    struct Case {
        const char* name;
        size_t buffer;
        LayerMask mask;
        QueryTriggers triggers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all",
         8,
         LayerMask::All(),
         QueryTriggers::Collide,
         {"slot1", "slot2", "slot3", "slot4", "moving"}},
        {"truncated", 3, LayerMask::All(), QueryTriggers::Collide, {"slot1", "slot2", "slot3"}},
        {"no triggers",
         8,
         LayerMask::All(),
         QueryTriggers::Ignore,
         {"slot1", "slot2", "slot4", "moving"}},
        {"one layer", 8, LayerMask::Of(9), QueryTriggers::Collide, {"slot4"}},
        {"empty buffer", 0, LayerMask::All(), QueryTriggers::Collide, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Collider*, 8> buffer{};
        int n = OverlapSphere({2.5f, 0, 0}, 2.0f, std::span(buffer.data(), c.buffer), c.mask,
                              c.triggers);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back(buffer[static_cast<size_t>(i)]->GetObject().Name());
        EXPECT_EQ(names, c.expected);
    }
}

TEST(PhysicsLayers, NamedLayersComeFromTheEngineSettings) {
    // The shipped settings alone (the shipped records need the game's libraries).
    TestSupport::TempDir dir;
    dir.Write("engine.json",
              TestSupport::ReadFile(std::string(ROTAMINT_DATA_DIR) + "/engine.json"));
    Runtime rt({.dataDir = dir.Path().string()});
    int ground = rt.LayerFromName("Ground");
    ASSERT_GE(ground, 0);
    EXPECT_EQ(LayerMask::FromNames({"Ground", "UI"}).value, (1u << ground) | (1u << 5));
    Engine::LogCapture log;
    EXPECT_EQ(LayerMask::FromNames({"NoSuchLayer"}).value, 0u);
    EXPECT_TRUE(log.Contains("NoSuchLayer"));
}

TEST(PhysicsLayers, SceneDataWritesMasksAsNumbersNamesOrLists) {
    TestSupport::TempDir dir;
    dir.Write("engine.json",
              R"({"scenes": ["Masks", "Bad"], "layers": {"Ground": 8, "Gears": 9}})");
    dir.Write("scenes/Masks.json", R"({"objects": [
        {"name": "a", "components": [{"type": "MaskHolder", "fields": {"mask": 5}}]},
        {"name": "b", "components": [{"type": "MaskHolder", "fields": {"mask": "Ground"}}]},
        {"name": "c", "components": [{"type": "MaskHolder", "fields": {"mask": ["Ground", "Gears"]}}]}]})");
    dir.Write("scenes/Bad.json", R"({"objects": [
        {"name": "a", "components": [{"type": "MaskHolder", "fields": {"mask": ["Gears", "Nope"]}}]}]})");
    Runtime rt({.dataDir = dir.Path().string()});
    ASSERT_TRUE(rt.LoadSceneNow("Masks"));
    EXPECT_EQ(rt.Find("a")->GetComponent<MaskHolder>()->mask.value, 5u);
    EXPECT_EQ(rt.Find("b")->GetComponent<MaskHolder>()->mask.value, 1u << 8);
    EXPECT_EQ(rt.Find("c")->GetComponent<MaskHolder>()->mask.value, (1u << 8) | (1u << 9));
    try {
        rt.LoadSceneNow("Bad");
        FAIL() << "an unknown layer name loaded";
    } catch (const Engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown layer 'Nope'"), std::string::npos)
            << e.what();
    }
}
