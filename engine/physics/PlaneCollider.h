#pragma once
#include "engine/physics/Collider.h"

namespace Engine::Physics {

// An endless plane through the object's origin (plus `center`) facing the object's up axis.
// It is solid behind its face: anything on the back side overlaps it, and rays hit it only
// from the front. Meant for static ground.
class PlaneCollider final : public Collider {
public:
    void BuildShape(const Geometry::Pose& pose, Geometry::Shape& out) const override;
    static void Describe(Fields<PlaneCollider>& f);
};

}  // namespace Engine::Physics
