#include "engine/physics/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace Engine::Physics {

using namespace Geometry;

namespace {

// A resolved contact keeps this much overlap, so a body resting on the ground stays touching
// it from step to step instead of beginning and exiting in turn.
constexpr float Slop = 0.005f;
// A pair is tested at up to this many poses within a step, spaced closer than the two shapes'
// sizes so neither can skip over the other. A collider that moved further than
// JumpExtents times its smallest half size in one step jumped (a teleport): it is tested only
// where it landed.
constexpr int MaxSubsteps = 16;
constexpr float JumpExtents = 8;
constexpr int MaxBodySubsteps = 8;
constexpr int ResolveIterations = 4;
constexpr int CalmStepsToSleep = 20;  // 0.4 s at rest

bool ClipRay(const Aabb& box, Vector3 o, Vector3 d, float maxDistance, float& t0, float& t1) {
    t0 = 0;
    t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float oi = (&o.x)[i], di = (&d.x)[i];
        if (std::fabs(di) < 1e-12f) {
            if (oi < box.Min(i) || oi > box.Max(i))
                return false;
            continue;
        }
        float a = (box.Min(i) - oi) / di, b = (box.Max(i) - oi) / di;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Poses are compared for every collider at every step, and most are as they were: equal bits
// settle it at once, the comparison of values is left for signed zeros.
bool SameValues(const Pose& a, const Pose& b) {
    return a == b;
}

inline bool Same(const Pose& a, const Pose& b) {
    static_assert(sizeof(Pose) == 10 * sizeof(float));
    return std::memcmp(&a, &b, sizeof(Pose)) == 0 || SameValues(a, b);
}

// Overlap, with the commonest pair of shapes spared the dispatch (the same sums).
inline bool Touch(const Shape& a, const Shape& b) {
    if (a.type == ShapeType::Sphere && b.type == ShapeType::Sphere) {
        float r = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() <= r * r;
    }
    return Overlap(a, b);
}

// Bounds, those of a sphere (most body-borne colliders, built again whenever their body turns)
// without a call: the same sums as Bounds.
inline Aabb BoundsOf(const Shape& s) {
    if (s.type != ShapeType::Sphere)
        return Bounds(s);
    const Vector3 r{s.radius, s.radius, s.radius};
    return {s.center - r, s.center + r};
}

// Bounds that meet nothing and vanish in a union.
Aabb EmptyBox() {
    return {{Infinity, Infinity, Infinity}, {-Infinity, -Infinity, -Infinity}};
}

bool Inside(const Aabb& box, const Aabb& outer) {
    return box.min.x >= outer.min.x && box.min.y >= outer.min.y && box.min.z >= outer.min.z &&
           box.max.x <= outer.max.x && box.max.y <= outer.max.y && box.max.z <= outer.max.z;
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

// A union that passes over bounds holding a NaN: those meet nothing, and must not hide the
// others. Its bounds are only compared, so which of two equal zeros it keeps is free.
inline float MinOfFinite(float a, float b) {
    return b < a || a != a ? b : a;
}
inline float MaxOfFinite(float a, float b) {
    return b > a || a != a ? b : a;
}
inline Aabb UnionOfFinite(const Aabb& a, const Aabb& b) {
    return {{MinOfFinite(a.min.x, b.min.x), MinOfFinite(a.min.y, b.min.y),
             MinOfFinite(a.min.z, b.min.z)},
            {MaxOfFinite(a.max.x, b.max.x), MaxOfFinite(a.max.y, b.max.y),
             MaxOfFinite(a.max.z, b.max.z)}};
}

// Bounds kept by blocks of four, each block as the four boxes' min x, min y, min z, max x,
// max y, max z; the spare lanes of the last block hold boxes that meet nothing.
template <typename BoxOf>
void FillLanes(std::vector<float>& lanes, size_t count, BoxOf&& boxOf) {
    const size_t blocks = (count + 3) / 4;
    lanes.assign(blocks * 24, 0.0f);
    for (size_t i = 0; i < blocks * 4; ++i) {
        float* block = &lanes[(i / 4) * 24 + i % 4];
        if (i < count) {
            const Aabb& box = boxOf(i);
            for (int axis = 0; axis < 3; ++axis) {
                block[4 * axis] = box.Min(axis);
                block[4 * (axis + 3)] = box.Max(axis);
            }
        } else {
            for (int axis = 0; axis < 3; ++axis) {
                block[4 * axis] = Infinity;
                block[4 * (axis + 3)] = -Infinity;
            }
        }
    }
}

// Which of a block's four boxes meet `box` (Aabb::Overlaps), one bit per lane.
unsigned MeetMask(const float* block, const Aabb& box) {
#if defined(__SSE2__)
    __m128 meet = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(block), _mm_set1_ps(box.max.x)),
                             _mm_cmpge_ps(_mm_loadu_ps(block + 12), _mm_set1_ps(box.min.x)));
    meet = _mm_and_ps(meet, _mm_cmple_ps(_mm_loadu_ps(block + 4), _mm_set1_ps(box.max.y)));
    meet = _mm_and_ps(meet, _mm_cmpge_ps(_mm_loadu_ps(block + 16), _mm_set1_ps(box.min.y)));
    meet = _mm_and_ps(meet, _mm_cmple_ps(_mm_loadu_ps(block + 8), _mm_set1_ps(box.max.z)));
    meet = _mm_and_ps(meet, _mm_cmpge_ps(_mm_loadu_ps(block + 20), _mm_set1_ps(box.min.z)));
    return static_cast<unsigned>(_mm_movemask_ps(meet));
#else
    unsigned bits = 0;
    for (unsigned lane = 0; lane < 4; ++lane) {
        bool meet = block[lane] <= box.max.x && block[12 + lane] >= box.min.x &&
                    block[4 + lane] <= box.max.y && block[16 + lane] >= box.min.y &&
                    block[8 + lane] <= box.max.z && block[20 + lane] >= box.min.z;
        bits |= (meet ? 1u : 0u) << lane;
    }
    return bits;
#endif
}

Pose LocalPoseOf(const Object& o) {
    const Transform& t = o.GetTransform();
    return {t.localPosition, t.localRotation, t.localScale};
}

// Bit for bit: a pose read again from the same bits composes to the same bits.
bool SameBits(const Pose& a, const Pose& b) {
    return std::memcmp(&a, &b, sizeof(Pose)) == 0;
}

}  // namespace

World& World::Of(Runtime& runtime) {
    if (World* w = runtime.GetModule<World>())
        return *w;
    return runtime.AddModule<World>();
}

bool World::Live(const Collider& c) {
    return c.IsActiveAndEnabled();
}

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

// A reused slot may still be on the list of changed statics: it stays there once.
void World::ClearSlot(uint32_t s) {
    bool listed = slots[s].listed;
    slots[s] = ColliderSlot{};
    slots[s].listed = listed;
}

void World::Add(Collider& collider) {
    uint32_t s = NewSlot();
    ClearSlot(s);
    slots[s].collider = &collider;
    slots[s].stamp = nextStamp++;
    collider.world = this;
    collider.slot = s;
    MarkChanged(s);
    // A static from the start changes the statics once its attachment is resolved.
    FlagStale(s);
    FlagAttach(s);
}

void World::Remove(Collider& collider) {
    uint32_t s = collider.slot;
    if (collider.world != this || s >= slots.size())
        return;
    if (uint32_t b = slots[s].body; b != None)
        std::erase(bodies[b].colliders, s);
    // A body's collider leaving (a pooled coin's) leaves the statics as they are.
    if (slots[s].inStatics)
        staticsDirty = true;
    ClearSlot(s);
    freeSlots.push_back(s);
    collider.world = nullptr;
    collider.slot = Collider::NoSlot;
}

