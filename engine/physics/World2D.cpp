/*
 * Keeps a Box2D world in step with the scene's 2D body and collider components, and brings the
 * results back to their objects. Components enlist through World2D::Add when they register; each
 * PhysicsStep then runs Sync, the Box2D step, WriteBack and Deliver, in that order. Sync pushes
 * poses, shapes and pending forces into Box2D, WriteBack copies simulated poses into transforms,
 * and Deliver hands out the contacts that the listener queued meanwhile. Scene lengths are divided
 * by units on the way in and multiplied by it on the way out. The records in Impl tie each
 * component to its Box2D objects and must outlive the fixtures that point at them.
 */
#include "engine/physics/World2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/RigidBody2D.h"

namespace Engine::Physics2D {

namespace Geometry = Physics::Geometry;
using Geometry::Pose;

namespace {

// Solver passes per step: more passes hold stacks and joints firmer but cost time.
constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;
constexpr float MinimumSize = 1e-3f;  // meters: Box2D cannot weigh a shape without area

// An object's pose as the 2D world sees it: x and y, the turn about z, the x and y scale.
struct Pose2 {
    Vector2 position;
    float angle = 0;  // radians
    Vector2 scale{1, 1};
    float z = 0;
    Quaternion rotation;
};

// Turns the x axis by q and measures where it lands in the xy plane: a quarter turn about z sends
// (1, 0, 0) to (0, 1, 0), and atan2(1, 0) gives pi/2. The result stays within -pi to pi, while a
// Box2D body's angle keeps growing over full turns.
float TurnAboutZ(Quaternion q) {
    Vector3 right = q * Vector3::Right();
    return std::atan2(right.y, right.x);
}

// The scale loses its sign, so an object scaled by -2 gets shapes twice as large and not mirrored.
// parent is passed on to WorldPose; callers with no use for it give null.
Pose2 ReadPose(const Object& o, Pose* parent) {
    Pose p = Geometry::WorldPose(o, parent);
    return {{p.position.x, p.position.y},
            TurnAboutZ(p.rotation),
            {std::fabs(p.scale.x), std::fabs(p.scale.y)},
            p.position.z,
            p.rotation};
}

Vector2 Rotated(Vector2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Static leaves the switch for the shared return, so a value outside the enum also ends up as a
// static body.
b2BodyType ToBox2D(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            break;
    }
    return b2_staticBody;
}

}  // namespace

// Is itself the contact listener, so Box2D calls BeginContact and EndContact both inside a step
// and while Sync or Remove destroys fixtures. Those calls only queue; no component code runs until
// Deliver.
struct World2D::Impl final : b2ContactListener {
    struct BodyRecord {
        RigidBody2D* rb = nullptr;
        b2Body* body = nullptr;
        // Whether the object was active and the component not being destroyed at the last sync;
        // WriteBack leaves other bodies alone.
        bool live = false;
        Pose2 read;
        Pose parentPose;
        // Body angle just before the step. WriteBack applies only the difference, so angles past
        // pi need no unwrapping.
        float angleBefore = 0;
        // The component's mass at the last ApplyMass; a different value there marks the mass dirty
        // again.
        float appliedMass = -1;
        bool massDirty = true;
        // The written fields hold the local pose and parent that WriteBack last stored. SyncBody
        // compares them with the transform to tell a move made by code from its own output.
        bool hasWritten = false;
        Vector3 writtenLocal;
        Quaternion writtenRotation;
        Object* writtenParent = nullptr;
        Pose writtenParentPose;
    };
    // What the fixtures of a collider were built from; rebuilt when any of it changes.
    struct Shape {
        int kind = -1;  // 0 circle, 1 box, 2 edge
        float radius = 0;
        Vector2 size;
        std::vector<Vector2> points;
        Vector2 offset;
        Vector2 scale;
        Vector2 relativePosition;
        float relativeAngle = 0;
        // The body that holds the fixtures. It must be reset before that body is destroyed, or
        // DropFixtures would reach into freed memory.
        b2Body* body = nullptr;
        // Friction, bounciness and the trigger flag are left out on purpose of the comparison:
        // they change on live fixtures, without a rebuild.
        bool operator==(const Shape&) const = default;
    };
    struct ColliderRecord {
        Collider2D* collider = nullptr;
        uint64_t serial = 0;        // registration order: the earlier side of a pair hears it first
        RigidBody2D* rb = nullptr;  // the body it belongs to, or null
        b2Body* own = nullptr;      // its own static body when it has no RigidBody2D
        std::vector<b2Fixture*> fixtures;
        Shape shape;
    };
    // A contact waiting for Deliver. The colliders are held as Ref because either may be destroyed
    // between the callback and the delivery.
    struct Queued {
        Ref<Collider2D> a, b;
        ContactPhase phase;
        bool trigger;
        Vector2 point, normal;  // normal from a towards b
    };

