#pragma once
#include "engine/physics/Collider.h"

namespace Engine::Physics {

// A capsule along one local axis (0 = x, 1 = y, 2 = z). `height` is the whole length, caps
// included; the radius takes the larger scale of the two other axes.
class CapsuleCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);
    float Height() const { return height; }
    void SetHeight(float value);
    int Direction() const { return direction; }
    void SetDirection(int axis);

    void BuildShape(const Geometry::Pose& pose, Geometry::Shape& out) const override;
    static void Describe(Fields<CapsuleCollider>& f);

private:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
};

}  // namespace Engine::Physics
