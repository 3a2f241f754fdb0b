/*
 * Passes a turn from one gear to others: StartRotate steps the visible gear and, once isRewarded
 * is set, moves the button gear, whose contacts start the gears it touches. isRotating drops
 * drives that arrive during a step and is cleared when the step ends. Rewarded and Lock switch
 * isRewarded, the materials and the tap layer together; CheckLockedLevel calls them for a box
 * opened by the levels on its line. The button gear reads isRewarded from its box and uses the
 * direction StartRotate last gave it.
 */
#include "game/board/TriggerBox.h"

#include <algorithm>
#include <string>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/ShapeRenderer.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {
namespace {

// One step of the visible gear. RotateAction puts the start rotation back afterwards, so steps do
// not add up.
constexpr float StepDegrees = 45;
constexpr float PushDegrees = 35;
constexpr float FullTurnDegrees = -360;
// The map whose layout hands the button gear's turn on the other way round.
constexpr int32_t MirroredMap = 21;
constexpr std::string_view GearTag = "OutsideGear";

void SetMaterial(Engine::Renderer* renderer, Engine::Material* material) {
    if (renderer)
        renderer->SetSharedMaterial(0, material);
}

}  // namespace

void TriggerBox::OnStart() {
    levelManager = LevelManager::Instance();
    if (const Engine::Object* gear = rotateGear.Get())
        _rotateGearStartRotation = gear->GetTransform().LocalEulerAngles();
    // A line-sum box begins as locked, so the first CheckLockedLevel that finds enough levels
    // takes the unlocking branch.
    isLockedNow = isLockedWithLineLevel;
}

void TriggerBox::StartRotate(bool rotatePositiveValue) {
    if (isRotating || !GetObject().ActiveInHierarchy())
        return;
    isRotating = true;
    if (isAssignRotate)
        rotatePositive = rotatePositiveValue;
    // The direction is set before RotateAction, because the button gear may touch a gear as soon
    // as it moves. A positive turn is handed on as true, but as false on map 21.
    if (TriggerBoxButtonGear* button = buttonGear.Get()) {
        const LevelHelper* board = LevelHelper::Instance();
        const bool mirrored = board && board->levelIndex == MirroredMap;
        button->rotatePositive = mirrored ? !rotatePositive : rotatePositive;
    }
    RotateAction();
}

void TriggerBox::RotateAction() {
    const float push = rotatePositive ? PushDegrees : -PushDegrees;
    Engine::Object* gear = rotateGear.Get();
    if (gear) {
        // The step is relative and linked to this box, whose members the callback uses. A positive
        // step from 10 degrees runs to 55, then snaps back to 10 and clears isRotating.
        Engine::Tweens::LocalRotate(*gear, {0, rotatePositive ? StepDegrees : -StepDegrees, 0},
                                    rotateTime)
            .SetRelative()
            .SetLink(*this)
            .OnComplete([this] {
                if (Engine::Object* g = rotateGear.Get())
                    g->GetTransform().SetLocalEulerAngles(_rotateGearStartRotation);
                isRotating = false;
            });
    } else {
        // Without a visible gear the step still ends, or the box would never drive again.
        isRotating = false;
    }
    TriggerBoxButtonGear* button = buttonGear.Get();
    // A locked box stops here: its visible gear steps, but the button gear stays still.
    if (!isRewarded || !button)
        return;
    Engine::Object& target = button->GetObject();
    if (rotateCompletely) {
        Engine::Tweens::LocalRotate(target, {0, FullTurnDegrees, 0}, rotateCompletelyRotateTime,
                                    Engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Engine::Ease::Linear);
        return;
    }
    // The button gear swings against the box's direction and back. With rotatePositive and a
    // rotateTime of 0.4 it turns -35 degrees in 0.2 s, then +35 in 0.2 s, ending where it began.
    const float half = rotateTime / 2;
    Engine::Tweens::LocalRotate(target, {0, -push, 0}, half, Engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Engine::Ease::Linear)
        .OnComplete([button = Engine::Ref<TriggerBoxButtonGear>(button), push, half] {
            // The captured reference is checked again, as the button gear may be gone after the
            // first half.
            if (TriggerBoxButtonGear* b = button.Get()) {
                Engine::Tweens::LocalRotate(b->GetObject(), {0, push, 0}, half,
                                            Engine::RotateMode::FastBeyond360)
                    .SetRelative()
                    .SetEase(Engine::Ease::Linear);
            }
        });
}

void TriggerBox::Rewarded(bool isParticle) {
    isRewarded = true;
    // An open box takes no taps, so none can spend a ticket or an ad on it.
    Engine::Object& self = GetObject();
    // A negative answer from LayerFromName becomes layer 0.
    const int open = std::max(0, GetRuntime().LayerFromName("Default"));
    if (self.Layer() != open) {
        // Saved only when leaving another layer, so a second call on an open box does not replace
        // the tap layer that Lock must restore.
        lockedLayer = self.Layer();
        self.SetLayer(open);
    }
    if (Engine::Object* icon = rewardedIcon.Get())
        icon->SetActive(false);
    SetMaterial(rotateGearMeshRenderer.Get(), rotateGearUnlockedMaterial);
    for (const auto& renderer : buttonGearMeshRenderers)
        SetMaterial(renderer.Get(), buttonGearUnlockedMaterial);
    if (isParticle) {
        if (Engine::ParticleSystem* particle = unlockParticle.Get())
            particle->Play(true);
    }
}

