/*
 * Runs the frame loop and owns what lives in it: entity slots, scenes with their object trees,
 * component callbacks, routines, cloning and teardown. A frame moves the clocks, then goes through
 * starts, physics, update, routines, late update and end of frame, and after that frees destroyed
 * objects and switches scenes. Destroy and LoadScene therefore only record a request. Callbacks
 * may create or destroy things while lists are being walked, so the walks work on swapped-out
 * lists, on indices, or on ids checked again before use. One file-level pointer names the current
 * context, which routine waits go through.
 */
#include "engine/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

namespace Engine {

// One started routine. Slots are reused: id is 0 while the slot is free and changes with each new
// routine, so an old handle or wait entry no longer matches.
struct RoutineTask {
    uint64_t id = 0;
    Component* host = nullptr;
    // The outermost coroutine, owned by the task once StartRoutine has released it; EndTask
    // destroys it.
    Routine::Handle root;
    // The innermost coroutine that is suspended, which is the one to resume. It differs from root
    // while a nested routine is waiting.
    std::coroutine_handle<Routine::promise_type> leaf;
    uint64_t waitSeq = 0;  // the wait it is parked on; 0 while running
    std::function<bool()> predicate;
    bool running = false;
    // Set when the routine is ended while it is on the stack; ResumeTask finishes the job once
    // control returns.
    bool stop = false;
};

namespace {

// A routine id's low bits name its task slot.
constexpr int TaskSlotBits = 24;
// The low 24 bits, so slot numbers run from 0 to 16777215; the serial number sits above them.
constexpr uint64_t TaskSlotMask = (uint64_t{1} << TaskSlotBits) - 1;

// Set by the constructor, by each frame and by the destructor, so contexts that take turns are
// each current during their own frames.
Runtime* current = nullptr;
// Starts at 1 so that id 0 can mean an empty slot. The counter is shared by all contexts, so an id
// is not repeated between them.
std::atomic<uint64_t> nextEntityId{1};
constexpr const char* Tag = "Engine";

}  // namespace

// ---- Entities ------------------------------------------------------------------------------

Entity::~Entity() {
    // Null for an entity that was never registered or has been unregistered already.
    if (runtime)
        runtime->UnregisterEntity(*this);
}

// A view of the current context's entity array, not a copy. It has to be set again whenever that
// array may have moved or another context becomes current.
Detail::EntityTable Detail::currentEntities;

void Runtime::PublishEntities() const {
    // A context that is not current may still register entities, and its growth must not replace
    // the view of the one that is.
    if (current == this)
        Detail::currentEntities = {entities.data(), entities.size()};
}

// Gives the entity a slot and a fresh id. A reused slot gets a new id, so a slot and id pair
// remembered from its former owner no longer matches.
void Runtime::RegisterEntity(Entity& e) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(entities.size());
        entities.emplace_back();
        // Growing the array may have moved it, which would leave the published view pointing at
        // freed memory. Reusing a slot moves nothing and needs no new view.
        PublishEntities();
    }
    e.slot = slot;
    e.id = nextEntityId.fetch_add(1, std::memory_order_relaxed);
    e.runtime = this;
    entities[slot] = {e.id, &e};
}

void Runtime::UnregisterEntity(Entity& e) {
    // The id is compared as well as the slot, so an entity can only clear an entry that is still
    // its own and the slot cannot go on the free list twice.
    if (e.slot < entities.size() && entities[e.slot].id == e.id) {
        entities[e.slot] = {};
        freeSlots.push_back(e.slot);
    }
    e.runtime = nullptr;
}

// ---- Construction --------------------------------------------------------------------------

Runtime::Runtime(Options options)
    : dataDir(std::move(options.dataDir)),
      launchSettings(std::move(options.settings)),
      random(options.seed) {
    // Becomes current before the rest is set up, so code run by the loads below that asks for the
    // current context gets this one.
    current = this;
    entities.emplace_back();  // slot 0 is never used, so a zeroed handle is always empty
    PublishEntities();
    // A store passed in is borrowed and must outlive the context, which saves through it every
    // frame; without one the context makes and owns its own.
    if (options.prefs) {
        prefs = options.prefs;
    } else {
        ownPrefs = std::make_unique<PreferenceStore>();
        prefs = ownPrefs.get();
    }
    time.SetFrameDelta(options.frameDelta);
    if (options.wallClockStart)
        wallClock.SetUtcNow(*options.wallClockStart);
    // Build index -1 means the scene is not in the build list. Kept objects and templates have
    // scenes of their own, so unloading the active scene does not reach them.
    activeScene = std::make_unique<Scene>("", -1, Scene::Kind::Normal);
    keptScene = std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::Kept);
    templateScene = std::make_unique<Scene>("Templates", -1, Scene::Kind::Templates);
    resources = std::make_unique<Resources>(*this, dataDir);
    LoadEngineSettings();
    resources->LoadRecords();
}

Runtime::~Runtime() {
    // Destructors run below may ask for the current context or look up entities, so this one is
    // made current for the whole teardown.
    current = this;
    PublishEntities();
    // Routine frames first: their locals may point at components.
    for (auto& task : taskSlots) {
        if (task->id != 0 && task->root)
            task->root.destroy();
    }
    taskSlots.clear();
    freeTaskSlots.clear();
    liveTasks = 0;
    activeScene.reset();
    keptScene.reset();
    templateScene.reset();
    DestroyStatics();
    resources.reset();
    closingModules = true;
    moduleCache.clear();
    // In the order they were made, each out of the list before it is freed, so a module's
    // destructor that asks for another never gets one already freed.
    for (std::unique_ptr<FrameModule>& module : modules)
        std::unique_ptr<FrameModule>(std::move(module)).reset();
    modules.clear();
    current = nullptr;
    Detail::currentEntities = {};
}

// Each call takes the next index, counted from 0 across the whole process. Relaxed order is enough
// because only the uniqueness of the number matters.
size_t Detail::NextStaticSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

size_t Detail::NextModuleSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Slots are numbered across the process, so a context can meet a high one first: slot 7 on an
// empty list resizes it to 8 and leaves 0 to 6 null. staticsMade keeps the order of creation for
// DestroyStatics.
void Runtime::AdoptStatic(size_t slot, std::unique_ptr<StaticBase> holder) {
    if (slot >= statics.size())
        statics.resize(slot + 1);
    statics[slot] = std::move(holder);
    staticsMade.push_back(slot);
}

