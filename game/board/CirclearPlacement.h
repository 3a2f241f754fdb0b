#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Rotamint {

// A scene-building helper: lays its objects out evenly on a circle in the xy plane around
// `center`, the first at `rotation` radians. Run by name ("PlaceObjects") while authoring;
// nothing in play calls it. Main thread only.
class CirclearPlacement final : public Engine::Component {
public:
    float radius = 1;
    Engine::Vector3 center;
    float rotation = 0;  // radians
    std::vector<Engine::Ref<Engine::Object>> objectsToPlace;
    bool enableGizmos = false;  // an authoring guide only; a headless run draws nothing

    // Object i of n goes to the angle i × 2π / n + rotation; empty entries keep their place
    // in the count and are passed over.
    void PlaceObjects();

    static void Describe(Engine::Fields<CirclearPlacement>& f);
};

}  // namespace Rotamint
