#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace Rotamint {

// Scrolls the main camera up and down the home screen's map with one finger. Enabled by
// CameraController only while the home map of levels or of live events is shown. The drag
// runs in late update, after every other per-frame update has moved things. Main thread only.
class MapCameraController final : public Engine::Component {
public:
    float sensitivity = 3;
    Engine::Vector2 touchStart;
    float cameraZPosition = -10;
    // Scroll bounds of the camera's y; both 0 means unbounded.
    float minYValue = 0;
    float maxYValue = 0;
    float maxYValueOnMap = 0;
    float maxYValueOnEvent = 0;

    // Puts the camera at (0, its y within the bounds, cameraZPosition).
    void SetStartPosition();
    // The bounds rule: the upper bound is applied first, so a lower bound above the upper
    // one wins.
    float ClampY(float y) const;

    static void Describe(Engine::Fields<MapCameraController>& f);

protected:
    void OnLateUpdate() override;
};

}  // namespace Rotamint
