#include <gtest/gtest.h>

#include <cmath>

#include "engine/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/World2D.h"
#include "tests/engine/physics/PhysicsFixtures.h"

using Engine::Object;
using Engine::Runtime;
using Engine::Vector2;
using Engine::Vector3;
using namespace Engine::Physics2D;
using namespace PhysicsTests;
using Journal = std::vector<std::string>;

namespace {

Runtime::Options OneStepPerFrame() {
    Runtime::Options o;
    o.frameDelta = Engine::FixedStep;
    return o;
}

// Raises its object's world y by a fixed amount at each physics step, as the knife flies.
class Riser : public Engine::Component {
public:
    float step = 0;

protected:
    void OnPhysicsStep() override {
        Vector3 p = GetTransform().Position();
        GetTransform().SetPosition({p.x, p.y + step, p.z});
    }
};

}  // namespace

// The same drop at two scales: Box2D runs in meters whatever units the mini-game uses.
TEST(Physics2D, ABodyFallsOntoAnEdgeAndBeginsItsContactOnce) {
    struct Case {
        float units, height, radius;
    };
    for (Case c : {Case{1, 1, 0.25f}, Case{100, 100, 25}}) {
        SCOPED_TRACE(c.units);
        Runtime rt(OneStepPerFrame());
        ContactListener::Take();
        World2D& world = World2D::Of(rt);
        world.unitsPerMeter = c.units;
        world.gravity = {0, -9.81f * c.units};
        Object& floor = Place(rt, "floor", {0, 0, 0});
        auto& edge = floor.AddComponent<EdgeCollider2D>();
        edge.points = {{-5 * c.units, 0}, {0, 0}, {5 * c.units, 0}};
        Object& ball = Place(rt, "ball", {0.1f * c.units, c.height, 3});
        ball.AddComponent<RigidBody2D>();
        ball.AddComponent<CircleCollider2D>().radius = c.radius;
        auto& onBall = Listen(ball, "ball");
        Listen(floor, "floor");

        rt.RunSeconds(3);
        // One contact although the ball lands across the joint of two segments.
        EXPECT_EQ(ContactListener::Take(), (Journal{"floor:begin:ball", "ball:begin:floor"}));
        Vector3 at = ball.GetTransform().Position();
        EXPECT_NEAR(at.y, c.radius, 0.02f * c.units);
        EXPECT_EQ(at.z, 3);  // the plane's depth is left alone
        ASSERT_EQ(onBall.begins.size(), 1u);
        EXPECT_FALSE(onBall.begins[0].isTrigger);
        EXPECT_NEAR(onBall.begins[0].normal.y, 1, 1e-3f);  // pushes the ball up
        EXPECT_TRUE(world.AreTouching(edge, *ball.GetComponent<CircleCollider2D>()));

        edge.SetEnabled(false);
        rt.Frame();
        EXPECT_EQ(ContactListener::Take(), (Journal{"floor:exit:ball", "ball:exit:floor"}));
    }
}

// The knife: a sensor that code raises into a turning wheel of pieces, then rides along.
TEST(Physics2D, ATriggerMovedByCodeBeginsWithThePieceItReaches) {
    Runtime rt(OneStepPerFrame());
    ContactListener::Take();
    World2D::Of(rt).gravity = {};
    Object& wheel = Place(rt, "wheel", {0, 5, 0});
    wheel.AddComponent<RigidBody2D>().bodyType = BodyType::Kinematic;
    auto& spin = wheel.AddComponent<Spinner>();
    spin.speed = 90;
    for (int k = 0; k < 4; ++k) {
        Object& piece = Place(rt, "piece" + std::to_string(k), {}, &wheel);
        piece.GetTransform().SetLocalEulerAngles({0, 0, 90.0f * k});
        Object& hitArea = Place(rt, "area" + std::to_string(k), {0, -1.5f, 0}, &piece);
        hitArea.AddComponent<BoxCollider2D>().size = {0.5f, 1};
    }
    Object& knife = Place(rt, "knife", {0, 0, 0});
    auto& body = knife.AddComponent<RigidBody2D>();
    body.gravityScale = 0;
    knife.AddComponent<BoxCollider2D>().isTrigger = true;
    auto& rise = knife.AddComponent<Riser>();
    rise.step = 0.4f;
    auto& onKnife = Listen(knife, "knife");

    for (int i = 0; i < 40 && onKnife.begins.empty(); ++i)
        rt.Frame();
    ASSERT_EQ(onKnife.begins.size(), 1u);
    EXPECT_TRUE(onKnife.begins[0].isTrigger);
    // The wheel turned by then; whichever area hangs lowest is the one it meets.
    Object* area = onKnife.begins[0].other;
    ASSERT_NE(area, nullptr);
    EXPECT_LT(area->GetTransform().Position().y, 4);
    EXPECT_EQ(onKnife.begins[0].otherBody, &wheel);

    // Stuck: it hangs under the piece and turns with it, staying in touch.
    rise.step = 0;
    Vector3 offset =
        area->Parent()->GetTransform().InverseTransformPoint(knife.GetTransform().Position());
    knife.SetParent(area->Parent(), true);
    rt.RunSeconds(1);
    Vector3 expected = area->Parent()->GetTransform().TransformPoint(offset);
    EXPECT_NEAR(knife.GetTransform().Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(knife.GetTransform().Position().y, expected.y, 1e-3f);
    EXPECT_EQ(onKnife.begins.size(), 1u);
}

// The drop coin slides as a kinematic body and falls only once it is made dynamic.
TEST(Physics2D, SwitchingABodyToDynamicLetsItFall) {
    Runtime rt(OneStepPerFrame());
    ContactListener::Take();
    Object& slot = Place(rt, "slot", {0, 0, 0});
    slot.AddComponent<BoxCollider2D>().size = {2, 0.5f};
    slot.GetComponent<BoxCollider2D>()->isTrigger = true;
    Object& coin = Place(rt, "coin", {0, 3, 0});
    auto& rb = coin.AddComponent<RigidBody2D>();
    rb.bodyType = BodyType::Kinematic;
    coin.AddComponent<CircleCollider2D>().radius = 0.2f;
    Listen(coin, "coin");

    rt.RunFrames(20);
    coin.GetTransform().localPosition.x = 0.3f;  // a slide step
    rt.RunFrames(5);
    EXPECT_EQ(coin.GetTransform().Position(), (Vector3{0.3f, 3, 0}));
    rb.bodyType = BodyType::Dynamic;
    rt.RunSeconds(1);
    EXPECT_LT(coin.GetTransform().Position().y, 0);
    EXPECT_NEAR(coin.GetTransform().Position().x, 0.3f, 1e-4f);
    EXPECT_EQ(ContactListener::Take(), (Journal{"coin:begin:slot", "coin:exit:slot"}));
}
