#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/Runtime.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

namespace Engine::Physics {

class Collider;
class RigidBody;

// The 3D physics of one run context, a frame module made on first use. At each physics step it
// moves the dynamic bodies, reads where every body-borne collider now stands and raises contacts
// from real overlap: a pair begins once when it starts to touch, stays while it touches and
// exits when it separates or one side is disabled or deactivated (a destroyed collider's pairs
// end silently). A collider that moves far within one step is tested at intermediate poses, so
// a turning gear's teeth touch what they sweep past at the rate the turn implies. Pairs need a
// body on at least one side; colliders of the same body never pair. Contacts go out after the
// step, in the order the pairs were registered, each to both sides. Main thread only.
class World final : public FrameModule {
public:
    static World& Of(Runtime& runtime);

    // ---- Queries (see Physics.h) ----------------------------------------------------------
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                 LayerMask mask = LayerMask::DefaultRaycast(),
                 QueryTriggers triggers = QueryTriggers::Collide);
    int OverlapSphere(Vector3 center, float radius, std::span<Collider*> results,
                      LayerMask mask = LayerMask::All(),
                      QueryTriggers triggers = QueryTriggers::Collide);
    void SyncTransforms();
    // Queries first re-read the poses of body-borne colliders, so they see transforms as they
    // are now; off, they see them as of the last physics step.
    bool autoSyncTransforms = true;

    // ---- Contacts -------------------------------------------------------------------------
    bool AreTouching(const Collider& a, const Collider& b) const;
    size_t TouchingPairCount() const { return touching.size(); }
    // Test hook: delivers a contact between two colliders (or two objects, each side naming its
    // first collider if it has one) at once, outside the pair bookkeeping.
    void InjectContact(Collider& a, Collider& b, ContactPhase phase = ContactPhase::Begin);
    static void InjectContact(Object& a, Object& b, ContactPhase phase = ContactPhase::Begin,
                              bool isTrigger = false);
    // Test hook: hears every contact a step delivers, in delivery order, just before the sides'
    // components do (injected contacts are not heard).
    using ContactTrace = std::function<void(const Collider& a, const Collider& b, ContactPhase)>;
    void SetContactTrace(ContactTrace trace) { contactTrace = std::move(trace); }

    void PhysicsStep(Runtime& runtime) override;
    void ObjectActivated(Object& object) override;

