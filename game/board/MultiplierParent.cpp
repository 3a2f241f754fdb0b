/*
 * Runs a line of gear slots that attaches itself to the gears in it once every slot is filled and
 * the line has been rewarded. Start-up sets the labels, works out the line's index and schedules a
 * first check for the end of the frame. That check is the hub: it offers the reward on a locked
 * line, and on a rewarded one switches materials, gears and particle between empty and full.
 * Granting the reward opens the line and runs the check again. Slots are not polled, so the check
 * must be run after their content changes.
 */
#include "game/board/MultiplierParent.h"

#include <fmt/format.h>

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Material.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/board/RotateParent.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {
namespace {

constexpr float PipeResetTime = 0.5f;
// Compared with a squared distance, so it stands for 0.00001 units of travel.
constexpr float PipeRestTolerance = 1e-10f;
constexpr int ShakeMinSeconds = 5;
constexpr int ShakeMaxSeconds = 9;

// Reads the object's own flag, not its parents'; null counts as hidden.
bool Shown(const Engine::Object* o) {
    return o && o->ActiveSelf();
}

void Show(Engine::Object* o, bool value) {
    if (o)
        o->SetActive(value);
}

// Gives null for a reference without a target, which Shown and Show both accept.
template <typename T>
Engine::Object* ObjectOf(const Engine::Ref<T>& ref) {
    T* t = ref.Get();
    return t ? &t->GetObject() : nullptr;
}

void SetFirstMaterial(Engine::Renderer* renderer, Engine::Material* material) {
    if (renderer && renderer->SharedMaterial(0) != material)
        renderer->SetSharedMaterial(0, material);
}

}  // namespace

void MultiplierParent::OnStart() {
    const std::string shown = fmt::format("x{}", multiplierValue);
    if (Engine::UI::Text* label = multiplierText.Get())
        label->text = shown;
    if (Engine::UI::Text* label = multiplierTextOnArea.Get())
        label->text = shown;
    // A locked line shows its value on the area label instead of its own.
    if (!isNotLock) {
        Show(ObjectOf(multiplierText), false);
        Show(ObjectOf(multiplierTextOnArea), true);
        Show(lockedIcon.Get(), true);
    }
    const LevelHelper* board = LevelHelper::Instance();
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (board) {
        const auto& lines = board->multiplierParents;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].Get() != this)
                continue;
            // Places run on across maps: on levelIndex 3, with 3 and 4 lines on the maps before,
            // the line at place 1 gets 7 + 1 = 8. On the first map, or without a backup manager,
            // the offset is 0. A line that is not in the board's list keeps the index_ it came
            // with.
            const int32_t below = backup && board->levelIndex > 1
                                      ? Managers::BackupManager::SumOfFirst(
                                            backup->levelMultiplierParentLengths,
                                            static_cast<size_t>(board->levelIndex - 1))
                                      : 0;
            index_ = below + static_cast<int32_t>(i);
        }
    }
    // During an event, levelIndex 1 does not count as the first map, so its lines take the general
    // branch, where a negative index_ means no check at all.
    const bool firstMap = board && board->levelIndex == 1 && !(score && score->isInEvent);
    if (firstMap) {
        // Lines 0 and 1 of the first map are granted from the start; line 0 is its coin line
        // and never checks fullness.
        if (index_ == 0 || index_ == 1)
            isRewarded = true;
        if (index_ > 0)
            StartRoutine(CheckAtEndOfFrame());
    } else if (index_ >= 0) {
        StartRoutine(CheckAtEndOfFrame());
    }
}

// Waiting lets the rest of the frame's work finish before the slots are read. The check is silent,
// and it sets isFull on a rewarded line that is already full, so a later check does not play the
// particle for it either.
Engine::Routine MultiplierParent::CheckAtEndOfFrame() {
    co_await Engine::WaitEndOfFrame();
    CheckLineIsFull(false);
}

// The order matters. isRewarded must be set before the check, which otherwise returns early, and
// the lock icon must be hidden first, or a full line would be offered its reward again.
void MultiplierParent::Rewarded(bool isParticle) {
    isRewarded = true;
    isNotLock = true;
    Show(ObjectOf(multiplierText), true);
    Show(ObjectOf(multiplierTextOnArea), false);
    Show(lockedIcon.Get(), false);
    Show(rewardedIcon.Get(), false);
    CheckLineIsFull(isParticle);
}