void Runtime::DestroyStatics() {
    // Newest first, like objects with static storage; a destructor that makes another static
    // only adds to the list, which is walked until empty.
    while (!staticsMade.empty()) {
        const size_t slot = staticsMade.back();
        staticsMade.pop_back();
        // Taken out of the list before it is freed: its destructor may make another static, and
        // AdoptStatic may then resize the vector. During that destructor the slot reads as null.
        std::unique_ptr<StaticBase> holder = std::move(statics[slot]);
        holder.reset();
    }
    statics.clear();
}

Runtime* Runtime::Current() {
    return current;
}

// Requires a current context. Code that can run without one should call Current and test for null.
Runtime& Runtime::Get() {
    assert(current && "no run context is current");
    return *current;
}

// Sets the built-in layer names first, then lets engine.json add to or replace them. No data
// folder or no such file leaves the defaults; a file that does not parse throws DataError, and so
// does a layer outside 0..31.
void Runtime::LoadEngineSettings() {
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    if (dataDir.empty())
        return;
    std::ifstream in(dataDir + "/engine.json");
    if (!in)
        return;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(dataDir + "/engine.json: " + e.what());
    }
    if (j.contains("scenes"))
        buildScenes = j["scenes"].get<std::vector<std::string>>();
    if (j.contains("executionOrder")) {
        for (auto& [name, priority] : j["executionOrder"].items())
            priorities[name] = priority.get<int>();
        // The per-type numbers are a cache of the by-name ones just changed.
        typePriorities.clear();
    }
    if (j.contains("layers")) {
        for (auto& [name, index] : j["layers"].items()) {
            int i = index.get<int>();
            if (i < 0 || i > 31)
                throw DataError(dataDir + "/engine.json: layer '" + name + "' is not in 0..31");
            // Replaces by index, so a file that names layer 4 takes the place of the default
            // there.
            layerNames[static_cast<size_t>(i)] = name;
        }
    }
}

