/*
 * Stores an object's position, rotation and scale relative to its parent and works out world
 * values from them at each call. Nothing in world space is cached, so a change to an ancestor
 * shows at the next read. World reads climb the parents through the owner, while world setters
 * convert the value into the parent's space and write just the local fields.
 */
#pragma once
#include "engine/Math.h"

namespace Engine {

class Object;

// Position, rotation and scale of an object relative to its parent, with world-space views.
// The hierarchy itself lives on Object; a transform reaches its parent through its owner.
class Transform final {
public:
    // Holds the owner by reference, so the owner must outlive this transform.
    explicit Transform(Object& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return owner; }
    Transform* Parent() const;

    Vector3 localPosition{};
    Quaternion localRotation{};
    Vector3 localScale = Vector3::One();

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    // Multiplies the scales part by part and leaves the rotations out: a parent's (2, 1, 1) and a
    // local (3, 1, 1) give (6, 1, 1).
    Vector3 LossyScale() const;
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The order of the two calls doesn't matter, since each setter reads the parent and not the
    // other's field.
    void SetPositionAndRotation(Vector3 world, Quaternion rotation) {
        SetPosition(world);
        SetRotation(rotation);
    }

    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

    enum class Space { Self, World };
    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    // Hierarchy shortcuts (forwarded to the owner).
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const;
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    Object& owner;
};

}  // namespace Engine
