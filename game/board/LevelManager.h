#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint {

class CameraController;
class LevelHelper;
namespace Managers {
class ScoreManager;
}
namespace UI {
class UIManager;
}

// The scene singleton of the open map: it makes the saved map's board when the main scene
// starts, switches maps (a switch saves the boost timers and reloads the scene, so every
// manager is rebuilt from the store), turns a tap anywhere outside a menu into a tap on the
// machine, keeps the income text ticking and holds the menu flag every popup raises.
// Main thread only.
class LevelManager final : public Engine::Component {
public:
    static constexpr float CloseInMenuDelay = 0.2f;
    static constexpr float IncomeTextInterval = 0.2f;
    static constexpr float ButtonsClickableDelay = 0.5f;
    // Entry 16 of the timer panel's positions, pose 17 of the camera: the live-event map.
    static constexpr size_t LiveEventTimerEntry = 16;
    static constexpr int32_t LiveEventCameraPose = 17;

    static LevelManager* Instance();

    // ---- State --------------------------------------------------------------------------
    bool isGamePlayable = true;  // false while a gear flies; switches and new touches wait
    bool isInMenu = false;       // a menu or popup covers the board
    bool isPressedScreen = false;
    float lastTime = 0;  // game time of the last tap
    bool isIncomeOfferGained = false;
    bool isAudio = true, isVibration = true;
    bool areButtonsClickable = false;
    int32_t levelIndex = 0;  // the map made (0 = the live event)
    Engine::Ref<LevelHelper> currentLevelHelper;
    Engine::Ref<CameraController> cam;
    Engine::Ref<Engine::Object> timerParent;  // given by the board
    Engine::Ref<UI::UIManager> uiManager;
    Engine::Ref<Managers::ScoreManager> scoreManager;

    // Raised with true when a tap starts the press and with false when the press ends.
    Engine::Event<bool> OnPressScreen;

    // ---- Scene data ---------------------------------------------------------------------
    float pressAgainTime = 0.3f;  // seconds after the last tap at which the press ends
    float speedMultiplier = 1;
    // One entry per map (entry 16: the live event), for each HUD layout.
    std::vector<Engine::Vector3> timerParentPositions, timerParentPositionsSortGame,
        timerParentPositionsSortAndMiniGame;
    std::vector<Engine::Ref<Engine::Object>> popupObjects;
    Engine::Ref<Engine::Object> leaderBoardParent;

    // ---- Menu flag ----------------------------------------------------------------------
    // Every menu sets isInMenu itself when it opens and calls this when it closes; the flag
    // is decided 0.2 s later.
    void StartCloseInMenu();

    // ---- Maps ---------------------------------------------------------------------------
    // Makes the board of the saved map ("openLevel"); right after the board layout change
    // (ScoreManager.isExpandAB) always map 1, which the slot migration works on.
    void CreateLevelHelper();
    // Classic map `index` (from 1). From a button: saves and reloads the scene on that map.
    // Otherwise (the board's hand-over when it starts): lays the scene out for the map.
    // Ignored while a gear flies or is held.
    void PassAnotherLevel(int32_t index, bool isFromButton);
    // The live event, after `waitTime` seconds; host it on a live component.
    Engine::Routine PassLiveEvent(int32_t index, bool isFromButton, float waitTime);
    void RestartLevel();
    void AssignSettings();
    void GameStartEvent();

    static void Describe(Engine::Fields<LevelManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Routine StartSequence();
    Engine::Routine CloseInMenu();
    Engine::Routine CalculateIncome();
    bool CanSwitch() const;
    // Saves what must survive the reload of a switch and reloads on the map in "openLevel".
    void SaveAndReload(int32_t openLevel);
    void PlaceTimerParent(size_t entry);
};

}  // namespace Rotamint
