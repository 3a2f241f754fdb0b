/*
 * Checks the shape geometry without a runtime or colliders: overlap, penetration, raycasts and
 * closest points between segments. Small builders fill in a Shape directly, and tables of named
 * cases pair shapes with results worked out by hand. Many cases come in twos, just inside and just
 * outside a limit, so a small error in a formula flips one of them. Overlap and Penetrate are held
 * to the same answer for the same pair, and penetration results are fed back into Overlap to show
 * that they really separate the shapes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Geometry.h"

using namespace Engine::Physics::Geometry;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

Shape Sphere(Vector3 c, float r) {
    Shape s;
    s.type = ShapeType::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}

// Takes half extents, so {1, 1, 1} is a cube two units wide. The three axes are the rotated unit
// axes, matching the x, y and z order of the half extents.
Shape Box(Vector3 c, Vector3 half, Quaternion q = {}) {
    Shape s;
    s.type = ShapeType::Box;
    s.center = c;
    s.half = half;
    s.axis[0] = q * Vector3::Right();
    s.axis[1] = q * Vector3::Up();
    s.axis[2] = q * Vector3::Forward();
    return s;
}

// Segment from c - axis * halfSegment to c + axis * halfSegment, swept by r.
Shape Capsule(Vector3 c, Vector3 axis, float halfSegment, float r) {
    Shape s;
    s.type = ShapeType::Capsule;
    s.center = c;
    // Normalised so that halfSegment stays a length in world units whatever length of axis is
    // passed.
    s.axis[0] = axis.Normalized();
    s.halfSegment = halfSegment;
    s.radius = r;
    return s;
}

// A plane is a solid half-space, not a thin sheet: p is a point on its surface, n points out of
// it, and everything behind counts as inside. That is why a sphere 50 units below still overlaps
// it.
Shape Plane(Vector3 p, Vector3 n) {
    Shape s;
    s.type = ShapeType::Plane;
    s.center = p;
    s.axis[0] = n.Normalized();
    return s;
}

// Turns a unit-half box into a diamond in the xy plane, whose corners reach sqrt(2), about 1.414,
// along x and y.
const Quaternion Turn45 = Quaternion::Euler(0, 0, 45);

}  // namespace

// Each pair of shapes once touching and once just apart, in both argument orders.
TEST(Geometry, OverlapOfEveryPairOfShapes) {
    struct Case {
        const char* name;
        Shape a, b;
        bool overlap;
    };
    // The distances sit close to the limits. In the corner gap case the sphere is only 0.4 from
    // the box on x and on y, but 0.566 from its edge, more than its radius of 0.5. The turned box
    // touches up to 1 + 1.414 = 2.414, between the 2.3 and 2.5 tried. The crossed ridges touch up
    // to 2 * 1.414 = 2.828, between 2.75 and 2.9.
    const Case cases[] = {
        {"sphere sphere", Sphere({0, 0, 0}, 1), Sphere({1.9f, 0, 0}, 1), true},
        {"sphere sphere apart", Sphere({0, 0, 0}, 1), Sphere({2.1f, 0, 0}, 1), false},
        {"sphere box face", Sphere({1.4f, 0, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), true},
        {"sphere box corner gap", Sphere({1.4f, 1.4f, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), false},
        {"sphere turned box", Sphere({1.5f, 0, 0}, 0.1f), Box({0, 0, 0}, {1, 1, 1}, Turn45), true},
        {"sphere inside box", Sphere({0.2f, 0, 0}, 0.1f), Box({0, 0, 0}, {1, 1, 1}), true},
        {"sphere capsule side", Sphere({0, 1.4f, 0}, 0.5f), Capsule({0, 0, 0}, {1, 0, 0}, 2, 1),
         true},
        {"sphere capsule past cap", Sphere({4.1f, 0, 0}, 1), Capsule({0, 0, 0}, {1, 0, 0}, 2, 1),
         false},
        {"sphere plane", Sphere({0, 0.9f, 0}, 1), Plane({0, 0, 0}, {0, 1, 0}), true},
        {"sphere plane above", Sphere({0, 1.1f, 0}, 1), Plane({0, 0, 0}, {0, 1, 0}), false},
        {"sphere behind plane", Sphere({0, -50, 0}, 1), Plane({0, 0, 0}, {0, 1, 0}), true},
        {"box box", Box({0, 0, 0}, {1, 1, 1}), Box({1.9f, 0, 0}, {1, 1, 1}), true},
        {"box box apart", Box({0, 0, 0}, {1, 1, 1}), Box({2.1f, 0, 0}, {1, 1, 1}), false},
        // A diamond reaches sqrt(2) along x: only the turned box closes the gap.
        {"box turned box", Box({0, 0, 0}, {1, 1, 1}), Box({2.3f, 0, 0}, {1, 1, 1}, Turn45), true},
        {"box turned box apart", Box({0, 0, 0}, {1, 1, 1}), Box({2.5f, 0, 0}, {1, 1, 1}, Turn45),
         false},
        // A ridge along x under a ridge along z: apart only along their cross axis, y.
        {"box edge on edge", Box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(45, 0, 0)),
         Box({0, 2.75f, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45)), true},
        {"box edge over edge", Box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(45, 0, 0)),
         Box({0, 2.9f, 0}, {1, 1, 1}, Quaternion::Euler(0, 0, 45)), false},
        {"box capsule", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 1.4f, 0}, {1, 0, 0}, 3, 0.5f), true},
        {"box capsule apart", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 1.6f, 0}, {1, 0, 0}, 3, 0.5f),
         false},
        {"box capsule through", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 0, 0}, {0, 0, 1}, 5, 0.1f),
         true},
        {"box capsule near edge", Box({0, 0, 0}, {1, 1, 1}),
         Capsule({1.3f, 1.3f, 0}, {0, 0, 1}, 2, 0.3f), false},
        {"box plane", Box({0, 0.9f, 0}, {1, 1, 1}), Plane({0, 0, 0}, {0, 1, 0}), true},
        {"turned box plane", Box({0, 1.3f, 0}, {1, 1, 1}, Turn45), Plane({0, 0, 0}, {0, 1, 0}),
         true},
        {"box plane above", Box({0, 1.1f, 0}, {1, 1, 1}), Plane({0, 0, 0}, {0, 1, 0}), false},
        {"capsule capsule crossed", Capsule({0, 0, 0}, {1, 0, 0}, 2, 0.5f),
         Capsule({0, 0.9f, 0}, {0, 0, 1}, 2, 0.5f), true},
        {"capsule capsule apart", Capsule({0, 0, 0}, {1, 0, 0}, 2, 0.5f),
         Capsule({0, 1.1f, 0}, {0, 0, 1}, 2, 0.5f), false},
        {"capsule capsule parallel", Capsule({0, 0, 0}, {1, 0, 0}, 2, 0.5f),
         Capsule({1, 0.9f, 0}, {1, 0, 0}, 2, 0.5f), true},
        {"capsule plane", Capsule({0, 1.4f, 0}, {0, 1, 0}, 1, 0.5f), Plane({0, 0, 0}, {0, 1, 0}),
         true},
        {"capsule plane above", Capsule({0, 1.6f, 0}, {0, 1, 0}, 1, 0.5f),
         Plane({0, 0, 0}, {0, 1, 0}), false},
        {"plane plane", Plane({0, 0, 0}, {0, 1, 0}), Plane({0, 0, 0}, {1, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap);
        // Overlap must not depend on argument order, so the swapped call also covers the pairings
        // the table lists only one way round.
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap);
        Penetration p;
        // Only the yes or no is compared here; the normal and depth have their own test below.
        EXPECT_EQ(Penetrate(c.a, c.b, p), c.overlap);
    }
}

// The normal pushes the first shape out of the second, and moving it by the depth separates
// them (up to a hair).
TEST(Geometry, PenetrationSeparatesAlongTheNormal) {
    struct Case {
        const char* name;
        Shape a, b;
        Vector3 normal;
        float depth;
    };
    // Depth is the shortest way out. A sphere centred at 0.7 inside the box needs 0.3 to bring its
    // centre to the top face and 0.5 more for its radius, 0.8 in all. The capsule through the box
    // has its underside at 0.8 - 0.3 = 0.5, so 0.5 lifts it clear of the top at 1. Swapping the
    // box and the plane keeps the depth and reverses the normal.
    const Case cases[] = {
        {"sphere on plane", Sphere({0, 0.8f, 0}, 1), Plane({0, 0, 0}, {0, 1, 0}), {0, 1, 0}, 0.2f},
        {"sphere left of box",
         Sphere({-1.3f, 0, 0}, 0.5f),
         Box({0, 0, 0}, {1, 1, 1}),
         {-1, 0, 0},
         0.2f},
        {"sphere centre in box",
         Sphere({0, 0.7f, 0}, 0.5f),
         Box({0, 0, 0}, {1, 1, 1}),
         {0, 1, 0},
         0.8f},
        {"box on box", Box({0, 1.8f, 0}, {1, 1, 1}), Box({0, 0, 0}, {3, 1, 3}), {0, 1, 0}, 0.2f},
        {"box on plane",
         Box({0, 0.5f, 0}, {1, 1, 1}),
         Plane({0, 0, 0}, {0, 1, 0}),
         {0, 1, 0},
         0.5f},
        {"plane under box",
         Plane({0, 0, 0}, {0, 1, 0}),
         Box({0, 0.5f, 0}, {1, 1, 1}),
         {0, -1, 0},
         0.5f},
        {"capsule on box",
         Capsule({0, 1.3f, 0}, {1, 0, 0}, 1, 0.5f),
         Box({0, 0, 0}, {2, 1, 2}),
         {0, 1, 0},
         0.2f},
        {"capsule through box",
         Capsule({0, 0.8f, 0}, {1, 0, 0}, 3, 0.3f),
         Box({0, 0, 0}, {1, 1, 1}),
         {0, 1, 0},
         0.5f},
        {"capsule on capsule",
         Capsule({0, 0.9f, 0}, {1, 0, 0}, 1, 0.5f),
         Capsule({0, 0, 0}, {0, 0, 1}, 1, 0.5f),
         {0, 1, 0},
         0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Penetration p;
        // Stops the whole test on a miss, since the normal and depth checked next would mean
        // nothing.
        ASSERT_TRUE(Penetrate(c.a, c.b, p));
        EXPECT_NEAR(p.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(p.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(p.normal.z, c.normal.z, 1e-4f);
        EXPECT_NEAR(p.depth, c.depth, 1e-4f);
        Shape moved = c.a;
        // The extra thousandth keeps rounding from leaving the shapes still just touching after a
        // move by the exact depth.
        moved.center += p.normal * (p.depth + 1e-3f);
        EXPECT_FALSE(Overlap(moved, c.b));
    }
}

TEST(Geometry, RaysHitTheNearSurfaceOfEachShape) {
    const Vector3 down{0, -1, 0};
    // For a miss, distance and normal are only fillers and are not compared.
    struct Case {
        const char* name;
        Shape shape;
        Vector3 origin, direction;
        float maxDistance;
        bool hit;
        float distance;
        Vector3 normal;
    };
    // Directions have unit length, so distances are in world units. The turned box's upper right
    // face is the line x + y = sqrt(2); at x = 0.3 it is 1.114 high, so a ray from y = 5 travels
    // 3.886. A ray that starts inside a sphere, box or capsule reports no hit, and neither does
    // one that meets a plane from behind.
    const Case cases[] = {
        {"sphere", Sphere({0, 0, 0}, 1), {0, 5, 0}, down, 100, true, 4, {0, 1, 0}},
        {"sphere beyond reach", Sphere({0, 0, 0}, 1), {0, 5, 0}, down, 3.9f, false, 0, {}},
        {"sphere from inside", Sphere({0, 0, 0}, 1), {0, 0.5f, 0}, down, 100, false, 0, {}},
        {"sphere behind", Sphere({0, 0, 0}, 1), {0, 5, 0}, {0, 1, 0}, 100, false, 0, {}},
        {"sphere grazed", Sphere({0, 0, 0}, 1), {1.01f, 5, 0}, down, 100, false, 0, {}},
        {"box top", Box({0, 0, 0}, {1, 2, 1}), {0.5f, 5, 0}, down, 100, true, 3, {0, 1, 0}},
        {"box side", Box({0, 0, 0}, {1, 2, 1}), {-4, 1, 0}, {1, 0, 0}, 100, true, 3, {-1, 0, 0}},
        {"turned box face",
         Box({0, 0, 0}, {1, 1, 1}, Turn45),
         {0.3f, 5, 0},
         down,
         100,
         true,
         5 - (std::sqrt(2.0f) - 0.3f),
         {0.7071f, 0.7071f, 0}},
        {"box from inside", Box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, down, 100, false, 0, {}},
        {"box missed", Box({0, 0, 0}, {1, 1, 1}), {1.5f, 5, 0}, down, 100, false, 0, {}},
        {"capsule side",
         Capsule({0, 0, 0}, {1, 0, 0}, 2, 0.5f),
         {1, 5, 0},
         down,
         100,
         true,
         4.5f,
         {0, 1, 0}},
        {"capsule cap",
         Capsule({0, 0, 0}, {1, 0, 0}, 2, 0.5f),
         {9, 0, 0},
         {-1, 0, 0},
         100,
         true,
         6.5f,
         {1, 0, 0}},
        {"capsule end on",
         Capsule({0, 0, 0}, {0, 1, 0}, 1, 0.5f),
         {0, 5, 0},
         down,
         100,
         true,
         3.5f,
         {0, 1, 0}},
        {"capsule from inside",
         Capsule({0, 0, 0}, {1, 0, 0}, 2, 0.5f),
         {2, 0, 0},
         down,
         100,
         false,
         0,
         {}},
        {"capsule missed past cap",
         Capsule({0, 0, 0}, {1, 0, 0}, 2, 0.5f),
         {2.6f, 5, 0},
         down,
         100,
         false,
         0,
         {}},
        {"plane front", Plane({0, 0, 0}, {0, 1, 0}), {3, 2, 0}, down, 100, true, 2, {0, 1, 0}},
        {"plane slanted ray",
         Plane({0, 0, 0}, {0, 1, 0}),
         {0, 1, 0},
         Vector3{1, -1, 0}.Normalized(),
         100,
         true,
         std::sqrt(2.0f),
         {0, 1, 0}},
        {"plane from behind",
         Plane({0, 0, 0}, {0, 1, 0}),
         {0, -2, 0},
         {0, 1, 0},
         100,
         false,
         0,
         {}},
        {"plane parallel", Plane({0, 0, 0}, {0, 1, 0}), {0, 2, 0}, {1, 0, 0}, 100, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No hit has a negative distance, so a hit that failed to write d would show up in the
        // check below.
        float d = -1;
        Vector3 n;
        ASSERT_EQ(Raycast(c.shape, c.origin, c.direction, c.maxDistance, d, n), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(d, c.distance, 1e-4f);
        EXPECT_NEAR(n.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(n.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(n.z, c.normal.z, 1e-3f);
    }
}

// SegmentSegment returns the squared distance: parallel segments 2 apart give 4, and the point (5,
// 1, 0) against a segment ending at (2, 0, 0) gives 9 + 1 = 10. That point is passed as a segment
// with equal ends, so zero length has to work without a division by zero.
TEST(Geometry, ClosestPointsBetweenSegments) {
    Vector3 c1, c2;
    // Crossing at right angles one unit apart.
    EXPECT_NEAR(SegmentSegment({-1, 0, 0}, {1, 0, 0}, {0, 1, -1}, {0, 1, 1}, c1, c2), 1, 1e-6f);
    // The first closest point lies on the first segment and the second on the second; here the two
    // cross over the origin, at x = 0 and z = 0. Parallel segments that overlap have many closest
    // pairs, so only their distance is checked.
    EXPECT_NEAR(c1.x, 0, 1e-6f);
    EXPECT_NEAR(c2.z, 0, 1e-6f);
    // Parallel and overlapping, then end to end.
    EXPECT_NEAR(SegmentSegment({0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {3, 2, 0}, c1, c2), 4, 1e-6f);
    // The gap runs from x = 1 to x = 3, so the closest points are clamped to the facing ends; the
    // endless lines through these segments would be 0 apart.
    EXPECT_NEAR(SegmentSegment({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, c1, c2), 4, 1e-6f);
    // A point against a segment.
    EXPECT_NEAR(SegmentSegment({5, 1, 0}, {5, 1, 0}, {0, 0, 0}, {2, 0, 0}, c1, c2), 10, 1e-5f);
    EXPECT_NEAR(ClosestOnSegment({1, 3, 0}, {0, 0, 0}, {2, 0, 0}).x, 1, 1e-6f);
}
