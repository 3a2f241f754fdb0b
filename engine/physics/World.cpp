#include "engine/physics/World.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace Engine::Physics {

using namespace Geometry;

namespace {

// A resolved contact keeps this much overlap, so a body resting on the ground stays touching
// it from step to step instead of beginning and exiting in turn.
constexpr float Slop = 0.005f;
// A collider that moved further than this many half sizes in one step jumped (a teleport): it
// is tested only where it landed.
constexpr int MaxSubsteps = 16;
constexpr int MaxBodySubsteps = 8;
constexpr int ResolveIterations = 4;
constexpr int CalmStepsToSleep = 20;  // 0.4 s at rest

bool ClipRay(const Aabb& box, Vector3 o, Vector3 d, float maxDistance, float& t0, float& t1) {
    t0 = 0;
    t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float oi = (&o.x)[i], di = (&d.x)[i];
        if (std::fabs(di) < 1e-12f) {
            if (oi < box.Min(i) || oi > box.Max(i)) return false;
            continue;
        }
        float a = (box.Min(i) - oi) / di, b = (box.Max(i) - oi) / di;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

Aabb PointsBox(Vector3 a, Vector3 b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

void Translate(Shape& s, Aabb& box, Vector3 d) {
    s.center += d;
    box.min += d;
    box.max += d;
}

}  // namespace

World& World::Of(Runtime& runtime) {
    if (World* w = runtime.GetModule<World>()) return *w;
    return runtime.AddModule<World>();
}

bool World::Live(const Collider& c) { return c.IsActiveAndEnabled(); }

// ---- Registration ---------------------------------------------------------------------------

uint32_t World::NewSlot() {
    if (!freeSlots.empty()) {
        uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        return s;
    }
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
}

void World::Add(Collider& collider) {
    uint32_t s = NewSlot();
    slots[s] = ColliderSlot{};
    slots[s].collider = &collider;
    slots[s].stamp = nextStamp++;
    collider.world = this;
    collider.slot = s;
    anyStale = anyAttachStale = staticsDirty = true;
}

void World::Remove(Collider& collider) {
    uint32_t s = collider.slot;
    if (collider.world != this || s >= slots.size()) return;
    if (uint32_t b = slots[s].body; b != None) std::erase(bodies[b].colliders, s);
    slots[s] = ColliderSlot{};
    slots[s].collider = nullptr;
    freeSlots.push_back(s);
    staticsDirty = true;
    collider.world = nullptr;
    collider.slot = Collider::NoSlot;
}

void World::ShapeChanged(Collider& collider) {
    ColliderSlot& cs = slots[collider.slot];
    cs.changed = true;
    if (cs.body == None) cs.stale = anyStale = true;
}

void World::Enabled(Collider& collider) {
    ColliderSlot& cs = slots[collider.slot];
    cs.stale = cs.changed = cs.attachStale = true;
    anyStale = anyAttachStale = true;
}

void World::Add(RigidBody& body) {
    uint32_t b;
    if (!freeBodies.empty()) {
        b = freeBodies.back();
        freeBodies.pop_back();
    } else {
        bodies.emplace_back();
        b = static_cast<uint32_t>(bodies.size() - 1);
    }
    bodies[b] = BodySlot{};
    bodies[b].body = &body;
    bodies[b].stamp = nextStamp++;
    body.world = this;
    body.slot = b;
    // Colliders below may have registered first, as static ones.
    std::vector<Collider*> below;
    body.GetObject().GetComponentsInChildren(below, true);
    for (Collider* c : below) {
        if (c->world == this) slots[c->slot].attachStale = true;
    }
    anyAttachStale = true;
}

void World::Remove(RigidBody& body) {
    uint32_t b = body.slot;
    if (body.world != this || b >= bodies.size()) return;
    for (uint32_t s : bodies[b].colliders) {
        ColliderSlot& cs = slots[s];
        cs.body = None;
        cs.attachStale = cs.stale = cs.changed = true;
    }
    anyAttachStale = anyStale = staticsDirty = true;
    bodies[b] = BodySlot{};
    freeBodies.push_back(b);
    body.world = nullptr;
    body.slot = RigidBody::NoSlot;
}

RigidBody* World::BodyOf(const Collider& collider) const {
    if (collider.world != this) return nullptr;
    uint32_t b = slots[collider.slot].body;
    return b == None ? nullptr : bodies[b].body;
}

const Shape* World::ShapeOf(const Collider& collider) const {
    return collider.world == this ? &slots[collider.slot].shape : nullptr;
}

void World::ResolveAttachments() {
    if (!anyAttachStale) return;
    anyAttachStale = false;
    for (uint32_t s = 0; s < slots.size(); ++s) {
        ColliderSlot& cs = slots[s];
        if (!cs.collider || !cs.attachStale) continue;
        cs.attachStale = false;
        RigidBody* rb = cs.collider->GetObject().GetComponentInParent<RigidBody>();
        uint32_t b = rb && rb->world == this ? rb->slot : None;
        if (b != cs.body) Attach(s, b);
    }
}

void World::Attach(uint32_t s, uint32_t b) {
    ColliderSlot& cs = slots[s];
    if (cs.body != None) std::erase(bodies[cs.body].colliders, s);
    cs.body = b;
    if (b != None) bodies[b].colliders.push_back(s);
    else cs.stale = anyStale = true;
    cs.changed = true;
    staticsDirty = true;
}

// ---- Poses and shapes -----------------------------------------------------------------------

void World::ReadBody(BodySlot& b) {
    const Object& o = b.body->GetObject();
    b.live = o.ActiveInHierarchy() && !b.body->IsPendingDestroy();
    if (b.live) b.pose = WorldPose(o, &b.parentPose);
}

void World::BuildColliderShapes(BodySlot& b) {
    const Object& top = b.body->GetObject();
    for (uint32_t s : b.colliders) {
        ColliderSlot& cs = slots[s];
        const Object& o = cs.collider->GetObject();
        cs.relative = &o == &top ? Pose{} : RelativePose(o, top);
        cs.collider->BuildShape(b.pose.Compose(cs.relative), cs.shape);
        cs.box = Bounds(cs.shape);
    }
}

void World::Refresh(bool forStep) {
    ResolveAttachments();
    if (anyStale) {
        anyStale = false;
        for (ColliderSlot& cs : slots) {
            if (!cs.collider || !cs.stale) continue;
            cs.stale = false;
            if (cs.body != None) continue;
            cs.collider->BuildShape(WorldPose(cs.collider->GetObject()), cs.shape);
            cs.box = Bounds(cs.shape);
            cs.changed = true;
            staticsDirty = true;
        }
    }
    if (!forStep) {
        for (BodySlot& b : bodies) {
            if (!b.body) continue;
            ReadBody(b);
            if (b.live) BuildColliderShapes(b);
        }
    }
    if (staticsDirty) RebuildStatics();
}

void World::RebuildStatics() {
    staticsDirty = false;
    statics.clear();
    unboundedStatics.clear();
    for (uint32_t s = 0; s < slots.size(); ++s) {
        const ColliderSlot& cs = slots[s];
        if (!cs.collider || cs.body != None) continue;
        if (cs.shape.type == ShapeType::Plane) unboundedStatics.push_back(s);
        else statics.push_back({cs.box, s});
    }
    maxSpan = 0;
    if (statics.empty()) return;
    // Sort along the axis the statics spread most on, so a query box meets few of them.
    Vector3 mean, var;
    for (const StaticEntry& e : statics) mean += (e.box.min + e.box.max) * 0.5f;
    mean = mean / static_cast<float>(statics.size());
    for (const StaticEntry& e : statics) {
        Vector3 d = (e.box.min + e.box.max) * 0.5f - mean;
        var += Vector3::Scale(d, d);
    }
    sortAxis = var.x >= var.y && var.x >= var.z ? 0 : (var.y >= var.z ? 1 : 2);
    int axis = sortAxis;
    std::sort(statics.begin(), statics.end(), [axis](const StaticEntry& a, const StaticEntry& b) {
        return a.box.Min(axis) != b.box.Min(axis) ? a.box.Min(axis) < b.box.Min(axis) : a.slot < b.slot;
    });
    staticBounds = statics.front().box;
    for (const StaticEntry& e : statics) {
        maxSpan = std::max(maxSpan, e.box.Max(axis) - e.box.Min(axis));
        staticBounds = Aabb::Union(staticBounds, e.box);
    }
}

template <typename F>
void World::ForStatics(const Aabb& box, F&& visit) const {
    int axis = sortAxis;
    float lo = box.Min(axis) - maxSpan, hi = box.Max(axis);
    auto it = std::lower_bound(statics.begin(), statics.end(), lo,
                               [axis](const StaticEntry& e, float v) { return e.box.Min(axis) < v; });
    for (; it != statics.end() && it->box.Min(axis) <= hi; ++it) {
        if (it->box.Overlaps(box)) visit(it->slot);
    }
}

// ---- The step -------------------------------------------------------------------------------

void World::PhysicsStep(Runtime& runtime) {
    float dt = runtime.GetTime().FixedDeltaTime();
    Vector3 gravity = runtime.Settings().gravity;
    Refresh(true);

    for (BodySlot& b : bodies) {
        if (!b.body) continue;
        ReadBody(b);
        if (!b.live) continue;
        RigidBody& rb = *b.body;
        if (rb.isKinematic) {
            b.fromPose = b.stepLive ? b.stepPose : b.pose;
        } else {
            // A dynamic body sweeps only what it moves itself; a jump made by code (or by a
            // moving parent) since the last step is taken as it is, and wakes it.
            const Transform& t = rb.GetObject().GetTransform();
            bool external = !b.hasWritten || !(t.localPosition == b.writtenLocal) ||
                            !(t.localRotation == b.writtenRotation) ||
                            rb.GetObject().Parent() != b.writtenParent ||
                            !(b.writtenParentPose == b.parentPose);
            if (external && rb.sleeping) rb.WakeUp();
            b.fromPose = b.pose;
        }
        BuildColliderShapes(b);
    }
    if (staticsDirty) RebuildStatics();

    for (uint32_t i = 0; i < bodies.size(); ++i) {
        BodySlot& b = bodies[i];
        if (b.body && b.live && !b.body->isKinematic && !b.body->sleeping) Integrate(i, dt, gravity);
    }

    PrepareMovers();
    events.clear();
    eventOrder = 0;
    FindCandidates();
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Pair& x, const Pair& y) { return x.lo == y.lo && x.hi == y.hi; }),
                     candidates.end());
    for (const Pair& p : candidates) Evaluate(p, WasTouching(p));
    std::sort(nextTouching.begin(), nextTouching.end());
    touching.swap(nextTouching);
    nextTouching.clear();

    for (BodySlot& b : bodies) {
        if (!b.body) continue;
        b.stepPose = b.pose;
        b.stepLive = b.live;
    }
    for (ColliderSlot& cs : slots) {
        if (!cs.collider) continue;
        cs.stepRelative = cs.relative;
        cs.stepLive = Live(*cs.collider) && (cs.body == None || bodies[cs.body].live);
        cs.stepTrigger = cs.collider->IsTrigger();
        cs.changed = false;
    }

    // Handlers may add colliders (growing the slot table) or query the world: deliver from a
    // copy, in pair order.
    std::vector<Event> out;
    out.swap(events);
    std::stable_sort(out.begin(), out.end(), [](const Event& x, const Event& y) {
        return x.pair.lo != y.pair.lo ? x.pair.lo < y.pair.lo
                                      : (x.pair.hi != y.pair.hi ? x.pair.hi < y.pair.hi : x.order < y.order);
    });
    for (const Event& e : out) Deliver(e);
    out.clear();
    if (events.empty()) events.swap(out);  // keep the capacity
}

