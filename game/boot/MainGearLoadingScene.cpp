/*
 * Turns a motor at a steady rate and sets off the loading screen gears it touches, each of which
 * then runs its own turn.
 */
#include "game/boot/MainGearLoadingScene.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/physics/Contact.h"
#include "game/boot/OutsideGearLoadingScene.h"

namespace Rotamint {

void MainGearLoadingScene::OnPhysicsStep() {
    // Scaling by the step length keeps the speed in degrees per second: 90 with a 0.02 second step
    // turns 1.8 degrees.
    GetTransform().Rotate(Engine::Vector3::Up(), currentSpeed * GetTime().FixedDeltaTime(),
                          Engine::Transform::Space::Self);
}

void MainGearLoadingScene::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag("OutsideGear"))
        return;
    // StartRotate does not test the flag itself, so without this check a gear still turning would
    // get a second turn on top.
    if (auto* gear = contact.other->GetComponent<OutsideGearLoadingScene>();
        gear && !gear->isRotating)
        gear->StartRotate();
}

void MainGearLoadingScene::Describe(Engine::Fields<MainGearLoadingScene>& f) {
    f("rotateSpeed", &MainGearLoadingScene::rotateSpeed)("currentSpeed",
                                                         &MainGearLoadingScene::currentSpeed);
}

ENGINE_REGISTER_COMPONENT(MainGearLoadingScene, "MainGearLoadingScene");

}  // namespace Rotamint