void World::MarkChanged(uint32_t s) {
    ColliderSlot& cs = slots[s];
    cs.changed = true;
    // A change to a settled body's collider is wound up by a step like any other.
    if (cs.body != None)
        Wake(cs.body);
    if (!cs.listed) {
        cs.listed = true;
        changedStatics.push_back(s);
    }
}

void World::ShapeChanged(Collider& collider) {
    ColliderSlot& cs = slots[collider.slot];
    MarkChanged(collider.slot);
    if (cs.body == None)
        FlagStale(collider.slot);
}

void World::Enabled(Collider& collider) {
    MarkChanged(collider.slot);
    FlagStale(collider.slot);
    FlagAttach(collider.slot);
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
    Wake(b);
    // Colliders below may have registered first, as static ones.
    std::vector<Collider*> below;
    body.GetObject().GetComponentsInChildren(below, true);
    for (Collider* c : below) {
        if (c->world == this)
            FlagAttach(c->slot);
    }
}

void World::Remove(RigidBody& body) {
    uint32_t b = body.slot;
    if (body.world != this || b >= bodies.size())
        return;
    for (uint32_t s : bodies[b].colliders) {
        ColliderSlot& cs = slots[s];
        cs.body = None;
        FlagAttach(s);
        FlagStale(s);
        MarkChanged(s);
    }
    // Its colliders are statics now, unless they go too: their attachment, resolved again, tells.
    if (bodies[b].awake)
        std::erase(awakeBodies, b);
    LeaveChain(bodies[b]);
    bodies[b] = BodySlot{};
    freeBodies.push_back(b);
    body.world = nullptr;
    body.slot = RigidBody::NoSlot;
}

void World::Wake(uint32_t b) {
    BodySlot& body = bodies[b];
    if (body.awake)
        return;
    body.awake = true;
    awakeBodies.insert(std::lower_bound(awakeBodies.begin(), awakeBodies.end(), b), b);
}

void World::ObjectActivated(Object& object) {
    for (const auto& c : object.Components()) {
        if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->world == this)
            Wake(rb->slot);
    }
}

RigidBody* World::BodyOf(const Collider& collider) const {
    if (collider.world != this)
        return nullptr;
    uint32_t b = slots[collider.slot].body;
    return b == None ? nullptr : bodies[b].body;
}

const Shape* World::ShapeOf(const Collider& collider) const {
    return collider.world == this ? &slots[collider.slot].shape : nullptr;
}

// The flagged slots in slot order, each once, from a list of their own.
void World::TakePending(std::vector<uint32_t>& pending) {
    pendingWork.swap(pending);
    pending.clear();
    std::sort(pendingWork.begin(), pendingWork.end());
    pendingWork.erase(std::unique(pendingWork.begin(), pendingWork.end()), pendingWork.end());
}

void World::ResolveAttachments() {
    if (attachPending.empty())
        return;
    TakePending(attachPending);
    for (uint32_t s : pendingWork) {
        ColliderSlot& cs = slots[s];
        if (!cs.collider || !cs.attachStale)
            continue;
        cs.attachStale = false;
        RigidBody* rb = cs.collider->GetObject().GetComponentInParent<RigidBody>();
        uint32_t b = rb && rb->world == this ? rb->slot : None;
        if (b != cs.body)
            Attach(s, b);
        else if ((b == None) != cs.inStatics)
            staticsDirty = true;  // a new static
    }
}

void World::Attach(uint32_t s, uint32_t b) {
    ColliderSlot& cs = slots[s];
    cs.hearsRevision = 0;  // the body's object may hear stays where its own does not
    if (cs.body != None)
        std::erase(bodies[cs.body].colliders, s);
    cs.body = b;
    if (b != None) {
        bodies[b].colliders.push_back(s);
        bodies[b].shaped = false;
    } else {
        FlagStale(s);
    }
    MarkChanged(s);
    if ((b == None) != cs.inStatics)
        staticsDirty = true;
}

// ---- Poses and shapes -----------------------------------------------------------------------

World::ParentChain& World::ChainFor(BodySlot& b, const Object& parent) {
    if (b.chain != None && parentChains[b.chain].parent == &parent)
        return parentChains[b.chain];
    LeaveChain(b);
    uint32_t found = None;
    for (uint32_t i = 0; i < parentChains.size(); ++i) {
        if (parentChains[i].users > 0 && parentChains[i].parent == &parent) {
            found = i;
            break;
        }
    }
    if (found == None) {
        if (!freeChains.empty()) {
            found = freeChains.back();
            freeChains.pop_back();
        } else {
            found = static_cast<uint32_t>(parentChains.size());
            parentChains.emplace_back();
        }
        ParentChain& e = parentChains[found];
        e.parent = &parent;
        e.chain.clear();
        e.locals.clear();
        e.checkedPass = 0;
        // A revision no body of the last parent here can hold as this parent's.
        ++e.revision;
    }
    ++parentChains[found].users;
    b.chain = found;
    b.chainRevision = 0;
    return parentChains[found];
}

void World::LeaveChain(BodySlot& b) {
    if (b.chain == None)
        return;
    if (--parentChains[b.chain].users == 0)
        freeChains.push_back(b.chain);
    b.chain = None;
}

bool World::ReadBody(BodySlot& b) {
    const Object& o = b.body->GetObject();
    b.live = o.ActiveInHierarchy() && !b.body->IsPendingDestroy();
    if (!b.live)
        return false;
    const Object* parent = o.Parent();
    if (!parent) {
        LeaveChain(b);
        b.parentPose = Pose{};
        const Pose pose = LocalPoseOf(o);
        const bool moved = !Same(pose, b.pose);
        b.pose = pose;
        b.composed = false;
        return moved;
    }
    // The body's own entry, looked at without a call: it keeps its parent from step to step.
    ParentChain& e = b.chain != None && parentChains[b.chain].parent == parent
                         ? parentChains[b.chain]
                         : ChainFor(b, *parent);
    // Bodies under one parent are read one after another, with nothing moving in between: the
    // first of them looks at the chain for all.
    if (e.checkedPass != readPass) {
        e.checkedPass = readPass;
        const Object* up = parent;
        size_t i = 0;
        for (; up && i < e.chain.size(); ++i, up = up->Parent()) {
            if (up != e.chain[i] || !SameBits(LocalPoseOf(*up), e.locals[i]))
                break;
        }
        if (up || i != e.chain.size() || e.chain.empty()) {
            // The parent's world pose is the last but one step of composing the body's own.
            e.pose = WorldPose(*parent);
            ++e.revision;
            e.chain.clear();
            e.locals.clear();
            for (up = parent; up; up = up->Parent()) {
                e.chain.push_back(up);
                e.locals.push_back(LocalPoseOf(*up));
            }
        }
    }
    const Pose local = LocalPoseOf(o);
    // Composed from the same bits, the pose would come out as the same bits.
    if (b.chainRevision == e.revision && SameBits(local, b.poseLocal))
        return false;
    b.parentPose = e.pose;
    Pose pose;
    if (b.chainRevision == e.revision && b.composed &&
        std::memcmp(&local.position, &b.poseLocal.position, sizeof(Vector3)) == 0 &&
        std::memcmp(&local.scale, &b.poseLocal.scale, sizeof(Vector3)) == 0) {
        // Turned where it stands (a gear): its position and scale compose as they did.
        pose = {b.pose.position, b.parentPose.rotation * local.rotation, b.pose.scale};
    } else {
        pose = b.parentPose.Compose(local);
    }
    b.composed = true;
    const bool moved = !Same(pose, b.pose);
    b.pose = pose;
    b.chainRevision = e.revision;
    b.poseLocal = local;
    return moved;
}