void World::Integrate(uint32_t bi, float dt, Vector3 gravity) {
    BodySlot& b = bodies[bi];
    RigidBody& rb = *b.body;
    Vector3 v = rb.velocity;
    if (rb.useGravity) v += gravity * dt;
    v += rb.acceleration * dt + rb.velocityChange;
    rb.acceleration = rb.velocityChange = Vector3{};
    if (rb.drag > 0) v *= 1.0f / (1.0f + rb.drag * dt);

    float minExtent = Infinity;
    for (uint32_t s : b.colliders) {
        const ColliderSlot& cs = slots[s];
        if (Live(*cs.collider) && !cs.collider->IsTrigger()) minExtent = std::min(minExtent, MinExtent(cs.shape));
    }
    bool solid = minExtent != Infinity;
    int n = 1;
    if (solid && minExtent > 0) {
        float travel = v.Magnitude() * dt;
        n = std::clamp(static_cast<int>(std::ceil(travel / (0.5f * minExtent))), 1, MaxBodySubsteps);
    }
    Vector3 position = b.pose.position;
    bool contact = false;
    for (int k = 0; k < n; ++k) {
        Vector3 d = v * (dt / static_cast<float>(n));
        position += d;
        for (uint32_t s : b.colliders) Translate(slots[s].shape, slots[s].box, d);
        if (solid) contact |= Resolve(b, position, v, rb.friction);
    }
    b.pose.position = position;

    Object& o = rb.GetObject();
    Transform& t = o.GetTransform();
    t.localPosition = o.Parent() ? LocalPositionFor(b.parentPose, position) : position;
    b.writtenLocal = t.localPosition;
    b.writtenRotation = t.localRotation;
    b.writtenParent = o.Parent();
    b.writtenParentPose = b.parentPose;
    b.hasWritten = true;

    rb.velocity = v;
    if (contact && 0.5f * v.SqrMagnitude() < rb.sleepThreshold) {
        if (++rb.calmSteps >= CalmStepsToSleep) {
            rb.sleeping = true;
            rb.velocity = Vector3{};
        }
    } else {
        rb.calmSteps = 0;
    }
}