    // Declared first, so it is destroyed last, after the records. This gravity is a starting value
    // that each Sync replaces.
    b2World world{b2Vec2(0, -9.81f)};
    // Records are held by pointer so that their addresses stay put when the vector grows: fixtures
    // and the touching map refer to them by address.
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<Queued> queued;
    // Touching fixture pairs per collider pair: an edge chain touching at a joint is still one
    // contact of its collider.
    std::map<std::pair<const ColliderRecord*, const ColliderRecord*>, int> touching;
    float units = 1;
    uint64_t nextSerial = 1;

    Impl() { world.SetContactListener(this); }
    ~Impl() override { world.SetContactListener(nullptr); }

    // Orders the pair by address, so that (a, b) and (b, a) find the same entry whichever way
    // round Box2D or a caller names them.
    static std::pair<const ColliderRecord*, const ColliderRecord*> Key(const ColliderRecord* a,
                                                                       const ColliderRecord* b) {
        return a < b ? std::pair(a, b) : std::pair(b, a);
    }

    void BeginContact(b2Contact* contact) override { Queue(contact, ContactPhase::Begin); }
    void EndContact(b2Contact* contact) override { Queue(contact, ContactPhase::Exit); }

    // Reduces fixture contacts to collider contacts. If a ball touches two edges of one chain, the
    // first begin raises the count to 1 and is queued, and the second raises it to 2 silently; the
    // first end lowers it to 1 silently, and the last reaches 0 and queues the exit.
    void Queue(b2Contact* contact, ContactPhase phase) {
        auto* a = reinterpret_cast<ColliderRecord*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<ColliderRecord*>(contact->GetFixtureB()->GetUserData().pointer);
        if (!a || !b || a == b)
            return;
        // The manifold normal below points from fixture A to fixture B, so a swap of the records
        // has to flip it too.
        bool swapped = a->serial > b->serial;
        if (swapped)
            std::swap(a, b);
        if (phase == ContactPhase::Begin) {
            // The post-increment yields the old count, and a missing entry starts at 0, so only
            // the first fixture pair goes on.
            if (touching[Key(a, b)]++ > 0)
                return;
        } else {
            auto it = touching.find(Key(a, b));
            if (it == touching.end())
                return;
            if (--it->second > 0)
                return;
            // Removing the entry at zero matters: AreTouching asks only whether the key exists.
            touching.erase(it);
        }
        Queued q{
            a->collider, b->collider,
            phase,       contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(),
            {},          {}};
        // Exits and triggers keep a zero point and normal, since there is no contact manifold to
        // read for them.
        if (phase == ContactPhase::Begin && !q.trigger && contact->GetManifold()->pointCount > 0) {
            b2WorldManifold m;
            contact->GetWorldManifold(&m);
            q.point = {m.points[0].x * units, m.points[0].y * units};
            q.normal =
                swapped ? Vector2{-m.normal.x, -m.normal.y} : Vector2{m.normal.x, m.normal.y};
        }
        queued.push_back(std::move(q));
    }