void World::BuildColliderShapes(BodySlot& b, bool force) {
    const Object& top = b.body->GetObject();
    bool rebuildAll = force || !b.shaped;
    for (uint32_t s : b.colliders) {
        ColliderSlot& cs = slots[s];
        const Object& o = cs.collider->GetObject();
        Pose relative;
        if (&o == &top) {
        } else if (o.Parent() == &top) {
            const Transform& t = o.GetTransform();
            relative = {t.localPosition, t.localRotation, t.localScale};
        } else {
            const Object* up = o.Parent();
            while (up && up != &top)
                up = up->Parent();
            if (!up) {
                // Moved out from under its body: look its body up again at the next refresh,
                // and stand where it is until then.
                FlagAttach(s);
                cs.collider->BuildShape(WorldPose(o), cs.shape);
                cs.box = Bounds(cs.shape);
                continue;
            }
            relative = RelativePose(o, top);
        }
        // Unchanged pose and shape: the shape already stands where it is.
        if (!rebuildAll && !cs.changed && Same(relative, cs.relative))
            continue;
        cs.relative = relative;
        cs.collider->BuildShapeOn(b.pose, relative, cs.shape);
        cs.box = BoundsOf(cs.shape);
    }
    b.shaped = true;
}

void World::SyncStale() {
    if (stalePending.empty())
        return;
    TakePending(stalePending);
    for (uint32_t s : pendingWork) {
        ColliderSlot& cs = slots[s];
        if (!cs.collider || !cs.stale)
            continue;
        cs.stale = false;
        if (cs.body != None)
            continue;
        const ShapeType type = cs.shape.type;
        const Aabb box = cs.box;
        cs.collider->BuildShape(WorldPose(cs.collider->GetObject()), cs.shape);
        cs.box = Bounds(cs.shape);
        MarkChanged(s);
        // The grid holds a static by its kind and bounds: one enabled again where it stood
        // leaves it as it is.
        if (!cs.inStatics || cs.shape.type != type || std::memcmp(&box, &cs.box, sizeof box) != 0)
            staticsDirty = true;
    }
}

void World::Refresh(bool forStep) {
    ResolveAttachments();
    SyncStale();
    if (!forStep) {
        ++readPass;
        for (uint32_t bi : awakeBodies) {
            BodySlot& b = bodies[bi];
            const bool moved = ReadBody(b);
            if (b.live)
                BuildColliderShapes(b, moved);
        }
        FinishRefresh();
    }
}

// A collider found out from under its body while shapes were built belongs elsewhere now.
void World::FinishRefresh() {
    if (!attachPending.empty()) {
        ResolveAttachments();
        SyncStale();
    }
    if (staticsDirty)
        RebuildStatics();
}

void World::RebuildStatics() {
    staticsDirty = false;
    ++staticsVersion;
    unboundedStatics.clear();
    StaticGrid& g = grid;
    g.items.clear();
    g.large.clear();
    g.gridded.clear();
    g.cellStart.clear();
    g.any = false;
    g.nx = g.ny = g.nz = 0;
    std::vector<uint32_t> finite;
    std::vector<float> sizes;
    for (uint32_t s = 0; s < slots.size(); ++s) {
        ColliderSlot& cs = slots[s];
        cs.inStatics = cs.collider && cs.body == None;
        if (!cs.inStatics)
            continue;
        if (cs.shape.type == ShapeType::Plane) {
            unboundedStatics.push_back(s);
            continue;
        }
        finite.push_back(s);
        Vector3 e = cs.box.max - cs.box.min;
        sizes.push_back(std::max({e.x, e.y, e.z}));
    }
    if (finite.empty())
        return;
    g.any = true;
    g.bounds = slots[finite[0]].box;
    for (uint32_t s : finite)
        g.bounds = Aabb::Union(g.bounds, slots[s].box);
    // Cells of the typical size: a static spans a few of them, a small query one or two.
    std::vector<float> sorted = sizes;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2),
                     sorted.end());
    g.cell = std::max(sorted[sorted.size() / 2], 1e-3f);
    // Sparse layouts get coarser cells rather than a huge empty table.
    size_t limit = 8 * finite.size() + 64;
    for (;;) {
        Vector3 span = g.bounds.max - g.bounds.min;
        g.nx = static_cast<int>(span.x / g.cell) + 1;
        g.ny = static_cast<int>(span.y / g.cell) + 1;
        g.nz = static_cast<int>(span.z / g.cell) + 1;
        if (static_cast<double>(g.nx) * g.ny * g.nz <= static_cast<double>(limit))
            break;
        g.cell *= 1.5f;
    }
    g.inverseCell = 1.0f / g.cell;
    size_t cells = static_cast<size_t>(g.nx) * g.ny * g.nz;
    g.cellStart.assign(cells + 1, 0);
    auto cellsOf = [&](const Aabb& box, auto&& each) {
        int x0 = std::min(static_cast<int>((box.min.x - g.bounds.min.x) * g.inverseCell), g.nx - 1);
        int x1 = std::min(static_cast<int>((box.max.x - g.bounds.min.x) * g.inverseCell), g.nx - 1);
        int y0 = std::min(static_cast<int>((box.min.y - g.bounds.min.y) * g.inverseCell), g.ny - 1);
        int y1 = std::min(static_cast<int>((box.max.y - g.bounds.min.y) * g.inverseCell), g.ny - 1);
        int z0 = std::min(static_cast<int>((box.min.z - g.bounds.min.z) * g.inverseCell), g.nz - 1);
        int z1 = std::min(static_cast<int>((box.max.z - g.bounds.min.z) * g.inverseCell), g.nz - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x)
                    each(static_cast<size_t>((z * g.ny + y) * g.nx + x));
            }
        }
    };
    for (size_t i = 0; i < finite.size(); ++i) {
        ColliderSlot& cs = slots[finite[i]];
        if (sizes[i] > 4 * g.cell) {
            cs.rank = static_cast<uint32_t>(g.large.size());
            g.large.push_back(finite[i]);
            continue;
        }
        cs.rank = Gridded | static_cast<uint32_t>(g.gridded.size());
        cs.cellX =
            std::min(static_cast<int>((cs.box.min.x - g.bounds.min.x) * g.inverseCell), g.nx - 1);
        cs.cellY =
            std::min(static_cast<int>((cs.box.min.y - g.bounds.min.y) * g.inverseCell), g.ny - 1);
        cs.cellZ =
            std::min(static_cast<int>((cs.box.min.z - g.bounds.min.z) * g.inverseCell), g.nz - 1);
        g.gridded.push_back(finite[i]);
        cellsOf(cs.box, [&](size_t c) { ++g.cellStart[c + 1]; });
    }
    for (size_t c = 0; c < cells; ++c)
        g.cellStart[c + 1] += g.cellStart[c];
    g.items.assign(g.cellStart[cells], 0);
    std::vector<uint32_t> fill(g.cellStart.begin(), g.cellStart.end() - 1);
    for (uint32_t s : g.gridded) {
        cellsOf(slots[s].box, [&](size_t c) { g.items[fill[c]++] = s; });
    }
}

