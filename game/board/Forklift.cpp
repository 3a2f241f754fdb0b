/*
 * Swaps two boxes by driving out and back. Move starts the drive; on arrival the forklift has the
 * other box appear, takes the full one as its child and returns to its start, where the carried
 * box is emptied and switched off. Separately, touching the trigger of a PlaneBox resets that box.
 */
#include "game/board/Forklift.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "game/board/ForkliftBox.h"
#include "game/board/PlaneBox.h"

namespace Rotamint {

void Forklift::OnStart() {
    StartRoutine(HideSecondBox());
}

Engine::Routine Forklift::HideSecondBox() {
    // The wait keeps the second box active for the rest of this frame, which gives its OnStart
    // room to record the scale that StartAppear grows to.
    co_await Engine::WaitEndOfFrame();
    if (ForkliftBox* second = box2.Get())
        second->GetObject().SetActive(false);
}

void Forklift::Move(ForkliftBox* box) {
    if (isMoving || !box)
        return;
    const Engine::Object* target = targetPosition.Get();
    if (!target)
        return;
    isMoving = true;
    // The box may be gone by the time a drive ends, so both callbacks look it up through this
    // reference.
    Engine::Ref<ForkliftBox> full = box;
    Engine::Tweens::Move(GetObject(), target->GetTransform().Position(), DriveTime)
        .SetEase(Engine::Ease::Linear)
        .SetLink(*this)
        .OnComplete([this, full] {
            ForkliftBox* taken = full.Get();
            isMoving = false;
            if (!taken)
                return;
            taken->isCollecting = false;
            ForkliftBox* other = taken == box1.Get() ? box2.Get() : box1.Get();
            // If box1 and box2 name the same box, other equals taken and nothing appears.
            if (other && other != taken)
                other->StartAppear();
            // As a child the box rides back with the forklift; StartAppear detaches it again
            // later.
            taken->GetObject().SetParent(&GetObject());
            const Engine::Object* start = startPosition.Get();
            if (!start)
                return;
            Engine::Tweens::Move(GetObject(), start->GetTransform().Position(), DriveTime)
                .SetEase(Engine::Ease::Linear)
                .SetLink(*this)
                .OnComplete([full] {
                    if (ForkliftBox* back = full.Get()) {
                        back->isCollecting = false;
                        // Emptied before it is switched off, and it stays inactive until
                        // StartAppear turns it on.
                        back->Clear();
                        back->GetObject().SetActive(false);
                    }
                });
        });
}

void Forklift::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.isTrigger || !contact.other || !contact.other->CompareTag("PlaneBox"))
        return;
    // The tagged collider may sit on a child of the box, so the search goes upwards.
    if (PlaneBox* box = contact.other->GetComponentInParent<PlaneBox>())
        box->ResetBox();
}

void Forklift::Describe(Engine::Fields<Forklift>& f) {
    f("startPosition", &Forklift::startPosition)("targetPosition", &Forklift::targetPosition)(
        "box1", &Forklift::box1)("box2", &Forklift::box2)("isMoving", &Forklift::isMoving);
}

ENGINE_REGISTER_COMPONENT(Forklift, "Forklift");

}  // namespace Rotamint