    BodyRecord* Find(const RigidBody2D* rb) const {
        for (const auto& r : bodies) {
            if (r->rb == rb)
                return r.get();
        }
        return nullptr;
    }
    ColliderRecord* Find(const Collider2D* c) const {
        for (const auto& r : colliders) {
            if (r->collider == c)
                return r.get();
        }
        return nullptr;
    }

    // Destroying a fixture ends its contacts, which calls Queue with the record as user data. The
    // record must therefore still be alive here.
    void DropFixtures(ColliderRecord& r) {
        if (r.shape.body) {
            for (b2Fixture* f : r.fixtures)
                r.shape.body->DestroyFixture(f);
        }
        r.fixtures.clear();
        r.shape = Shape{};
    }
    // Fixtures on this body die with it, so their pointers are forgotten first and never destroyed
    // twice. Fixtures on another body are left in place.
    void DropOwnBody(ColliderRecord& r) {
        if (!r.own)
            return;
        if (r.shape.body == r.own) {
            r.fixtures.clear();  // they go with the body
            r.shape = Shape{};
        }
        world.DestroyBody(r.own);
        r.own = nullptr;
    }

    void Sync(Vector2 gravity);
    void SyncBody(BodyRecord& r);
    void SyncCollider(ColliderRecord& r);
    void Build(ColliderRecord& r);
    void ApplyMass(BodyRecord& r);
    void WakeAround(b2Body* moved);
    void WriteBack();
    void Deliver();
};

// ---- Components -----------------------------------------------------------------------------

void RigidBody2D::Describe(Fields<RigidBody2D>& f) {
    f("bodyType", &RigidBody2D::bodyType)("mass", &RigidBody2D::mass)(
        "gravityScale", &RigidBody2D::gravityScale)("linearDrag", &RigidBody2D::linearDrag)(
        "angularDrag", &RigidBody2D::angularDrag)("fixedRotation", &RigidBody2D::fixedRotation);
}

void RigidBody2D::OnRegistered() {
    World2D::Of(GetRuntime()).Add(*this);
}

void RigidBody2D::OnUnregistered() {
    if (world)
        world->Remove(*this);
}

// A value set since the last sync wins over the body's, so a caller reads back what it has just
// set. Without a body the pending value is all there is.
Vector2 RigidBody2D::Velocity() const {
    if (hasPendingVelocity || !body || !world)
        return pendingVelocity;
    b2Vec2 v = body->GetLinearVelocity();
    return {v.x * world->unitsPerMeter, v.y * world->unitsPerMeter};
}

void RigidBody2D::SetVelocity(Vector2 value) {
    // Applied at the next step, in the units of that step.
    pendingVelocity = value;
    hasPendingVelocity = true;
}

// Calls add up until the next sync of a live body. Box2D spreads a force over the step, while an
// impulse changes the velocity at once.
void RigidBody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (mode == ForceMode2D::Force)
        pendingForce = pendingForce + force;
    else
        pendingImpulse = pendingImpulse + force;
}

bool RigidBody2D::IsAwake() const {
    return body && body->IsAwake();
}

void Collider2D::Describe(Fields<Collider2D>& f) {
    f("isTrigger", &Collider2D::isTrigger)("offset", &Collider2D::offset)(
        "friction", &Collider2D::friction)("bounciness", &Collider2D::bounciness);
}

void Collider2D::OnRegistered() {
    World2D::Of(GetRuntime()).Add(*this);
}

void Collider2D::OnUnregistered() {
    if (world)
        world->Remove(*this);
}

RigidBody2D* Collider2D::AttachedBody() const {
    return world ? world->BodyOf(*this) : nullptr;
}

void CircleCollider2D::Describe(Fields<CircleCollider2D>& f) {
    f.Inherit<Collider2D>()("radius", &CircleCollider2D::radius);
}
void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) {
    f.Inherit<Collider2D>()("size", &BoxCollider2D::size);
}
void EdgeCollider2D::Describe(Fields<EdgeCollider2D>& f) {
    f.Inherit<Collider2D>()("points", &EdgeCollider2D::points);
}