void TriggerBox::Lock() {
    isRewarded = false;
    // Still -1 if the box never changed layer, and then there is nothing to restore.
    if (lockedLayer >= 0)
        GetObject().SetLayer(lockedLayer);
    SetMaterial(rotateGearMeshRenderer.Get(), rotateGearLockedMaterial);
    for (const auto& renderer : buttonGearMeshRenderers)
        SetMaterial(renderer.Get(), buttonGearLockedMaterial);
}

void TriggerBox::CheckLockedLevel() {
    if (!isLockedWithLineLevel)
        return;
    int32_t sum = 0;
    for (const auto& ref : gearParents) {
        // Missing slots and slots without a gear add nothing to the sum.
        const GearRotateParent* slot = ref.Get();
        if (const OutsideGear* gear = slot ? slot->GetGear() : nullptr)
            sum += gear->level;
    }
    const bool reached = sum >= neededLevelsToUnlock;
    Engine::UI::Text* label = neededLevelsText.Get();
    Engine::ShapeRenderer* rectangle = progressRectangle.Get();
    const std::string progress = std::to_string(sum) + "/\n" + std::to_string(neededLevelsToUnlock);
    // Lock and Rewarded run only when the state changes, so the particle does not replay on every
    // recount. With 10 needed, gears of 4 and 3 show 7 over 10; raising the 3 to 6 opens the box
    // and the label shows 10.
    if (!isLockedNow && !reached) {
        Lock();
        if (rectangle)
            rectangle->color = progressRectangleDeactivatedColor;
        isLockedNow = true;
    } else if (isLockedNow && reached) {
        Rewarded(true);
        isLockedNow = false;
        if (rectangle)
            rectangle->color = progressRectangleActivatedColor;
    }
    if (label)
        label->text = reached ? std::to_string(neededLevelsToUnlock) : progress;
}

void TriggerBoxButtonGear::OnContactBegin(const Engine::Contact& contact) {
    const TriggerBox* box = triggerBoxParent.Get();
    if (!box || !box->isRewarded || !contact.other || !contact.other->CompareTag(GearTag))
        return;
    OutsideGear* gear = contact.other->GetComponent<OutsideGear>();
    // A gear that is already turning is left alone, so a touch does not restart it.
    if (!gear || gear->isRotating)
        return;
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->CheckRotatingGears();
    gear->StartRotate(rotatePositive, false, nullptr, nullptr, this);
}

void TriggerBox::Describe(Engine::Fields<TriggerBox>& f) {
    using T = TriggerBox;
    // These names tie scene data to the fields. isRewarded, isRotating and lockedLayer are not
    // bound; they change at run time.
    f("rotateGear", &T::rotateGear)("buttonGear", &T::buttonGear)("rotateGearMeshRenderer",
                                                                  &T::rotateGearMeshRenderer)(
        "buttonGearMeshRenderers", &T::buttonGearMeshRenderers)("rotateGearUnlockedMaterial",
                                                                &T::rotateGearUnlockedMaterial)(
        "buttonGearUnlockedMaterial", &T::buttonGearUnlockedMaterial)(
        "rotateGearLockedMaterial", &T::rotateGearLockedMaterial)("buttonGearLockedMaterial",
                                                                  &T::buttonGearLockedMaterial)(
        "rotatePositive", &T::rotatePositive)("unlockParticle", &T::unlockParticle)(
        "rotateTime", &T::rotateTime)("rewardedIcon", &T::rewardedIcon)(
        "isAssignRotate", &T::isAssignRotate)("rotateCompletely", &T::rotateCompletely)(
        "rotateCompletelyRotateTime", &T::rotateCompletelyRotateTime)(
        "isLockedWithLineLevel", &T::isLockedWithLineLevel)("gearParents", &T::gearParents)(
        "neededLevelsToUnlock", &T::neededLevelsToUnlock)("neededLevelsText", &T::neededLevelsText)(
        "progressRectangle", &T::progressRectangle)("progressRectangleActivatedColor",
                                                    &T::progressRectangleActivatedColor)(
        "progressRectangleDeactivatedColor", &T::progressRectangleDeactivatedColor);
}

void TriggerBoxButtonGear::Describe(Engine::Fields<TriggerBoxButtonGear>& f) {
    f("triggerBoxParent", &TriggerBoxButtonGear::triggerBoxParent);
}

ENGINE_REGISTER_COMPONENT(TriggerBox, "TriggerBox");
ENGINE_REGISTER_COMPONENT(TriggerBoxButtonGear, "TriggerBoxButtonGear");

}  // namespace Rotamint