// The lowest index wins when two layers share a name; -1 means there is no such layer.
int Runtime::LayerFromName(std::string_view name) const {
    for (size_t i = 0; i < layerNames.size(); ++i) {
        if (layerNames[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The view points into the stored name and is good only until that name is changed. A layer
// outside 0..31 gives an empty view.
std::string_view Runtime::LayerName(int layer) const {
    return layer >= 0 && layer < 32 ? std::string_view(layerNames[static_cast<size_t>(layer)])
                                    : std::string_view();
}

// A type without an entry has priority 0, so negative numbers run before unlisted types and
// positive ones after them.
int Runtime::PriorityOf(std::string_view typeName) const {
    auto it = priorities.find(std::string(typeName));
    return it == priorities.end() ? 0 : it->second;
}

// Caches the lookup by type index, so the string search happens once per type until the cache is
// cleared. An empty optional means not looked up yet, which a stored 0 could not express.
int Runtime::PriorityOf(const TypeInfo& type) const {
    if (type.index >= typePriorities.size())
        typePriorities.resize(type.index + 1);
    std::optional<int>& slot = typePriorities[type.index];
    if (!slot)
        slot = PriorityOf(type.name);
    return *slot;
}

// Changes what later PriorityOf calls return. Components carry their own number, and this call
// neither changes those nor sorts the frame lists again.
void Runtime::SetPriority(std::string typeName, int priority) {
    priorities[std::move(typeName)] = priority;
    typePriorities.clear();
}

// ---- Callbacks -----------------------------------------------------------------------------

void Runtime::Call(Component& c, void (Component::*fn)(), const char* what) {
    // An exception ends only this callback: it is logged and the frame goes on with the next
    // component. Callers set their flags before calling, so a start or wake that throws counts as
    // done and is not tried again.
    try {
        (c.*fn)();
    } catch (const std::exception& e) {
        Log::Error(Tag, std::string(what) + " of " + std::string(c.TypeName()) + " on '" +
                            c.GetObject().Path() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(Tag, std::string(what) + " of " + std::string(c.TypeName()) + " on '" +
                            c.GetObject().Path() + "' failed");
    }
}

void Runtime::SendContact(Component& c, const Contact& contact, int phase) {
    // A type without the hook is passed by; so is one whose stay hook was found to be the
    // base's (it cleared its bit on its first stay).
    static constexpr uint8_t hook[] = {Component::BeginBit, Component::StayBit, Component::ExitBit};
    if (phase >= 0 && phase <= 2 && !(c.overrides & hook[static_cast<size_t>(phase)]))
        return;
    // A contact for a component that is not awake, enabled and active is dropped, not kept for
    // later.
    if (c.IsPendingDestroy() || !c.woken || !c.enabled || !c.owner->activeInHierarchy)
        return;
    try {
        if (phase == 0)
            c.OnContactBegin(contact);
        else if (phase == 1)
            c.OnContactStay(contact);
        else
            c.OnContactExit(contact);
    } catch (const std::exception& e) {
        Log::Error(Tag, "contact callback on '" + c.GetObject().Path() + "' failed: " + e.what());
    }
}

// Brings a component on an active object up to date: wake once, then enable, then queue its start.
// The flags make repeated calls harmless, so a reactivated object gets its enable again but no
// second wake.
void Runtime::WakeAndEnable(Component& c) {
    if (c.IsPendingDestroy() || !c.owner->activeInHierarchy)
        return;
    if (!c.woken) {
        c.woken = true;
        Call(c, &Component::OnWake, "wake");
    }
    // The wake hook may have destroyed the component or switched its object off, so the test is
    // made again before enabling.
    if (c.IsPendingDestroy() || !c.owner->activeInHierarchy)
        return;
    if (c.enabled && !c.enabledCalled) {
        // Set before the call so that a hook which disables its own component gets the matching
        // disable call through ComponentEnabledChanged. The test of enabled below then keeps it
        // out of the start queue.
        c.enabledCalled = true;
        Call(c, &Component::OnEnabled, "enable");
    }
    if (c.enabled && !c.started)
        QueueStart(c);
}

// Pairs each enable with at most one disable. The flag is cleared first, so a disable hook that
// leads back here finds nothing to do.
void Runtime::CallDisabled(Component& c) {
    if (!c.enabledCalled)
        return;
    c.enabledCalled = false;
    Call(c, &Component::OnDisabled, "disable");
}

// startQueued keeps a component from being queued twice, for example when it is switched off and
// on again before the next start pass.
void Runtime::QueueStart(Component& c) {
    if (c.started || c.startQueued)
        return;
    c.startQueued = true;
    pendingStarts.push_back(&c);
}

// The raw pointers stay good if a hook destroys a later component: Destroy only marks, and
// WakeAndEnable passes marked components by.
void Runtime::WakeBatch(std::vector<Component*>& batch) {
    for (Component* c : batch)
        WakeAndEnable(*c);
}

void Runtime::OnComponentAttached(Component& c) {
    // While a tree is being cloned, and in a scene that is not live, attaching only stores the
    // component. BringToLife registers and wakes the cloned ones later.
    if (building > 0 || !c.owner->scene || !c.owner->scene->IsLive())
        return;
    // Components on inactive objects register too; only waking depends on the object being active.
    Register(c);
    if (c.owner->activeInHierarchy)
        WakeAndEnable(c);
}

void Runtime::ComponentEnabledChanged(Component& c) {
    // Done before the early return, because the frame lists must follow the enabled flag in every
    // case.
    RefreshListing(c);
    // A component that has not woken gets its enable call from WakeAndEnable when its object
    // becomes active.
    if (!c.woken || c.IsPendingDestroy() || !c.owner->activeInHierarchy)
        return;
    if (c.enabled) {
        if (!c.enabledCalled) {
            c.enabledCalled = true;
            Call(c, &Component::OnEnabled, "enable");
        }
        if (c.enabled && !c.started)
            QueueStart(c);
    } else {
        CallDisabled(c);
    }
}

// Recomputes the active state down the tree and only collects the components affected. No
// component hook is called from here, so by the time the caller calls them the whole tree already
// has its new state.
void Runtime::RefreshActive(Object& o, bool parentActive, std::vector<Component*>& woke,
                            std::vector<Component*>& disabled) {
    bool now = parentActive && o.activeSelf && o.scene && o.scene->IsLive() && !o.pendingDestroy;
    // The children depend on this state alone, so if it is unchanged nothing below can change: a
    // child that is switched off itself stays inactive when its parent comes on, and the walk
    // stops there.
    if (now == o.activeInHierarchy)
        return;
    o.activeInHierarchy = now;
    for (auto& c : o.components) {
        RefreshListing(*c);
        (now ? woke : disabled).push_back(c.get());
    }
    if (now) {
        // Walked by index, as the other module loops are, so the loop stays valid if a module's
        // call adds another module to the list.
        for (size_t i = 0; i < modules.size(); ++i)
            modules[i]->ObjectActivated(o);
    }
    for (auto& child : o.children)
        RefreshActive(*child, now, woke, disabled);
}

void Runtime::ActivateHierarchyChanged(Object& object, bool) {
    if (building > 0)
        return;
    // A root has no parent to follow, so being in a live scene takes the place of an active
    // parent.
    bool parentActive =
        object.parent ? object.parent->activeInHierarchy : (object.scene && object.scene->IsLive());
    std::vector<Component*> woke, disabled;
    RefreshActive(object, parentActive, woke, disabled);
    // Deactivating an object stops the routines of its components. Disabling a single component,
    // in ComponentEnabledChanged, leaves its routines running.
    for (Component* c : disabled) {
        CallDisabled(*c);
        StopAllRoutines(*c);
    }
    for (Component* c : woke)
        WakeAndEnable(*c);
}

// Reaches the woken components of active objects, in the kept scene first and then in the active
// one. Disabled components are included.
void Runtime::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    std::vector<Component*> all;
    for (Scene* scene : {keptScene.get(), activeScene.get()}) {
        for (auto& root : scene->roots)
            CollectSubtree(*root, all, false);
    }
    // Held as references rather than raw pointers, so a component freed by an earlier call of fn
    // reads as null and is skipped.
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& ref : refs) {
        if (Component* c = ref.Get(); c && c->woken && !c->IsPendingDestroy())
            fn(*c);
    }
}

// Lists parents before children. Unless inactive objects are asked for, an inactive one leaves out
// its whole subtree.
void Runtime::CollectSubtree(Object& root, std::vector<Component*>& out, bool includeInactive) {
    if (!includeInactive && !root.activeInHierarchy)
        return;
    for (auto& c : root.components)
        out.push_back(c.get());
    for (auto& child : root.children)
        CollectSubtree(*child, out, includeInactive);
}

// ---- Frame ---------------------------------------------------------------------------------

void Runtime::Frame() {
    if (quit)
        return;
    current = this;
    PublishEntities();
    ++time.frameCount;
    time.unscaledNow += time.frameDelta;
    // At normal speed the delta is used as it is, so scaled time picks up no rounding. At a scale
    // of 0.5 a delta of 7 ticks gives 3.5, which rounds to 4.
    time.scaledDelta = time.timeScale == 1.0f
                           ? time.frameDelta
                           : static_cast<Ticks>(std::llround(static_cast<double>(time.frameDelta) *
                                                             time.timeScale));
    time.scaledNow += time.scaledDelta;
    // The wall clock follows unscaled time exactly, carrying the sub-tick remainder.
    wallRemainder += time.frameDelta * DateTicksPerSecond;
    // The remainder makes up for uneven division. If there were 3 ticks and 10 date ticks to a
    // second, frames of one tick would advance the clock by 3, 3 and 4, ten in all, with nothing
    // left over.
    wallClock.Advance(wallRemainder / TicksPerSecond);
    wallRemainder %= TicksPerSecond;

    for (size_t i = 0; i < modules.size(); ++i)
        modules[i]->SampleInput(*this);
    // Starts come before physics and updates, so a component has its start before its first step.
    // One enabled later in the frame waits for the next start pass.
    StartPass();
    PhysicsPhase();
    UpdatePhase(Component::UpdateBit);
    RoutinePhase();
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i]->AdvanceTweens(*this);
    UpdatePhase(Component::LateUpdateBit);
    EndOfFramePhase();
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i]->EndFrame(*this);
    // Memory is freed only here, after the phases, when no frame list is being walked. The scene
    // switch follows, so the old scene's pending objects are already gone.
    RemovePending();
    ApplySceneRequest();
    // A failed save is logged and does not end the frame; the next frame calls Save again.
    try {
        prefs->Save();
    } catch (const PreferenceStoreError& e) {
        Log::Error(Tag, e.what());
    }
}

void Runtime::RunFrames(int count) {
    for (int i = 0; i < count && !quit; ++i)
        Frame();
}

void Runtime::RunSeconds(double seconds) {
    Ticks end = time.unscaledNow + SecondsToTicks(seconds);
    while (time.unscaledNow < end && !quit)
        Frame();
}

void Runtime::StartPass() {
    // A start hook may create components that need a start themselves. They collect in the emptied
    // list and are started by another round of this same pass.
    while (!pendingStarts.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts);
        // Lower priority numbers start first; equal ones start in order of sequence.
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return a->priority != b->priority ? a->priority < b->priority
                                              : a->sequence < b->sequence;
        });
        for (Component* c : batch) {
            // Cleared even when the start is skipped below, so a component disabled at this moment
            // can be queued again when it is enabled.
            c->startQueued = false;
            if (c->started || c->IsPendingDestroy() || !c->enabled ||
                !c->owner->activeInHierarchy) {
                continue;
            }
            c->started = true;
            // Being started is what lets a component onto the frame lists. It joins before its
            // start hook runs and can be updated in this same frame.
            RefreshListing(*c);
            Call(*c, &Component::OnStart, "start");
        }
    }
}