// ---- World ----------------------------------------------------------------------------------

World2D::World2D() : impl(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
World2D::~World2D() = default;

// The first component to register creates the module; later ones get the same one.
World2D& World2D::Of(Runtime& runtime) {
    if (World2D* w = runtime.GetModule<World2D>())
        return *w;
    return runtime.AddModule<World2D>();
}

void World2D::Add(RigidBody2D& body) {
    auto r = std::make_unique<Impl::BodyRecord>();
    r->rb = &body;
    impl->bodies.push_back(std::move(r));
    body.world = this;
}

// Colliders on this body lose their fixtures but keep their records. At the next sync they attach
// to another body above them or stand on a static body of their own.
void World2D::Remove(RigidBody2D& body) {
    auto it = std::find_if(impl->bodies.begin(), impl->bodies.end(),
                           [&](auto& r) { return r->rb == &body; });
    if (it == impl->bodies.end())
        return;
    if (b2Body* b = (*it)->body) {
        for (auto& c : impl->colliders) {
            if (c->shape.body == b) {
                c->fixtures.clear();  // they go with the body
                c->shape = Impl::Shape{};
            }
        }
        // Ends the body's contacts through the listener, so exits are queued while the collider
        // records still exist.
        impl->world.DestroyBody(b);
    }
    for (auto& c : impl->colliders) {
        // Otherwise BodyOf and Deliver would follow a pointer to a component that is gone.
        if (c->rb == &body)
            c->rb = nullptr;
    }
    impl->bodies.erase(it);
    body.world = nullptr;
    body.body = nullptr;
}

void World2D::Add(Collider2D& collider) {
    auto r = std::make_unique<Impl::ColliderRecord>();
    r->collider = &collider;
    r->serial = impl->nextSerial++;
    impl->colliders.push_back(std::move(r));
    collider.world = this;
}

void World2D::Remove(Collider2D& collider) {
    auto it = std::find_if(impl->colliders.begin(), impl->colliders.end(),
                           [&](auto& r) { return r->collider == &collider; });
    if (it == impl->colliders.end())
        return;
    // Fixtures go before the record is erased: their exits look the record up and also clear its
    // entries in touching.
    impl->DropFixtures(**it);
    impl->DropOwnBody(**it);
    impl->colliders.erase(it);
    collider.world = nullptr;
}

RigidBody2D* World2D::BodyOf(const Collider2D& collider) const {
    Impl::ColliderRecord* r = impl->Find(&collider);
    return r ? r->rb : nullptr;
}

// Answers from the count kept by the listener, so it reflects the last step and any fixtures
// dropped since. Sensor overlaps count as touching too.
bool World2D::AreTouching(const Collider2D& a, const Collider2D& b) const {
    Impl::ColliderRecord* ra = impl->Find(&a);
    Impl::ColliderRecord* rb = impl->Find(&b);
    return ra && rb && impl->touching.contains(Impl::Key(ra, rb));
}

void World2D::PhysicsStep(Runtime& runtime) {
    // Set before Sync because every conversion divides by it; zero or a negative value falls back
    // to 1.
    impl->units = unitsPerMeter > 0 ? unitsPerMeter : 1;
    impl->Sync(gravity);
    // A world that never held a live piece (the mini-games' colliders while their screens are
    // shut) has no body for a step to move, touch or clear the forces of.
    if (impl->world.GetBodyCount() > 0)
        impl->world.Step(runtime.GetTime().FixedDeltaTime(), VelocityIterations,
                         PositionIterations);
    impl->WriteBack();
    // Comes last so that contact handlers see the transforms this step has produced.
    impl->Deliver();
}

// ---- Bringing Box2D in line -----------------------------------------------------------------

void World2D::Impl::Sync(Vector2 gravity) {
    world.SetGravity(b2Vec2(gravity.x / units, gravity.y / units));
    for (auto& r : bodies)
        SyncBody(*r);
    for (auto& r : colliders) {
        // A shut collider that holds nothing in Box2D has nothing to drop: most of the
        // mini-games' colliders, at every step of the board.
        if (!r->own && !r->shape.body && r->fixtures.empty() && !r->collider->IsActiveAndEnabled())
            continue;
        SyncCollider(*r);
    }
    for (auto& r : bodies) {
        if (r->body && r->massDirty)
            ApplyMass(*r);
    }
}

// Creates the Box2D body on first need and afterwards changes only what differs. An inactive
// object keeps its body, disabled, and returns before the pending values are used, so they wait
// until it is live again.
void World2D::Impl::SyncBody(BodyRecord& r) {
    RigidBody2D& rb = *r.rb;
    const Object& o = rb.GetObject();
    r.live = o.ActiveInHierarchy() && !rb.IsPendingDestroy();
    if (!r.body && !r.live)
        return;
    r.read = ReadPose(o, &r.parentPose);
    b2Vec2 at(r.read.position.x / units, r.read.position.y / units);
    b2BodyType type = ToBox2D(rb.bodyType);
    if (!r.body) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.angle = r.read.angle;
        def.fixedRotation = rb.fixedRotation;
        r.body = world.CreateBody(&def);
        rb.body = r.body;
        r.hasWritten = false;
    }
    b2Body& body = *r.body;
    // Disabling takes the fixtures out of the broad phase and ends their contacts, which queues
    // the exits.
    if (body.IsEnabled() != r.live)
        body.SetEnabled(r.live);
    if (!r.live)
        return;
    if (body.GetType() != type) {
        body.SetType(type);
        // SetType makes Box2D recompute the mass from the fixtures, which discards the component's
        // mass until ApplyMass runs again.
        r.massDirty = true;
    }
    if (body.GetGravityScale() != rb.gravityScale)
        body.SetGravityScale(rb.gravityScale);
    if (body.IsFixedRotation() != rb.fixedRotation)
        body.SetFixedRotation(rb.fixedRotation);
    // Negative drag would feed speed into the body, so it is cut off at zero.
    body.SetLinearDamping(std::max(rb.linearDrag, 0.0f));
    body.SetAngularDamping(std::max(rb.angularDrag, 0.0f));
    if (rb.mass != r.appliedMass)
        r.massDirty = true;

    bool moved;
    if (type == b2_dynamicBody) {
        // Simulated: only a move made by code (or by a moving parent) since the last write
        // puts it somewhere else.
        const Transform& t = o.GetTransform();
        moved = !r.hasWritten || !(t.localPosition == r.writtenLocal) ||
                !(t.localRotation == r.writtenRotation) || o.Parent() != r.writtenParent ||
                !(r.parentPose == r.writtenParentPose);
    } else {
        // Static and kinematic bodies follow their objects, so any difference from the pose just
        // read counts as a move.
        moved = body.GetPosition() != at || body.GetAngle() != r.read.angle;
    }
    if (moved) {
        body.SetTransform(at, r.read.angle);
        if (type != b2_staticBody)
            body.SetAwake(true);
        // Runs after SetTransform, so the fixtures' boxes already lie at the new place.
        WakeAround(&body);
    }
    r.angleBefore = body.GetAngle();

    // Velocity is set before forces and impulses, so that an impulse adds to it instead of being
    // overwritten.
    if (rb.hasPendingVelocity) {
        body.SetLinearVelocity(b2Vec2(rb.pendingVelocity.x / units, rb.pendingVelocity.y / units));
        rb.hasPendingVelocity = false;
    }
    if (rb.pendingForce.x != 0 || rb.pendingForce.y != 0) {
        body.ApplyForceToCenter(b2Vec2(rb.pendingForce.x / units, rb.pendingForce.y / units), true);
        rb.pendingForce = {};
    }
    if (rb.pendingImpulse.x != 0 || rb.pendingImpulse.y != 0) {
        body.ApplyLinearImpulseToCenter(
            b2Vec2(rb.pendingImpulse.x / units, rb.pendingImpulse.y / units), true);
        rb.pendingImpulse = {};
    }
}

