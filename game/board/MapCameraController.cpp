/*
 * Turns the vertical drag of the first touch into camera movement. The start of a touch stores an
 * anchor; each frame in which the finger moved applies the travel since that anchor and then moves
 * the anchor on, so travel is counted once. Start placement and dragging share one clamp and one
 * fixed z.
 */
#include "game/board/MapCameraController.h"

#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

namespace Rotamint {

float MapCameraController::ClampY(float y) const {
    // A single zero is still a real bound: with 0 and 8, a y of 9 becomes 8.
    if (minYValue == 0 && maxYValue == 0)
        return y;
    if (y > maxYValue)
        y = maxYValue;
    if (y < minYValue)
        y = minYValue;
    return y;
}

void MapCameraController::SetStartPosition() {
    Engine::Transform& t = GetTransform();
    t.SetPosition({0, ClampY(t.Position().y), cameraZPosition});
}

void MapCameraController::OnLateUpdate() {
    const Engine::Input& input = Engine::Input::Of(GetRuntime());
    if (input.TouchCount() == 0)
        return;
    const Engine::Touch& touch = input.GetTouch(0);
    if (touch.phase == Engine::TouchPhase::Began) {
        touchStart = touch.position;
        return;
    }
    if (touch.phase != Engine::TouchPhase::Moved || input.ScreenHeight() <= 0)
        return;
    // Scaled by the frame's time: the same finger travel moves the camera less at a higher
    // frame rate. A finger moving up moves the camera down.
    float aspect =
        static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight());
    // With sensitivity 3, aspect 0.5 and a 0.02 s frame, 100 pixels upward give -3.
    float distance =
        -(touch.position.y - touchStart.y) * sensitivity * aspect * GetTime().DeltaTime();
    Engine::Transform& t = GetTransform();
    // The camera's own up may be tilted, so z is set again below.
    t.Translate(Engine::Vector3::Up() * distance, Engine::Transform::Space::Self);
    Engine::Vector3 p = t.Position();
    t.SetPosition({p.x, ClampY(p.y), cameraZPosition});
    // Moves on even when the clamp held the camera, so turning back at a bound scrolls at once.
    touchStart = touch.position;
}

void MapCameraController::Describe(Engine::Fields<MapCameraController>& f) {
    f("sensitivity", &MapCameraController::sensitivity)("cameraZPosition",
                                                        &MapCameraController::cameraZPosition)(
        "minYValue", &MapCameraController::minYValue)("maxYValue", &MapCameraController::maxYValue)(
        "maxYValueOnMap", &MapCameraController::maxYValueOnMap)(
        "maxYValueOnEvent", &MapCameraController::maxYValueOnEvent);
}

ENGINE_REGISTER_COMPONENT(MapCameraController, "MapCameraController");

}  // namespace Rotamint
