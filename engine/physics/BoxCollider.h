#pragma once
#include "engine/physics/Collider.h"

namespace Engine::Physics {

// A box turned with its object; its size is scaled by the object's scale axis by axis.
class BoxCollider final : public Collider {
public:
    Vector3 Size() const { return size; }
    void SetSize(Vector3 value);

    void BuildShape(const Geometry::Pose& pose, Geometry::Shape& out) const override;
    static void Describe(Fields<BoxCollider>& f);

private:
    Vector3 size = Vector3::One();
};

}  // namespace Engine::Physics