// Finds the body a collider belongs to, describes the fixtures it should have, and rebuilds them
// only if that differs from the current Shape. A rebuild ends the collider's contacts, so it
// should not happen without need.
void World2D::Impl::SyncCollider(ColliderRecord& r) {
    Collider2D& c = *r.collider;
    const Object& o = c.GetObject();
    if (!c.IsActiveAndEnabled()) {
        DropFixtures(r);
        DropOwnBody(r);
        return;
    }
    RigidBody2D* rb = o.GetComponentInParent<RigidBody2D>();
    BodyRecord* owner = rb ? Find(rb) : nullptr;
    Shape want;
    // An owner without a Box2D body, such as one not yet live, is treated like no owner at all.
    if (owner && owner->body) {
        // Also clears the Shape if the fixtures stood on that body, which forces the rebuild on
        // the new one.
        DropOwnBody(r);
        // Measured down the hierarchy from the body, so a turning body does not change it.
        const Object& top = rb->GetObject();
        Pose rel = &o == &top ? Pose{} : Geometry::RelativePose(o, top);
        Vector2 bodyScale = owner->read.scale;
        want.body = owner->body;
        // The body's scale is worked in here because Box2D bodies have none: with scale (2, 1), a
        // child at (3, 4) sits at (6, 4) from the body.
        want.relativePosition = {bodyScale.x * rel.position.x, bodyScale.y * rel.position.y};
        want.relativeAngle = TurnAboutZ(rel.rotation);
        want.scale = {bodyScale.x * std::fabs(rel.scale.x), bodyScale.y * std::fabs(rel.scale.y)};
        r.rb = rb;
    } else {
        // A collider without a body stands on a static body of its own.
        Pose2 p = ReadPose(o, nullptr);
        b2Vec2 at(p.position.x / units, p.position.y / units);
        if (!r.own) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = at;
            def.angle = p.angle;
            r.own = world.CreateBody(&def);
        } else if (r.own->GetPosition() != at || r.own->GetAngle() != p.angle) {
            r.own->SetTransform(at, p.angle);
            WakeAround(r.own);
        }
        want.body = r.own;
        want.scale = p.scale;
        r.rb = nullptr;
    }
    want.offset = c.offset;
    if (auto* circle = dynamic_cast<CircleCollider2D*>(&c)) {
        want.kind = 0;
        want.radius = circle->radius;
    } else if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) {
        want.kind = 1;
        want.size = box->size;
    } else if (auto* edge = dynamic_cast<EdgeCollider2D*>(&c)) {
        want.kind = 2;
        want.points = edge->points;
    }
    if (!(want == r.shape)) {
        // The old Shape still names the body holding the fixtures, so they are dropped before it
        // is replaced.
        DropFixtures(r);
        r.shape = std::move(want);
        Build(r);
        if (owner)
            owner->massDirty = true;
    }
    // Flags Box2D can change in place, without ending the fixture's contacts.
    for (b2Fixture* f : r.fixtures) {
        if (f->IsSensor() != c.isTrigger)
            f->SetSensor(c.isTrigger);
        if (f->GetFriction() != c.friction)
            f->SetFriction(c.friction);
        if (f->GetRestitution() != c.bounciness)
            f->SetRestitution(c.bounciness);
    }
}