bool World::Resolve(BodySlot& b, Vector3& position, Vector3& v, float friction) {
    bool contact = false;
    auto push = [&](const Shape& self, const Shape& obstacle) {
        Penetration pen;
        if (!Penetrate(self, obstacle, pen)) return false;
        contact = true;
        if (pen.depth <= Slop) return false;
        Vector3 d = pen.normal * (pen.depth - Slop);
        position += d;
        for (uint32_t s : b.colliders) Translate(slots[s].shape, slots[s].box, d);
        float vn = Vector3::Dot(v, pen.normal);
        if (vn < 0) {
            v -= pen.normal * vn;
            Vector3 vt = v - pen.normal * Vector3::Dot(v, pen.normal);
            float vtl = vt.Magnitude();
            if (vtl > 0) v -= vt * (std::min(friction * -vn, vtl) / vtl);
        }
        return true;
    };
    for (int iteration = 0; iteration < ResolveIterations; ++iteration) {
        bool pushed = false;
        for (uint32_t s : b.colliders) {
            ColliderSlot& self = slots[s];
            if (!Live(*self.collider) || self.collider->IsTrigger()) continue;
            auto obstacle = [&](uint32_t o) {
                const ColliderSlot& other = slots[o];
                if (other.collider->IsTrigger() || !Live(*other.collider)) return;
                if (other.shape.type != ShapeType::Plane && !other.box.Overlaps(self.box)) return;
                pushed |= push(self.shape, other.shape);
            };
            Aabb query = self.box;
            ForStatics(query, obstacle);
            for (uint32_t u : unboundedStatics) obstacle(u);
            for (const BodySlot& k : bodies) {
                if (!k.body || !k.live || !k.body->isKinematic) continue;
                for (uint32_t o : k.colliders) obstacle(o);
            }
        }
        if (!pushed) break;
    }
    return contact;
}

