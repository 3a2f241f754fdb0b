#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/Physics.h"

namespace Engine {

// A view of the scene from its object's pose, looking along the object's forward (+z) with
// its up as the screen's up. Turns screen points (pixels from the bottom-left corner of the
// screen that Engine::Input reports) into rays and world points, and back. Main thread.
class Camera final : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor = Color::Black();

    // The run context's first registered camera that is active, enabled and tagged
    // "MainCamera", or null.
    static Camera* Main();

    float Aspect() const;  // screen width over height
    // A ray from the near plane through the point; for a perspective camera it leaves from
    // the camera's position, for an orthographic one along its forward.
    Physics::Ray ScreenPointToRay(Vector2 screen) const;
    Physics::Ray ViewportPointToRay(Vector2 viewport) const;
    // x, y in pixels; z is the distance in front of the camera along its forward.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // x, y from 0 to 1 across the view; z as above.
    Vector3 WorldToViewportPoint(Vector3 world) const;

    static void Describe(Fields<Camera>& f);

protected:
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    Vector2 ScreenSize() const;
    // The camera-space point at depth z under a viewport point.
    Vector3 ViewPoint(Vector2 viewport, float z) const;
};

}  // namespace Engine
