/*
 * One cut runs at a time: the contact halts the belt and plays the animation, Break passes the
 * blow to the goods, and ConveyorStartMove ends the cycle. isMoving spans the whole cycle, so
 * contacts are ignored until ConveyorStartMove has run.
 */
#include "game/minigames/LiveEventCutter.h"

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/minigames/LiveEventGoods.h"

namespace Rotamint::LiveEvent {

void Cutter::OnContactBegin(const Engine::Contact& contact) {
    Engine::Object* goods = contact.other;
    if (isMoving || !goods || goods->Tag() != GoodsTag())
        return;
    // The touched collider goes off so that the same goods cannot start another cut once isMoving
    // is cleared.
    if (contact.otherCollider)
        contact.otherCollider->SetEnabled(false);
    if (Conveyor* belt = Conveyor::Instance())
        belt->AxeMoving();
    if (Engine::Animator* a = animator.Get()) {
        // ConveyorStartMove leaves the animator disabled between cuts, so it has to be enabled
        // before it can play again.
        a->SetEnabled(true);
        a->Play(a->CurrentState(), 0, 0);
    }
    hitGO = goods;
    isMoving = true;
}

void Cutter::Break() {
    Engine::Object* goods = hitGO.Get();
    // The cut object may be a piece below the goods' root.
    Goods* target = goods ? goods->GetComponent<Goods>() : nullptr;
    if (!target && goods)
        target = goods->GetComponentInParent<Goods>();
    // The goods may be gone by now or already broken, and then the event changes nothing.
    if (target && !target->isBroken)
        target->Break();
}

void Cutter::ConveyorStartMove() {
    if (Engine::Animator* a = animator.Get())
        a->SetEnabled(false);
    // This reports only the cutter as ready; the belt still waits for its slot and its box.
    if (Conveyor* belt = Conveyor::Instance())
        belt->AxeReady();
    isMoving = false;
}

void Cutter::Describe(Engine::Fields<Cutter>& f) {
    f("hitGO", &Cutter::hitGO)
        .Optional("the goods under the blade, set at each cut")("animator", &Cutter::animator)(
            "isMoving", &Cutter::isMoving);
}
void Axe::Describe(Engine::Fields<Axe>& f) {
    f.Inherit<Cutter>();
}
void Giotine::Describe(Engine::Fields<Giotine>& f) {
    f.Inherit<Cutter>();
}

ENGINE_REGISTER_COMPONENT(Axe, "Axe");
ENGINE_REGISTER_COMPONENT(Giotine, "Giotine");
// Cutter is abstract, so each concrete cutter registers the operations for itself.
ENGINE_REGISTER_OPERATION(Axe, "Break", &Axe::Break);
ENGINE_REGISTER_OPERATION(Axe, "ConveyorStartMove", &Axe::ConveyorStartMove);
ENGINE_REGISTER_OPERATION(Giotine, "Break", &Giotine::Break);
ENGINE_REGISTER_OPERATION(Giotine, "ConveyorStartMove", &Giotine::ConveyorStartMove);

}  // namespace Rotamint::LiveEvent