void Runtime::PhysicsPhase() {
    // Counted without adding the frame to the accumulator first, so no frame length overflows
    // it. Steps beyond the cap are dropped, keeping the step phase: a long frame (a stall, a
    // huge frame time) slows the simulation down instead of freezing the frame in catch-up.
    const Ticks sum = time.physicsAccumulator + time.scaledDelta % FixedStep;
    // With a step of 20, 15 left over and a delta of 50, the sum is 15 + 10 = 25, so 2 + 1 = 3
    // steps are due and 5 is carried over. That matches 65 = 3 * 20 + 5.
    const Ticks due = time.scaledDelta / FixedStep + sum / FixedStep;
    time.physicsAccumulator = sum % FixedStep;
    for (Ticks step = 0; step < std::min(due, MaxPhysicsStepsPerFrame); ++step) {
        time.fixedNow += FixedStep;
        time.inPhysicsStep = true;
        UpdatePhase(Component::PhysicsBit);
        for (size_t i = 0; i < modules.size(); ++i)
            modules[i]->PhysicsStep(*this);
        // The waiting list is swapped out first, so a routine that waits for another physics step
        // lands in the emptied list and resumes after the next step, not again in this one. The
        // scratch list is shared by the phases, so each must leave it empty.
        scratchWaits.swap(physicsWaits);
        for (const WaitEntry& e : scratchWaits)
            ResumeTask(e.task, e.seq);
        scratchWaits.clear();
        time.inPhysicsStep = false;
    }
}

// Calls one hook on the listed components, in order of priority and then sequence. Whether a type
// overrides the hook is learnt by calling it: the base version clears the override bit, and the
// component leaves the list after that one call.
void Runtime::UpdatePhase(uint8_t bit) {
    FrameList& list = ListOf(bit);
    void (Component::*fn)() = bit == Component::UpdateBit       ? &Component::OnUpdate
                              : bit == Component::LateUpdateBit ? &Component::OnLateUpdate
                                                                : &Component::OnPhysicsStep;
    const char* what = bit == Component::UpdateBit       ? "update"
                       : bit == Component::LateUpdateBit ? "late update"
                                                         : "physics step";
    if (list.stale)
        Compact(list);
    list.walking = true;
    // The cursor is a member so that Join can move it when it inserts during the walk. The size is
    // read each time round, so components that join further on still get their turn.
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        Component* c = list.entries[list.cursor];
        // A component that left during the walk keeps its entry until Compact, so the bit decides,
        // not the presence of the entry.
        if (!(c->listed & bit))
            continue;
        Call(*c, fn, what);
        // The hook turned out to be the base's own.
        if (!(c->overrides & bit) && (c->listed & bit))
            Leave(list, *c);
    }
    list.walking = false;
    if (list.stale)
        Compact(list);
}

Runtime::FrameList& Runtime::ListOf(uint8_t bit) {
    return bit == Component::UpdateBit       ? updateList
           : bit == Component::LateUpdateBit ? lateList
                                             : physicsList;
}

// Brings all three lists into line with the component's state. It must be called after a change to
// its started, enabled, active or pending state, since UpdatePhase looks only at the listed bit.
void Runtime::RefreshListing(Component& c) {
    const bool live =
        c.started && c.enabled && !c.IsPendingDestroy() && c.owner && c.owner->activeInHierarchy;
    for (FrameList* list : {&updateList, &lateList, &physicsList}) {
        const bool wanted = live && (c.overrides & list->bit);
        if (wanted == static_cast<bool>(c.listed & list->bit))
            continue;
        if (wanted)
            Join(*list, c);
        else
            Leave(*list, c);
    }
}

// Two bits describe membership: listed means the hook should be called, entered means the array
// holds an entry, perhaps a leftover one. A component that leaves and rejoins before Compact
// reuses its entry, so it never appears twice.
void Runtime::Join(FrameList& list, Component& c) {
    c.listed |= list.bit;
    if (c.entered & list.bit)
        return;  // its old entry stands in its place still
    c.entered |= list.bit;
    auto at = std::lower_bound(list.entries.begin(), list.entries.end(), &c,
                               [](const Component* a, const Component* b) {
                                   return a->priority != b->priority ? a->priority < b->priority
                                                                     : a->sequence < b->sequence;
                               });
    // Taken before the insertion, which may invalidate the iterator. With the cursor at 3,
    // inserting at 1 pushes the running entry to 4 and the cursor follows, so that entry is not
    // called twice. An insertion at 5 leaves the cursor alone and is reached later in the walk.
    const size_t index = static_cast<size_t>(at - list.entries.begin());
    list.entries.insert(at, &c);
    // Before the entry being called: its turn in this walk has passed.
    if (list.walking && index <= list.cursor)
        ++list.cursor;
}

// Only clears the bit and marks the list. Erasing here would shift entries under a walk in
// progress.
void Runtime::Leave(FrameList& list, Component& c) {
    c.listed &= static_cast<uint8_t>(~list.bit);
    list.stale = true;
}

// Erases the entries of components that have left. It must not run during a walk, because the
// cursor would then point at the wrong entry.
void Runtime::Compact(FrameList& list) {
    assert(!list.walking);
    list.stale = false;
    const uint8_t bit = list.bit;
    std::erase_if(list.entries, [bit](Component* c) {
        if (c->listed & bit)
            return false;
        // Without this a later Join would take the erased entry as still present and never insert
        // the component again.
        c->entered &= static_cast<uint8_t>(~bit);
        return true;
    });
}