template <typename F>
void World::ForStatics(const Aabb& box, F&& visit) {
    const StaticGrid& g = grid;
    if (!g.any || !box.Overlaps(g.bounds))
        return;
    for (uint32_t s : g.large) {
        if (slots[s].box.Overlaps(box))
            visit(s);
    }
    if (g.nx == 0)
        return;
    // The box meets the grid, so its high sides lie above the grid's origin.
    auto range = [&](float lo, float hi, float origin, int n, int& a, int& b) {
        float fa = (lo - origin) * g.inverseCell, fb = (hi - origin) * g.inverseCell;
        a = fa <= 0 ? 0 : std::min(static_cast<int>(fa), n - 1);
        b = std::min(static_cast<int>(fb), n - 1);
    };
    int x0, x1, y0, y1, z0, z1;
    range(box.min.x, box.max.x, g.bounds.min.x, g.nx, x0, x1);
    range(box.min.y, box.max.y, g.bounds.min.y, g.ny, y0, y1);
    range(box.min.z, box.max.z, g.bounds.min.z, g.nz, z0, z1);
    // A static listed in several of the cells is met once.
    uint32_t mark = ++visitCount;
    for (int z = z0; z <= z1; ++z) {
        for (int y = y0; y <= y1; ++y) {
            size_t row = static_cast<size_t>((z * g.ny + y) * g.nx);
            uint32_t end = g.cellStart[row + static_cast<size_t>(x1) + 1];
            for (uint32_t i = g.cellStart[row + static_cast<size_t>(x0)]; i < end; ++i) {
                uint32_t s = g.items[i];
                ColliderSlot& cs = slots[s];
                if (cs.visit == mark)
                    continue;
                cs.visit = mark;
                if (cs.box.Overlaps(box))
                    visit(s);
            }
        }
    }
}

void World::LookUpNear(BodySlot& b) {
    b.nearVersion = staticsVersion;
    b.near.clear();
    b.nearLanes.clear();
    if (!grid.any) {
        // No finite statics: nothing to find until there are.
        b.nearBox = {{-Infinity, -Infinity, -Infinity}, {Infinity, Infinity, Infinity}};
        return;
    }
    // Room for a little more than the last move, so a body going on its way looks again only
    // now and then. An empty box (a body of planes only) finds nothing.
    Vector3 shift = b.pose.position - b.fromPose.position;
    Vector3 room = (b.sweptBox.max - b.sweptBox.min) * 0.05f +
                   Vector3{std::fabs(shift.x), std::fabs(shift.y), std::fabs(shift.z)} * 2.0f;
    b.nearBox = {b.sweptBox.min - room, b.sweptBox.max + room};
    ForStatics(b.nearBox, [&](uint32_t st) { b.near.push_back(st); });
    FillLanes(b.nearLanes, b.near.size(),
              [&](size_t i) -> const Aabb& { return slots[b.near[i]].box; });
}

void World::LookUpPushNear(BodySlot& b, const Aabb& query, Vector3 v) {
    b.pushVersion = staticsVersion;
    b.pushNear.clear();
    // Around all of the body's colliders, with room for its own size and a few steps of its
    // speed: a falling or rolling coin looks again only now and then.
    Aabb around = query;
    for (uint32_t s : b.colliders) {
        const Aabb& box = slots[s].box;
        if (slots[s].shape.type != ShapeType::Plane)
            around = UnionOfFinite(around, box);
    }
    Vector3 size = around.max - around.min;
    float reach = std::max({size.x, size.y, size.z});
    Vector3 room = Vector3{reach, reach, reach} +
                   Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)} * 0.1f;
    b.pushBox = {around.min - room, around.max + room};
    if (!(b.pushBox.min.x <= b.pushBox.max.x && b.pushBox.min.y <= b.pushBox.max.y &&
          b.pushBox.min.z <= b.pushBox.max.z)) {
        b.pushBox = query;  // not finite: this query alone
    }
    ForStatics(b.pushBox, [&](uint32_t st) { b.pushNear.push_back(st); });
    FillLanes(b.pushLanes, b.pushNear.size(),
              [&](size_t i) -> const Aabb& { return slots[b.pushNear[i]].box; });
}

// Visits the finite statics whose bounds meet `query` in the order ForStatics would, from the
// body's own list: the large ones in their order, then by the first of the query's cells (z,
// then y, then x) that holds them and, within a cell, in the order they were put in it. A push
// moves the body, so the order the statics are met in is part of where it ends up.
template <typename F>
void World::ForPushStatics(BodySlot& b, const Aabb& query, Vector3 v, F&& visit) {
    const StaticGrid& g = grid;
    if (!g.any || !query.Overlaps(g.bounds))
        return;
    if (b.pushVersion != staticsVersion || !Inside(query, b.pushBox))
        LookUpPushNear(b, query, v);
    auto first = [&](float lo, float origin, int n) {
        float f = (lo - origin) * g.inverseCell;
        return f <= 0 ? 0 : std::min(static_cast<int>(f), n - 1);
    };
    // The query's first cell, found once a static in cells is met.
    int qx = -1, qy = 0, qz = 0;
    pushOrder.clear();
    const size_t blocks = b.pushLanes.size() / 24;
    for (size_t k = 0; k < blocks; ++k) {
        for (unsigned bits = MeetMask(b.pushLanes.data() + k * 24, query); bits != 0;
             bits &= bits - 1) {
            const size_t i = k * 4 + static_cast<size_t>(std::countr_zero(bits));
            if (i >= b.pushNear.size())
                continue;
            const uint32_t st = b.pushNear[i];
            const ColliderSlot& cs = slots[st];
            uint64_t key = cs.rank;
            if (cs.rank & Gridded) {
                if (qx < 0) {
                    qx = first(query.min.x, g.bounds.min.x, g.nx);
                    qy = first(query.min.y, g.bounds.min.y, g.ny);
                    qz = first(query.min.z, g.bounds.min.z, g.nz);
                }
                const int x = std::max(cs.cellX, qx), y = std::max(cs.cellY, qy),
                          z = std::max(cs.cellZ, qz);
                const auto cell = static_cast<uint64_t>((z * g.ny + y) * g.nx + x);
                key = (cell + 1) << 32 | (cs.rank & ~Gridded);
            }
            pushOrder.emplace_back(key, st);
        }
    }
    if (pushOrder.size() > 1)
        std::sort(pushOrder.begin(), pushOrder.end());
    for (const auto& [key, st] : pushOrder)
        visit(st);
}

// Visits the body's near statics whose bounds meet `box`, four at a time.
template <typename F>
void World::ForNear(const BodySlot& b, const Aabb& box, F&& visit) const {
    const size_t blocks = b.nearLanes.size() / 24;
    for (size_t k = 0; k < blocks; ++k) {
        // A spare lane can meet an endless box: the count bounds it.
        for (unsigned bits = MeetMask(b.nearLanes.data() + k * 24, box); bits != 0;
             bits &= bits - 1) {
            const size_t i = k * 4 + static_cast<size_t>(std::countr_zero(bits));
            if (i < b.near.size())
                visit(b.near[i]);
        }
    }
}

// ---- The step -------------------------------------------------------------------------------

