#include "engine/Transform.h"

#include <bit>
#include <cstdint>

#include "engine/Object.h"
#include "engine/TurnBits.h"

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

using TurnBits::KeptByNoTurn;
using TurnBits::NoTurn;
using TurnBits::OneBits;

uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

bool KeptByNoTurn(Vector3 v) {
    return KeptByNoTurn(_mm_castps_si128(_mm_setr_ps(v.x, v.y, v.z, 1.0f)));
}

// A level that neither turns nor scales.
bool Plain(const Transform& t) {
    const Vector3& s = t.localScale;
    return NoTurn(t.localRotation) &&
           ((Bits(s.x) ^ OneBits) | (Bits(s.y) ^ OneBits) | (Bits(s.z) ^ OneBits)) == 0;
}

// a * b, bit for bit, without the arithmetic when one side does not turn: each part of the
// other is then added zeros to and multiplied by one, which keeps it unless it is a negative
// zero or not finite.
Quaternion Compose(const Quaternion& a, const Quaternion& b) {
    if (NoTurn(b) && KeptByNoTurn(a))
        return a;
    if (NoTurn(a) && KeptByNoTurn(b))
        return b;
    return a * b;
}

// The full map of a level that turns or scales, kept out of line so that the plain levels' path
// below stays short.
[[gnu::noinline]] Vector3 UnmapTurned(const Transform& t, Vector3 offset) {
    Vector3 unrotated = t.localRotation.Inverse() * offset;
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(unrotated.x, t.localScale.x), div(unrotated.y, t.localScale.y),
            div(unrotated.z, t.localScale.z)};
}

inline Vector3 Unmap(const Transform& t, Vector3 p) {
    const Vector3 offset = p - t.localPosition;
    // Most levels of a hierarchy neither turn nor scale: then the offset is the whole answer,
    // bit for bit the turn by the identity and the divisions by one.
    if (Plain(t) && KeptByNoTurn(offset))
        return offset;
    return UnmapTurned(t, offset);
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
    // Many objects sit right under a root: no chain to walk.
    const Transform* parent = Parent();
    if (!parent)
        return Unmap(*this, world);
    const Chain chain(*this);
    if (!chain.whole)
        return Unmap(*this, parent->InverseTransformPoint(world));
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
    // Root first, each level's turn composed after its parent's, as the recursive definition
    // does; most levels do not turn, and composing with them is skipped.
    const Chain chain(*this);
    if (!chain.whole) {
        const Transform* parent = Parent();
        return parent ? Compose(parent->Rotation(), localRotation) : localRotation;
    }
    Quaternion r = chain.at[chain.count - 1]->localRotation;
    int kept = -1;  // whether r is KeptByNoTurn, once asked, while r stays the same
    for (int i = chain.count - 2; i >= 0; --i) {
        const Quaternion& q = chain.at[i]->localRotation;
        if (NoTurn(q)) {
            if (kept < 0)
                kept = KeptByNoTurn(r);
            if (kept)
                continue;
        } else if (NoTurn(r) && KeptByNoTurn(q)) {
            r = q;
            kept = 1;
            continue;
        }
        r = r * q;
        kept = -1;
    }
    return r;
}

void Transform::SetRotation(Quaternion world) {
    const Transform* parent = Parent();
    localRotation = parent ? Compose(parent->Rotation().Inverse(), world).Normalized() : world;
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