// Works in two stages: the reward offer, which needs only full slots and a visible lock, and then
// the empty or full state, which needs a rewarded line with slots. It may be called repeatedly;
// the lock icon, the box material and isFull keep one-time effects from repeating.
void MultiplierParent::CheckLineIsFull(bool playParticle) {
    // A slot without a record counts as holding a gear.
    auto occupied = [](const Engine::Ref<GearRotateParent>& ref) {
        const GearRotateParent* slot = ref.Get();
        const RotateParent* record = slot ? slot->GetRotateParent() : nullptr;
        return !record || record->IsOccupied();
    };
    bool everySlotFilled = true;
    for (const auto& slot : gearParents)
        everySlotFilled = everySlotFilled && occupied(slot);

    // Hiding the lock icon here makes the offer a one-time step, since the next check no longer
    // finds it shown.
    if (Shown(lockedIcon.Get()) && everySlotFilled) {
        Show(rewardedIcon.Get(), true);
        StartRewardedIconShake();
        Show(lockedIcon.Get(), false);
        if (Engine::ParticleSystem* ready = rewardReadyParticle.Get())
            ready->Play();
    }
    if (gearParents.empty() || !isRewarded)
        return;
    // Clearing the flag lets the particle play again when the line is refilled.
    if (!everySlotFilled)
        isFull = false;
    ResetPipe();

    Engine::MeshRenderer* box = boxMeshRenderer.Get();
    Engine::UI::Text* label = multiplierText.Get();
    if (!everySlotFilled) {
        // The box's material serves as the record of the look last applied, so the label colour
        // and particle are touched only when the line changes from another look to empty.
        if (box && box->SharedMaterial(0) != emptyMaterial) {
            SetFirstMaterial(box, emptyMaterial);
            SetFirstMaterial(boxMeshRenderer2.Get(), emptyMaterial);
            if (label)
                label->color = defaultColor;
            Show(ObjectOf(fullParticle), false);
        }
        SetFirstMaterial(pipeSkinnedMeshRenderer.Get(), pipeEmptyMaterial);
        // Reaches only gears still standing in the line's slots.
        for (const auto& ref : gearParents) {
            const GearRotateParent* slot = ref.Get();
            if (OutsideGear* gear = slot ? slot->GetGear() : nullptr)
                gear->RemoveMultiplierParent(this);
        }
        return;
    }

    if (label && label->GetObject().ActiveSelf())
        ResetPipe();
    if (box && box->SharedMaterial(0) != fullMaterial) {
        SetFirstMaterial(box, fullMaterial);
        SetFirstMaterial(boxMeshRenderer2.Get(), fullMaterial);
        if (label)
            label->color = activeColor;
    }
    SetFirstMaterial(pipeSkinnedMeshRenderer.Get(), pipeFullMaterial);
    // Runs on every check of a full line, so a gear can be handed the same line again. A slot that
    // counts as filled may have no gear to show for it; the method then leaves before isFull is
    // set, and a later check can still complete the line and play the particle.
    for (const auto& ref : gearParents) {
        const GearRotateParent* slot = ref.Get();
        OutsideGear* gear = slot ? slot->GetGear() : nullptr;
        if (!gear)
            return;
        gear->AddMultiplierParent(this);
    }
    // isFull is set even when no particle is wanted, so a silent check uses up the effect until a
    // slot is emptied.
    if (!isFull) {
        isFull = true;
        if (playParticle) {
            if (Engine::ParticleSystem* particle = fullParticle.Get()) {
                // The empty branch deactivates this object, so it has to be activated before
                // playing.
                particle->GetObject().SetActive(true);
                particle->Play();
            }
        }
    }
}