void World::PrepareMovers() {
    movingStatics.clear();
    for (BodySlot& b : bodies) {
        if (!b.body) continue;
        bool bodyMoved = !(b.fromPose == b.pose);
        for (uint32_t s : b.colliders) {
            ColliderSlot& cs = slots[s];
            cs.moved = cs.sweep = false;
            cs.substeps = 1;
            cs.sweptBox = cs.box;
            if (!b.live || !Live(*cs.collider)) continue;
            bool triggerChanged = cs.stepTrigger != cs.collider->IsTrigger();
            if (triggerChanged && b.body->sleeping) b.body->WakeUp();
            bool poseMoved = bodyMoved || !(cs.relative == cs.stepRelative);
            bool fresh = !cs.stepLive || cs.changed || triggerChanged;
            cs.moved = fresh || poseMoved;
            if (!poseMoved || fresh) continue;
            Shape prev;
            cs.collider->BuildShape(b.fromPose.Compose(cs.stepRelative), prev);
            Quaternion r0 = b.fromPose.rotation * cs.stepRelative.rotation;
            Quaternion r1 = b.pose.rotation * cs.relative.rotation;
            float travel = (cs.shape.center - prev.center).Magnitude() +
                           Quaternion::Angle(r0, r1) * Mathf::Deg2Rad * BoundingRadius(cs.shape);
            float half = 0.5f * MinExtent(cs.shape);
            if (!(half > 0) || half == Infinity) continue;
            float steps = std::ceil(travel / half);
            if (steps <= 1 || steps > MaxSubsteps) continue;  // a small move, or a jump
            cs.sweep = true;
            cs.substeps = static_cast<uint8_t>(steps);
            // Between the two poses the shape follows an arc: the margin covers its bulge.
            cs.sweptBox = Aabb::Union(Bounds(prev), cs.box).Inflated(0.3f * travel);
        }
    }
    for (uint32_t s = 0; s < slots.size(); ++s) {
        ColliderSlot& cs = slots[s];
        if (!cs.collider || cs.body != None) continue;
        cs.moved = cs.changed && Live(*cs.collider);
        cs.sweep = false;
        cs.substeps = 1;
        cs.sweptBox = cs.box;
        if (cs.moved) movingStatics.push_back(s);
    }
}