void World::PhysicsStep(Runtime& stepping) {
    runtime = &stepping;
    float dt = stepping.GetTime().FixedDeltaTime();
    Vector3 gravity = stepping.Settings().gravity;
    ++stepCount;
    Refresh(true);

    ++readPass;
    for (uint32_t bi : awakeBodies) {
        BodySlot& b = bodies[bi];
        const bool moved = ReadBody(b);
        if (!b.live)
            continue;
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
                            !Same(b.writtenParentPose, b.parentPose);
            if (external && rb.sleeping)
                rb.WakeUp();
            b.fromPose = b.pose;
        }
        BuildColliderShapes(b, moved);
    }
    FinishRefresh();

    // What dynamic bodies are pushed out of, besides the statics, in body order.
    kinematicBodies.clear();
    bool anyFalling = false;
    for (uint32_t i : awakeBodies) {
        const BodySlot& b = bodies[i];
        if (!b.live)
            continue;
        if (b.body->isKinematic)
            kinematicBodies.push_back(i);
        else if (!b.body->sleeping)
            anyFalling = true;
    }
    if (anyFalling) {
        kinematicAlways.assign((kinematicBodies.size() + 3) / 4, 0);
        kinematicSolids.clear();
        kinematicSolidStart.clear();
        for (size_t k = 0; k < kinematicBodies.size(); ++k) {
            BodySlot& b = bodies[kinematicBodies[k]];
            b.solidBox = EmptyBox();
            kinematicSolidStart.push_back(static_cast<uint32_t>(kinematicSolids.size()));
            for (uint32_t s : b.colliders) {
                if (slots[s].collider->IsTrigger() || !LiveThisStep(s))
                    continue;
                kinematicSolids.push_back(s);
                if (slots[s].shape.type == ShapeType::Plane)
                    kinematicAlways[k / 4] |= static_cast<uint8_t>(1u << (k % 4));
                else
                    b.solidBox = UnionOfFinite(b.solidBox, slots[s].box);
            }
        }
        kinematicSolidStart.push_back(static_cast<uint32_t>(kinematicSolids.size()));
        FillLanes(kinematicLanes, kinematicBodies.size(),
                  [&](size_t k) -> const Aabb& { return bodies[kinematicBodies[k]].solidBox; });
        // Each block's four bounds together, by fours again.
        const size_t blocks = kinematicAlways.size();
        kinematicBlockBoxes.assign(blocks, EmptyBox());
        kinematicGroupAlways.assign((blocks + 3) / 4, 0);
        for (size_t k = 0; k < kinematicBodies.size(); ++k) {
            kinematicBlockBoxes[k / 4] =
                UnionOfFinite(kinematicBlockBoxes[k / 4], bodies[kinematicBodies[k]].solidBox);
        }
        for (size_t block = 0; block < blocks; ++block) {
            if (kinematicAlways[block] != 0)
                kinematicGroupAlways[block / 4] |= static_cast<uint8_t>(1u << (block % 4));
        }
        FillLanes(kinematicGroupLanes, blocks,
                  [&](size_t block) -> const Aabb& { return kinematicBlockBoxes[block]; });
    }
    for (uint32_t i : awakeBodies) {
        BodySlot& b = bodies[i];
        if (b.live && !b.body->isKinematic && !b.body->sleeping)
            Integrate(i, dt, gravity);
    }

    PrepareMovers();
    events.clear();
    eventOrder = 0;
    UpdatePairs();
    // Three lists, each in pair order once the new pairs are sorted: the pairs kept, those
    // looked at again (in the order they touched in) and the new ones.
    auto fresh = nextTouching.begin() + static_cast<ptrdiff_t>(recheckedTouching);
    const auto next = nextTouching.begin() + static_cast<ptrdiff_t>(nextCount);
    std::sort(fresh, next);
    // Into lists sized beforehand: their room is kept from step to step.
    mergedTouching.resize(keptTouching.size() + recheckedTouching);
    std::merge(keptTouching.begin(), keptTouching.end(), nextTouching.begin(), fresh,
               mergedTouching.begin());
    touching.resize(mergedTouching.size() + (nextCount - recheckedTouching));
    std::merge(mergedTouching.begin(), mergedTouching.end(), fresh, next, touching.begin());

    size_t stillAwake = 0;
    for (uint32_t bi : awakeBodies) {
        BodySlot& b = bodies[bi];
        b.stepPose = b.pose;
        b.stepLive = b.live;
        for (uint32_t s : b.colliders) {
            ColliderSlot& cs = slots[s];
            cs.stepRelative = cs.relative;
            cs.stepCenter = cs.shape.center;
            cs.stepBox = cs.box;
            cs.stepLive = b.live && cs.live;
            cs.stepTrigger = cs.collider->IsTrigger();
            cs.changed = false;
        }
        // Not live and wound up: later steps would find it as it is now.
        if (b.live)
            awakeBodies[stillAwake++] = bi;
        else
            b.awake = false;
    }
    awakeBodies.resize(stillAwake);
    for (uint32_t s : changedStatics) {
        if (s < slots.size())
            slots[s].changed = slots[s].listed = false;
    }
    changedStatics.clear();

    // Handlers may add colliders (growing the slot table) or query the world: deliver from a
    // list of their own, in pair order.
    delivering.swap(events);
    std::sort(delivering.begin(), delivering.end(), [](const Event& x, const Event& y) {
        return x.pair.lo != y.pair.lo
                   ? x.pair.lo < y.pair.lo
                   : (x.pair.hi != y.pair.hi ? x.pair.hi < y.pair.hi : x.order < y.order);
    });
    for (const Event& e : delivering) {
        if (contactTrace)
            contactTrace(*e.a, *e.b, e.phase);
        Deliver(e);
    }
    delivering.clear();
}

void World::Integrate(uint32_t bi, float dt, Vector3 gravity) {
    BodySlot& b = bodies[bi];
    RigidBody& rb = *b.body;
    Vector3 v = rb.velocity;
    if (rb.useGravity)
        v += gravity * dt;
    v += rb.acceleration * dt + rb.velocityChange;
    rb.acceleration = rb.velocityChange = Vector3{};
    if (rb.drag > 0)
        v *= 1.0f / (1.0f + rb.drag * dt);

    float minExtent = Infinity;
    for (uint32_t s : b.colliders) {
        const ColliderSlot& cs = slots[s];
        if (LiveThisStep(s) && !cs.collider->IsTrigger())
            minExtent = std::min(minExtent, MinExtent(cs.shape));
    }
    bool solid = minExtent != Infinity;
    int n = 1;
    if (solid && minExtent > 0) {
        float travel = v.Magnitude() * dt;
        n = std::clamp(static_cast<int>(std::ceil(travel / (0.5f * minExtent))), 1,
                       MaxBodySubsteps);
    }
    Vector3 position = b.pose.position;
    bool contact = false;
    for (int k = 0; k < n; ++k) {
        Vector3 d = v * (dt / static_cast<float>(n));
        position += d;
        for (uint32_t s : b.colliders)
            Translate(slots[s].shape, slots[s].box, d);
        if (solid)
            contact |= Resolve(b, position, v, rb.friction);
    }
    b.pose.position = position;
    b.composed = false;
    b.shaped = false;  // moved by hand above: rebuild at the next look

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
    uint32_t pushes = 0;
    auto push = [&](const Shape& self, const Shape& obstacle) {
        Penetration pen;
        if (!Penetrate(self, obstacle, pen))
            return false;
        contact = true;
        if (pen.depth <= Slop)
            return false;
        Vector3 d = pen.normal * (pen.depth - Slop);
        ++pushes;
        position += d;
        for (uint32_t s : b.colliders)
            Translate(slots[s].shape, slots[s].box, d);
        float vn = Vector3::Dot(v, pen.normal);
        if (vn < 0) {
            v -= pen.normal * vn;
            Vector3 vt = v - pen.normal * Vector3::Dot(v, pen.normal);
            float vtl = vt.Magnitude();
            if (vtl > 0)
                v -= vt * (std::min(friction * -vn, vtl) / vtl);
        }
        return true;
    };
    for (int iteration = 0; iteration < ResolveIterations; ++iteration) {
        bool pushed = false;
        for (uint32_t s : b.colliders) {
            ColliderSlot& self = slots[s];
            if (!LiveThisStep(s) || self.collider->IsTrigger())
                continue;
            auto solid = [&](uint32_t o) {
                const ColliderSlot& other = slots[o];
                if (other.shape.type != ShapeType::Plane && !other.box.Overlaps(self.box))
                    return;
                pushed |= push(self.shape, other.shape);
            };
            auto obstacle = [&](uint32_t o) {
                if (!slots[o].collider->IsTrigger() && LiveThisStep(o))
                    solid(o);
            };
            Aabb query = self.box;
            ForPushStatics(b, query, v, obstacle);
            for (uint32_t u : unboundedStatics)
                obstacle(u);
            // A kinematic body none of whose solid colliders could meet this one is passed by
            // whole, four at a time; each of its colliders would have been.
            // A push moves this collider: the rest of the block is looked at from where it went.
            // Blocks are passed by four at a time the same way, looked at again after a push.
            // Only the blocks a group's bits name are visited.
            const size_t blocks = kinematicAlways.size();
            for (size_t group = 0; group * 4 < blocks; ++group) {
                const float* groupLanes = kinematicGroupLanes.data() + group * 24;
                unsigned groupBits = MeetMask(groupLanes, self.box) | kinematicGroupAlways[group];
                while (groupBits != 0) {
                    const unsigned member = static_cast<unsigned>(std::countr_zero(groupBits));
                    const size_t block = group * 4 + member;
                    if (block >= blocks)
                        break;  // the spare lanes come last
                    const uint32_t blockPushes = pushes;
                    const float* lanes = kinematicLanes.data() + block * 24;
                    unsigned bits = MeetMask(lanes, self.box) | kinematicAlways[block];
                    while (bits != 0) {
                        const unsigned lane = static_cast<unsigned>(std::countr_zero(bits));
                        const size_t k = block * 4 + lane;
                        const uint32_t pushesBefore = pushes;
                        if (k < kinematicBodies.size()) {
                            for (uint32_t i = kinematicSolidStart[k];
                                 i < kinematicSolidStart[k + 1]; ++i) {
                                solid(kinematicSolids[i]);
                            }
                        }
                        bits &= bits - 1;
                        if (pushes != pushesBefore)
                            bits = (MeetMask(lanes, self.box) | kinematicAlways[block]) &
                                   ~((2u << lane) - 1u);
                    }
                    groupBits &= groupBits - 1;
                    if (pushes != blockPushes) {
                        groupBits = (MeetMask(groupLanes, self.box) | kinematicGroupAlways[group]) &
                                    ~((2u << member) - 1u);
                    }
                }
            }
        }
        if (!pushed)
            break;
    }
    return contact;
}