// Brings the pipe back to its stored rest pose. Only the position decides whether there is
// anything to do; a pipe already in place returns before its shadows, animator or scale are
// touched.
void MultiplierParent::ResetPipe() {
    Engine::Object* pipe = pipe_.Get();
    if (!pipe)
        return;
    Engine::Transform& transform = pipe->GetTransform();
    if ((transform.localPosition - pipeLastPosition).SqrMagnitude() < PipeRestTolerance)
        return;
    if (Engine::SkinnedMeshRenderer* skin = pipeSkinnedMeshRenderer.Get())
        skin->castShadows = true;
    // An animator left running could keep writing the pose that the tweens are changing.
    if (Engine::Animator* animator = pipe->GetComponent<Engine::Animator>())
        animator->SetEnabled(false);
    Engine::Tweens::LocalMove(*pipe, pipeLastPosition, PipeResetTime);
    // Both tweens last 0.5 s, so the end of this one also marks the end of the move. The callback
    // uses this component, hence the link to it.
    Engine::Tweens::Scale(*pipe, pipeLastScale, PipeResetTime).SetLink(*this).OnComplete([this] {
        Show(lockedIcon.Get(), false);
        Show(ObjectOf(multiplierText), true);
        Show(ObjectOf(multiplierTextOnArea), false);
    });
}

void MultiplierParent::StartRewardedIconShake() {
    if (GetObject().ActiveInHierarchy())
        StartRoutine(ShakeRewardedIcon());
}

// Waits a random whole number of seconds, from 5 up, then plays the animation from its beginning
// and starts a new routine for the next wait. The chain ends by itself at the first wake-up that
// finds the icon hidden, so Rewarded only has to hide it.
Engine::Routine MultiplierParent::ShakeRewardedIcon() {
    const int seconds = GetRuntime().Rand().Range(ShakeMinSeconds, ShakeMaxSeconds + 1);
    co_await Engine::WaitSeconds(static_cast<float>(seconds));
    if (Shown(rewardedIcon.Get())) {
        if (Engine::Animator* animator = rewardedIconAnim.Get())
            animator->Play("Scale", 0, 0);
        StartRoutine(ShakeRewardedIcon());
    }
}

// Each Optional call gives the reason for the field named just before it, so a new field must not
// be put between the two.
void MultiplierParent::Describe(Engine::Fields<MultiplierParent>& f) {
    using M = MultiplierParent;
    // A map's own coin line stands outside the board's lines: open from the start, never
    // locked, offered or filled, it shows no value, lock or box, and its pipe only throws.
    constexpr const char* CoinLineOnly = "a map's coin line is never locked and never fills";
    f("levelIndex", &M::levelIndex)("multiplierValue", &M::multiplierValue)(
        "gearParents", &M::gearParents)("isNotLock", &M::isNotLock)("multiplierText",
                                                                    &M::multiplierText)
        .Optional(CoinLineOnly)("multiplierTextOnArea", &M::multiplierTextOnArea)
        .Optional("a locked line's area may show its value or not")("lockedIcon", &M::lockedIcon)
        .Optional(CoinLineOnly)("rewardedIcon", &M::rewardedIcon)
        .Optional(CoinLineOnly)("rewardedIconAnim", &M::rewardedIconAnim)
        .Optional(CoinLineOnly)("rewardReadyParticle", &M::rewardReadyParticle)
        .Optional(CoinLineOnly)("fullParticle", &M::fullParticle)
        .Optional(CoinLineOnly)("boxMeshRenderer", &M::boxMeshRenderer)
        .Optional(CoinLineOnly)("boxMeshRenderer2", &M::boxMeshRenderer2)
        .Optional("a line is drawn with a second box only where it needs one")("fullMaterial",
                                                                               &M::fullMaterial)
        .Optional(CoinLineOnly)("emptyMaterial", &M::emptyMaterial)
        .Optional(CoinLineOnly)("pipe_", &M::pipe_)
        .Optional(CoinLineOnly)("pipeSkinnedMeshRenderer", &M::pipeSkinnedMeshRenderer)
        .Optional(CoinLineOnly)("pipeFullMaterial", &M::pipeFullMaterial)
        .Optional(CoinLineOnly)("pipeEmptyMaterial", &M::pipeEmptyMaterial)
        .Optional(CoinLineOnly)("pipeLastPosition", &M::pipeLastPosition)(
            "pipeLastScale", &M::pipeLastScale)("defaultColor", &M::defaultColor)(
            "activeColor", &M::activeColor)("index_", &M::index_)("coinInstantiatePoint",
                                                                  &M::coinInstantiatePoint)
        .Optional("only a line with a pipe of its own throws coins");
}

ENGINE_REGISTER_COMPONENT(MultiplierParent, "MultiplierParent");

}  // namespace Rotamint
