/*
 * Checks where the main camera goes for each map, for the home map and for the event and
 * background tabs. The fixture launches the game into its main scene, then replaces the authored
 * poses and scroll bounds with plain numbers that make each expected position easy to tell apart.
 * Its tests set the level state on the managers, call the controller and read the camera's
 * transform back. One test stays outside the fixture to check the authored scene itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "game/board/CameraController.h"
#include "game/board/MapCameraController.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "sdk/services/KestruneLog.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::Vector3;
using Rotamint::CameraController;
using Rotamint::MapCameraController;
using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;

namespace {

// The main scene's camera, with poses of our own so that each entry is told apart: pose m
// sits at (m, 10 m, -20) turned m degrees about x.
struct MainCamera : ::testing::Test {
    // Declared before the launch, which is built on it and so must be destroyed first.
    Engine::PreferenceStore prefs;
    TestSupport::EconomyLaunch launch{prefs};
    CameraController* controller = nullptr;
    MapCameraController* scroller = nullptr;
    ScoreManager* score = nullptr;

    // The pointers can be looked up only once the main scene is running. A failed ASSERT here
    // keeps the test body from running on a null pointer.
    void SetUp() override {
        launch.Main(false);
        Engine::Camera* camera = Engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        controller = camera->GetComponent<CameraController>();
        ASSERT_NE(controller, nullptr);
        scroller = controller->mapCameraController.Get();
        ASSERT_NE(scroller, nullptr);
        score = ScoreManager::Instance();
        ASSERT_NE(score, nullptr);
        controller->levelCamPositions.clear();
        controller->levelCamRotations.clear();
        // Pose m lands at index m - 1, the entry that Move is expected to pick for map m.
        for (int m = 1; m <= 17; ++m) {
            auto f = static_cast<float>(m);
            controller->levelCamPositions.push_back({f, 10 * f, -20});
            controller->levelCamRotations.push_back({f, 0, 0});
        }
        scroller->minYValue = 900;
        // Starts at 0 so that a test can see the controller replace it with the map bound or the
        // event bound.
        scroller->maxYValue = 0;
        scroller->maxYValueOnMap = 1190;
        scroller->maxYValueOnEvent = 1030;
    }
    Engine::Transform& Camera() const { return controller->GetTransform(); }
    // For m = 5 this expects (5, 50, -20) and 5 degrees about x. The position must match exactly,
    // while the angle has a small tolerance.
    void ExpectPose(int m) const {
        EXPECT_EQ(Camera().Position(), (Vector3{static_cast<float>(m), 10.0f * m, -20}));
        EXPECT_NEAR(Camera().EulerAngles().x, static_cast<float>(m), 1e-3f);
    }
};

}  // namespace

// Uses its own launch because the fixture's SetUp overwrites the very lists counted here.
TEST(MainSceneCamera, HasSeventeenPosesAndAnIdleScroller) {
    Engine::PreferenceStore prefs;
    TestSupport::EconomyLaunch launch{prefs};
    launch.Main(false);
    ASSERT_NE(Engine::Camera::Main(), nullptr);
    auto* authored = Engine::Camera::Main()->GetComponent<CameraController>();
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(authored->levelCamPositions.size(), 17u);
    EXPECT_EQ(authored->levelCamRotations.size(), 17u);
    ASSERT_NE(authored->mapCameraController.Get(), nullptr);
    EXPECT_FALSE(authored->mapCameraController->IsEnabled());
}

TEST_F(MainCamera, MoveTakesTheEntryBeforeTheMapNumber) {
    // 1 and 17 are the two ends of the pose list.
    for (int m : {1, 3, 16, 17}) {
        SCOPED_TRACE(m);
        controller->Move(m);
        ExpectPose(m);
    }
}

TEST_F(MainCamera, AMapWithoutAPoseLeavesTheCameraAndSaysSo) {
    KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
    // Pose 4 belongs to none of the maps tried below, so a camera still there has not moved.
    controller->Move(4);
    for (int m : {0, 18, -1}) {
        SCOPED_TRACE(m);
        // A new capture for each map, so a message logged for an earlier one cannot satisfy the
        // check.
        Engine::LogCapture log;
        controller->Move(m);
        ExpectPose(4);
        EXPECT_TRUE(
            log.Contains(Engine::LogLevel::Error, "no camera pose for map " + std::to_string(m)));
    }
}

TEST_F(MainCamera, OpeningTheHomeMapShowsTheRowOfTheMapBeingPlayed) {
    struct Case {
        const char* name;
        bool inEvent;
        int level;  // the classic map, or the live event's number
        float y;
    };
    // Rows lie 13.5 apart: map 5 is 984 + 4 * 13.5 = 1038 and map 16 is 984 + 15 * 13.5 = 1186.5.
    // Events count from 973.5, so event 2 is 973.5 + 27 = 1000.5.
    const Case cases[] = {
        {"map 1", false, 1, 984},           {"map 5", false, 5, 1038},
        {"map 16", false, 16, 1186.5f},     {"live event 0", true, 0, 973.5f},
        {"live event 2", true, 2, 1000.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score->isInEvent = c.inEvent;
        if (c.inEvent)
            BackupManager::Instance()->currentEventLevel = c.level;
        else
            score->currentLevel = c.level;
        // An odd starting point shows what changes: x goes to 0, y goes to the row and z stays at
        // -27.
        Camera().SetPosition({33, 1, -27});
        controller->SetPositionOnOpen();
        EXPECT_EQ(Camera().Position(), (Vector3{0, c.y, -27}));
    }
}

TEST_F(MainCamera, TheScrollerTurnsOnOverTheMapOfLevelsAndOffBackToTheBoard) {
    score->currentLevel = 5;
    // Starts above the map bound of 1190, so the expected y shows the camera being pulled down to
    // the bound and not to map 5's row at 1038.
    Camera().SetPosition({8, 1250, -24});
    controller->SetActivityOfMapCameraController(true);
    EXPECT_TRUE(scroller->IsEnabled());
    EXPECT_EQ(scroller->maxYValue, 1190);
    EXPECT_EQ(Camera().Position(), (Vector3{0, 1190, -10}));

    controller->SetActivityOfMapCameraController(false);
    EXPECT_FALSE(scroller->IsEnabled());
    ExpectPose(5);

    // currentLevel is still 5, so reaching pose 17 shows that the event flag takes precedence.
    score->isInEvent = true;
    controller->SetActivityOfMapCameraController(false);
    ExpectPose(17);
}

TEST_F(MainCamera, TheEventTabScrollsUnderItsOwnBoundAndOtherTabsStepAside) {
    controller->EnterEventMode();
    EXPECT_TRUE(scroller->IsEnabled());
    EXPECT_EQ(scroller->maxYValue, 1030);
    EXPECT_EQ(Camera().Position(), (Vector3{151.75f, 984, -50}));

    // Only x should change, to 50; y and z keep the values set here.
    Camera().SetPosition({0, 1001, -12});
    controller->EnterBgMode();
    EXPECT_FALSE(scroller->IsEnabled());
    EXPECT_EQ(Camera().Position(), (Vector3{50, 1001, -12}));
}