bool World::ReadLive(ColliderSlot& cs) {
    cs.liveStep = stepCount;
    cs.live = Live(*cs.collider) && (cs.body == None || bodies[cs.body].live);
    return cs.live;
}

namespace {

// An upper estimate of the angle in radians between two rotations, without a trigonometric
// call: twice the sine of the half angle, widened to cover turns up to a quarter.
float TurnBetween(Quaternion a, Quaternion b) {
    float d = std::fabs(Quaternion::Dot(a, b));
    return d >= 1 ? 0.0f : 2.24f * std::sqrt(1 - d * d);
}

}  // namespace

// Whether a live body-borne collider moved within the step, and if it is to be tested at
// intermediate poses, how far it went and the bounds of its path.
inline void World::SweepOf(ColliderSlot& cs, BodySlot& b, bool bodyMoved, bool dynamic,
                           float bodyTurn, Vector3 shift, size_t& sweeping) {
    bool triggerChanged = cs.stepTrigger != cs.collider->IsTrigger();
    if (triggerChanged && b.body->sleeping)
        b.body->WakeUp();
    bool relativeMoved = !Same(cs.relative, cs.stepRelative);
    bool poseMoved = bodyMoved || relativeMoved;
    bool fresh = !cs.stepLive || cs.changed || triggerChanged;
    cs.moved = fresh || poseMoved;
    if (!poseMoved || fresh)
        return;
    // A sphere on its body's origin that only turns about it is where it was, at every pose
    // of the step too: its pairs stand as they were. It still sweeps as it turns, so a pair
    // that the other side's move brings up is sampled as finely as before.
    if (!relativeMoved && cs.shape.type == ShapeType::Sphere && cs.relative.position == Vector3{} &&
        cs.collider->Center() == Vector3{} && b.fromPose.position == b.pose.position &&
        b.fromPose.scale == b.pose.scale) {
        cs.moved = false;
    }
    // Where the shape stood when this step began: a dynamic body only moved itself by
    // translation, anything else stands where the last step left it.
    Vector3 fromCenter = cs.stepCenter;
    Aabb fromBox = cs.stepBox;
    if (dynamic) {
        fromCenter = cs.shape.center - shift;
        fromBox = {cs.box.min - shift, cs.box.max - shift};
    }
    float turn = bodyTurn;
    if (relativeMoved)
        turn += TurnBetween(cs.stepRelative.rotation, cs.relative.rotation);
    float travel = (cs.shape.center - fromCenter).Magnitude() + turn * BoundingRadius(cs.shape);
    if (!(cs.extent > 0) || cs.extent == Infinity || travel <= 0)
        return;
    if (travel > JumpExtents * cs.extent)
        return;  // a jump: tested where it landed
    cs.sweep = true;
    ++sweeping;
    cs.travel = travel;
    // Between the two poses the shape follows an arc: the margin covers its bulge.
    cs.sweptBox = Aabb::Union(fromBox, cs.box).Inflated(0.3f * travel);
}

void World::PrepareMovers() {
    sweepShapes.clear();
    size_t sweeping = 0;
    for (uint32_t bi : awakeBodies) {
        BodySlot& b = bodies[bi];
        bool bodyMoved = !Same(b.fromPose, b.pose);
        bool dynamic = !b.body->isKinematic;
        float bodyTurn = bodyMoved ? TurnBetween(b.fromPose.rotation, b.pose.rotation) : 0.0f;
        Vector3 shift = b.pose.position - b.fromPose.position;
        // The body's bounds over its live finite colliders' sweeps (a plane only marks it
        // unbounded), for its neighbours and for the statics around it.
        Aabb bounds = EmptyBox();
        bool unbounded = false, anyMoved = false;
        for (uint32_t s : b.colliders) {
            ColliderSlot& cs = slots[s];
            cs.moved = cs.sweep = cs.sweepReady = false;
            cs.travel = 0;
            cs.extent = MinExtent(cs.shape);
            cs.sweptBox = cs.box;
            if (!LiveThisStep(s))
                continue;
            SweepOf(cs, b, bodyMoved, dynamic, bodyTurn, shift, sweeping);
            anyMoved |= cs.moved;
            if (cs.shape.type == ShapeType::Plane)
                unbounded = true;
            else
                bounds = Aabb::Union(bounds, cs.sweptBox);
        }
        b.sweptBox = bounds;
        b.unbounded = unbounded;
        b.anyMoved = anyMoved;
    }
    // Each sweeping collider caches one sampling of at most MaxSubsteps - 1 shapes: with room
    // for all of them made now, a reference into the cache stays good for the whole step.
    sweepShapes.reserve(sweeping * (MaxSubsteps - 1));
    movingStatics.clear();
    for (uint32_t s : changedStatics) {
        if (s >= slots.size())
            continue;
        ColliderSlot& cs = slots[s];
        if (!cs.collider || cs.body != None)
            continue;
        cs.moved = LiveThisStep(s);
        cs.sweep = false;
        cs.travel = 0;
        cs.extent = MinExtent(cs.shape);
        cs.sweptBox = cs.box;
        if (cs.moved)
            movingStatics.push_back(s);
    }
}

World::Pair World::MakePair(uint32_t x, uint32_t y) const {
    uint64_t sx = slots[x].stamp, sy = slots[y].stamp;
    return sx < sy ? Pair{sx, sy, x, y} : Pair{sy, sx, y, x};
}

