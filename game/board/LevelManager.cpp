#include "game/board/LevelManager.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "game/board/CameraController.h"
#include "game/board/Finger.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/board/OutsideGear.h"
#include "game/board/SelectionManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/SpeedBar.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint {
namespace {

using Managers::ABManager;
using Managers::ScoreManager;

constexpr std::string_view Tag = "LevelManager";
constexpr std::string_view Level1UnlockedKey = "level1Unlocked";
constexpr std::string_view IsAudioKey = "isAudio";
constexpr std::string_view IsVibrationKey = "isVibration";
// The leaderboard panel counts as slid away beyond this local x.
constexpr float LeaderBoardAwayX = 100;
// A boost with this little left is not worth carrying over a switch.
constexpr float ShortestCarriedBoost = 2;

UI::UIManager* Hud() {
    return UI::UIManager::Instance();
}

}  // namespace

LevelManager* LevelManager::Instance() {
    return Engine::InstanceOf<LevelManager>().Get();
}

void LevelManager::OnWake() {
    Engine::Ref<LevelManager>& instance = Engine::InstanceOf<LevelManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void LevelManager::OnStart() {
    if (Instance() != this)
        return;
    StartRoutine(StartSequence());
}

Engine::Routine LevelManager::StartSequence() {
    uiManager = Hud();
    scoreManager = ScoreManager::Instance();
    CreateLevelHelper();
    if (Engine::Camera* main = Engine::Camera::Main())
        cam = main->GetComponent<CameraController>();
    AssignSettings();
    if (UI::UIManager* ui = uiManager.Get())
        ui->AssignToggleValues();
    GameStartEvent();
    isGamePlayable = true;
    if (UI::UIManager* ui = uiManager.Get()) {
        const ScoreManager* score = scoreManager.Get();
        ui->AssignUIAccordingToLevel(score ? score->currentLevel : 1);
    }
    StartRoutine(CalculateIncome());
    co_await Engine::WaitSeconds(ButtonsClickableDelay);
    areButtonsClickable = true;
}

void LevelManager::CreateLevelHelper() {
    const ScoreManager* score = ScoreManager::Instance();
    if (score && score->isExpandAB) {
        levelIndex = 1;
        Prefs().SetInt(ScoreManager::Keys::OpenLevel, 1);
    } else {
        levelIndex = Prefs().GetInt(ScoreManager::Keys::OpenLevel, 1);
    }
    LevelHelper* map = LevelHelperRepository::GetLevel(levelIndex);
    if (!map) {
        KestruneSDK::KestruneLog::LogError(
            Tag, "no map template numbered " + std::to_string(levelIndex), true);
        return;
    }
    Engine::Object& board = Engine::Instantiate(map->GetObject());
    currentLevelHelper = board.GetComponent<LevelHelper>();
}

void LevelManager::GameStartEvent() {
    if (levelIndex != 1 || Prefs().GetInt(Level1UnlockedKey, 0) != 0)
        return;
    KestruneSDK::Kestrune::LevelStarted(1, "1");
    Prefs().SetInt(Level1UnlockedKey, 1);
}

void LevelManager::AssignSettings() {
    isVibration = Prefs().GetInt(IsVibrationKey, 1) == 1;
    isAudio = Prefs().GetInt(IsAudioKey, 1) == 1;
}

Engine::Routine LevelManager::CalculateIncome() {
    co_await Engine::WaitSeconds(IncomeTextInterval);
    if (UI::UIManager* ui = Hud())
        ui->AssignIncomeTextValue();
    StartRoutine(CalculateIncome());
}

// ---- Taps ----------------------------------------------------------------------------------

void LevelManager::OnUpdate() {
    Engine::Input& input = Engine::Input::Of(GetRuntime());
    const float now = static_cast<float>(GetTime().TimeSeconds());
    // Taps count even while a gear flies: only a menu keeps them from the machine.
    if (input.GetMouseButtonDown(0) && !isInMenu) {
        Managers::HapticManager::PlayHaptic(Managers::HapticType::Soft);
        ScoreManager* score = ScoreManager::Instance();
        if (score)
            score->Tapped();
        isPressedScreen = true;
        OnPressScreen.Invoke(true);
        lastTime = now;
        if (score)
            score->CheckRotatingGears();
        if (UI::UIManager* ui = Hud())
            ui->AssignIncomeTextValue();
    } else if (input.GetMouseButtonDown(0)) {
        input.NoteIgnored(Engine::Input::Gesture::Tap, "a menu is open");
    }
    if (isPressedScreen && now - lastTime > pressAgainTime) {
        isPressedScreen = false;
        OnPressScreen.Invoke(false);
        if (UI::UIManager* ui = Hud())
            ui->AssignIncomeTextValue();
    }
}

// ---- Menu flag -----------------------------------------------------------------------------

void LevelManager::StartCloseInMenu() {
    StartRoutine(CloseInMenu());
}

Engine::Routine LevelManager::CloseInMenu() {
    co_await Engine::WaitSeconds(CloseInMenuDelay);
    const ABManager* ab = ABManager::Instance();
    if (!ab || !ab->isPopUpNewSystemOn) {
        isInMenu = false;
        co_return;
    }
    // Another popup still open keeps the board covered.
    for (const Engine::Ref<Engine::Object>& popup : popupObjects) {
        const Engine::Object* object = popup.Get();
        if (object && object->ActiveInHierarchy()) {
            isInMenu = true;
            co_return;
        }
    }
    const Engine::Object* board = leaderBoardParent.Get();
    if (board && board->GetTransform().localPosition.x > LeaderBoardAwayX)
        isInMenu = false;
}

// ---- Maps ----------------------------------------------------------------------------------

bool LevelManager::CanSwitch() const {
    if (!isGamePlayable)
        return false;
    const SelectionManager* selection = SelectionManager::Instance();
    return !selection || !selection->holdingObject.Get();
}

void LevelManager::SaveAndReload(int32_t openLevel) {
    Engine::PreferenceStore& prefs = Prefs();
    prefs.SetInt(ScoreManager::Keys::OpenLevel, openLevel);
    if (UI::UIManager* ui = Hud()) {
        ui->BackUpGearLevels();
        // The tap bar's fill carries over to the next board.
        if (UI::SpeedBar* bar =
                ui->speedBarSc ? ui->speedBarSc->GetComponent<UI::SpeedBar>() : nullptr)
            bar->SaveValue();
    }
    LevelHelper* board = LevelHelper::Instance();
    if (board)
        board->BackupInGameTimers();
    const Finger* hand = board ? board->finger.Get() : nullptr;
    const float handLeft = hand ? hand->remainedTime : 0;
    prefs.SetInt(ScoreManager::Keys::AutoClickerTimer,
                 handLeft <= ShortestCarriedBoost ? 0 : static_cast<int32_t>(std::trunc(handLeft)));
    const ScoreManager* score = ScoreManager::Instance();
    float remained = score ? score->x2Remained : 0;
    prefs.SetInt(ScoreManager::Keys::IncomeTimer,
                 remained <= ShortestCarriedBoost ? 0 : static_cast<int32_t>(std::trunc(remained)));
    RestartLevel();
}

void LevelManager::PlaceTimerParent(size_t entry) {
    Engine::Object* panel = timerParent.Get();
    if (!panel)
        return;
    const ABManager* ab = ABManager::Instance();
    bool liveEventOn = ab && ab->isLiveEventOn;
    bool miniGameOn = ab && ab->isMiniGameOn;
    const std::vector<Engine::Vector3>& positions =
        liveEventOn
            ? (miniGameOn ? timerParentPositionsSortAndMiniGame : timerParentPositionsSortGame)
            : (miniGameOn ? timerParentPositionsSortGame : timerParentPositions);
    if (entry >= positions.size()) {
        KestruneSDK::KestruneLog::LogError(
            Tag, "no timer panel position for entry " + std::to_string(entry), false);
        return;
    }
    panel->GetTransform().SetPosition(positions[entry]);
}

void LevelManager::PassAnotherLevel(int32_t index, bool isFromButton) {
    if (!CanSwitch())
        return;
    if (isFromButton) {
        SaveAndReload(index);
    } else {
        if (LevelHelper* map = LevelHelper::Instance())
            map->ReAssignLockedThings();
        if (index >= 1)
            PlaceTimerParent(static_cast<size_t>(index - 1));
        if (ScoreManager* score = ScoreManager::Instance())
            score->currentLevel = index;
        if (CameraController* camera = cam.Get())
            camera->Move(index);
        if (UI::UIManager* ui = Hud())
            ui->AssignUIAccordingToLevel(index);
    }
    if (UI::UIManager* ui = Hud())
        ui->ChangeActivityOfNextLevelButton(false);
}

Engine::Routine LevelManager::PassLiveEvent(int32_t index, bool isFromButton, float waitTime) {
    co_await Engine::WaitSeconds(waitTime);
    if (!CanSwitch())
        co_return;
    if (isFromButton) {
        SaveAndReload(index);
    } else {
        if (LevelHelper* map = LevelHelper::Instance())
            map->ReAssignLockedThings();
        PlaceTimerParent(LiveEventTimerEntry);
        if (ScoreManager* score = ScoreManager::Instance())
            score->currentLevel = 1;
        if (CameraController* camera = cam.Get())
            camera->Move(LiveEventCameraPose);
    }
    if (UI::UIManager* ui = Hud())
        ui->ChangeActivityOfNextLevelButton(true);
}

void LevelManager::RestartLevel() {
    GetRuntime().ReloadActiveScene();
}

void LevelManager::Describe(Engine::Fields<LevelManager>& f) {
    using L = LevelManager;
    f("pressAgainTime", &L::pressAgainTime)("speedMultiplier", &L::speedMultiplier)(
        "timerParentPositions", &L::timerParentPositions)("timerParentPositionsSortGame",
                                                          &L::timerParentPositionsSortGame)(
        "timerParentPositionsSortAndMiniGame", &L::timerParentPositionsSortAndMiniGame)(
        "popupObjects", &L::popupObjects)("leaderBoardParent", &L::leaderBoardParent);
}

ENGINE_REGISTER_COMPONENT(LevelManager, "LevelManager");

}  // namespace Rotamint
