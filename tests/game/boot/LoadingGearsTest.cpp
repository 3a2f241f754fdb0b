/*
 * Loads the loading scene from the game's data folder and checks its gears from two sides: that
 * they keep starting and moving over time, and that they stand where the placement helper would
 * put them. Each test builds its own preference store and runtime, loads the scene at once and
 * looks components up by type, so the results rest on the shipped scene data and not on a fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/CirclearPlacement.h"
#include "game/boot/MainGearLoadingScene.h"
#include "game/boot/OutsideGearLoadingScene.h"

using Rotamint::MainGearLoadingScene;
using Rotamint::OutsideGearLoadingScene;

// The SDK's loading scene as shipped: its motor turns and its teeth set every gear around it
// turning, again and again, while the scene waits to open the splash.
TEST(LoadingGears, TheShippedLoadingSceneTurnsEveryGearAroundItsMotor) {
    Engine::PreferenceStore prefs;
    Engine::Runtime rt(Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs});
    ASSERT_TRUE(rt.LoadSceneNow("KestruneLoading"));
    const std::vector<MainGearLoadingScene*> motors = rt.FindAll<MainGearLoadingScene>();
    const std::vector<OutsideGearLoadingScene*> gears = rt.FindAll<OutsideGearLoadingScene>();
    ASSERT_EQ(motors.size(), 1u);
    ASSERT_GE(gears.size(), 2u);
    const Engine::Quaternion motorStart = motors[0]->GetTransform().localRotation;
    std::vector<Engine::Quaternion> starts;
    for (const OutsideGearLoadingScene* gear : gears)
        starts.push_back(gear->GetTransform().localRotation);

    // Counts starts rather than turning frames: a gear adds one only when it turns now and did not
    // turn the frame before. Samples of off, on, on, off, on give 2, so the later demand for at
    // least 2 proves that a gear stopped and was set going again.
    std::vector<int> turns(gears.size(), 0);
    std::vector<bool> wasTurning(gears.size(), false);
    for (int frame = 0; frame < 120; ++frame) {  // two seconds, within the scene's wait
        rt.Frame();
        for (size_t k = 0; k < gears.size(); ++k) {
            turns[k] += gears[k]->isRotating && !wasTurning[k] ? 1 : 0;
            wasTurning[k] = gears[k]->isRotating;
        }
    }
    EXPECT_GT(Engine::Quaternion::Angle(motorStart, motors[0]->GetTransform().localRotation), 1);
    for (size_t k = 0; k < gears.size(); ++k) {
        SCOPED_TRACE(gears[k]->GetObject().Name());
        EXPECT_GE(turns[k], 2);
        EXPECT_GT(Engine::Quaternion::Angle(starts[k], gears[k]->GetTransform().localRotation), 1);
    }
}

// The ring was laid out by its placement helper: running it again moves no gear.
TEST(LoadingGears, TheRingIsWhereItsPlacementHelperPutsIt) {
    Engine::PreferenceStore prefs;
    Engine::Runtime rt(Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs});
    ASSERT_TRUE(rt.LoadSceneNow("KestruneLoading"));
    const std::vector<Rotamint::CirclearPlacement*> helpers =
        rt.FindAll<Rotamint::CirclearPlacement>();
    ASSERT_EQ(helpers.size(), 1u);
    std::vector<Engine::Vector3> before;
    for (const auto& gear : helpers[0]->objectsToPlace)
        before.push_back(gear->GetTransform().Position());
    // Matching counts show that the helper's list is as long as the set of gears in the scene. The
    // positions were copied beforehand because placing the objects overwrites them.
    ASSERT_EQ(before.size(), rt.FindAll<OutsideGearLoadingScene>().size());
    helpers[0]->PlaceObjects();
    for (size_t k = 0; k < before.size(); ++k) {
        const Engine::Vector3 at = helpers[0]->objectsToPlace[k]->GetTransform().Position();
        EXPECT_NEAR((at - before[k]).Magnitude(), 0, 1e-4) << k;
    }
}