// Expects r.shape to be set and r.fixtures to be empty. CreateFixture copies the shape, so the
// local shape objects and the reused def may go out of scope afterwards.
void World2D::Impl::Build(ColliderRecord& r) {
    const Shape& s = r.shape;
    if (!s.body || s.kind < 0)
        return;
    // Scales, turns, shifts, then converts to meters. With scale 2, a quarter turn, relative
    // position (10, 0) and 100 units per meter, (50, 0) becomes (100, 0), (0, 100), (10, 100) and
    // finally (0.1, 1).
    auto local = [&](Vector2 p) {
        Vector2 v =
            s.relativePosition + Rotated({s.scale.x * p.x, s.scale.y * p.y}, s.relativeAngle);
        return b2Vec2(v.x / units, v.y / units);
    };
    b2FixtureDef def;
    // Equal density makes each fixture weigh in by its area; ApplyMass later scales the total to
    // the component's mass.
    def.density = 1;
    def.friction = r.collider->friction;
    def.restitution = r.collider->bounciness;
    def.isSensor = r.collider->isTrigger;
    // Queue reads this back to get from a fixture to its collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    if (s.kind == 0) {
        b2CircleShape circle;
        circle.m_p = local(s.offset);
        // A circle cannot become an ellipse, so the larger scale counts: radius 50 at scale (2, 1)
        // and 100 units per meter gives 1 meter.
        circle.m_radius =
            std::max(std::fabs(s.radius) * std::max(s.scale.x, s.scale.y) / units, MinimumSize);
        def.shape = &circle;
        r.fixtures.push_back(s.body->CreateFixture(&def));
    } else if (s.kind == 1) {
        b2PolygonShape box;
        // SetAsBox takes half sizes: a width of 100 at scale 1 and 100 units per meter gives 0.5.
        float hx = std::max(std::fabs(s.size.x) * s.scale.x * 0.5f / units, MinimumSize);
        float hy = std::max(std::fabs(s.size.y) * s.scale.y * 0.5f / units, MinimumSize);
        box.SetAsBox(hx, hy, local(s.offset), s.relativeAngle);
        def.shape = &box;
        r.fixtures.push_back(s.body->CreateFixture(&def));
    } else {
        // n points give at most n - 1 edges. Writing i + 1 on the left keeps an empty list from
        // wrapping the unsigned size below zero.
        for (size_t i = 0; i + 1 < s.points.size(); ++i) {
            b2Vec2 v1 = local(s.points[i] + s.offset), v2 = local(s.points[i + 1] + s.offset);
            // Points that nearly coincide make an edge with no usable direction, so it is skipped;
            // the squared length is compared with the squared limit.
            if ((v2 - v1).LengthSquared() < MinimumSize * MinimumSize)
                continue;
            b2EdgeShape edge;
            edge.SetTwoSided(v1, v2);
            def.shape = &edge;
            r.fixtures.push_back(s.body->CreateFixture(&def));
        }
    }
}

