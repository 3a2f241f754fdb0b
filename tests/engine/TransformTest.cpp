#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Runtime.h"

using Engine::Object;
using Engine::Quaternion;
using Engine::Runtime;
using Engine::Transform;
using Engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// Degrees, applied z first, then x, then y; directions in a left-handed world with y up.
TEST(Transform, EulerAnglesApplyZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{90, 0, 0}, Vector3::Forward(), {0, -1, 0}},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        // x before y: right stays under x, then y turns it to -forward.
        {{90, 90, 0}, Vector3::Right(), {0, 0, -1}},
        // z before x: up turns to -right under z, which x leaves alone.
        {{90, 0, 90}, Vector3::Up(), {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}}, {{-30, 0, 0}, {330, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 400}, {0, 0, 40}},    {{90, 30, 0}, {90, 30, 0}},  // gimbal lock: z folds into y
        {{-90, 0, 0}, {270, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Quaternion::Euler(c.in).EulerAngles(), c.out, 2e-2f);
    }
    // Whatever the angles, reading them back gives the same rotation, gimbal cases included.
    for (float x : {-170.f, -90.f, -45.f, 0.f, 12.5f, 89.99f, 90.f, 135.f}) {
        for (float y : {-120.f, 0.f, 33.f, 200.f}) {
            for (float z : {-60.f, 0.f, 77.f}) {
                Quaternion q = Quaternion::Euler(x, y, z);
                EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(q.EulerAngles())), 0.05f)
                    << x << "," << y << "," << z;
            }
        }
    }
}

TEST(Transform, HierarchyComposesTranslationRotationAndScale) {
    Runtime rt;
    Object& parent = rt.CreateObject("parent");
    Object& child = rt.CreateObject("child", &parent);
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
    p.localPosition = {10, 0, 0};
    p.SetLocalEulerAngles({0, 90, 0});
    p.localScale = {2, 2, 2};
    c.localPosition = {0, 0, 1};

    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), Vector3::Right());
    ExpectNear(c.LossyScale(), {2, 2, 2});
    ExpectNear(p.InverseTransformPoint(c.Position()), c.localPosition);
    ExpectNear(c.InverseTransformDirection(Vector3::Right()), Vector3::Forward());

    c.SetPosition({10, 4, 0});
    ExpectNear(c.localPosition, {0, 2, 0});
    c.SetRotation(Quaternion::Identity());
    ExpectNear(c.EulerAngles(), {0, 0, 0}, 1e-3f);
    ExpectNear(c.LocalEulerAngles(), {0, 270, 0}, 1e-3f);
}

// A level that neither turns nor scales maps a point by its offset alone: bit for bit what the
// turn by the identity and the divisions by one give, negative zeros and endless values included.
TEST(Transform, PlainLevelsMapPointsBitForBitAsTheFullMap) {
    Runtime rt;
    Object& root = rt.CreateObject("root");
    Object& plain = rt.CreateObject("plain", &root);
    root.GetTransform().localPosition = {0, -2, 0.5f};
    Transform& t = plain.GetTransform();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 points[] = {
        {3, 4, 5},   {-0.0f, 1, 1}, {0, -2, 0.5f}, {-0.0f, -2, -0.0f},  {-7, -0.0f, 2},
        {inf, 1, 1}, {1, -inf, 1},  {nan, 1, 1},   {1e30f, -1e-30f, 3},
    };
    auto bits = [](Vector3 v) {
        return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                       std::bit_cast<uint32_t>(v.z)};
    };
    // Signed zeros of the rotation and a moved level change nothing either.
    const Quaternion rotations[] = {Quaternion{0, 0, 0, 1}, Quaternion{-0.0f, 0, -0.0f, 1}};
    for (const Quaternion& q : rotations) {
        t.localRotation = q;
        t.localPosition = {1, 0, -0.0f};
        for (const Vector3& world : points) {
            SCOPED_TRACE(testing::Message() << world.x << "," << world.y << "," << world.z);
            const Vector3 inRoot =
                Quaternion::Identity().Inverse() * (world - Vector3{0, -2, 0.5f});
            const Vector3 expected = q.Inverse() * (inRoot - t.localPosition);
            EXPECT_EQ(bits(t.InverseTransformPoint(world)), bits(expected));
        }
    }
}