    // ---- Registration (colliders and bodies call these) -----------------------------------
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Enabled(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    RigidBody* BodyOf(const Collider& collider) const;
    const Geometry::Shape* ShapeOf(const Collider& collider) const;

private:
    static constexpr uint32_t None = UINT32_MAX;
    static constexpr uint32_t Gridded = 0x80000000u;

    struct ColliderSlot {
        Collider* collider = nullptr;  // null: a free slot
        uint64_t stamp = 0;            // registration order, the tie-break of every ordering
        uint32_t body = None;
        Geometry::Shape shape;
        Geometry::Aabb box;
        Geometry::Pose relative;      // the collider's object relative to its body's object
        Geometry::Pose stepRelative;  // as of the end of the last step
        Geometry::Aabb sweptBox;      // this step: everything the shape passed through
        uint32_t liveStep = 0;        // the step `live` was taken in
        uint32_t visit = 0;           // the last grid query that met it
        // A finite static's place in the grid: its index among the large ones, or Gridded and
        // its index among those in cells, whose lowest cell it also keeps.
        uint32_t rank = 0;
        int cellX = 0, cellY = 0, cellZ = 0;
        uint64_t hearsRevision = 0;  // Runtime::HookRevision() when `hears` was found; 0: never
        Vector3 stepCenter;          // the shape's centre and bounds at the end of the last step
        Geometry::Aabb stepBox;
        float travel = 0;          // this step: how far the shape moved (when it sweeps)
        float extent = 0;          // this step: its smallest half size
        uint32_t sweepOffset = 0;  // this step: where its intermediate shapes are cached
        int sweepSteps = 0;        // ... and for how many steps
        bool live = false;
        bool stale = true;        // static: its pose is to be read again
        bool changed = true;      // to be paired afresh at the next step
        bool listed = false;      // on the list of changed statics
        bool attachStale = true;  // its body is to be looked up again
        bool stepLive = false;
        bool stepTrigger = false;
        bool moved = false;  // this step
        bool sweep = false;  // this step: tested at intermediate poses
        bool sweepReady = false;
        bool hears = false;  // a component of its object or body object handles stays
        // Among the statics of the last rebuild of the grid: a change of the statics is told
        // from it, so colliders of bodies come and go without a rebuild.
        bool inStatics = false;
    };
    struct BodySlot {
        RigidBody* body = nullptr;
        uint64_t stamp = 0;
        std::vector<uint32_t> colliders;
        Geometry::Pose pose;
        Geometry::Pose parentPose;
        // Its entry in `parentChains` (or None at the root), and what `pose` was composed
        // from: that entry's pose as of `chainRevision` and this local pose.
        uint32_t chain = None;
        uint32_t chainRevision = 0;
        Geometry::Pose poseLocal;
        bool composed = false;    // `pose` is exactly that composition (not moved by a step since)
        Geometry::Pose fromPose;  // this step: where the sweep starts
        Geometry::Pose stepPose;
        Vector3 writtenLocal;  // dynamic: what the last step wrote
        Quaternion writtenRotation;
        Object* writtenParent = nullptr;
        Geometry::Pose writtenParentPose;
        bool hasWritten = false;
        Geometry::Aabb sweptBox;     // this step: around its finite live colliders' sweeps
        bool anyMoved = false;       // this step: one of its colliders moved
        uint32_t listedStep = 0;     // the last step it was put in `bodyBoxes`
        uint64_t hearsRevision = 0;  // Runtime::HookRevision() when `hears` was found
        bool hears = false;          // a component of its object handles stays
        // The statics whose bounds meet `nearBox`, kept while its moving colliders stay inside
        // it and the statics stand still: a turning gear looks them up once. Their bounds are
        // kept by fours, each block as the four boxes' min x, min y, min z, max x, max y, max z.
        std::vector<uint32_t> near;
        std::vector<float> nearLanes;
        Geometry::Aabb nearBox;
        uint32_t nearVersion = 0;  // `staticsVersion` when they were looked up; 0: never
        bool unbounded = false;    // ... one of which is a plane
        bool shaped = false;       // its colliders' shapes stand for `pose`
        bool live = false;
        bool stepLive = false;
        bool awake = false;  // on the list of bodies each step looks at
        // Kinematic, this step: the bounds of its live solid colliders but planes, for the
        // dynamic bodies pushed out of them.
        Geometry::Aabb solidBox;
        // Dynamic: the finite statics whose bounds meet `pushBox`, by fours as `nearLanes`, for
        // the pushes out of them, kept while its colliders stay inside it.
        std::vector<uint32_t> pushNear;
        std::vector<float> pushLanes;
        Geometry::Aabb pushBox;
        uint32_t pushVersion = 0;  // `staticsVersion` when they were looked up; 0: never
    };
    // A parent's world pose, shared by the bodies below it: the ancestors (parent first) and
    // their local poses it was composed from, looked at once per read of the bodies. While
    // they stand as they were, it stands too.
    struct ParentChain {
        const Object* parent = nullptr;
        std::vector<const Object*> chain;
        std::vector<Geometry::Pose> locals;
        Geometry::Pose pose;
        uint32_t revision = 0;  // counts the times `pose` was composed afresh; 0: never
        uint32_t checkedPass = 0;
        uint32_t users = 0;  // bodies whose `chain` names it; none: free for another parent
    };
    // Finite statics listed in every cell of a uniform grid that their bounds overlap; a query
    // looks at the cells its box overlaps. Statics much bigger than a cell stay apart.
    struct StaticGrid {
        Geometry::Aabb bounds{};  // of every finite static: the grid's extent
        float cell = 1;
        float inverseCell = 1;
        int nx = 0, ny = 0, nz = 0;
        std::vector<uint32_t> cellStart;
        std::vector<uint32_t> items;
        std::vector<uint32_t> large;
        std::vector<uint32_t> gridded;  // every static in the cells, once
        bool any = false;
    };
    struct Pair {
        uint64_t lo, hi;  // stamps, lo < hi
        uint32_t a, b;    // slots: a has stamp lo
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    };
    struct Event {
        Pair pair{};
        uint32_t order = 0;
        ContactPhase phase = ContactPhase::Begin;
        bool trigger = false;
        Vector3 point, normal;  // normal pushes a out of b
        Collider* a = nullptr;
        Collider* b = nullptr;
        Object* bodyA = nullptr;  // the objects of the sides' bodies, or null
        Object* bodyB = nullptr;
    };
    struct Hit {
        uint64_t stamp;
        Collider* collider;
    };
    // A live body along x, with what the pairing of bodies asks of it at hand.
    struct BodyBox {
        float lo, hi;
        uint32_t slot;
        bool moved, unbounded;
        Geometry::Aabb box;
    };
    struct Swept {
        float lo, hi;
        uint32_t slot;
    };
    // The touching pairs looked at again this step, by their slots: a pair that the broadphase
    // finds as well is not looked at twice. Open addressing, cleared every step.
    class PairSet {
    public:
        void Reset(size_t count);
        void Insert(uint64_t key);
        bool Contains(uint64_t key) const;
        bool Empty() const { return used == 0; }

    private:
        static constexpr uint64_t Free = UINT64_MAX;
        size_t Home(uint64_t key) const;
        std::vector<uint64_t> keys;
        size_t mask = 0;
        size_t used = 0;
    };

    static bool Live(const Collider& c);
    bool LiveThisStep(uint32_t slot) {
        ColliderSlot& cs = slots[slot];
        return cs.liveStep == stepCount ? cs.live : ReadLive(cs);
    }
    bool ReadLive(ColliderSlot& cs);
    uint32_t NewSlot();
    void ClearSlot(uint32_t slot);
    void MarkChanged(uint32_t slot);
    void Refresh(bool forStep);
    void SyncStale();
    void FlagStale(uint32_t slot) {
        slots[slot].stale = true;
        stalePending.push_back(slot);
    }
    void FlagAttach(uint32_t slot) {
        slots[slot].attachStale = true;
        attachPending.push_back(slot);
    }
    void TakePending(std::vector<uint32_t>& pending);
    void FinishRefresh();
    void ResolveAttachments();
    void Attach(uint32_t slot, uint32_t body);
    void Wake(uint32_t body);
    // Reads where the body stands now; true when that differs from where it stood.
    bool ReadBody(BodySlot& body);
    ParentChain& ChainFor(BodySlot& body, const Object& parent);
    void LeaveChain(BodySlot& body);
    void BuildColliderShapes(BodySlot& body, bool force);
    void RebuildStatics();
    template <typename F>
    void ForStatics(const Geometry::Aabb& box, F&& visit);
    void LookUpNear(BodySlot& body);
    void LookUpPushNear(BodySlot& body, const Geometry::Aabb& query, Vector3 velocity);
    template <typename F>
    void ForPushStatics(BodySlot& body, const Geometry::Aabb& query, Vector3 velocity, F&& visit);
    template <typename F>
    void ForNear(const BodySlot& body, const Geometry::Aabb& box, F&& visit) const;
    void SweepOf(ColliderSlot& cs, BodySlot& body, bool bodyMoved, bool dynamic, float bodyTurn,
                 Vector3 shift, size_t& sweeping);
    void Integrate(uint32_t bodyIndex, float dt, Vector3 gravity);
    bool Resolve(BodySlot& body, Vector3& position, Vector3& velocity, float friction);
    void PrepareMovers();
    void UpdatePairs();
    void Evaluate(const Pair& pair, bool was);
    void EvaluateSampled(const Pair& pair, bool was, int n);
    const Geometry::Shape& ShapeAt(uint32_t slot, int k, int n, Geometry::Shape& scratch);
    void Emit(const Pair& pair, ContactPhase phase, const Geometry::Shape* a,
              const Geometry::Shape* b);
    void Deliver(const Event& e);
    bool WasTouching(const Pair& p) const;
    // Asked of both sides of every touching pair at every step: the answer kept for the run's
    // hook revision is read without a call.
    bool HearsStay(uint32_t slot) {
        const ColliderSlot& cs = slots[slot];
        return cs.hearsRevision == runtime->HookRevision() ? cs.hears : FindHearsStay(slot);
    }
    bool FindHearsStay(uint32_t slot);
    Pair MakePair(uint32_t x, uint32_t y) const;
    // A pair that touches at the end of this step, into room kept from step to step.
    void KeepTouching(const Pair& p) {
        if (nextCount == nextTouching.size())
            nextTouching.resize(nextCount * 2 + 16);
        nextTouching[nextCount++] = p;
    }
    static uint64_t PairKey(const Pair& p) { return static_cast<uint64_t>(p.a) << 32 | p.b; }

    std::vector<ColliderSlot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    // The bodies that may be live or have yet to settle after they stopped being so, in slot
    // order: a body on an inactive object (a pooled coin) leaves once its last step as a live
    // one is wound up, and comes back when its object is activated or one of its colliders
    // changes.
    std::vector<uint32_t> awakeBodies;
    std::vector<ParentChain> parentChains;
    std::vector<uint32_t> freeChains;
    uint32_t readPass = 1;  // counts the reads of all awake bodies, in steps and for queries
    uint64_t nextStamp = 1;
    uint32_t stepCount = 1;
    mutable uint32_t visitCount = 0;
    // The slots whose `stale` or `attachStale` was set since they were last looked at, in any
    // order and maybe more than once: a refresh looks at these, not at every slot.
    std::vector<uint32_t> stalePending, attachPending, pendingWork;

    StaticGrid grid;
    std::vector<uint32_t> unboundedStatics;
    bool staticsDirty = true;
    uint32_t staticsVersion = 1;  // counts the rebuilds of the statics' grid

    std::vector<Pair> touching;                                    // sorted
    std::vector<Pair> keptTouching, nextTouching, mergedTouching;  // kept and re-evaluated
    size_t nextCount = 0;          // this step: the first entries of `nextTouching` in use
    size_t recheckedTouching = 0;  // this step: how many of those touched before
    std::vector<Event> events, delivering;
    std::vector<uint32_t> changedStatics, movingStatics;
    std::vector<Swept> bodyColliders;
    std::vector<uint32_t> kinematicBodies;  // this step: the live kinematic bodies
    // ... their solid bounds by blocks of four, and per block those reaching everywhere (with
    // a solid plane), while dynamic bodies move this step.
    std::vector<float> kinematicLanes;
    std::vector<uint8_t> kinematicAlways;
    // ... and their live solid colliders, in body order: those of kinematicBodies[k] from
    // kinematicSolidStart[k] on.
    std::vector<uint32_t> kinematicSolids, kinematicSolidStart;
    // ... and the bounds of each block of four, by blocks of four, with those reaching
    // everywhere.
    std::vector<Geometry::Aabb> kinematicBlockBoxes;
    std::vector<float> kinematicGroupLanes;
    std::vector<uint8_t> kinematicGroupAlways;
    // This step: each live body's colliders together, along x, in its first entries (the room
    // after them is kept for later steps).
    std::vector<BodyBox> bodyBoxes;
    std::vector<uint32_t> bodyOrder;  // the bodies listed in `bodyBoxes` by the last step, in order
    PairSet rechecked;
    std::vector<Geometry::Shape> sweepShapes;
    std::vector<Hit> hits;
    std::vector<std::pair<uint64_t, uint32_t>> pushOrder;  // ForPushStatics: key and slot
    uint32_t eventOrder = 0;
    ContactTrace contactTrace;
    Runtime* runtime = nullptr;  // the one whose step runs
};

}  // namespace Engine::Physics
