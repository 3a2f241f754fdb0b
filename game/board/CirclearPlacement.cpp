/*
 * Spreads a list of objects evenly round a circle, each placed from its index in the list, so the
 * order of the entries is the order round the circle.
 */
#include "game/board/CirclearPlacement.h"

#include <cmath>

#include "engine/Operations.h"
#include "engine/Registry.h"

namespace Rotamint {

void CirclearPlacement::PlaceObjects() {
    const size_t count = objectsToPlace.size();
    // With 4 entries, rotation 0, radius 1 and the center at the origin, entry 1 gets the angle π
    // / 2 and lands at (0, 1). An empty list never enters the loop, so the division by count
    // cannot meet a zero.
    for (size_t i = 0; i < count; ++i) {
        Engine::Object* object = objectsToPlace[i].Get();
        if (!object)
            continue;
        float angle =
            static_cast<float>(i) * Engine::Mathf::Pi * 2.0f / static_cast<float>(count) + rotation;
        object->GetTransform().SetPosition(
            {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), center.z});
    }
}

void CirclearPlacement::Describe(Engine::Fields<CirclearPlacement>& f) {
    f("radius", &CirclearPlacement::radius)("center", &CirclearPlacement::center)(
        "rotation", &CirclearPlacement::rotation)(
        "objectsToPlace", &CirclearPlacement::objectsToPlace)("enableGizmos",
                                                              &CirclearPlacement::enableGizmos);
}

ENGINE_REGISTER_COMPONENT(CirclearPlacement, "CirclearPlacement");
ENGINE_REGISTER_OPERATION(CirclearPlacement, "PlaceObjects", &CirclearPlacement::PlaceObjects);

}  // namespace Rotamint
