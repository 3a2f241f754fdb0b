#pragma once
#include "engine/Math.h"

namespace Engine {

class Object;
namespace Physics {
class Collider;
class RigidBody;
}  // namespace Physics
namespace Physics2D {
class Collider2D;
class RigidBody2D;
}  // namespace Physics2D

// What a component hears in OnContactBegin / Stay / Exit: one side of a touching pair, seen from
// the receiving side. Built by the 3D and 2D worlds and by the test hook; the pointers are valid
// for the duration of the callback only (removal is deferred to the end of the frame).
struct Contact {
    // This side's collider and the other side's, from whichever world raised the contact (the
    // pair of the other dimension stays null). Injected contacts may leave them null too.
    Physics::Collider* collider = nullptr;
    Physics::Collider* otherCollider = nullptr;
    Physics2D::Collider2D* collider2D = nullptr;
    Physics2D::Collider2D* otherCollider2D = nullptr;
    // The object carrying the other collider (its tag is what trigger handlers test), and the
    // object of the other side's body: the body's own object for a collider on a child of a body,
    // otherwise the same as `other`.
    Object* other = nullptr;
    Object* otherBody = nullptr;
    // Either collider of the pair is a trigger: the pair overlaps but nothing is pushed apart.
    bool isTrigger = false;
    // For solid pairs: a point of the touching region and the direction that pushes this side
    // out of the other (unit length). Zero for triggers.
    Vector3 point;
    Vector3 normal;
};

// The phases Runtime::SendContact takes.
enum class ContactPhase { Begin = 0, Stay = 1, Exit = 2 };

// Hands a contact to every component of `receiver` and, when the receiving collider belongs to
// a body on another object, to every component of `bodyObject` as well. Components that are
// disabled, inactive or being destroyed are skipped by the engine, and a stay goes only to the
// components that handle stays.
void DeliverContact(Object& receiver, Object* bodyObject, const Contact& contact,
                    ContactPhase phase);

}  // namespace Engine