World::Pair World::MakePair(uint32_t x, uint32_t y) const {
    uint64_t sx = slots[x].stamp, sy = slots[y].stamp;
    return sx < sy ? Pair{sx, sy, x, y} : Pair{sy, sx, y, x};
}

void World::FindCandidates() {
    candidates.clear();
    nextTouching.clear();
    bodyColliders.clear();
    for (const BodySlot& b : bodies) {
        if (!b.body || !b.live) continue;
        for (uint32_t s : b.colliders) {
            const ColliderSlot& cs = slots[s];
            if (!Live(*cs.collider)) continue;
            bool unbounded = cs.shape.type == ShapeType::Plane;
            bodyColliders.push_back({unbounded ? -Infinity : cs.sweptBox.min.x,
                                     unbounded ? Infinity : cs.sweptBox.max.x, s});
            if (!cs.moved) continue;
            // A moving body-borne collider against the statics it may touch.
            auto withStatic = [&](uint32_t st) {
                if (Live(*slots[st].collider)) candidates.push_back(MakePair(s, st));
            };
            if (unbounded) {
                for (const StaticEntry& e : statics) withStatic(e.slot);
            } else {
                ForStatics(cs.sweptBox, withStatic);
            }
            if (!unbounded) {
                for (uint32_t u : unboundedStatics) withStatic(u);
            }
        }
    }
    // Statics that appeared, changed or were moved by code, against every body-borne collider.
    for (uint32_t st : movingStatics) {
        const ColliderSlot& sc = slots[st];
        bool unbounded = sc.shape.type == ShapeType::Plane;
        for (const Swept& e : bodyColliders) {
            const ColliderSlot& cs = slots[e.slot];
            if (cs.shape.type == ShapeType::Plane && unbounded) continue;
            if (unbounded || cs.shape.type == ShapeType::Plane || sc.box.Overlaps(cs.sweptBox)) {
                candidates.push_back(MakePair(st, e.slot));
            }
        }
    }
    // Body-borne colliders among themselves: sweep and prune along x.
    std::sort(bodyColliders.begin(), bodyColliders.end(), [](const Swept& x, const Swept& y) {
        return x.lo != y.lo ? x.lo < y.lo : x.slot < y.slot;
    });
    for (size_t i = 0; i < bodyColliders.size(); ++i) {
        const ColliderSlot& ci = slots[bodyColliders[i].slot];
        for (size_t j = i + 1; j < bodyColliders.size() && bodyColliders[j].lo <= bodyColliders[i].hi; ++j) {
            const ColliderSlot& cj = slots[bodyColliders[j].slot];
            if (!ci.moved && !cj.moved) continue;
            if (ci.body == cj.body) continue;
            bool unbounded = ci.shape.type == ShapeType::Plane || cj.shape.type == ShapeType::Plane;
            if (unbounded || ci.sweptBox.Overlaps(cj.sweptBox)) {
                candidates.push_back(MakePair(bodyColliders[i].slot, bodyColliders[j].slot));
            }
        }
    }
    // Pairs touching since the last step: unchanged ones stay, the others are looked at again.
    for (const Pair& p : touching) {
        if (slots[p.a].stamp != p.lo || slots[p.b].stamp != p.hi) continue;  // removed
        const ColliderSlot& a = slots[p.a];
        const ColliderSlot& b = slots[p.b];
        if (a.collider->IsPendingDestroy() || b.collider->IsPendingDestroy()) continue;
        auto live = [&](const ColliderSlot& c) {
            return Live(*c.collider) && (c.body == None || bodies[c.body].live);
        };
        if (!live(a) || !live(b)) {
            Emit(p, ContactPhase::Exit, nullptr, nullptr);
            continue;
        }
        if (a.moved || b.moved || (a.body == None && b.body == None) || a.body == b.body) {
            candidates.push_back(p);
            continue;
        }
        nextTouching.push_back(p);
        Emit(p, ContactPhase::Stay, &a.shape, &b.shape);
    }
}