// The base versions mark the component as not needing the callback; it leaves that list.
void Component::OnUpdate() {
    // An override must not call this base version, as that would clear the bit and end its own
    // updates too. The same holds for the two below.
    overrides &= static_cast<uint8_t>(~UpdateBit);
}
void Component::OnLateUpdate() {
    overrides &= static_cast<uint8_t>(~LateUpdateBit);
}
void Component::OnPhysicsStep() {
    overrides &= static_cast<uint8_t>(~PhysicsBit);
}

// Resumes next-frame waits first, then scaled and real-time waits that are due, and checks
// conditions last. A routine resumed by an earlier group that goes on to wait on a condition has
// it checked again in this same phase.
void Runtime::RoutinePhase() {
    scratchWaits.swap(nextFrameWaits);
    for (const WaitEntry& e : scratchWaits)
        ResumeTask(e.task, e.seq);
    scratchWaits.clear();
    while (!scaledWaits.empty() && scaledWaits.top().wakeAt <= time.scaledNow) {
        // Copied and popped before resuming, because the routine may push a new wait onto this
        // queue. The loop still ends: Park queues only positive durations here, so a new wait is
        // due later than now.
        TimedEntry e = scaledWaits.top();
        scaledWaits.pop();
        ResumeTask(e.task, e.seq);
    }
    while (!realWaits.empty() && realWaits.top().wakeAt <= time.unscaledNow) {
        TimedEntry e = realWaits.top();
        realWaits.pop();
        ResumeTask(e.task, e.seq);
    }
    if (!untilWaits.empty()) {
        scratchWaits.swap(untilWaits);
        for (const WaitEntry& e : scratchWaits) {
            RoutineTask* task = FindTask(e.task);
            // An entry is not removed when its routine stops, so one whose task is gone or is
            // parked on another wait is dropped here.
            if (!task || task->waitSeq != e.seq)
                continue;
            bool ready = false;
            try {
                ready = task->predicate();
            } catch (const std::exception& ex) {
                Log::Error(Tag, std::string("a routine's wait condition failed: ") + ex.what());
                // A condition that throws ends its routine, since nothing else would ever resume
                // it.
                EndTask(e.task);
                continue;
            }
            if (ready)
                ResumeTask(e.task, e.seq);
            else
                untilWaits.push_back(e);
        }
        scratchWaits.clear();
    }
}

void Runtime::EndOfFramePhase() {
    // A routine that waits for the end of the frame again goes into the emptied list and resumes
    // at the end of the next frame.
    scratchWaits.swap(endOfFrameWaits);
    for (const WaitEntry& e : scratchWaits)
        ResumeTask(e.task, e.seq);
    scratchWaits.clear();
}

// ---- Routines ------------------------------------------------------------------------------

std::coroutine_handle<> Routine::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
    // The nested routine shares its parent's task, so a wait inside it parks the whole chain under
    // one id.
    handle.promise().task = parent.promise().task;
    // When the nested routine ends, its final awaiter resumes this parent, where await_resume
    // rethrows an exception the nested one ended with.
    handle.promise().continuation = parent;
    // Returning the handle makes the nested routine run straight away in place of the parent,
    // without a further resume call on the stack.
    return handle;
}

void Detail::Park(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, Ticks duration,
                  std::function<bool()> predicate) {
    // A wait does not say which context it belongs to, so a routine must be resumed while its own
    // context is current.
    Runtime::Get().Park(h, kind, duration, std::move(predicate));
}

void Runtime::Park(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, Ticks duration,
                   std::function<bool()> predicate) {
    RoutineTask* task = h.promise().task;
    assert(task && "a wait was awaited outside a started routine");
    // Remembers the innermost coroutine, so that resuming the task continues there and not in the
    // root.
    task->leaf = h;
    // Each wait has its own number. An entry left in a list by a stopped routine or an earlier
    // wait carries another number and is ignored by ResumeTask.
    uint64_t seq = nextWaitSeq++;
    task->waitSeq = seq;
    WaitEntry entry{task->id, seq};
    switch (kind) {
        case WaitKind::NextFrame:
            nextFrameWaits.push_back(entry);
            break;
        case WaitKind::ScaledTime:
            // A wait that is due at once must not enter the timed queue: RoutinePhase would resume
            // it in the same loop, and a routine repeating such a wait would keep the frame from
            // ending.
            if (duration <= 0)
                nextFrameWaits.push_back(entry);
            else
                scaledWaits.push({time.scaledNow + duration, seq, task->id});
            break;
        case WaitKind::RealTime:
            if (duration <= 0)
                nextFrameWaits.push_back(entry);
            else
                realWaits.push({time.unscaledNow + duration, seq, task->id});
            break;
        case WaitKind::EndOfFrame:
            endOfFrameWaits.push_back(entry);
            break;
        case WaitKind::PhysicsStep:
            physicsWaits.push_back(entry);
            break;
        case WaitKind::Until:
            // Kept in the task, not in the list entry, and dropped when the routine resumes or
            // ends.
            task->predicate = std::move(predicate);
            untilWaits.push_back(entry);
            break;
    }
}

// Takes over the coroutine and runs it at once up to its first wait. An empty routine, or a host
// that is inactive or being destroyed, gives the empty handle; a refused routine is freed with the
// parameter.
RoutineHandle Runtime::StartRoutine(Component& host, Routine routine) {
    if (!routine.Valid())
        return {};
    if (host.IsPendingDestroy() || !host.owner->activeInHierarchy) {
        Log::Error(Tag, "a routine could not be started because the object '" +
                            host.GetObject().Path() + "' is inactive");
        return {};
    }
    uint32_t slot;
    if (!freeTaskSlots.empty()) {
        slot = freeTaskSlots.back();
        freeTaskSlots.pop_back();
    } else {
        assert(taskSlots.size() <= TaskSlotMask && "too many routines at once");
        slot = static_cast<uint32_t>(taskSlots.size());
        // Held by pointer so that a task keeps its address when the list grows; the promise stores
        // that address.
        taskSlots.push_back(std::make_unique<RoutineTask>());
    }
    RoutineTask& task = *taskSlots[slot];
    // Serial 3 in slot 5 gives 3 * 16777216 + 5 = 50331653. The next routine in slot 5 has a
    // higher serial, so the old handle no longer finds anything.
    const uint64_t id = (nextTaskSerial++ << TaskSlotBits) | slot;
    task.id = id;
    task.host = &host;
    task.root = routine.Release();
    task.root.promise().task = &task;
    task.leaf = task.root;
    task.waitSeq = 0;
    task.running = false;
    task.stop = false;
    ++liveTasks;
    // Sequence 0 skips the wait check, as nothing is parked yet. The routine may finish inside
    // this call, so the handle returned can already be out of date; id is a local copy because the
    // slot may be free or reused by then.
    ResumeTask(id, 0);
    return {id};
}

