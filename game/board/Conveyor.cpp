/*
 * Moves a belt's two coin holders and scrolls its texture to match. Coins hang under the holders,
 * so moving a holder carries all its coins without touching them one by one. OnUpdate drives both
 * stages each frame, and the second also depends on whether the piggy trucks are moving.
 */
#include "game/board/Conveyor.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "game/board/PiggyParent.h"

namespace Rotamint {
namespace {

constexpr float Catchup = 10;  // the fraction of a step the holders move, per second

}  // namespace

void Conveyor::OnStart() {
    startSpeed = moveSpeed;
}

void Conveyor::Scroll(float deltaTime) {
    offset += deltaTime * virtualMoveSpeed;
    if (Engine::MeshRenderer* renderer = meshRenderer.Get()) {
        if (Engine::Material* material = renderer->GetMaterial())
            material->SetTextureOffset("_BaseMap", {1, offset});
    }
}

// The clamped fraction bounds the step: a frame of 0.02 s moves the holder 0.2 × moveSpeed, and
// frames of 0.1 s or longer move it one full moveSpeed, so a long stall cannot fling the coins
// ahead.
void Conveyor::Advance(Engine::Object& holder, float deltaTime) const {
    Engine::Transform& t = holder.GetTransform();
    const Engine::Vector3 p = t.Position();
    const float fraction = std::min(1.0f, std::max(0.0f, deltaTime * Catchup));
    t.SetPosition(p + t.Right() * (moveSpeed * fraction));
}

void Conveyor::OnUpdate() {
    const float dt = GetTime().DeltaTime();
    // Scrolling goes with a holder's step, so a belt without holders keeps its texture still.
    if (Engine::Object* first = movingObject.Get()) {
        Scroll(dt);
        Advance(*first, dt);
    }
    if (Engine::Object* second = movingObject2.Get()) {
        const PiggyParent* piggies = piggyParent.Get();
        // A belt with no piggyParent never waits.
        if (!piggies || !piggies->isMoving) {
            Advance(*second, dt);
            Scroll(dt);
        }
    }
}

void Conveyor::Describe(Engine::Fields<Conveyor>& f) {
    f("moveSpeed", &Conveyor::moveSpeed)("virtualMoveSpeed", &Conveyor::virtualMoveSpeed)(
        "offset", &Conveyor::offset)("meshRenderer", &Conveyor::meshRenderer)(
        "movingObject", &Conveyor::movingObject)("movingObject2", &Conveyor::movingObject2)
        .Optional("only a belt with a lower second belt carries coins on a second holder")(
            "piggyParent", &Conveyor::piggyParent)
        .Optional("only a second belt that waits while the trucks swap names them")(
            "isMoving", &Conveyor::isMoving);
}

ENGINE_REGISTER_COMPONENT(Conveyor, "Conveyor");

}  // namespace Rotamint