bool World::WasTouching(const Pair& p) const { return std::binary_search(touching.begin(), touching.end(), p); }

Shape World::ShapeAt(uint32_t s, float t) const {
    const ColliderSlot& cs = slots[s];
    if (!cs.sweep) return cs.shape;
    const BodySlot& b = bodies[cs.body];
    Pose pose = Pose::Lerp(b.fromPose, b.pose, t).Compose(Pose::Lerp(cs.stepRelative, cs.relative, t));
    Shape out;
    cs.collider->BuildShape(pose, out);
    return out;
}

void World::Evaluate(const Pair& p, bool was) {
    const ColliderSlot& a = slots[p.a];
    const ColliderSlot& b = slots[p.b];
    bool allowed = !(a.body == None && b.body == None) && a.body != b.body;
    int n = allowed ? std::max<int>(a.sweep ? a.substeps : 1, b.sweep ? b.substeps : 1) : 1;
    bool state = was;
    int transitions = 0;
    for (int k = 1; k <= n; ++k) {
        bool now = false;
        if (allowed && k == n) {
            now = Overlap(a.shape, b.shape);
            if (now && !state) Emit(p, ContactPhase::Begin, &a.shape, &b.shape);
        } else if (allowed) {
            float t = static_cast<float>(k) / static_cast<float>(n);
            Shape sa = ShapeAt(p.a, t), sb = ShapeAt(p.b, t);
            now = Overlap(sa, sb);
            if (now && !state) Emit(p, ContactPhase::Begin, &sa, &sb);
        }
        if (now != state) {
            if (!now) Emit(p, ContactPhase::Exit, nullptr, nullptr);
            state = now;
            ++transitions;
        }
    }
    if (!state) return;
    nextTouching.push_back(p);
    if (was && transitions == 0) Emit(p, ContactPhase::Stay, &a.shape, &b.shape);
}

