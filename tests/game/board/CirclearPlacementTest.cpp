/*
 * Checks that the placement component lays its objects on a circle in the x-y plane. Object i of n
 * belongs at the angle rotation + i * 2 * Pi / n, measured around the center, and takes the
 * center's z.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Operations.h"
#include "engine/Runtime.h"
#include "game/board/CirclearPlacement.h"

using Engine::Object;
using Engine::Runtime;
using Engine::Vector3;
using Rotamint::CirclearPlacement;

namespace {

constexpr float Pi = Engine::Mathf::Pi;

// Compares with a tolerance, since the positions come from float sines and cosines.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

TEST(CirclearPlacement, SpreadsTheObjectsEvenlyFromTheStartAngle) {
    struct Case {
        const char* name;
        int count;
        float rotation;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {"four from 0", 4, 0, {0, Pi / 2, Pi, 3 * Pi / 2}},
        {"four turned a quarter", 4, Pi / 2, {Pi / 2, Pi, 3 * Pi / 2, 2 * Pi}},
        {"three", 3, 0, {0, 2 * Pi / 3, 4 * Pi / 3}},
        {"one", 1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own runtime, so no objects carry over from the one before.
        Runtime rt;
        rt.NewScene("Main");
        auto& placement = rt.CreateObject("Circle").AddComponent<CirclearPlacement>();
        placement.radius = 2;
        placement.center = {1, 2, 3};
        placement.rotation = c.rotation;
        std::vector<Object*> objects;
        for (int i = 0; i < c.count; ++i) {
            objects.push_back(&rt.CreateObject("Item" + std::to_string(i)));
            placement.objectsToPlace.emplace_back(objects.back());
        }
        // Placed by name, the way authoring runs it.
        ASSERT_TRUE(Engine::Operations::Call(placement, "PlaceObjects"));
        for (int i = 0; i < c.count; ++i) {
            // In the first case, item 1 has the angle Pi / 2 and so belongs at (1, 2 + 2, 3).
            float a = c.angles[static_cast<size_t>(i)];
            ExpectNear(objects[static_cast<size_t>(i)]->GetTransform().Position(),
                       {1 + 2 * std::cos(a), 2 + 2 * std::sin(a), 3});
        }
    }
}

TEST(CirclearPlacement, AnEmptyEntryKeepsItsPlaceInTheCount) {
    Runtime rt;
    rt.NewScene("Main");
    auto& placement = rt.CreateObject("Circle").AddComponent<CirclearPlacement>();
    Object& last = rt.CreateObject("Last");
    // The last of four entries sits at 3 * Pi / 2, which is (0, -1, 0) on the default circle. If
    // the null entries were skipped it would be alone, at angle 0 and (1, 0, 0).
    placement.objectsToPlace = {nullptr, nullptr, nullptr, &last};
    placement.PlaceObjects();
    ExpectNear(last.GetTransform().Position(), {0, -1, 0});

    placement.objectsToPlace.clear();
    placement.PlaceObjects();  // nothing to lay out, nothing divided by zero
}
