/*
 * Converts points between world, viewport (0 to 1) and screen space, and finds the main camera.
 * ViewPoint places a viewport position at a depth in camera space, and both the rays and
 * ScreenToWorldPoint build on it; WorldToViewportPoint is its inverse. Cameras enter a list kept
 * by their runtime on registering, and Main picks from it.
 */
#include "engine/physics/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace Engine {

namespace {

// The cameras of a run context in the order they registered.
struct Cameras {
    // Not owned; OnUnregistered must take a camera out before it goes.
    std::vector<Camera*> list;
};

}  // namespace

Camera* Camera::Main() {
    Runtime* runtime = Runtime::Current();
    if (!runtime)
        return nullptr;
    // With several candidates the earliest registered wins, and disabled ones are passed over.
    for (Camera* c : runtime->Statics<Cameras>().list) {
        if (c->IsActiveAndEnabled() && c->GetObject().CompareTag("MainCamera"))
            return c;
    }
    return nullptr;
}

void Camera::OnRegistered() {
    GetRuntime().Statics<Cameras>().list.push_back(this);
}

void Camera::OnUnregistered() {
    std::erase(GetRuntime().Statics<Cameras>().list, this);
}

Vector2 Camera::ScreenSize() const {
    const Input& input = Input::Of(GetRuntime());
    // At least 1, since callers divide by both sides.
    return {static_cast<float>(std::max(input.ScreenWidth(), 1)),
            static_cast<float>(std::max(input.ScreenHeight(), 1))};
}

float Camera::Aspect() const {
    Vector2 s = ScreenSize();
    return s.x / s.y;
}

// The field of view is the full vertical angle: at 60 degrees and z = 10 the half height is
// tan(30) * 10, about 5.77. An orthographic view has the same extent at every depth.
Vector3 Camera::ViewPoint(Vector2 viewport, float z) const {
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    float halfHeight =
        orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * z;
    return {nx * halfHeight * Aspect(), ny * halfHeight, z};
}

Physics::Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    const Transform& t = GetTransform();
    Quaternion rotation = t.Rotation();
    Vector3 position = t.Position();
    Vector3 onNear = ViewPoint(viewport, nearClipPlane);
    Vector3 origin = position + rotation * onNear;
    // Perspective rays fan out from the eye, orthographic ones run parallel. Both start on the
    // near plane, and perspective needs a nonzero nearClipPlane or the direction is zero.
    Vector3 direction = orthographic ? rotation * Vector3::Forward() : rotation * onNear;
    return Physics::Ray(origin, direction);
}

Physics::Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector2 s = ScreenSize();
    return ViewportPointToRay({screen.x / s.x, screen.y / s.y});
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    Vector3 local = t.Rotation().Inverse() * (world - t.Position());
    float halfHeight =
        orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * local.z;
    // A perspective point level with the camera would divide by zero, so it reports the centre.
    // Behind the camera the half height is negative and x and y come out mirrored, so check z
    // first.
    if (halfHeight == 0)
        return {0.5f, 0.5f, local.z};
    return {(local.x / (halfHeight * Aspect()) + 1) * 0.5f, (local.y / halfHeight + 1) * 0.5f,
            local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    Vector2 s = ScreenSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 s = ScreenSize();
    const Transform& t = GetTransform();
    // Here screen.z is the depth in front of the camera, not a world coordinate; at 0 a
    // perspective camera returns its own position.
    return t.Position() + t.Rotation() * ViewPoint({screen.x / s.x, screen.y / s.y}, screen.z);
}

void Camera::Describe(Fields<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("orthographic", &Camera::orthographic)(
        "orthographicSize", &Camera::orthographicSize)("nearClipPlane", &Camera::nearClipPlane)(
        "farClipPlane", &Camera::farClipPlane)("clearFlags", &Camera::clearFlags)(
        "backgroundColor", &Camera::backgroundColor);
}

ENGINE_REGISTER_COMPONENT(Camera, "Camera");

}  // namespace Engine
