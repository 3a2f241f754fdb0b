#include "game/board/LockedArea.h"

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/MainGear.h"
#include "game/board/OutsideGear.h"
#include "game/board/ScoreManager.h"

namespace Rotamint {
namespace {

constexpr float HideLevelsDelay = 0.2f;

void ShowLevelOf(const GearRotateParent* slot, bool value) {
    const OutsideGear* gear = slot ? slot->GetObject().GetComponentInChildren<OutsideGear>() : nullptr;
    if (Engine::UI::Text* label = gear ? gear->levelText.Get() : nullptr)
        label->GetObject().SetActive(value);
}

}  // namespace

void LockedArea::Unlock() {
    for (const Engine::Ref<GearRotateParent>& ref : lockedGears) {
        if (GearRotateParent* slot = ref.Get()) {
            slot->isLocked = false;
            ShowLevelOf(slot, true);
        }
    }
    isUnlocked = true;
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->CheckLineMultipliers();
    if (MainGear* gear = lockedMainGear.Get())
        gear->Unlock();
    if (Engine::Object* parent = GetObject().Parent())
        Engine::Destroy(*parent);
}

Engine::Routine LockedArea::LockGears() {
    // The slots are copied: the area may be gone by the time the levels are hidden.
    const std::vector<Engine::Ref<GearRotateParent>> slots = lockedGears;
    for (const Engine::Ref<GearRotateParent>& ref : slots) {
        if (GearRotateParent* slot = ref.Get())
            slot->isLocked = true;
    }
    co_await Engine::WaitSeconds(HideLevelsDelay);
    for (const Engine::Ref<GearRotateParent>& ref : slots)
        ShowLevelOf(ref.Get(), false);
}

}  // namespace Rotamint
