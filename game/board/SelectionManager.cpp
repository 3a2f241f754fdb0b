/*
 * Turns one button or finger into picks, taps and drags. Each frame `OnUpdate` handles a touch, a
 * hold or a release, and then drags the held gear if a drag is on. `TouchDown` casts a ray per
 * layer to find what was meant; hold and release then work on `holdingObject` for gears or on
 * `clickingMenuLevel` for home map tiles. Moving too far turns a gear press into a drag but
 * cancels a tile press. Both are measured from the touch point in `lastFrameFingerPosition`.
 */
#include "game/board/SelectionManager.h"

#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "engine/physics/LayerMaskField.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelManager.h"
#include "game/board/LockedArea.h"
#include "game/board/MultiplierParent.h"
#include "game/board/OutsideGear.h"
#include "game/board/RewardGear.h"
#include "game/board/TrashButton.h"
#include "game/board/TriggerBox.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/HomeMenuLevel.h"
#include "game/screens/UIManager.h"

namespace Rotamint {

using Managers::ScoreManager;

void SelectionManager::OnStart() {
    mainCam = Engine::Camera::Main();
    levelManager = LevelManager::Instance();
    UIManager_ = UI::UIManager::Instance();
    scoreManager = ScoreManager::Instance();
}

Engine::Camera* SelectionManager::Camera() {
    if (Engine::Camera* camera = mainCam.Get())
        return camera;
    mainCam = Engine::Camera::Main();
    return mainCam.Get();
}

bool SelectionManager::Cast(Engine::Vector2 pointer, Engine::Physics::LayerMask mask,
                            Engine::Physics::RaycastHit& hit) const {
    Engine::Camera* camera = mainCam.Get();
    // Without a camera the cast counts as a miss and `hit` is left as it was.
    if (!camera)
        return false;
    return Engine::Physics::Raycast(camera->ScreenPointToRay(pointer), hit, RayLength, mask);
}

bool SelectionManager::BeyondDragDistance(Engine::Vector2 pointer) const {
    const Engine::Input& input = Engine::Input::Of(GetRuntime());
    // The limit is a hundredth of the screen width, divided before the cast to float: 1080 gives
    // 10 pixels. `TouchDown` sets the position compared with, and holding does not update it, so a
    // slow drag adds up over frames.
    return (pointer - lastFrameFingerPosition).Magnitude() >
           static_cast<float>(input.ScreenWidth() / 100);
}

void SelectionManager::OnUpdate() {
    const Engine::Input& input = Engine::Input::Of(GetRuntime());
    const Engine::Vector2 pointer = input.MousePosition();
    // Called for its effect: it renews `mainCam` when the old camera is gone, which `Cast` and
    // `Drag` do not do themselves.
    Camera();
    if (input.GetMouseButtonDown(0)) {
        LevelManager* levels = LevelManager::Instance();
        const UI::UIManager* ui = UI::UIManager::Instance();
        const Engine::Object* home = ui ? ui->homeTabPopUp.Get() : nullptr;
        bool homeOpen = home && home->ActiveInHierarchy();
        // An open menu blocks touches, except while the home tab shows, whose tiles are pressed
        // through this same path.
        if (levels && levels->isGamePlayable && (!levels->isInMenu || homeOpen))
            TouchDown(pointer);
        else if (levels)
            NoteIgnored(levels->isGamePlayable ? "a menu is open" : "a gear is still moving");
    } else if (input.GetMouseButtonUp(0)) {
        Release();
    } else if (input.GetMouseButton(0)) {
        WhileHeld(pointer);
    }

    // Comes after the button handling, so the frame in which the finger passes the drag distance
    // can already move the gear. The flag falls once no gear is held and no drag is on.
    if (isMoving) {
        if (holdingObject.Get() && isSwerving)
            Drag(pointer);
        else if (!holdingObject.Get() && !isSwerving)
            isMoving = false;
    }
}

void SelectionManager::TouchDown(Engine::Vector2 pointer) {
    // Cleared first, so that the test of `holdingObject` before the keep-text cast speaks of this
    // touch and not of the last one.
    holdingObject.Reset();
    isSwerving = false;
    CountTutorialClick();

    Engine::Physics::RaycastHit gearHit;
    if (Cast(pointer, gearLayer, gearHit) && gearHit.object) {
        OutsideGear* gear = gearHit.object->GetComponentInParent<OutsideGear>();
        if (gear && !gear->isBigger) {
            Engine::Object* anchor = gear->GetObject().Parent();
            const GearRotateParent* slot =
                anchor ? anchor->GetComponent<GearRotateParent>() : nullptr;
            // The slot is sought on the gear's direct parent only; a gear with no slot there
            // counts as free to move.
            if (!slot || !slot->isLocked) {
                lastFrameFingerPosition = pointer;
                gear->AssignPickedGear();
            } else {
                NoteIgnored("locked slot");
            }
        } else if (!gear) {
            // A spinner is hit by the same layer mask but has no `OutsideGear` above it, so it is
            // tried when that search fails.
            if (RewardGear* spinner = gearHit.object->GetComponentInParent<RewardGear>())
                spinner->OnRewardedButtonTapped();
        } else {
            NoteIgnored("a big gear does not move");
        }
    } else {
        NoteIgnored("no gear there");
    }

    // The first piece under the finger takes the tap; locked areas, multiplier lines and
    // trigger boxes end the search for the pieces below them.
    Engine::Physics::RaycastHit hit;
    if (!holdingObject.Get() && Cast(pointer, keepTextLayer, hit)) {
        Engine::Object* parent = hit.object ? hit.object->Parent() : nullptr;
        if (RewardGear* spinner = parent ? parent->GetComponentInParent<RewardGear>() : nullptr)
            spinner->OnRewardedButtonTapped();
        return;
    }
    if (Cast(pointer, lockedAreaLayer, hit)) {
        if (LockedArea* area =
                hit.object ? hit.object->GetComponentInParent<LockedArea>() : nullptr)
            area->Click();
        return;
    }
    if (Cast(pointer, multiplierRewardLayer, hit)) {
        if (MultiplierParent* line =
                hit.object ? hit.object->GetComponentInParent<MultiplierParent>() : nullptr) {
            line->RewardClick();
        }
        return;
    }
    if (Cast(pointer, triggerBoxLayer, hit)) {
        if (TriggerBox* box = hit.object ? hit.object->GetComponentInParent<TriggerBox>() : nullptr)
            box->RewardClick();
        return;
    }
    if (Cast(pointer, extraSlotsLayer, hit)) {
        if (UI::UIManager* ui = UI::UIManager::Instance())
            ui->OpenExtraSlotsPopUp();
        return;
    }
    const Engine::Input& input = Engine::Input::Of(GetRuntime());
    // Guards only the tiles below; board pieces have had their turn by now. A press already under
    // way is kept, and a pointer over the UI reaches no tile.
    if (isClickingHomeMenuLevel || input.IsPointerOverUI())
        return;
    // The tile is only remembered here. `Release` clicks it, provided the finger has not scrolled
    // away by then.
    if (Cast(pointer, homeMenuLevelLayer, hit) && hit.object) {
        lastFrameFingerPosition = pointer;
        clickingMenuLevel = hit.object;
        isClickingHomeMenuLevel = true;
        isClickingHomeMenuRewardedArea = false;
    } else if (Cast(pointer, homeMenuRewardedAreaLayer, hit) && hit.object) {
        // The rewarded area sits two levels below its tile.
        Engine::Object* parent = hit.object->Parent();
        Engine::Object* tile = parent ? parent->Parent() : nullptr;
        // Confirms by its layer that the object two levels up is a tile; otherwise the press is
        // dropped. A negative layer is ruled out before the mask is asked.
        if (tile && tile->Layer() >= 0 && homeMenuLevelLayer.Contains(tile->Layer())) {
            lastFrameFingerPosition = pointer;
            clickingMenuLevel = tile;
            isClickingHomeMenuLevel = true;
            isClickingHomeMenuRewardedArea = true;
        }
    }
}

void SelectionManager::NoteIgnored(std::string reason) {
    Engine::Input::Of(GetRuntime()).NoteIgnored(Engine::Input::Gesture::Drag, std::move(reason));
}

void SelectionManager::CountTutorialClick() {
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!ui)
        return;
    // Read before the phase is raised, because the reset below depends on the phase in which the
    // clicks were made.
    const int32_t phase = ui->tutorialPhase;
    if (phase != 6 && phase != 2)
        return;
    auto show = [ui](int32_t left) {
        if (Engine::UI::Text* text = ui->clickText.Get())
            text->text = std::string(ClickTextPrefix) + std::to_string(left);
    };
    // Every touch in these phases counts, whether or not it hits a piece, since `TouchDown` calls
    // this before casting. If five clicks were asked for, the third would show 2 left and the
    // fifth would raise the phase. After phase 2 the count starts again from the full number,
    // ready for phase 6.
    tutorialClickCount += 1;
    show(TutorialClicks - tutorialClickCount);
    if (tutorialClickCount >= TutorialClicks) {
        ui->IncreaseTutorialPhaseValue();
        if (phase == 2) {
            tutorialClickCount = 0;
            show(TutorialClicks);
        }
    }
}

