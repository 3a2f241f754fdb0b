/*
 * Hands contacts to the components of the objects that receive them, and implements the 3D
 * colliders and the rigid body. A collider or body joins the runtime's World when it registers.
 * After that, a collider's setters store the new value and tell the world only when it differs
 * from the old one, and a shape is computed from a pose in BuildShape or BuildShapeOn. Scale goes
 * into the radii and half sizes, never into the axes. The body's methods only record velocity,
 * pending pushes and sleep state.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/World.h"

namespace Engine {

void DeliverContact(Object& receiver, Object* bodyObject, const Contact& contact,
                    ContactPhase phase) {
    // By index: a handler may add components (removal waits for the end of the frame). A
    // component known not to handle stays is not told of one: the base handler would only
    // mark it again, and count as a change of hooks that makes the world ask every collider
    // anew whether it hears stays.
    int p = static_cast<int>(phase);
    const bool stay = phase == ContactPhase::Stay;
    auto send = [&](Component& c) {
        if (!stay || c.HearsContactStay())
            Runtime::SendContact(c, contact, p);
    };
    // The size is read again on each pass, so the loop also reaches components that a handler
    // appends.
    for (size_t i = 0; i < receiver.Components().size(); ++i)
        send(*receiver.Components()[i]);
    // When the collider sits on the body's own object, both names mean one object, and a second
    // round would deliver the same contact twice.
    if (bodyObject && bodyObject != &receiver) {
        for (size_t i = 0; i < bodyObject->Components().size(); ++i)
            send(*bodyObject->Components()[i]);
    }
}

}  // namespace Engine

namespace Engine::Physics {

using Geometry::Pose;
using Geometry::Shape;
using Geometry::ShapeType;

namespace {

// A negative scale mirrors an object but must not make a size negative: (-2, 1, 1) measures like
// (2, 1, 1).
Vector3 AbsScale(const Pose& pose) {
    return {std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)};
}

// Most colliders sit on their object's origin: no need to turn a zero offset.
Vector3 Place(const Pose& pose, Vector3 offset) {
    return offset == Vector3{} ? pose.position : pose.Apply(offset);
}

Vector3 Axis(int i) {
    return i == 0 ? Vector3::Right() : (i == 1 ? Vector3::Up() : Vector3::Forward());
}

}  // namespace

// ---- Collider -------------------------------------------------------------------------------

void Collider::Describe(Fields<Collider>& f) {
    f("isTrigger", &Collider::isTrigger)("center", &Collider::center);
}

void Collider::OnRegistered() {
    // The `world` pointer is not set here; while it is null, the methods below do nothing or
    // return null.
    World::Of(GetRuntime()).Add(*this);
}

void Collider::OnUnregistered() {
    if (world)
        world->Remove(*this);
}

void Collider::OnEnabled() {
    if (world)
        world->Enabled(*this);
}

void Collider::ShapeChanged() {
    // Outside a world the new value just stays in its field until a shape is next built from it.
    if (world)
        world->ShapeChanged(*this);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger == value)
        return;
    isTrigger = value;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 value) {
    if (center == value)
        return;
    center = value;
    ShapeChanged();
}

RigidBody* Collider::AttachedBody() const {
    // Null can mean a static collider or one that is in no world.
    return world ? world->BodyOf(*this) : nullptr;
}

const Shape* Collider::WorldShape() const {
    return world ? world->ShapeOf(*this) : nullptr;
}

// ---- Shapes ---------------------------------------------------------------------------------

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    f.Inherit<Collider>()("radius", &SphereCollider::radius);
}

void SphereCollider::SetRadius(float value) {
    if (radius == value)
        return;
    radius = value;
    ShapeChanged();
}

void SphereCollider::BuildShape(const Pose& pose, Shape& out) const {
    Vector3 s = AbsScale(pose);
    out.type = ShapeType::Sphere;
    out.center = Place(pose, center);
    // A sphere cannot stretch, so it takes the largest scale: radius 0.5 under scale (1, 3, 2)
    // becomes 1.5.
    out.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
}

// A sphere on its object's origin needs neither the composed turn nor a second placement: the
// same sums as BuildShape(body.Compose(relative)), fewer of them.
void SphereCollider::BuildShapeOn(const Pose& body, const Pose& relative, Shape& out) const {
    if (!(center == Vector3{})) {
        BuildShape(body.Compose(relative), out);
        return;
    }
    // Signs are dropped only after multiplying: a body scale of 2 and a relative scale of (1,
    // -1.5, 1) give a factor of 3.
    Vector3 scale = Vector3::Scale(body.scale, relative.scale);
    out.type = ShapeType::Sphere;
    out.center = body.Apply(relative.position);
    out.radius =
        std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Inherit<Collider>()("size", &BoxCollider::size);
}

void BoxCollider::SetSize(Vector3 value) {
    if (size == value)
        return;
    size = value;
    ShapeChanged();
}

void BoxCollider::BuildShape(const Pose& pose, Shape& out) const {
    out.type = ShapeType::Box;
    out.center = Place(pose, center);
    // The axes carry the turn alone and keep unit length, because the box code reads dot products
    // with them as distances.
    for (int i = 0; i < 3; ++i)
        out.axis[i] = Geometry::Rotate(pose.rotation, Axis(i));
    Vector3 s = AbsScale(pose);
    out.half = {std::fabs(size.x) * s.x * 0.5f, std::fabs(size.y) * s.y * 0.5f,
                std::fabs(size.z) * s.z * 0.5f};
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
    f.Inherit<Collider>()("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)(
        "direction", &CapsuleCollider::direction);
}

void CapsuleCollider::SetRadius(float value) {
    if (radius == value)
        return;
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (height == value)
        return;
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Clamping comes before the comparison, so axis 7 on a capsule already along z counts as no
    // change.
    axis = std::clamp(axis, 0, 2);
    if (direction == axis)
        return;
    direction = axis;
    ShapeChanged();
}

void CapsuleCollider::BuildShape(const Pose& pose, Shape& out) const {
    // The field is clamped again because Describe also exposes it directly, past the setter.
    int d = std::clamp(direction, 0, 2);
    Vector3 s = AbsScale(pose);
    float along = (&s.x)[d];
    // The remainders pick the two other axes: for d = 1 they are 2 and 0.
    float across = std::max((&s.x)[(d + 1) % 3], (&s.x)[(d + 2) % 3]);
    out.type = ShapeType::Capsule;
    out.center = Place(pose, center);
    out.axis[0] = Geometry::Rotate(pose.rotation, Axis(d));
    out.radius = std::fabs(radius) * across;
    // Height 2 and radius 0.5 at unit scale leave a half segment of 0.5. Under scale (2, 1, 1) the
    // radius grows to 1 and nothing is left, so the capsule becomes a sphere; the floor at zero
    // keeps a short height from going negative.
    out.halfSegment = std::max(std::fabs(height) * along * 0.5f - out.radius, 0.0f);
}

void PlaneCollider::Describe(Fields<PlaneCollider>& f) {
    f.Inherit<Collider>();
}

void PlaneCollider::BuildShape(const Pose& pose, Shape& out) const {
    out.type = ShapeType::Plane;
    out.center = Place(pose, center);
    // Plane tests use dot products with this axis as distances, so it must have unit length.
    out.axis[0] = (pose.rotation * Vector3::Up()).Normalized();
}

// ---- RigidBody ------------------------------------------------------------------------------

void RigidBody::Describe(Fields<RigidBody>& f) {
    f("mass", &RigidBody::mass)("drag", &RigidBody::drag)("useGravity", &RigidBody::useGravity)(
        "isKinematic", &RigidBody::isKinematic)("friction", &RigidBody::friction)(
        "sleepThreshold", &RigidBody::sleepThreshold);
}

void RigidBody::OnRegistered() {
    World::Of(GetRuntime()).Add(*this);
}

void RigidBody::OnUnregistered() {
    if (world)
        world->Remove(*this);
}

void RigidBody::SetVelocity(Vector3 value) {
    velocity = value;
    WakeUp();
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    // A zero or negative mass counts as 1, which keeps the divisions below finite.
    float m = mass > 0 ? mass : 1.0f;
    // Calls add up. With mass 2, a Force of 10 adds 5 to the acceleration and an Impulse of 10
    // adds 5 to the velocity change; the other two modes ignore mass.
    switch (mode) {
        case ForceMode::Force:
            acceleration += force / m;
            break;
        case ForceMode::Acceleration:
            acceleration += force;
            break;
        case ForceMode::Impulse:
            velocityChange += force / m;
            break;
        case ForceMode::VelocityChange:
            velocityChange += force;
            break;
    }
    WakeUp();
}

void RigidBody::Sleep() {
    sleeping = true;
    // Pushes still pending are dropped too, so a force added just before Sleep is lost, while one
    // added after it wakes the body.
    velocity = acceleration = velocityChange = Vector3{};
    calmSteps = 0;
}

void RigidBody::WakeUp() {
    sleeping = false;
    calmSteps = 0;
}

ENGINE_REGISTER_COMPONENT(SphereCollider, "SphereCollider");
ENGINE_REGISTER_COMPONENT(BoxCollider, "BoxCollider");
ENGINE_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider");
ENGINE_REGISTER_COMPONENT(PlaneCollider, "PlaneCollider");
ENGINE_REGISTER_COMPONENT(RigidBody, "RigidBody");

}  // namespace Engine::Physics
