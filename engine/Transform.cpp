#include "engine/Transform.h"

#include "engine/Object.h"

namespace Engine {

Transform* Transform::Parent() const {
    Object* p = owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localPosition + localRotation * Vector3::Scale(localScale, local);
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* parent = Parent();
    Vector3 p = parent ? parent->InverseTransformPoint(world) : world;
    Vector3 unrotated = localRotation.Inverse() * (p - localPosition);
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(unrotated.x, localScale.x), div(unrotated.y, localScale.y),
            div(unrotated.z, localScale.z)};
}

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* parent = Parent();
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
    const Transform* parent = Parent();
    localRotation = parent ? (parent->Rotation().Inverse() * world).Normalized() : world;
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self)
        SetPosition(Position() + Rotation() * delta);
    else
        SetPosition(Position() + delta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self)
        localRotation = (localRotation * q).Normalized();
    else
        SetRotation((q * Rotation()).Normalized());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self)
        localRotation = (localRotation * q).Normalized();
    else
        SetRotation((q * Rotation()).Normalized());
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    owner.SetParent(parent ? &parent->GetObject() : nullptr, keepWorld);
}

int Transform::ChildCount() const {
    return static_cast<int>(owner.ChildCount());
}
Transform& Transform::GetChild(int index) const {
    return owner.Child(static_cast<size_t>(index)).GetTransform();
}
int Transform::GetSiblingIndex() const {
    return owner.SiblingIndex();
}
void Transform::SetSiblingIndex(int index) {
    owner.SetSiblingIndex(index);
}
void Transform::SetAsLastSibling() {
    owner.SetSiblingIndex(1 << 30);
}

}  // namespace Engine
