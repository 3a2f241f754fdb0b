#include "engine/Transform.h"

#include <bit>
#include <cstdint>

#include "engine/Object.h"

namespace Engine {

Transform* Transform::Parent() const {
    Object* p = owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

namespace {

// The transforms from the root down to `self`, for a point mapped root first. Hierarchies
// deeper than this go the recursive way.
constexpr int MaxWalk = 32;

struct Chain {
    const Transform* at[MaxWalk];
    int count = 0;
    bool whole = true;

    explicit Chain(const Transform& self) {
        for (const Transform* t = &self; t; t = t->Parent()) {
            if (count == MaxWalk) {
                whole = false;
                return;
            }
            at[count++] = t;
        }
    }
};

constexpr uint32_t OneBits = 0x3f800000u;  // 1.0f

uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

// Neither a negative zero nor endless (nor NaN): a turn by no angle gives it back as it is (the
// turn adds zeros to it, and adding a zero changes only a negative zero). Told from the bits.
bool KeptByNoTurn(float v) {
    const uint32_t b = Bits(v);
    return b != 0x80000000u && (b & 0x7f800000u) != 0x7f800000u;
}

// Zero when the level neither turns (signed zeros and w = 1) nor scales.
uint32_t TurnOrScale(const Transform& t) {
    const Quaternion& q = t.localRotation;
    const Vector3& s = t.localScale;
    return ((Bits(q.x) | Bits(q.y) | Bits(q.z)) & 0x7fffffffu) | (Bits(q.w) ^ OneBits) |
           (Bits(s.x) ^ OneBits) | (Bits(s.y) ^ OneBits) | (Bits(s.z) ^ OneBits);
}

Vector3 Unmap(const Transform& t, Vector3 p) {
    const Vector3 offset = p - t.localPosition;
    // Most levels of a hierarchy neither turn nor scale: then the offset is the whole answer,
    // bit for bit the turn by the identity and the divisions by one below.
    if (TurnOrScale(t) == 0 && KeptByNoTurn(offset.x) && KeptByNoTurn(offset.y) &&
        KeptByNoTurn(offset.z)) {
        return offset;
    }
    Vector3 unrotated = t.localRotation.Inverse() * offset;
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(unrotated.x, t.localScale.x), div(unrotated.y, t.localScale.y),
            div(unrotated.z, t.localScale.z)};
}

}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Up the hierarchy, each level's own map applied in turn: no recursion needed.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->Parent())
        p = t->localPosition + t->localRotation * Vector3::Scale(t->localScale, p);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Chain chain(*this);
    if (!chain.whole) {
        const Transform* parent = Parent();
        return Unmap(*this, parent ? parent->InverseTransformPoint(world) : world);
    }
    Vector3 p = world;
    for (int i = chain.count - 1; i >= 0; --i)
        p = Unmap(*chain.at[i], p);
    return p;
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