void SelectionManager::Release() {
    if (OutsideGear* gear = holdingObject.Get()) {
        if (!isSwerving)
            NoteIgnored("the finger did not move far enough to drag");
        // The bin is asked first; a gear it does not take is placed, and `isSwerving` tells
        // `Place` whether it was dragged. That is why the flag is reset only at the end.
        TrashButton* bin = TrashButton::Instance();
        if (!bin || !bin->TryToRemoveGear(gear))
            gear->Place(isSwerving);
        holdingObject.Reset();
    }
    if (isClickingHomeMenuLevel) {
        // Lifted without scrolling: a tap on the tile (or on its replay area).
        Engine::Object* tile = clickingMenuLevel.Get();
        if (UI::HomeMenuLevel* level = tile ? tile->GetComponent<UI::HomeMenuLevel>() : nullptr) {
            // Must come before `ForgetTile`, which clears the flag passed here.
            level->ClickEvent(isClickingHomeMenuRewardedArea);
            // The home map's tile took the tap that its pop-up keeps from the machine.
            Engine::Input::Of(GetRuntime()).TakeIgnored(Engine::Input::Gesture::Tap);
        }
        ForgetTile();
    }
    isSwerving = false;
    moveFactor = {};
}

void SelectionManager::WhileHeld(Engine::Vector2 pointer) {
    if (OutsideGear* gear = holdingObject.Get()) {
        moveFactor = pointer - lastFrameFingerPosition;
        if (BeyondDragDistance(pointer)) {
            // Stays set until the release, so a finger that returns to its starting point still
            // ends a drag, not a tap.
            isSwerving = true;
            gear->Holding();
        }
    } else if (isClickingHomeMenuLevel && BeyondDragDistance(pointer)) {
        ForgetTile();  // a scroll of the home map, not a press on the tile
    }
}