void World::UpdatePairs() {
    keptTouching.resize(touching.size());
    size_t kept = 0;
    nextCount = 0;
    bodyColliders.clear();
    // Pairs touching since the last step: unchanged ones stay, the others are looked at again,
    // first, and once: the broadphase below skips them. The order pairs are looked at in is
    // free, as the contacts are sorted before they go out.
    rechecked.Reset(touching.size());
    for (const Pair& p : touching) {
        if (slots[p.a].stamp != p.lo || slots[p.b].stamp != p.hi)
            continue;  // removed
        const ColliderSlot& a = slots[p.a];
        const ColliderSlot& b = slots[p.b];
        if (!LiveThisStep(p.a) || !LiveThisStep(p.b)) {
            // Disabled or deactivated: the pair ends. Being destroyed: it ends unheard.
            if (!a.collider->IsPendingDestroy() && !b.collider->IsPendingDestroy()) {
                Emit(p, ContactPhase::Exit, nullptr, nullptr);
            }
            continue;
        }
        if (a.moved || b.moved || (a.body == None && b.body == None) || a.body == b.body) {
            rechecked.Insert(PairKey(p));
            Evaluate(p, true);
            continue;
        }
        keptTouching[kept++] = p;
        if (HearsStay(p.a) || HearsStay(p.b))
            Emit(p, ContactPhase::Stay, &a.shape, &b.shape);
    }
    keptTouching.resize(kept);
    recheckedTouching = nextCount;
    auto add = [&](uint32_t x, uint32_t y) {
        Pair p = MakePair(x, y);
        if (!rechecked.Empty() && rechecked.Contains(PairKey(p)))
            return;
        Evaluate(p, false);
    };

    for (uint32_t bi : awakeBodies) {
        BodySlot& b = bodies[bi];
        if (!b.live || !b.anyMoved)
            continue;
        // The statics around all of the body's moving colliders, looked up with room to move
        // and kept while they stay inside it, then each moving collider against those its own
        // sweep meets.
        if (b.nearVersion != staticsVersion || !Inside(b.sweptBox, b.nearBox))
            LookUpNear(b);
        for (uint32_t s : b.colliders) {
            const ColliderSlot& cs = slots[s];
            if (!cs.live || !cs.moved)
                continue;
            if (cs.shape.type == ShapeType::Plane) {
                // A moving plane against every finite static.
                for (uint32_t i : grid.gridded) {
                    if (LiveThisStep(i))
                        add(s, i);
                }
                for (uint32_t i : grid.large) {
                    if (LiveThisStep(i))
                        add(s, i);
                }
                continue;
            }
            // A static is tested at intermediate poses only if this collider went further than
            // both their sizes; short of its own size every such pair is tested only where it
            // ended up, and its bounds there are what can meet.
            const Aabb& reach = cs.travel > cs.extent ? cs.sweptBox : cs.box;
            ForNear(b, reach, [&](uint32_t st) {
                if (LiveThisStep(st))
                    add(s, st);
            });
            for (uint32_t u : unboundedStatics) {
                if (LiveThisStep(u))
                    add(s, u);
            }
        }
    }
    if (!movingStatics.empty()) {
        for (uint32_t bi : awakeBodies) {
            const BodySlot& b = bodies[bi];
            if (!b.live)
                continue;
            for (uint32_t s : b.colliders) {
                if (slots[s].live)
                    bodyColliders.push_back({0, 0, s});
            }
        }
    }
    // The bodies along x, taken in last step's order, which is nearly right: an insertion sort
    // then costs little. Written in place, into room kept from step to step.
    const size_t room = bodyOrder.size() + awakeBodies.size();
    if (bodyBoxes.size() < room)
        bodyBoxes.resize(room);
    size_t listed = 0;
    for (const std::vector<uint32_t>* from : {&bodyOrder, &awakeBodies}) {
        for (uint32_t bi : *from) {
            if (bi >= bodies.size())
                continue;
            BodySlot& b = bodies[bi];
            if (b.listedStep == stepCount || !b.body || !b.live || b.colliders.empty())
                continue;
            b.listedStep = stepCount;
            BodyBox& e = bodyBoxes[listed++];
            e.lo = b.unbounded ? -Infinity : b.sweptBox.min.x;
            e.hi = b.unbounded ? Infinity : b.sweptBox.max.x;
            e.slot = bi;
            e.moved = b.anyMoved;
            e.unbounded = b.unbounded;
            e.box = b.sweptBox;
        }
    }
    auto before = [](const BodyBox& x, const BodyBox& y) {
        return x.lo != y.lo ? x.lo < y.lo : x.slot < y.slot;
    };
    for (size_t i = 1; i < listed; ++i) {
        BodyBox e = bodyBoxes[i];
        size_t j = i;
        for (; j > 0 && before(e, bodyBoxes[j - 1]); --j)
            bodyBoxes[j] = bodyBoxes[j - 1];
        bodyBoxes[j] = e;
    }
    bodyOrder.resize(listed);
    for (size_t i = 0; i < listed; ++i)
        bodyOrder[i] = bodyBoxes[i].slot;
    // Statics that appeared, changed or were moved by code, against every body-borne collider
    // that stood still (a moving one met them above).
    for (uint32_t st : movingStatics) {
        const ColliderSlot& sc = slots[st];
        bool unbounded = sc.shape.type == ShapeType::Plane;
        for (const Swept& e : bodyColliders) {
            const ColliderSlot& cs = slots[e.slot];
            if (cs.moved)
                continue;
            bool otherUnbounded = cs.shape.type == ShapeType::Plane;
            if (otherUnbounded && unbounded)
                continue;
            if (unbounded || otherUnbounded || sc.box.Overlaps(cs.sweptBox))
                add(st, e.slot);
        }
    }
    // Body-borne colliders among themselves: bodies first, by sweep and prune along x, then
    // the colliders of bodies whose bounds meet.
    for (size_t i = 0; i < listed; ++i) {
        const BodyBox& ei = bodyBoxes[i];
        for (size_t j = i + 1; j < listed && bodyBoxes[j].lo <= ei.hi; ++j) {
            const BodyBox& ej = bodyBoxes[j];
            // Two bodies of which no collider moved have no pair to look at.
            if (!ei.moved && !ej.moved)
                continue;
            if (!ei.unbounded && !ej.unbounded && !ei.box.Overlaps(ej.box))
                continue;
            const BodySlot& bi = bodies[ei.slot];
            const BodySlot& bj = bodies[ej.slot];
            for (uint32_t x : bi.colliders) {
                const ColliderSlot& cx = slots[x];
                if (!cx.live)
                    continue;
                for (uint32_t y : bj.colliders) {
                    const ColliderSlot& cy = slots[y];
                    if (!cy.live || (!cx.moved && !cy.moved))
                        continue;
                    bool unbounded =
                        cx.shape.type == ShapeType::Plane || cy.shape.type == ShapeType::Plane;
                    if (unbounded || cx.sweptBox.Overlaps(cy.sweptBox))
                        add(x, y);
                }
            }
        }
    }
}

// ---- The set of rechecked pairs ---------------------------------------------------------

void World::PairSet::Reset(size_t count) {
    if (used > 0)
        std::fill_n(keys.begin(), mask + 1, Free);
    used = 0;
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    if (keys.size() < size)
        keys.resize(size, Free);
    mask = size - 1;
}

size_t World::PairSet::Home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

void World::PairSet::Insert(uint64_t key) {
    size_t i = Home(key);
    while (keys[i] != Free) {
        if (keys[i] == key)
            return;
        i = (i + 1) & mask;
    }
    keys[i] = key;
    ++used;
}

bool World::PairSet::Contains(uint64_t key) const {
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (keys[i] == key)
            return true;
        if (keys[i] == Free)
            return false;
    }
}

// Found again only when a component was added or removed somewhere or stopped handling stays
// (the run's hook revision); nothing a handler does can change it before the contacts go out.
bool World::FindHearsStay(uint32_t s) {
    ColliderSlot& cs = slots[s];
    const uint64_t revision = runtime->HookRevision();
    auto hears = [](const Object& o) {
        for (const auto& c : o.Components()) {
            if (c->HearsContactStay())
                return true;
        }
        return false;
    };
    const Object& o = cs.collider->GetObject();
    bool result = hears(o);
    if (!result && cs.body != None) {
        // A body's object is shared by all its colliders: asked once.
        BodySlot& b = bodies[cs.body];
        const Object& top = b.body->GetObject();
        if (&top != &o) {
            if (b.hearsRevision != revision) {
                b.hearsRevision = revision;
                b.hears = hears(top);
            }
            result = b.hears;
        }
    }
    cs.hearsRevision = revision;
    cs.hears = result;
    return result;
}

