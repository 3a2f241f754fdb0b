/*
 * Checks how the camera turns screen points into rays, maps points between world and screen, and
 * how the main camera is chosen. The fixture gives each test a fresh runtime with one tagged
 * camera and a fixed screen size, so the expected values can be worked out by hand. The last test
 * joins the parts: a world point goes to the screen, back out as a ray, and into a physics raycast
 * that must return the same point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Camera.h"
#include "engine/physics/World.h"
#include "tests/engine/physics/PhysicsFixtures.h"

using Engine::Camera;
using Engine::Object;
using Engine::Runtime;
using Engine::Vector2;
using Engine::Vector3;
using namespace Engine::Physics;
using PhysicsTests::Place;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera at z = -10 looking along +z at a board, on a 1080 x 1920 portrait screen.
struct CameraFixture : testing::Test {
    // Must stay the first member: members initialise in declaration order, and both references
    // below are obtained through this runtime.
    Runtime rt;
    Object& cameraObject = Place(rt, "cam", {0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    void SetUp() override {
        cameraObject.SetTag("MainCamera");
        Engine::Input::Of(rt).SetScreenSize(1080, 1920);
    }
};

}  // namespace

using Cameras = CameraFixture;

TEST_F(Cameras, PerspectiveRaysLeaveTheNearPlaneThroughTheFieldOfView) {
    camera.fieldOfView = 90;
    Ray centre = camera.ScreenPointToRay({540, 960});
    ExpectNear(centre.direction, Vector3::Forward());
    ExpectNear(centre.origin, {0, 0, -10 + camera.nearClipPlane});

    // The top edge is 45 degrees up; the right edge is narrower on a portrait screen.
    Ray top = camera.ScreenPointToRay({540, 1920});
    // The field of view is the vertical angle: half of 90 is 45 degrees, so y equals z at the top
    // edge.
    ExpectNear(top.direction, Vector3{0, 1, 1}.Normalized());
    Ray right = camera.ScreenPointToRay({1080, 960});
    EXPECT_NEAR(right.direction.x / right.direction.z, 1080.0f / 1920.0f, 1e-5f);

    // A turned camera turns its rays.
    cameraObject.GetTransform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(camera.ScreenPointToRay({540, 960}).direction, Vector3::Right());
}

TEST_F(Cameras, OrthographicRaysRunParallelFromAcrossTheView) {
    camera.orthographic = true;
    camera.orthographicSize = 8;
    Ray corner = camera.ScreenPointToRay({0, 1920});
    ExpectNear(corner.direction, Vector3::Forward());
    // The size is half the view's height, and the width follows the aspect: 8 * 1080 / 1920 = 4.5
    // to the left.
    ExpectNear(corner.origin, {-8 * 1080.0f / 1920.0f, 8, -10 + camera.nearClipPlane});
}

TEST_F(Cameras, WorldAndScreenPointsMapBothWays) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho);
        camera.orthographic = ortho;
        Vector3 world{1.5f, -2, 4};
        Vector3 screen = camera.WorldToScreenPoint(world);
        // Screen z is depth in front of the camera in world units, 4 - (-10) = 14, and
        // ScreenToWorldPoint needs it to undo the mapping.
        EXPECT_NEAR(screen.z, 14, 1e-4f);
        ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f);
        Vector3 viewport = camera.WorldToViewportPoint({0, 0, 3});
        EXPECT_NEAR(viewport.x, 0.5f, 1e-6f);
        EXPECT_NEAR(viewport.y, 0.5f, 1e-6f);
    }
}

TEST_F(Cameras, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    Object& other = Place(rt, "other", {});
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);  // the untagged one does not stand in
    other.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), other.GetComponent<Camera>());
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// What the touch handling does: a ray from the main camera through the finger onto the
// "Ground" layer gives the board point under it.
TEST_F(Cameras, ARayThroughThePointerFindsTheGroundUnderIt) {
    Object& ground = Place(rt, "ground", {0, 0, 0});
    ground.SetLayer(8);
    ground.AddComponent<BoxCollider>().SetSize({100, 100, 0.2f});
    // Lies on the board's face towards the camera: the box is 0.2 thick, so that face is at z =
    // -0.1.
    Vector3 target{2, 3, -0.1f};
    Vector3 screen = camera.WorldToScreenPoint(target);
    RaycastHit hit;
    ASSERT_TRUE(Raycast(Camera::Main()->ScreenPointToRay({screen.x, screen.y}), hit, Infinity,
                        LayerMask::Of(8)));
    ExpectNear(hit.point, target, 1e-3f);
    EXPECT_FALSE(
        Raycast(camera.ScreenPointToRay({screen.x, screen.y}), hit, 100, LayerMask::Of(9)));
}