// The low bits pick the slot and the full id must match, so a handle to an ended routine gives
// null even when its slot is in use again.
RoutineTask* Runtime::FindTask(uint64_t id) const {
    const uint64_t slot = id & TaskSlotMask;
    if (id == 0 || slot >= taskSlots.size())
        return nullptr;
    RoutineTask* task = taskSlots[slot].get();
    return task->id == id ? task : nullptr;
}

void Runtime::ResumeTask(uint64_t id, uint64_t seq) {
    RoutineTask* t = FindTask(id);
    if (!t)
        return;
    if (seq != 0 && t->waitSeq != seq)
        return;  // stale entry of a stopped or re-parked wait
    if (t->stop) {
        EndTask(id);
        return;
    }
    // While it runs the task is parked on no wait, so entries from earlier waits cannot resume it.
    t->waitSeq = 0;
    t->predicate = nullptr;
    t->running = true;
    // The routine may stop itself or be stopped by what it calls. EndTask then only sets a flag
    // because running is true, so the task is still valid on return.
    t->leaf.resume();
    t->running = false;
    if (t->root.done()) {
        // Errors of nested routines reach the root through await_resume unless caught on the way,
        // so only the root's is looked at. An error from a routine already told to stop is not
        // logged.
        if (auto ex = t->root.promise().exception; ex && !t->stop) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Log::Error(Tag, "a routine on '" + t->host->GetObject().Path() +
                                    "' ended by an error: " + e.what());
            } catch (...) {
                Log::Error(Tag,
                           "a routine on '" + t->host->GetObject().Path() + "' ended by an error");
            }
        }
        EndTask(id);
    } else if (t->stop) {
        EndTask(id);
    }
}

void Runtime::EndTask(uint64_t id) {
    RoutineTask* t = FindTask(id);
    if (!t)
        return;
    if (t->running) {
        t->stop = true;  // it is on the stack; ends when it next suspends
        return;
    }
    // The handle is copied out because the fields are cleared, and the slot perhaps reused, before
    // the frame is destroyed.
    Routine::Handle root = t->root;
    // The slot is free before the frame goes: what the frame's locals do on their way out may
    // start routines of its own.
    t->id = 0;
    t->host = nullptr;
    t->root = {};
    t->leaf = {};
    t->predicate = nullptr;
    freeTaskSlots.push_back(static_cast<uint32_t>(id & TaskSlotMask));
    --liveTasks;
    // Also frees the nested routines, since the Routine objects that own them live in the frames
    // being destroyed.
    root.destroy();
}

// A handle works only with the component that started the routine; an empty, ended or foreign one
// is ignored.
void Runtime::StopRoutine(Component& host, RoutineHandle handle) {
    RoutineTask* t = FindTask(handle.id);
    if (t && t->host == &host)
        EndTask(handle.id);
}

void Runtime::StopAllRoutines(Component& host) {
    if (liveTasks == 0)
        return;
    // The ids are gathered first because ending a routine runs the destructors of its locals,
    // which may start or stop others. EndTask ignores an id that has ended meanwhile.
    std::vector<uint64_t> ids;
    for (const auto& t : taskSlots) {
        if (t->id != 0 && t->host == &host)
            ids.push_back(t->id);
    }
    // The serial is in the high bits, so this is the order in which the routines were started,
    // whatever slots they have.
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids)
        EndTask(id);
}

void Runtime::KillTasksOf(Component& host) {
    StopAllRoutines(host);
}

// ---- Objects -------------------------------------------------------------------------------

Object& Runtime::CreateObject(std::string name, Object* parent) {
    auto object = std::unique_ptr<Object>(new Object(std::move(name)));
    // Stays valid after the move into the children or roots, as only the owning pointer moves.
    Object& ref = *object;
    RegisterEntity(ref);
    ref.sequence = nextSequence++;
    if (parent) {
        ref.parent = parent;
        ref.scene = parent->scene;
        parent->children.push_back(std::move(object));
    } else {
        ref.scene = activeScene.get();
        activeScene->roots.push_back(std::move(object));
    }
    bool parentActive = parent ? parent->activeInHierarchy : ref.scene->IsLive();
    // An object made while a tree is being built stays inactive, whatever its parent; BringToLife
    // works out the real state later.
    ref.activeInHierarchy = building == 0 && parentActive && ref.activeSelf && ref.scene->IsLive();
    return ref;
}

// Marks the whole subtree at once: updates cease and routines stop right away. The disable and
// destroy hooks and the freeing wait for RemovePending.
void Runtime::MarkDestroy(Object& object) {
    object.pendingDestroy = true;
    for (auto& c : object.components) {
        c->pendingDestroy = true;
        RefreshListing(*c);
        StopAllRoutines(*c);
    }
    for (auto& child : object.children)
        MarkDestroy(*child);
}

void Runtime::Destroy(Object& object) {
    if (object.pendingDestroy) {
        // Already marked through an ancestor or an earlier call: make sure it is queued.
        if (std::find(pendingDestroyObjects.begin(), pendingDestroyObjects.end(), &object) ==
            pendingDestroyObjects.end()) {
            pendingDestroyObjects.push_back(&object);
        }
        return;
    }
    MarkDestroy(object);
    pendingDestroyObjects.push_back(&object);
}

void Runtime::Destroy(Component& component) {
    if (component.pendingDestroy)
        return;
    component.pendingDestroy = true;
    RefreshListing(component);
    StopAllRoutines(component);
    pendingDestroyComponents.push_back(&component);
}

// Hands ownership to the caller, which must put the object in a new place or let it be freed. The
// object's scene pointer is left as it was.
void Runtime::DetachFromParent(Object& object, std::unique_ptr<Object>& out) {
    auto& siblings = object.parent ? object.parent->children : object.scene->roots;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
    assert(it != siblings.end());
    out = std::move(*it);
    siblings.erase(it);
    object.parent = nullptr;
}

