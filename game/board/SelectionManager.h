#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/physics/Physics.h"
#include "game/core/Singleton.h"

namespace Engine {
class Camera;
}

namespace Rotamint {

class LevelManager;
class OutsideGear;
namespace Managers {
class ScoreManager;
}
namespace UI {
class UIManager;
}

// Reads the touch every frame and dispatches it on the 3D board: picks up the gear under the
// finger, drags its preview once the finger has moved far enough, and on release hands it to
// the trash bin or drops it (the gear moves, merges or goes back itself). Touches on the
// extra-slot marker and the home map's tiles go to those. A scene singleton. Main thread only.
class SelectionManager final : public Core::Patterns::Creational::Singleton<SelectionManager> {
public:
    static constexpr std::string_view ClickTextPrefix = "Click to earn faster x";
    static constexpr int32_t TutorialClicks = 3;
    static constexpr float RayLength = 100;
    static constexpr float DragDepth = -2;  // the z of a dragged gear, above the board

    // Set by the gear itself when it is picked up (with isMoving).
    Engine::Ref<OutsideGear> holdingObject;
    bool isMoving = false;    // a gear was picked up and its drag preview is live
    bool isSwerving = false;  // the finger went far enough for the hold to be a drag
    Engine::Vector2 lastFrameFingerPosition;        // the touch-down point
    Engine::Vector2 moveFactor;                     // the finger's offset from it
    Engine::Ref<Engine::Object> clickingMenuLevel;  // the home-map tile being pressed
    bool isClickingHomeMenuLevel = false;
    bool isClickingHomeMenuRewardedArea = false;
    int32_t tutorialClickCount = 0;

    // Scene data.
    Engine::Physics::LayerMask gearLayer, keepTextLayer, lockedAreaLayer, multiplierRewardLayer,
        triggerBoxLayer, extraSlotsLayer, homeMenuLevelLayer, homeMenuRewardedAreaLayer;

    Engine::Ref<Engine::Camera> mainCam;
    Engine::Ref<LevelManager> levelManager;
    Engine::Ref<UI::UIManager> UIManager_;
    Engine::Ref<Managers::ScoreManager> scoreManager;

    static void Describe(Engine::Fields<SelectionManager>& f);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void TouchDown(Engine::Vector2 pointer);
    void Release();
    void WhileHeld(Engine::Vector2 pointer);
    void Drag(Engine::Vector2 pointer);
    void CountTutorialClick();
    // Why the press drags nothing, for the run script (Engine::Input::NoteIgnored).
    void NoteIgnored(std::string reason);
    // The far-enough test of a drag: more than a hundredth of the screen width, in pixels.
    bool BeyondDragDistance(Engine::Vector2 pointer) const;
    bool Cast(Engine::Vector2 pointer, Engine::Physics::LayerMask mask,
              Engine::Physics::RaycastHit& hit) const;
    void ForgetTile();
    Engine::Camera* Camera();
};

}  // namespace Rotamint
