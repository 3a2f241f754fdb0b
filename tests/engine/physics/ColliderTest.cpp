#include <gtest/gtest.h>

#include "engine/physics/Geometry.h"
#include "engine/physics/SphereCollider.h"

using Engine::Quaternion;
using Engine::Vector3;
using Engine::Physics::SphereCollider;
using namespace Engine::Physics::Geometry;

// The world builds the shapes of body-borne colliders from the body's pose and the collider's
// pose relative to it; a shape built that way must be the very one its composed pose builds,
// to the bit, or contacts would depend on which way the shape was made.
TEST(ColliderShapes, ASphereOnABodyIsTheSphereOfItsComposedPose) {
    struct Case {
        const char* what;
        Pose body, relative;
        Vector3 center;
    };
    const Quaternion turn = Quaternion::Euler(10, 20, 36);
    const Case cases[] = {
        {"on the body's object", {{3, 3, 0}, turn, {1, 1, 1}}, {}, {}},
        {"a tooth",
         {{3, 3, 0}, turn, {1, 1, 1}},
         {{0.9f, 0, 0}, Quaternion::Euler(0, 0, 72), {1, 1, 1}},
         {}},
        {"scaled",
         {{-1, 2, 5}, turn, {2, -0.5f, 1.5f}},
         {{0.3f, 0.7f, -0.2f}, turn, {0.5f, 3, 1}},
         {}},
        {"off its origin",
         {{1, 0, 0}, turn, {1, 2, 1}},
         {{0, 1, 0}, turn, {1, 1, 3}},
         {0.2f, 0, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SphereCollider sphere;
        sphere.SetRadius(-0.12f);  // the radius counts by its size
        sphere.SetCenter(c.center);
        Shape composed, on;
        sphere.BuildShape(c.body.Compose(c.relative), composed);
        sphere.BuildShapeOn(c.body, c.relative, on);
        EXPECT_EQ(on.type, ShapeType::Sphere);
        EXPECT_EQ(on.center, composed.center);
        EXPECT_EQ(on.radius, composed.radius);
    }
}