namespace {
// Parents come before their children, and inactive objects are included.
void CollectObjects(Object& root, std::vector<Object*>& out) {
    out.push_back(&root);
    for (size_t i = 0; i < root.ChildCount(); ++i)
        CollectObjects(root.Child(i), out);
}
}  // namespace

// Frees everything marked, in rounds: hooks called here may destroy more, which goes into the
// emptied queues and is handled by the next round.
void Runtime::RemovePending() {
    while (!pendingDestroyObjects.empty() || !pendingDestroyComponents.empty()) {
        std::vector<Object*> objects;
        objects.swap(pendingDestroyObjects);
        std::vector<Component*> loose;
        loose.swap(pendingDestroyComponents);

        // Only the topmost of each destroyed subtree is detached; the rest go with it.
        std::vector<Object*> tops;
        // If a parent and its child were both destroyed, only the parent is a top. Freeing the
        // parent frees the child, so detaching the child as well would touch freed memory.
        for (Object* o : objects) {
            bool underAnother = false;
            for (Object* p = o->parent; p; p = p->parent) {
                if (std::find(objects.begin(), objects.end(), p) != objects.end())
                    underAnother = true;
            }
            if (!underAnother && std::find(tops.begin(), tops.end(), o) == tops.end())
                tops.push_back(o);
        }
        std::vector<Object*> all;
        for (Object* o : tops)
            CollectObjects(*o, all);
        std::vector<Component*> batch;
        for (Object* o : all) {
            // Marked again because a child or component may have been added after the subtree was
            // first marked.
            o->pendingDestroy = true;
            for (auto& c : o->components) {
                c->pendingDestroy = true;
                batch.push_back(c.get());
            }
        }
        // A component whose owner is going as well is in the batch already; adding it twice would
        // repeat its destroy hook.
        for (Component* c : loose) {
            if (std::find(all.begin(), all.end(), c->owner) == all.end())
                batch.push_back(c);
        }

        // Each step runs over the whole batch before the next begins, so in a destroy hook the
        // others have had their disable call and are still allocated.
        for (Component* c : batch)
            CallDisabled(*c);
        for (Component* c : batch) {
            // A component that never woke gets no destroy call.
            if (c->woken)
                Call(*c, &Component::OnDestroyed, "destroy");
        }
        for (Component* c : batch) {
            StopAllRoutines(*c);
            if (c->registered) {
                c->registered = false;
                try {
                    c->OnUnregistered();
                } catch (const std::exception& e) {
                    Log::Error(Tag, std::string("unregistering a component failed: ") + e.what());
                }
            }
            for (size_t i = 0; i < modules.size(); ++i)
                modules[i]->ComponentRemoved(*c);
        }
        for (Object* o : all) {
            for (size_t i = 0; i < modules.size(); ++i)
                modules[i]->ObjectRemoved(*o);
        }
        auto gone = [](const Component* c) { return c->pendingDestroy; };
        // Components are only ever pending in this pass, so every pending one is being freed.
        for (FrameList* list : {&updateList, &lateList, &physicsList}) {
            assert(!list->walking);
            std::erase_if(list->entries, gone);
        }
        // The queue holds raw pointers, which the next start pass would follow after the
        // components are freed.
        std::erase_if(pendingStarts, gone);

        for (Component* c : loose) {
            if (std::find(all.begin(), all.end(), c->owner) != all.end())
                continue;
            auto& list = c->owner->components;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                list.erase(it);
                HooksChanged();
            }
        }
        for (Object* o : tops) {
            // Goes out of scope at the end of each round of the loop, which frees the detached
            // subtree.
            std::unique_ptr<Object> owned;
            DetachFromParent(*o, owned);
        }
    }
}

// Keeps the whole tree the object belongs to, since a child cannot outlive its root. A tree
// already kept, or in a scene that is not live, is left alone.
void Runtime::KeepAcrossLoads(Object& object) {
    Object* root = &object;
    while (root->parent)
        root = root->parent;
    if (root->scene == keptScene.get() || !root->scene || !root->scene->IsLive())
        return;
    std::unique_ptr<Object> owned;
    DetachFromParent(*root, owned);
    std::vector<Object*> all;
    CollectObjects(*root, all);
    // Each object has its own scene pointer, and one left unchanged would point at a scene that is
    // later freed.
    for (Object* o : all)
        o->scene = keptScene.get();
    keptScene->roots.push_back(std::move(owned));
}

// The first part of the path names a root and the rest is looked up below it: UI/Menu/Title
// searches for Menu/Title under UI. If that fails, other roots of the same name are tried, then
// the kept scene.
Object* Runtime::Find(std::string_view path) const {
    if (path.empty())
        return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Scene* scene : {activeScene.get(), keptScene.get()}) {
        for (auto& root : scene->roots) {
            if (root->name != first || root->pendingDestroy)
                continue;
            if (slash == std::string_view::npos)
                return root.get();
            if (Object* found = root->FindChild(path.substr(slash + 1)))
                return found;
        }
    }
    return nullptr;
}

// Counts inactive objects and those waiting to be removed, in the active and kept scenes;
// templates are not counted.
size_t Runtime::LiveObjectCount() const {
    size_t n = 0;
    for (Scene* scene : {activeScene.get(), keptScene.get()}) {
        std::vector<Object*> all;
        for (auto& root : scene->roots)
            CollectObjects(*root, all);
        n += all.size();
    }
    return n;
}

// ---- Cloning -------------------------------------------------------------------------------

