#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Rotamint {

class MapCameraController;

// Moves the main camera between its modes: a fixed pose per map looking at the board, the
// scrolling home map of levels or of live events, and the home popup's other tabs. The map
// switch, the home button, the home map's level buttons and the home tabs call it.
// Main thread only.
class CameraController final : public Engine::Component {
public:
    static constexpr int32_t LiveEventPose = 17;

    // Entry m - 1 for map m; entry 16 is the live-event map.
    std::vector<Engine::Vector3> levelCamPositions;
    std::vector<Engine::Vector3> levelCamRotations;  // Euler angles, degrees
    Engine::Ref<MapCameraController> mapCameraController;

    // The pose of map `level` (17: the live event). A pose that was never authored leaves the
    // camera where it is and logs an error.
    void Move(int32_t level);
    // On: scrolling over the map of levels from the current height. Off: back to the board
    // being played.
    void SetActivityOfMapCameraController(bool value);
    void EnterEventMode();
    void EnterBgMode();
    // The home map's row of the map being played.
    void SetPositionOnOpen();

    static void Describe(Engine::Fields<CameraController>& f);

private:
    MapCameraController* Scroller();
};

}  // namespace Rotamint