void SelectionManager::Drag(Engine::Vector2 pointer) {
    // Used without a null test: `OnUpdate` calls this only after finding a held gear.
    OutsideGear* gear = holdingObject.Get();
    gear->ChangeShadowVisibility(false);
    gear->ChangePreviewVisibility(true);
    Engine::Camera* camera = mainCam.Get();
    Engine::Physics::RaycastHit hit;
    // The ray has no length limit, unlike those of `Cast`. It gives only x and y, while z stays at
    // `DragDepth`. When it misses the ground, the gear stays where it is.
    if (camera &&
        Engine::Physics::Raycast(camera->ScreenPointToRay(pointer), hit, Engine::Physics::Infinity,
                                 Engine::Physics::LayerMask::FromNames({"Ground"}))) {
        gear->GetTransform().SetPosition({hit.point.x, hit.point.y, DragDepth});
    }
    // Follows the move, so that the preview is worked out from the gear's new position.
    gear->AssignPreviewPosition();
}

void SelectionManager::ForgetTile() {
    clickingMenuLevel.Reset();
    isClickingHomeMenuLevel = false;
    isClickingHomeMenuRewardedArea = false;
}

void SelectionManager::Describe(Engine::Fields<SelectionManager>& f) {
    using S = SelectionManager;
    // Lists just the layer masks; the managers, the held gear and the press flags are found or set
    // while running.
    f("gearLayer", &S::gearLayer)("keepTextLayer", &S::keepTextLayer)(
        "lockedAreaLayer", &S::lockedAreaLayer)("multiplierRewardLayer", &S::multiplierRewardLayer)(
        "triggerBoxLayer", &S::triggerBoxLayer)("extraSlotsLayer", &S::extraSlotsLayer)(
        "homeMenuLevelLayer", &S::homeMenuLevelLayer)("homeMenuRewardedAreaLayer",
                                                      &S::homeMenuRewardedAreaLayer);
}

ENGINE_REGISTER_COMPONENT(SelectionManager, "SelectionManager");

}  // namespace Rotamint