Object& Runtime::CloneTree(const Object& original, Object* parent, Scene& scene) {
    // Original instance ids to their copies, for both objects and components. CopyFields gets it
    // through the context, and it has to be complete first: a field may refer to something that is
    // cloned later than its owner.
    std::unordered_map<uint64_t, Entity*> map;
    std::vector<std::tuple<const Component*, Component*, const TypeInfo*>> pairs;
    std::function<Object&(const Object&, Object*)> clone = [&](const Object& src,
                                                               Object* dstParent) -> Object& {
        auto object = std::unique_ptr<Object>(new Object(src.name));
        Object& dst = *object;
        RegisterEntity(dst);
        dst.sequence = nextSequence++;
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.activeSelf = src.activeSelf;
        dst.scene = &scene;
        dst.transform.localPosition = src.transform.localPosition;
        dst.transform.localRotation = src.transform.localRotation;
        dst.transform.localScale = src.transform.localScale;
        if (dstParent) {
            dst.parent = dstParent;
            dstParent->children.push_back(std::move(object));
        } else {
            scene.roots.push_back(std::move(object));
        }
        map[src.InstanceId()] = &dst;
        for (auto& c : src.components) {
            const Component& component = *c;
            const TypeInfo* info =
                TypeRegistry::Instance().Find(std::type_index(typeid(component)));
            // Such a component cannot be created by type, so it is left out of the copy with an
            // error and the rest is still cloned.
            if (!info || !info->createComponent) {
                Log::Error(Tag, "cannot clone an unregistered component on '" + src.Path() + "'");
                continue;
            }
            Component& copy = dst.Attach(info->createComponent(), info);
            copy.enabled = c->enabled;
            map[c->InstanceId()] = &copy;
            pairs.emplace_back(c.get(), &copy, info);
        }
        for (auto& child : src.children)
            clone(*child, &dst);
        return dst;
    };
    // Keeps attached components from registering or waking while their fields are not yet filled.
    // It is a counter, so one build may run inside another.
    ++building;
    Object& root = clone(original, parent);
    CloneContext ctx{map};
    for (auto& [src, dst, info] : pairs) {
        info->CopyFields(info->Instance(src), info->Instance(dst), ctx);
    }
    --building;
    return root;
}

void Runtime::Register(Component& c) {
    // Set before the hook, so a component whose registration throws is still unregistered when it
    // is removed.
    c.registered = true;
    try {
        c.OnRegistered();
    } catch (const std::exception& e) {
        Log::Error(Tag, std::string("registering a component failed: ") + e.what());
    }
}

// A freshly cloned tree joins its live scene: every component registers, then the active part
// wakes and enables, root first.
void Runtime::BringToLife(Object& root) {
    if (!root.scene->IsLive())
        return;
    std::vector<Component*> woke, disabled;
    // All states are set and all components registered before the first wake hook runs, so a wake
    // hook sees its whole tree in place.
    RefreshActive(root, root.parent ? root.parent->activeInHierarchy : true, woke, disabled);
    std::vector<Object*> all;
    CollectObjects(root, all);
    for (Object* o : all) {
        for (auto& c : o->components)
            Register(*c);
    }
    WakeBatch(woke);
}

Object& Runtime::Instantiate(const Object& original, Object* parent) {
    // The copy goes to its parent's scene, or without a parent to the active scene, even when the
    // original is a template.
    Object& root = CloneTree(original, parent, parent ? *parent->scene : *activeScene);
    root.name += "(Clone)";
    BringToLife(root);
    return root;
}

Object& Runtime::Instantiate(const Object& original, Vector3 position, Quaternion rotation,
                             Object* parent) {
    Object& root = CloneTree(original, parent, parent ? *parent->scene : *activeScene);
    root.name += "(Clone)";
    // Placed before waking, so wake and enable hooks see the final position and rotation.
    root.transform.SetPosition(position);
    root.transform.SetRotation(rotation);
    BringToLife(root);
    return root;
}

// ---- Scenes --------------------------------------------------------------------------------

int Runtime::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildScenes.size(); ++i) {
        if (buildScenes[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Only recorded, and applied at the end of the frame. A second request in the same frame replaces
// the first.
void Runtime::LoadScene(std::string_view name) {
    sceneRequest = std::make_pair(std::string(name), BuildIndexOf(name));
}

void Runtime::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes.size())) {
        Log::Error(Tag, "no scene with build index " + std::to_string(buildIndex));
        return;
    }
    sceneRequest = std::make_pair(buildScenes[static_cast<size_t>(buildIndex)], buildIndex);
}

void Runtime::ReloadActiveScene() {
    sceneRequest = std::make_pair(activeScene->name, activeScene->buildIndex);
}

void Runtime::ApplySceneRequest() {
    if (!sceneRequest)
        return;
    // Copied out and cleared before loading, so a request made by hooks during the load is kept
    // for the next frame.
    auto [name, index] = *sceneRequest;
    sceneRequest.reset();
    LoadSceneFile(name, index);
}

// Switches at once instead of at the end of the frame. It frees pending objects, so it must not be
// called while a frame list is being walked.
bool Runtime::LoadSceneNow(std::string_view name) {
    RemovePending();
    return LoadSceneFile(name, BuildIndexOf(name));
}

bool Runtime::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes.size()))
        return false;
    return LoadSceneNow(buildScenes[static_cast<size_t>(buildIndex)]);
}

// Takes the objects through the normal removal, with their disable and destroy hooks, and tells
// the modules after they are gone.
void Runtime::UnloadScene(Scene& scene) {
    for (auto& root : scene.roots)
        Destroy(*root);
    RemovePending();
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i]->SceneUnloaded(*this);
}

// Objects in the kept scene stay. References to the previous active scene are no longer valid
// after this call.
Scene& Runtime::NewScene(std::string name) {
    UnloadScene(*activeScene);
    activeScene = std::make_unique<Scene>(std::move(name), -1, Scene::Kind::Normal);
    return *activeScene;
}

Object* Scene::FindRoot(std::string_view rootName) const {
    for (auto& root : roots) {
        if (root->Name() == rootName && !root->IsPendingDestroy())
            return root.get();
    }
    return nullptr;
}

// ---- Application events --------------------------------------------------------------------

void Runtime::SetPaused(bool value) {
    paused = value;
    ForEachLiveComponent([value](Component& c) {
        try {
            c.OnAppPause(value);
        } catch (const std::exception& e) {
            Log::Error(Tag, std::string("pause callback failed: ") + e.what());
        }
    });
    // Preferences are written at once on pausing, without waiting for the end of a frame.
    if (value)
        prefs->Save();
}

void Runtime::SetFocused(bool value) {
    ForEachLiveComponent([value](Component& c) {
        try {
            c.OnAppFocus(value);
        } catch (const std::exception& e) {
            Log::Error(Tag, std::string("focus callback failed: ") + e.what());
        }
    });
}

void Runtime::Quit(int code) {
    // The first code other than zero stays: 3 followed by 5 gives 3, while 0 followed by 3 gives
    // 3, even once quitting is done.
    if (code != 0 && exitCode == 0)
        exitCode = code;
    if (quit)
        return;
    ForEachLiveComponent([](Component& c) {
        try {
            c.OnAppQuit();
        } catch (const std::exception& e) {
            Log::Error(Tag, std::string("quit callback failed: ") + e.what());
        }
    });
    prefs->Save();
    // A frame in progress still runs to its end; Frame returns at once from then on.
    quit = true;
}

}  // namespace Engine