void World::Emit(const Pair& p, ContactPhase phase, const Shape* sa, const Shape* sb) {
    const ColliderSlot& a = slots[p.a];
    const ColliderSlot& b = slots[p.b];
    Event e;
    e.pair = p;
    e.order = eventOrder++;
    e.phase = phase;
    e.trigger = a.collider->IsTrigger() || b.collider->IsTrigger();
    e.a = a.collider;
    e.b = b.collider;
    e.bodyA = a.body == None ? nullptr : &bodies[a.body].body->GetObject();
    e.bodyB = b.body == None ? nullptr : &bodies[b.body].body->GetObject();
    if (!e.trigger && sa && sb) {
        Penetration pen;
        if (Penetrate(*sa, *sb, pen)) {
            e.point = pen.point;
            e.normal = pen.normal;
        }
    }
    // A pair that starts or ends around a sleeping body changes what holds it up.
    if (phase != ContactPhase::Stay) {
        for (uint32_t body : {a.body, b.body}) {
            if (body != None && bodies[body].body->sleeping) bodies[body].body->WakeUp();
        }
    }
    events.push_back(e);
}

void World::Deliver(const Event& e) {
    Contact forA;
    forA.collider = e.a;
    forA.otherCollider = e.b;
    forA.other = &e.b->GetObject();
    forA.otherBody = e.bodyB ? e.bodyB : forA.other;
    forA.isTrigger = e.trigger;
    forA.point = e.point;
    forA.normal = e.normal;
    Contact forB = forA;
    forB.collider = e.b;
    forB.otherCollider = e.a;
    forB.other = &e.a->GetObject();
    forB.otherBody = e.bodyA ? e.bodyA : forB.other;
    forB.normal = -e.normal;
    DeliverContact(e.a->GetObject(), e.bodyA, forA, e.phase);
    DeliverContact(e.b->GetObject(), e.bodyB, forB, e.phase);
}

// ---- Queries --------------------------------------------------------------------------------

bool World::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    Refresh(false);
    Vector3 o = ray.origin, d = ray.direction;
    if (d.SqrMagnitude() < 0.5f || !(maxDistance > 0)) return false;
    float best = maxDistance;
    uint64_t bestStamp = 0;
    bool found = false;
    auto test = [&](uint32_t s) {
        const ColliderSlot& cs = slots[s];
        const Collider& c = *cs.collider;
        if (triggers == QueryTriggers::Ignore && c.IsTrigger()) return;
        if (!mask.Contains(c.GetObject().Layer()) || !Live(c)) return;
        if (cs.shape.type != ShapeType::Plane && !RayHitsAabb(cs.box, o, d, best)) return;
        float t;
        Vector3 n;
        if (!Geometry::Raycast(cs.shape, o, d, best, t, n)) return;
        if (found && (t > best || (t == best && cs.stamp > bestStamp))) return;
        found = true;
        best = t;
        bestStamp = cs.stamp;
        hit.collider = cs.collider;
        hit.rigidBody = cs.body == None ? nullptr : bodies[cs.body].body;
        hit.object = &cs.collider->GetObject();
        hit.point = o + d * t;
        hit.normal = n;
        hit.distance = t;
    };
    float t0, t1;
    if (!statics.empty() && ClipRay(staticBounds, o, d, maxDistance, t0, t1)) {
        ForStatics(PointsBox(o + d * t0, o + d * t1), test);
    }
    for (uint32_t u : unboundedStatics) test(u);
    for (const BodySlot& b : bodies) {
        if (!b.body || !b.live) continue;
        for (uint32_t s : b.colliders) test(s);
    }
    return found;
}