// Runs after the colliders are synced. Two square meters of fixtures weigh 2 at density 1; for a
// component mass of 6 the inertia is multiplied by 3 and the mass set to 6. Zero or negative mass
// counts as 1.
void World2D::Impl::ApplyMass(BodyRecord& r) {
    r.massDirty = false;
    r.appliedMass = r.rb->mass;
    if (r.body->GetType() != b2_dynamicBody)
        return;
    // The body weighs what its component says, spread as its shapes are.
    r.body->ResetMassData();
    b2MassData m;
    r.body->GetMassData(&m);
    float mass = r.rb->mass > 0 ? r.rb->mass : 1.0f;
    if (m.mass > 0) {
        m.I *= mass / m.mass;
    } else {
        // No fixtures, or only edges, which have no area: the center goes to the body's origin and
        // the inertia is a tenth of the mass, so the body can still turn.
        m.center = b2Vec2_zero;
        m.I = 0.1f * mass;
    }
    m.mass = mass;
    r.body->SetMassData(&m);
}

// Box2D looks at no pair whose dynamic side sleeps: whatever a moved body now overlaps wakes.
void World2D::Impl::WakeAround(b2Body* moved) {
    struct Waker final : b2QueryCallback {
        b2Body* self;
        bool ReportFixture(b2Fixture* f) override {
            b2Body* b = f->GetBody();
            if (b != self && b->GetType() == b2_dynamicBody && !b->IsAwake())
                b->SetAwake(true);
            // True tells Box2D to go on with the query; false would stop at the first fixture
            // found.
            return true;
        }
    } waker;
    waker.self = moved;
    for (b2Fixture* f = moved->GetFixtureList(); f; f = f->GetNext()) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
            world.QueryAABB(&waker, f->GetAABB(i));
    }
}

