#pragma once
#include "engine/physics/Collider.h"

namespace Engine::Physics {

// A sphere; its radius grows with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);

    void BuildShape(const Geometry::Pose& pose, Geometry::Shape& out) const override;
    void BuildShapeOn(const Geometry::Pose& body, const Geometry::Pose& relative,
                      Geometry::Shape& out) const override;
    static void Describe(Fields<SphereCollider>& f);

private:
    float radius = 0.5f;
};

}  // namespace Engine::Physics
