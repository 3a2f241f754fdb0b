/*
 * Runs one linear flight at a time from wherever the plane stands to the target, then puts it back
 * at the start marker. The flight knows no boxes; trigger contacts along the way find them.
 */
#include "game/board/Plane.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "game/board/PlaneBox.h"

namespace Rotamint {

void Plane::Move() {
    if (isMoving)
        return;
    const Engine::Object* target = targetPosition.Get();
    if (!target)
        return;
    // `PlaneBox::CheckCount` reads this flag too and sends no plane while it is set.
    isMoving = true;
    Engine::Tweens::Move(GetObject(), target->GetTransform().Position(), FlightTime)
        .SetEase(Engine::Ease::Linear)
        .SetLink(*this)
        .OnComplete([this] {
            isMoving = false;
            if (const Engine::Object* start = startPosition.Get())
                GetTransform().SetPosition(start->GetTransform().Position());
        });
}

void Plane::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.isTrigger || !contact.other || !contact.other->CompareTag("PlaneBox"))
        return;
    // Searched up the parents, as the tagged trigger may sit below the box component.
    if (PlaneBox* box = contact.other->GetComponentInParent<PlaneBox>())
        box->ResetBox();
}

void Plane::Describe(Engine::Fields<Plane>& f) {
    f("startPosition", &Plane::startPosition)("targetPosition", &Plane::targetPosition)(
        "isMoving", &Plane::isMoving);
}

ENGINE_REGISTER_COMPONENT(Plane, "Plane");

}  // namespace Rotamint