bool World::WasTouching(const Pair& p) const {
    return std::binary_search(touching.begin(), touching.end(), p);
}

// The shape at step k of n within this step (k = n: where it ended up). A collider's own
// sampling is kept for the other pairs it is in.
const Shape& World::ShapeAt(uint32_t s, int k, int n, Shape& scratch) {
    ColliderSlot& cs = slots[s];
    if (!cs.sweep || k == n)
        return cs.shape;
    if (cs.sweepReady && cs.sweepSteps == n)
        return sweepShapes[cs.sweepOffset + static_cast<uint32_t>(k) - 1];
    bool own = !cs.sweepReady;
    const BodySlot& b = bodies[cs.body];
    auto at = [&](int step, Shape& out) {
        float t = static_cast<float>(step) / static_cast<float>(n);
        cs.collider->BuildShapeOn(Pose::Lerp(b.fromPose, b.pose, t),
                                  Pose::Lerp(cs.stepRelative, cs.relative, t), out);
    };
    if (!own) {
        at(k, scratch);
        return scratch;
    }
    cs.sweepOffset = static_cast<uint32_t>(sweepShapes.size());
    sweepShapes.resize(sweepShapes.size() + static_cast<size_t>(n - 1));
    for (int step = 1; step < n; ++step)
        at(step, sweepShapes[cs.sweepOffset + static_cast<uint32_t>(step) - 1]);
    cs.sweepReady = true;
    cs.sweepSteps = n;
    return sweepShapes[cs.sweepOffset + static_cast<uint32_t>(k) - 1];
}

void World::Evaluate(const Pair& p, bool was) {
    const ColliderSlot& a = slots[p.a];
    const ColliderSlot& b = slots[p.b];
    bool allowed = !(a.body == None && b.body == None) && a.body != b.body;
    if (allowed && (a.sweep || b.sweep)) {
        // Samples closer than the two shapes together are wide, so neither skips the other.
        float travel = (a.sweep ? a.travel : 0) + (b.sweep ? b.travel : 0);
        float room = a.extent + b.extent;
        if (room > 0 && room != Infinity && travel > room) {
            int n = std::clamp(static_cast<int>(std::ceil(travel / room)), 1, MaxSubsteps);
            if (n > 1) {
                EvaluateSampled(p, was, n);
                return;
            }
        }
    }
    // Most pairs move less than their sizes: one look, where they ended up.
    bool now = allowed && Touch(a.shape, b.shape);
    if (now != was) {
        Emit(p, now ? ContactPhase::Begin : ContactPhase::Exit, now ? &a.shape : nullptr,
             now ? &b.shape : nullptr);
    }
    if (!now)
        return;
    KeepTouching(p);
    if (was && (HearsStay(p.a) || HearsStay(p.b)))
        Emit(p, ContactPhase::Stay, &a.shape, &b.shape);
}

void World::EvaluateSampled(const Pair& p, bool was, int n) {
    bool state = was;
    int transitions = 0;
    auto sample = [&](const Shape& sa, const Shape& sb) {
        bool now = Overlap(sa, sb);
        if (now == state)
            return;
        Emit(p, now ? ContactPhase::Begin : ContactPhase::Exit, now ? &sa : nullptr,
             now ? &sb : nullptr);
        state = now;
        ++transitions;
    };
    Shape scratchA, scratchB;
    for (int k = 1; k < n; ++k)
        sample(ShapeAt(p.a, k, n, scratchA), ShapeAt(p.b, k, n, scratchB));
    const ColliderSlot& a = slots[p.a];
    const ColliderSlot& b = slots[p.b];
    sample(a.shape, b.shape);
    if (!state)
        return;
    KeepTouching(p);
    if (was && transitions == 0 && (HearsStay(p.a) || HearsStay(p.b))) {
        Emit(p, ContactPhase::Stay, &a.shape, &b.shape);
    }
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
            if (body != None && bodies[body].body->sleeping)
                bodies[body].body->WakeUp();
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

bool World::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                    QueryTriggers triggers) {
    Refresh(false);
    Vector3 o = ray.origin, d = ray.direction;
    if (d.SqrMagnitude() < 0.5f || !(maxDistance > 0))
        return false;
    float best = maxDistance;
    uint64_t bestStamp = 0;
    bool found = false;
    auto test = [&](uint32_t s) {
        const ColliderSlot& cs = slots[s];
        const Collider& c = *cs.collider;
        if (triggers == QueryTriggers::Ignore && c.IsTrigger())
            return;
        if (!mask.Contains(c.GetObject().Layer()) || !Live(c))
            return;
        if (cs.shape.type != ShapeType::Plane && !RayHitsAabb(cs.box, o, d, best))
            return;
        float t;
        Vector3 n;
        if (!Geometry::Raycast(cs.shape, o, d, best, t, n))
            return;
        if (found && (t > best || (t == best && cs.stamp > bestStamp)))
            return;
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
    if (grid.any && ClipRay(grid.bounds, o, d, maxDistance, t0, t1)) {
        ForStatics(PointsBox(o + d * t0, o + d * t1), test);
    }
    for (uint32_t u : unboundedStatics)
        test(u);
    for (const BodySlot& b : bodies) {
        if (!b.body || !b.live)
            continue;
        for (uint32_t s : b.colliders)
            test(s);
    }
    return found;
}

int World::OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, LayerMask mask,
                         QueryTriggers triggers) {
    Refresh(false);
    if (!(radius >= 0))
        return 0;
    Shape sphere;
    sphere.type = ShapeType::Sphere;
    sphere.center = center;
    sphere.radius = radius;
    Aabb box = Bounds(sphere);
    hits.clear();
    auto test = [&](uint32_t s) {
        const ColliderSlot& cs = slots[s];
        const Collider& c = *cs.collider;
        if (triggers == QueryTriggers::Ignore && c.IsTrigger())
            return;
        if (!mask.Contains(c.GetObject().Layer()) || !Live(c))
            return;
        if (cs.shape.type != ShapeType::Plane && !cs.box.Overlaps(box))
            return;
        if (Overlap(cs.shape, sphere))
            hits.push_back({cs.stamp, cs.collider});
    };
    ForStatics(box, test);
    for (uint32_t u : unboundedStatics)
        test(u);
    for (const BodySlot& b : bodies) {
        if (!b.body || !b.live)
            continue;
        for (uint32_t s : b.colliders)
            test(s);
    }
    std::sort(hits.begin(), hits.end(),
              [](const Hit& x, const Hit& y) { return x.stamp < y.stamp; });
    size_t n = std::min(hits.size(), results.size());
    for (size_t i = 0; i < n; ++i)
        results[i] = hits[i].collider;
    return static_cast<int>(n);
}

void World::SyncTransforms() {
    for (uint32_t s = 0; s < slots.size(); ++s) {
        if (!slots[s].collider)
            continue;
        FlagAttach(s);  // it may have been moved under another body
        if (slots[s].body == None)
            FlagStale(s);
    }
}

// ---- Contacts -------------------------------------------------------------------------------

bool World::AreTouching(const Collider& a, const Collider& b) const {
    if (a.world != this || b.world != this || &a == &b)
        return false;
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

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
             QueryTriggers triggers) {
    return World::Of(Runtime::Get()).Raycast(ray, hit, maxDistance, mask, triggers);
}

int OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, LayerMask mask,
                  QueryTriggers triggers) {
    return World::Of(Runtime::Get()).OverlapSphere(center, radius, results, mask, triggers);
}

void SyncTransforms() {
    World::Of(Runtime::Get()).SyncTransforms();
}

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