// Only dynamic bodies are written, since the others take their pose from the object. The stored
// copies of the result let the next SyncBody leave an untouched body where the simulation has it.
void World2D::Impl::WriteBack() {
    for (auto& r : bodies) {
        if (!r->body || !r->live || r->body->GetType() != b2_dynamicBody || !r->body->IsAwake())
            continue;
        Object& o = r->rb->GetObject();
        b2Vec2 p = r->body->GetPosition();
        Vector3 position{p.x * units, p.y * units, r->read.z};
        Quaternion rotation = r->read.rotation;
        // Only the turn made in this step is laid over the rotation read before it, about the
        // world z axis, so tilt about x and y survives. From 0.5 to 0.6 radians, the object turns
        // by about 5.7 degrees.
        float turned = r->body->GetAngle() - r->angleBefore;
        if (turned != 0)
            rotation =
                (Quaternion::AngleAxis(turned * Mathf::Rad2Deg, Vector3::Forward()) * rotation)
                    .Normalized();
        Transform& t = o.GetTransform();
        if (o.Parent()) {
            // The solver works in world space, so the result is taken back through the parent pose
            // read at the sync.
            t.localPosition = Geometry::LocalPositionFor(r->parentPose, position);
            t.localRotation = (r->parentPose.rotation.Inverse() * rotation).Normalized();
        } else {
            t.localPosition = position;
            t.localRotation = rotation;
        }
        // Copied from the transform and not from the values above, so that the comparison sees
        // just what was stored.
        r->writtenLocal = t.localPosition;
        r->writtenRotation = t.localRotation;
        r->writtenParent = o.Parent();
        r->writtenParentPose = r->parentPose;
        r->hasWritten = true;
    }
}

// Tells both sides of each queued contact, in the order Box2D reported them.
void World2D::Impl::Deliver() {
    std::vector<Queued> out;
    // Emptied first, so contacts queued while handlers run wait for the next delivery and do not
    // disturb this loop.
    out.swap(queued);
    auto bodyObject = [this](Collider2D& c) -> Object* {
        ColliderRecord* r = Find(&c);
        return r && r->rb ? &r->rb->GetObject() : nullptr;
    };
    for (const Queued& q : out) {
        Collider2D* a = q.a.Get();
        Collider2D* b = q.b.Get();
        if (!a || !b)
            continue;  // a destroyed collider's contacts end silently
        Object* bodyA = bodyObject(*a);
        Object* bodyB = bodyObject(*b);
        Contact forA;
        forA.collider2D = a;
        forA.otherCollider2D = b;
        forA.other = &b->GetObject();
        // Without a RigidBody2D on the other side, its collider's own object stands in as the
        // body.
        forA.otherBody = bodyB ? bodyB : forA.other;
        forA.isTrigger = q.trigger;
        forA.point = {q.point.x, q.point.y, 0};
        // Each side gets the normal that points towards itself. If b lies above a, q.normal is (0,
        // 1): a receives (0, -1) and b receives (0, 1).
        forA.normal = {-q.normal.x, -q.normal.y, 0};
        Contact forB = forA;
        forB.collider2D = b;
        forB.otherCollider2D = a;
        forB.other = &a->GetObject();
        forB.otherBody = bodyA ? bodyA : forB.other;
        forB.normal = {q.normal.x, q.normal.y, 0};
        DeliverContact(a->GetObject(), bodyA, forA, q.phase);
        DeliverContact(b->GetObject(), bodyB, forB, q.phase);
    }
}

// Collider2D itself is not in this list: a bare one matches no shape in SyncCollider, so Build
// would give it no fixtures.
ENGINE_REGISTER_COMPONENT(RigidBody2D, "RigidBody2D");
ENGINE_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D");
ENGINE_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D");
ENGINE_REGISTER_COMPONENT(EdgeCollider2D, "EdgeCollider2D");

}  // namespace Engine::Physics2D
