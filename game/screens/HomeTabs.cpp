// The home popup's tab switcher, its tab buttons and the HUD button that opens it.
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/CameraController.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/HomeButton.h"
#include "game/screens/HomeMenuLevel.h"
#include "game/screens/HomeTabMenuButton.h"
#include "game/screens/HomeTabUIManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

namespace {

// Connects presses on the home popup's controls to tabs, tiles and camera. A press on the HUD
// button toggles the popup through UIManager and passes the returned state to the map camera. A
// press on a tab button goes to HomeTabUIManager::ChangeTab, which shows one tab, restyles the
// buttons through ReassignButton and puts the camera in the matching mode. The camera is looked up
// again for each use, so no pointer to it is kept between calls, and a tab press does nothing
// until the switcher has woken.
constexpr float ShakeTime = 1;

// Prefers the controller held by the level manager and falls back to one on the main camera's
// object. The result can be null, so callers test it.
CameraController* MapCamera() {
    if (LevelManager* levels = LevelManager::Instance())
        if (CameraController* c = levels->cam.Get())
            return c;
    Engine::Camera* main = Engine::Camera::Main();
    return main ? main->GetObject().GetComponent<CameraController>() : nullptr;
}

void SoftHaptic() {
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
}

}  // namespace

// ---- HomeTabUIManager ----------------------------------------------------------------------

HomeTabUIManager* HomeTabUIManager::Instance() {
    return Engine::InstanceOf<HomeTabUIManager>().Get();
}

void HomeTabUIManager::OnWake() {
    // The first switcher to wake takes the shared slot. A later one removes its whole object, not
    // just this component, and returns before it can overwrite the slot.
    Engine::Ref<HomeTabUIManager>& instance = Engine::InstanceOf<HomeTabUIManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

// index selects the tab and its button by their place in the lists, while sortIndex only tells the
// other buttons which side of the chosen one they are on.
void HomeTabUIManager::ChangeTab(int32_t index, int32_t sortIndex) {
    if (index == MissionsTab) {
        if (Managers::AchievementManager* missions = Managers::AchievementManager::Instance())
            missions->SortFirstTime();
    }
    // Hiding every tab first means at most one is visible afterwards; an index outside the list
    // leaves none.
    for (const Engine::Ref<Engine::Object>& tab : tabs)
        SetActive(tab, false);
    if (index >= 0 && static_cast<size_t>(index) < tabs.size())
        SetActive(tabs[static_cast<size_t>(index)], true);
    // A button counts as chosen by its place in tabButtons, not by its own index field, so the
    // list order has to agree with those fields.
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        if (HomeTabMenuButton* button = tabButtons[i].Get())
            button->ReassignButton(static_cast<int32_t>(i) == index, sortIndex);
    }
    CameraController* camera = MapCamera();
    // The play button is set only for the map and events tabs; on another tab it stays as the last
    // of those two left it.
    if (index == MapTab) {
        // Money may have changed since the tiles were last shown, so each is checked again when
        // the map opens.
        for (const Engine::Ref<HomeMenuLevel>& tile : homeMenuLevels)
            if (HomeMenuLevel* t = tile.Get())
                t->CheckPlayerCanAffordIt();
        if (camera)
            camera->SetActivityOfMapCameraController(true);
        SetActive(playButton, true);
    } else if (index == EventsTab) {
        UpdateAllEvents();
        if (camera)
            camera->EnterEventMode();
        SetActive(playButton, false);
    } else if (camera) {
        camera->EnterBgMode();
    }
}

void HomeTabUIManager::UpdateAllEvents() {
    for (const Engine::Ref<HomeMenuLevel>& tile : homeMenuEventLevels)
        if (HomeMenuLevel* t = tile.Get())
            t->CheckPlayerCanAffordIt();
}

// An index outside the list is ignored, so a caller can ask for the map after the last one without
// checking that it exists.
void HomeTabUIManager::UnlockMenuLevel(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= homeMenuLevels.size())
        return;
    if (HomeMenuLevel* tile = homeMenuLevels[static_cast<size_t>(index)].Get())
        tile->Unlock(true, true);
}

void HomeTabUIManager::Describe(Engine::Fields<HomeTabUIManager>& f) {
    f("tabs", &HomeTabUIManager::tabs)("tabButtons", &HomeTabUIManager::tabButtons)(
        "playButton", &HomeTabUIManager::playButton)("homeMenuLevels",
                                                     &HomeTabUIManager::homeMenuLevels)(
        "homeMenuEventLevels", &HomeTabUIManager::homeMenuEventLevels);
}

// ---- HomeTabMenuButton ---------------------------------------------------------------------

void HomeTabMenuButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    // The switcher calls back into ReassignButton for the whole bar, this button included, so
    // nothing is restyled here.
    if (HomeTabUIManager* home = HomeTabUIManager::Instance())
        home->ChangeTab(index, sortIndex);
}

