/*
 * Turns physics contacts with gears into the click and pipe animations of a multiplier line. The
 * begin and stay handlers share a record of the touching gear and whether it was turning, which
 * lets a stay tell a new turn from one already answered. Hit then ignores gears at rest and lines
 * outside the current map, and decides on the click and the pipe separately.
 */
#include "game/board/IncomeClicker.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Contact.h"
#include "game/board/MultiplierParent.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {
namespace {

constexpr float RestartTime = 0.4f;

void Restart(Engine::Animator& animator) {
    if (!animator.IsEnabled())
        animator.SetEnabled(true);
    animator.Play(animator.CurrentState(), 0, RestartTime);
}

OutsideGear* GearOf(const Engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag("OutsideGear"))
        return nullptr;
    return contact.other->GetComponent<OutsideGear>();
}

}  // namespace

void IncomeClicker::OnStart() {
    // Read once at the start; a later change of the line's map number isn't noticed.
    const MultiplierParent* line = multiplierParentSc.Get();
    isParentSecondLv = line && line->levelIndex == 2;
}

void IncomeClicker::OnContactBegin(const Engine::Contact& contact) {
    OutsideGear* gear = GearOf(contact);
    if (!gear)
        return;
    touching = gear;
    // Recorded so that the first stay after this contact doesn't take the same turn for a new one.
    touchingTurned = gear->isRotating;
    Hit(*gear);
}

void IncomeClicker::OnContactStay(const Engine::Contact& contact) {
    // A gear resting here reports a stay every step: the one already known is not searched for
    // among its object's components again (it was the first gear there, and still is).
    OutsideGear* gear = touching.Get();
    if (!gear || contact.other != &gear->GetObject() || !contact.other->CompareTag("OutsideGear"))
        gear = GearOf(contact);
    if (!gear)
        return;
    // Each new turn of the gear resting here knocks the clicker again.
    const bool startedTurning = gear->isRotating && !(touching.Get() == gear && touchingTurned);
    // Stored after the comparison above; stored first, a gear's turn would never look new. A gear
    // seen still, still, turning, turning is hit once, at the third step.
    touching = gear;
    touchingTurned = gear->isRotating;
    if (startedTurning)
        Hit(*gear);
}

void IncomeClicker::Hit(const OutsideGear& gear) {
    const MultiplierParent* line = multiplierParentSc.Get();
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!gear.isRotating || !line || !score || line->levelIndex != score->currentLevel)
        return;
    if (Engine::Animator* click = anim.Get())
        Restart(*click);
    Engine::Animator* pipe = pipeAnim.Get();
    const Engine::Object* lockIcon = line->lockedIcon.Get();
    // The click has been dealt with by now, so these conditions hold back the pipe alone. A line
    // without a lock icon counts as unlocked.
    if (gear.willNotSpawn || isParentSecondLv || (lockIcon && lockIcon->ActiveSelf()) || !pipe ||
        !pipe->GetObject().ActiveInHierarchy())
        return;
    Restart(*pipe);
}

void IncomeClicker::Describe(Engine::Fields<IncomeClicker>& f) {
    f("anim", &IncomeClicker::anim)("pipeAnim", &IncomeClicker::pipeAnim)
        .Optional("only a line with a coin pipe of its own plays one")(
            "multiplierParentSc", &IncomeClicker::multiplierParentSc);
}

ENGINE_REGISTER_COMPONENT(IncomeClicker, "IncomeClicker");

}  // namespace Rotamint