// World rotations skip the levels that do not turn, yet give bit for bit the full composition
// root first, and so do the local rotations a world rotation is written as: every mix of
// turning, plain, signed-zero, negative-zero and endless rotations over three levels.
TEST(Transform, PlainLevelsComposeRotationsBitForBitAsTheFullProduct) {
    Runtime rt;
    Object& root = rt.CreateObject("root");
    Object& mid = rt.CreateObject("mid", &root);
    Object& leaf = rt.CreateObject("leaf", &mid);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Quaternion rotations[] = {
        {0, 0, 0, 1},          {-0.0f, 0, -0.0f, 1},  {0, 0.6f, 0, 0.8f}, {-0.0f, 0.6f, 0, 0.8f},
        {0.5f, -0.0f, 0, 1},   {0, 0, 0, -0.0f},      {inf, 0, 0, 1},     {0, nan, 0, 1},
        {0.1f, 0.2f, 0.3f, 2}, {0, 0, 0, 1.0000001f},
    };
    // A NaN's sign and payload depend on which operand the compiler puts first, not on the
    // arithmetic, so any NaN counts as the same.
    auto bits = [](Quaternion q) {
        auto one = [](float v) { return std::isnan(v) ? 0x7fc00000u : std::bit_cast<uint32_t>(v); };
        return std::array<uint32_t, 4>{one(q.x), one(q.y), one(q.z), one(q.w)};
    };
    for (const Quaternion& a : rotations) {
        for (const Quaternion& b : rotations) {
            for (const Quaternion& c : rotations) {
                SCOPED_TRACE(testing::Message()
                             << a.x << "," << a.y << "," << a.z << "," << a.w << " / " << b.x << ","
                             << b.y << "," << b.z << "," << b.w << " / " << c.x << "," << c.y << ","
                             << c.z << "," << c.w);
                root.GetTransform().localRotation = a;
                mid.GetTransform().localRotation = b;
                leaf.GetTransform().localRotation = c;
                EXPECT_EQ(bits(leaf.GetTransform().Rotation()), bits(a * b * c));
                leaf.GetTransform().SetRotation(c);
                EXPECT_EQ(bits(leaf.GetTransform().localRotation),
                          bits(((a * b).Inverse() * c).Normalized()));
            }
        }
    }
}

// A memo run through turns about y, with x and z at zero, signed zeros, turned and endless, and
// changing between runs, gives Euler's own bits at every step.
TEST(Transform, EulerMemoGivesEulersBitsAsItsKeptTurnsChange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float others[] = {0, -0.0f, 30, -45, 0, 360, inf};
    const float ys[] = {0, -0.0f, 90, 355, 358.2f, -90, -180, 720, 1e-30f, inf, nan};
    auto bits = [](Quaternion q) {
        auto one = [](float v) { return std::isnan(v) ? 0x7fc00000u : std::bit_cast<uint32_t>(v); };
        return std::array<uint32_t, 4>{one(q.x), one(q.y), one(q.z), one(q.w)};
    };
    Engine::EulerMemo memo;
    for (float x : others) {
        for (float z : others) {
            for (float y : ys) {
                SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
                EXPECT_EQ(bits(memo({x, y, z})), bits(Quaternion::Euler(x, y, z)));
            }
        }
    }
}

TEST(Transform, RotateAndTranslateInSelfOrWorldSpace) {
    Runtime rt;
    Transform& t = rt.CreateObject("t").GetTransform();
    t.SetLocalEulerAngles({0, 90, 0});

    t.Translate({0, 0, 1});  // along its own forward, which is world right
    ExpectNear(t.Position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Transform::Space::World);
    ExpectNear(t.Position(), {1, 0, 1});

    // About its own x axis: its up tips over to its own forward (world right). About the
    // world's x axis instead, world up goes to world forward.
    t.Rotate({90, 0, 0});
    ExpectNear(t.Up(), Vector3::Right());
    t.SetLocalEulerAngles({0, 90, 0});
    t.Rotate({90, 0, 0}, Transform::Space::World);
    ExpectNear(t.Forward(), Vector3::Right());
    ExpectNear(t.Up(), {0, 0, 1});

    t.SetLocalEulerAngles({0, 0, 0});
    t.Rotate(Vector3::Up(), 45);
    ExpectNear(t.EulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalPose) {
    Runtime rt;
    Object& a = rt.CreateObject("a");
    Object& b = rt.CreateObject("b");
    a.GetTransform().localPosition = {5, 0, 0};
    a.GetTransform().SetLocalEulerAngles({0, 0, 90});
    a.GetTransform().localScale = {2, 2, 2};
    b.GetTransform().localPosition = {1, 1, 0};

    b.SetParent(&a, true);
    ExpectNear(b.GetTransform().Position(), {1, 1, 0});
    ExpectNear(b.GetTransform().EulerAngles(), {0, 0, 0}, 1e-3f);
    ExpectNear(b.GetTransform().LossyScale(), {1, 1, 1});

    b.SetParent(nullptr, true);
    Object& c = rt.CreateObject("c");
    c.GetTransform().localPosition = {1, 0, 0};
    c.GetTransform().SetParent(&a.GetTransform(), false);
    ExpectNear(c.GetTransform().localPosition, {1, 0, 0});
    ExpectNear(c.GetTransform().Position(), {5, 2, 0});  // a's x axis points along world y
}

TEST(Transform, SiblingIndexMovesWithinItsParent) {
    Runtime rt;
    Object& parent = rt.CreateObject("p");
    Object& x = rt.CreateObject("x", &parent);
    Object& y = rt.CreateObject("y", &parent);
    Object& z = rt.CreateObject("z", &parent);
    EXPECT_EQ(z.GetTransform().GetSiblingIndex(), 2);
    z.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(&parent.Child(0), &z);
    x.GetTransform().SetAsLastSibling();
    EXPECT_EQ(&parent.Child(2), &x);
    y.SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(parent.GetTransform().GetChild(2).GetObject().Name(), "y");
}