// Runs for each button on every tab change, even one whose state stays the same. The sprite
// changes at once, while position, width and icon take transitionTime to follow.
void HomeTabMenuButton::ReassignButton(bool isClicked, int32_t clickedSortIndex) {
    using Engine::Ease;
    if (Engine::UI::Image* image = buttonImage.Get())
        image->sprite = isClicked ? activeTabIcon : disableTabIcon;
    Engine::UI::RectTransform* rect = buttonRectTransform.Get();
    Engine::UI::RectTransform* icon = iconParentRectTransform.Get();
    // The label goes at once when the button narrows but returns only after it has widened, so the
    // text does not sit in a button still too small for it.
    if (!isClicked)
        SetActive(buttonText, false);
    // With sort indexes 0 to 3 and 2 clicked, buttons 0 and 1 go to buttonUnclickedPos and button
    // 3 goes to buttonUnclickedPosToRightSide.
    const Engine::Vector2 buttonTo = isClicked                      ? buttonClickedPos
                                     : sortIndex < clickedSortIndex ? buttonUnclickedPos
                                                                    : buttonUnclickedPosToRightSide;
    if (rect) {
        Engine::Tweens::AnchorPos(*rect, buttonTo, transitionTime).SetEase(Ease::Linear);
        // Only the width is animated; the current height is passed back in as the target.
        const Engine::Vector2 size{isClicked ? clickedWidth : unclickedWidth, rect->sizeDelta.y};
        Engine::Tween width = Engine::Tweens::SizeDelta(*rect, size, transitionTime);
        width.SetEase(Ease::Linear);
        if (isClicked) {
            // The button may be gone when the tween ends, so the callback holds a Ref and tests it
            // instead of capturing this.
            Engine::Ref<HomeTabMenuButton> self(this);
            width.OnComplete([self] {
                if (HomeTabMenuButton* b = self.Get())
                    SetActive(b->buttonText, true);
            });
        }
    } else if (isClicked) {
        // Without a rect there is no width tween to wait for, so the label is shown straight away.
        SetActive(buttonText, true);
    }
    if (icon) {
        Engine::Tweens::AnchorPos(*icon, isClicked ? iconClickedPos : iconUnclickedPos,
                                  transitionTime)
            .SetEase(Ease::Linear);
        Engine::Tweens::Scale(icon->GetObject(), isClicked ? iconClickedSize : iconUnclickedSize,
                              transitionTime)
            .SetEase(Ease::Linear);
    }
}

void HomeTabMenuButton::Describe(Engine::Fields<HomeTabMenuButton>& f) {
    using B = HomeTabMenuButton;
    f("index", &B::index)("sortIndex", &B::sortIndex)("buttonRectTransform",
                                                      &B::buttonRectTransform)(
        "iconParentRectTransform", &B::iconParentRectTransform)("buttonText", &B::buttonText)(
        "clickedWidth", &B::clickedWidth)("unclickedWidth", &B::unclickedWidth)(
        "buttonClickedPos", &B::buttonClickedPos)("buttonUnclickedPos", &B::buttonUnclickedPos)(
        "buttonUnclickedPosToRightSide", &B::buttonUnclickedPosToRightSide)(
        "iconClickedPos", &B::iconClickedPos)("iconUnclickedPos", &B::iconUnclickedPos)(
        "iconClickedSize", &B::iconClickedSize)("iconUnclickedSize", &B::iconUnclickedSize)(
        "buttonImage", &B::buttonImage)("activeTabIcon", &B::activeTabIcon)(
        "disableTabIcon", &B::disableTabIcon)("transitionTime", &B::transitionTime);
}

// ---- HomeButton ----------------------------------------------------------------------------

void HomeButton::OnEnabled() {
    RestartShake();
}

void HomeButton::OnDisabled() {
    StopAllRoutines();
}

// Stopping the old routine first keeps a single shake loop running and starts the wait over.
// Nothing starts while the object is inactive; OnEnabled does that later.
void HomeButton::RestartShake() {
    StopRoutine(shake);
    if (GetObject().ActiveInHierarchy())
        shake = StartRoutine(Shake());
}

Engine::Routine HomeButton::Shake() {
    // This is tested once: without a mark the routine ends for good. Whether the mark is active is
    // tested on every round instead, so it can be switched on and off while the loop runs.
    if (!exclamationMark)
        co_return;
    for (;;) {
        co_await Engine::WaitSeconds(waitSeconds);
        // The parent is what shakes, and it is read after the wait so that a change of parent in
        // the meantime is respected.
        Engine::Object* parent = GetObject().Parent();
        if (GetObject().ActiveInHierarchy() && ActiveInHierarchy(exclamationMark) && parent) {
            Engine::Tweens::ShakePosition(*parent, ShakeTime, static_cast<float>(strength), vibrato,
                                          static_cast<float>(randomness), false, true);
        }
    }
}

void HomeButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    ClickEvent();
}

// Also registered as an operation below, so it can run without a pointer event and then gives no
// haptic tap. The shake wait starts over even if there is no UIManager.
void HomeButton::ClickEvent() {
    RestartShake();
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    AssignCameraScript(ui->ChangeActivityOfHomePopUp());
}

void HomeButton::AssignCameraScript(bool isActivated) {
    CameraController* camera = MapCamera();
    if (!camera)
        return;
    // The controller is switched first and positioned second, and the positioning happens only on
    // opening.
    camera->SetActivityOfMapCameraController(isActivated);
    if (isActivated)
        camera->SetPositionOnOpen();
}

void HomeButton::Describe(Engine::Fields<HomeButton>& f) {
    f("strength", &HomeButton::strength)("vibrato", &HomeButton::vibrato)(
        "randomness", &HomeButton::randomness)("waitSeconds", &HomeButton::waitSeconds)(
        "exclamationMark", &HomeButton::exclamationMark);
}

ENGINE_REGISTER_COMPONENT(HomeTabUIManager, "HomeTabUIManager");
ENGINE_REGISTER_COMPONENT(HomeTabMenuButton, "HomeTabMenuButton");
ENGINE_REGISTER_COMPONENT(HomeButton, "HomeButton");
ENGINE_REGISTER_OPERATION(HomeButton, "ClickEvent", &HomeButton::ClickEvent);

}  // namespace Rotamint::UI