int World::OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, LayerMask mask,
                         QueryTriggers triggers) {
    Refresh(false);
    if (!(radius >= 0)) return 0;
    Shape sphere;
    sphere.type = ShapeType::Sphere;
    sphere.center = center;
    sphere.radius = radius;
    Aabb box = Bounds(sphere);
    hits.clear();
    auto test = [&](uint32_t s) {
        const ColliderSlot& cs = slots[s];
        const Collider& c = *cs.collider;
        if (triggers == QueryTriggers::Ignore && c.IsTrigger()) return;
        if (!mask.Contains(c.GetObject().Layer()) || !Live(c)) return;
        if (cs.shape.type != ShapeType::Plane && !cs.box.Overlaps(box)) return;
        if (Overlap(cs.shape, sphere)) hits.push_back({cs.stamp, cs.collider});
    };
    ForStatics(box, test);
    for (uint32_t u : unboundedStatics) test(u);
    for (const BodySlot& b : bodies) {
        if (!b.body || !b.live) continue;
        for (uint32_t s : b.colliders) test(s);
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.stamp < y.stamp; });
    size_t n = std::min(hits.size(), results.size());
    for (size_t i = 0; i < n; ++i) results[i] = hits[i].collider;
    return static_cast<int>(n);
}

void World::SyncTransforms() {
    for (ColliderSlot& cs : slots) {
        if (cs.collider && cs.body == None) cs.stale = anyStale = true;
    }
}

// ---- Contacts -------------------------------------------------------------------------------

bool World::AreTouching(const Collider& a, const Collider& b) const {
    if (a.world != this || b.world != this || &a == &b) return false;
    return WasTouching(MakePair(a.slot, b.slot));
}

void World::InjectContact(Collider& a, Collider& b, ContactPhase phase) {
    RigidBody* ba = a.AttachedBody();
    RigidBody* bb = b.AttachedBody();
    Event e{};
    e.phase = phase;
    e.trigger = a.IsTrigger() || b.IsTrigger();
    e.a = &a;
    e.b = &b;
    e.bodyA = ba ? &ba->GetObject() : nullptr;
    e.bodyB = bb ? &bb->GetObject() : nullptr;
    Deliver(e);
}

void World::InjectContact(Object& a, Object& b, ContactPhase phase, bool isTrigger) {
    auto bodyObject = [](Object& o) -> Object* {
        RigidBody* rb = o.GetComponentInParent<RigidBody>();
        return rb ? &rb->GetObject() : nullptr;
    };
    Contact forA;
    forA.collider = a.GetComponent<Collider>();
    forA.otherCollider = b.GetComponent<Collider>();
    forA.other = &b;
    forA.otherBody = bodyObject(b) ? bodyObject(b) : &b;
    forA.isTrigger = isTrigger;
    Contact forB = forA;
    std::swap(forB.collider, forB.otherCollider);
    forB.other = &a;
    forB.otherBody = bodyObject(a) ? bodyObject(a) : &a;
    DeliverContact(a, bodyObject(a), forA, phase);
    DeliverContact(b, bodyObject(b), forB, phase);
}

// ---- Shortcuts on the current run context ---------------------------------------------------

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return World::Of(Runtime::Get()).Raycast(ray, hit, maxDistance, mask, triggers);
}

int OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, LayerMask mask,
                  QueryTriggers triggers) {
    return World::Of(Runtime::Get()).OverlapSphere(center, radius, results, mask, triggers);
}

void SyncTransforms() { World::Of(Runtime::Get()).SyncTransforms(); }

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
    Runtime& runtime = Runtime::Get();
    uint32_t bits = 0;
    for (std::string_view name : names) {
        int layer = runtime.LayerFromName(name);
        if (layer < 0) {
            Log::Warning("Physics", "no layer is named '" + std::string(name) + "'");
            continue;
        }
        bits |= 1u << layer;
    }
    return LayerMask(bits);
}

}  // namespace Engine::Physics
