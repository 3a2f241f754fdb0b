/*
 * Tracks whether a held gear hovers over the bin and, when it is released there, parks it in
 * selectedGear until the confirmation calls RemoveGear or PlaceGear. Both calls do nothing once
 * selectedGear is empty, so an answer takes effect once. The flag inArea decides whether
 * TryToRemoveGear accepts a gear; pointer enter and exit change it through a routine at the end of
 * the frame. A short guard after a removal keeps a new hover from starting.
 */
#include "game/board/TrashButton.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/board/LevelManager.h"
#include "game/board/OutsideGear.h"
#include "game/board/SelectionManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {

using Managers::ScoreManager;

TrashButton* TrashButton::Instance() {
    return Engine::InstanceOf<TrashButton>().Get();
}

void TrashButton::OnWake() {
    Engine::Ref<TrashButton>& instance = Engine::InstanceOf<TrashButton>();
    // The first bin to wake takes the instance slot; a later one finds it filled and leaves it
    // alone.
    if (!instance)
        instance = this;
}

void TrashButton::OnStart() {
    scoreManager = ScoreManager::Instance();
}

// A null gear leaves out gearLevel, as the info tap does; without a score manager the map is
// reported as 1.
void TrashButton::SendEvent(std::string_view source, const OutsideGear* gear) {
    KestruneSDK::Params params;
    params.Set("source", source);
    if (gear)
        params.Set("gearLevel", gear->level);
    const ScoreManager* score = ScoreManager::Instance();
    params.Set("current_map", score ? score->currentLevel : 1);
    KestruneSDK::Kestrune::Event("trash_bin", 0, params);
}

// ---- Hovering and the info bubble ----------------------------------------------------------

void TrashButton::OnPointerEnter(const Engine::UI::PointerEvent&) {
    const SelectionManager* selection = SelectionManager::Instance();
    if (!isRemovedNow && selection && selection->holdingObject.Get())
        StartRoutine(SetInAreaAtEndOfFrame(true));
}

void TrashButton::OnPointerExit(const Engine::UI::PointerEvent&) {
    StartRoutine(SetInAreaAtEndOfFrame(false));
}

Engine::Routine TrashButton::SetInAreaAtEndOfFrame(bool value) {
    // Waiting for the end of the frame lets a release handled in the same frame as the pointer's
    // exit still find inArea true.
    co_await Engine::WaitEndOfFrame();
    inArea = value;
    if (Engine::UI::Image* image = bg.Get())
        image->color = value ? HoverColor : Engine::Color::White();
}

void TrashButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    inArea = false;
    ShowInfo();
}

void TrashButton::ShowInfo() {
    SendEvent("tapped", nullptr);
    Engine::Object* info = infoGO.Get();
    if (!info)
        return;
    info->SetActive(true);
    // The position is put back first because the move below is relative: a second tap halfway up
    // would otherwise end more than InfoRise above infoStartPos.
    info->GetTransform().localPosition = infoStartPos;
    Engine::Tweens::Kill(*info);
    Engine::Ref<Engine::Object> bubble = info;
    Engine::Tweens::LocalMoveY(*info, InfoRise, InfoRiseTime).SetRelative().OnComplete([bubble] {
        if (Engine::Object* o = bubble.Get())
            o->SetActive(false);
    });
}

// ---- The confirmation ----------------------------------------------------------------------

bool TrashButton::TryToRemoveGear(OutsideGear* gear) {
    if (!inArea || !gear)
        return false;
    selectedGear = gear;
    if (LevelManager* levels = LevelManager::Instance())
        levels->isInMenu = true;
    SendEvent("gear_dragged", gear);
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityOfRemoveGearPopUp(true);
    return true;
}

void TrashButton::RemoveGear() {
    OutsideGear* gear = selectedGear.Get();
    ScoreManager* score = ScoreManager::Instance();
    if (!gear || !score)
        return;
    SendEvent("gear_removed", gear);
    std::erase_if(score->gears,
                  [gear](const Engine::Ref<OutsideGear>& g) { return g.Get() == gear; });
    // The level is read before ReturnPool, since the counts below need it after the gear has gone
    // back to its pool.
    int32_t level = gear->level;
    gear->GetObject().SetParent(nullptr);
    gear->ReturnPool();
    selectedGear.Reset();
    // The saved counts must follow the board, or the missions and offers read gears that are
    // gone.
    score->LowerGearsPerLevel(level);
    score->AssignGearLevelsPerParent();
    score->CheckRotatingGears();
    score->CheckLineMultipliers();
    // A gear taken off the first start slot stops the event board's belt.
    if (LiveEvent::Conveyor* belt = LiveEvent::Conveyor::Instance())
        belt->CheckFirstSlot();

    if (Engine::Object* parent = GetObject().Parent()) {
        Engine::Tweens::Kill(*parent);
        Engine::Object& bin = *parent;
        // Growing from startScale, not from the current scale, keeps repeated removals from adding
        // up: a scale of 1 goes to 1.2 in 0.3 s and back to 1 in 0.2 s.
        Engine::Vector3 rest = startScale;
        Engine::Tweens::NewSequence()
            .Append(Engine::Tweens::Scale(bin, rest * 1.2f, 0.3f))
            .Append(Engine::Tweens::Scale(bin, rest, 0.2f));
    }
    StartRoutine(SetInAreaAtEndOfFrame(false));
    StartRoutine(GuardAfterRemoval());
}

Engine::Routine TrashButton::GuardAfterRemoval() {
    // OnPointerEnter starts no hover while this is set, so a gear cannot arm the bin right after a
    // removal.
    isRemovedNow = true;
    co_await Engine::WaitSeconds(RemovedGuardTime);
    isRemovedNow = false;
}

void TrashButton::PlaceGear() {
    OutsideGear* gear = selectedGear.Get();
    if (!gear)
        return;
    SendEvent("gear_remove_cancelled", gear);
    // Cleared before Place, so the bin no longer holds the gear while it is being dropped.
    selectedGear.Reset();
    gear->Place(true);
}

void TrashButton::Describe(Engine::Fields<TrashButton>& f) {
    using T = TrashButton;
    f("bg", &T::bg)("infoGO", &T::infoGO)("infoStartPos", &T::infoStartPos)("startScale",
                                                                            &T::startScale);
}

ENGINE_REGISTER_COMPONENT(TrashButton, "TrashButton");

}  // namespace Rotamint
