#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/WallClock.h"

namespace Engine {

namespace Detail {
// A process-wide index for each type that keeps per-launch statics, given out on first use.
// The index lives in a function-local static of a template: instantiated for a type with
// internal linkage (a `struct Slot` in an anonymous namespace) that function is internal too,
// so two same-named types of different files never share an index. Type identities from
// `typeid` do not promise that on every compiler.
size_t NextStaticSlot();
template <typename T>
size_t StaticSlotOf() {
    static const size_t slot = NextStaticSlot();
    return slot;
}
// The same for the frame module types a run context is asked for.
size_t NextModuleSlot();
template <typename M>
size_t ModuleSlotOf() {
    static const size_t slot = NextModuleSlot();
    return slot;
}
}  // namespace Detail

class PreferenceStore;
class Resources;
struct TypeInfo;

// Global switches the game sets at start-up.
struct EngineSettings {
    Vector3 gravity{0, -9.81f, 0};
    int targetFrameRate = -1;
    bool multiTouchEnabled = true;
};

// A part of the engine that takes part in the frame (physics, input, tweens). Modules are owned
// by the run context and called in the order they were added.
class FrameModule {
public:
    virtual ~FrameModule() = default;
    virtual void SampleInput(Runtime&) {}     // phase 1
    virtual void PhysicsStep(Runtime&) {}     // phase 3, after the physics-step callbacks
    virtual void AdvanceTweens(Runtime&) {}   // phase 6
    virtual void EndFrame(Runtime&) {}        // after the end-of-frame waits
    virtual void ObjectActivated(Object&) {}  // an object became active in the hierarchy
    virtual void ObjectRemoved(Object&) {}    // an object is about to be freed
    virtual void ComponentRemoved(Component&) {}
    virtual void SceneUnloaded(Runtime&) {}
};

// The run context: everything that lives for one launch of the game. It owns the scenes and
// their objects, the clocks, the random sources, the routine scheduler, the frame modules and
// the per-launch "static" state of game classes. Creating one makes it current; a test can
// destroy it and make another (a relaunch) while the preference store, which it only borrows,
// stays. Main thread only.
class Runtime final {
public:
    struct Options {
        std::string dataDir;               // scenes, templates, records; empty = none
        PreferenceStore* prefs = nullptr;  // borrowed; null = an in-memory store of its own
        uint64_t seed = 1;
        Ticks frameDelta = DefaultFrameDelta;
        std::optional<DateTicks> wallClockStart;  // default: the system clock
        // Launch settings for the layers above (a remote-configuration file, backend hosts);
        // the engine only carries them.
        std::unordered_map<std::string, std::string> settings;
    };

    explicit Runtime(Options options);
    Runtime() : Runtime(Options{}) {}
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    static Runtime& Get();  // asserts one is current

    // ---- Frames -------------------------------------------------------------------------
    void Frame();
    void RunFrames(int count);
    // Runs frames until at least `seconds` of unscaled time passed.
    void RunSeconds(double seconds);

    Time& GetTime() { return time; }
    WallClock& Clock() { return wallClock; }
    Random& Rand() { return random; }
    // A fresh generator seeded from the run's seed, for code that owns its own.
    uint64_t NextSeed() { return random.NextU64(); }
    PreferenceStore& Prefs() { return *prefs; }
    EngineSettings& Settings() { return settings; }
    const std::string& DataDir() const { return dataDir; }
    // A launch setting, or the fallback when it was not given.
    std::string Setting(std::string_view key, std::string_view fallback = {}) const {
        auto it = launchSettings.find(std::string(key));
        return it == launchSettings.end() ? std::string(fallback) : it->second;
    }
    void SetSetting(std::string key, std::string value) {
        launchSettings[std::move(key)] = std::move(value);
    }
    Resources& GetResources() { return *resources; }

    // ---- Scenes -------------------------------------------------------------------------
    // Requests are carried out at the end of the frame; the last request of a frame wins.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    void ReloadActiveScene();
    // Loads at once (between frames: boot and tests). False when no such scene exists.
    bool LoadSceneNow(std::string_view name);
    bool LoadSceneNow(int buildIndex);
    Scene* ActiveScene() const { return activeScene.get(); }
    const std::vector<std::string>& BuildScenes() const { return buildScenes; }
    int BuildIndexOf(std::string_view name) const;  // -1 when absent
    // Moves a root object (or the root of the given object) into the kept scene.
    void KeepAcrossLoads(Object& object);
    Scene& KeptScene() { return *keptScene; }
    Scene& TemplateScene() { return *templateScene; }
    // A scene built in code (tests): becomes the active scene, replacing the current one now.
    Scene& NewScene(std::string name);
    // Builds a scene file's objects into the template store, where they never wake, for tools
    // that read the data (the data doctor); their roots in file order. DataError for a file
    // that is missing or malformed.
    std::vector<Object*> InspectSceneFile(std::string_view name);

    // ---- Objects ------------------------------------------------------------------------
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Clones the template's current state; references inside the template are remapped to
    // the clone, references to outside objects are kept. The clone wakes and enables now
    // (root first) when it lands active in a live scene; it starts in the next start pass.
    Object& Instantiate(const Object& original, Object* parent = nullptr);
    Object& Instantiate(const Object& original, Vector3 position, Quaternion rotation,
                        Object* parent = nullptr);
    // Deferred to the end of the frame; the calling callback runs on.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // By "/"-separated name path from a root of the active or kept scene.
    Object* Find(std::string_view path) const;
    template <typename T>
    T* FindFirst(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    size_t LiveObjectCount() const;

    // ---- Application events -------------------------------------------------------------
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    // Quit callbacks, then a final commit of the preference store. A non-zero code marks the
    // run as failed (the command exits with it).
    void Quit(int exitCode = 0);
    bool HasQuit() const { return quit; }
    int ExitCode() const { return exitCode; }

    // ---- Modules and per-launch state ---------------------------------------------------
    template <typename M, typename... Args>
    M& AddModule(Args&&... args) {
        auto module = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *module;
        modules.push_back(std::move(module));
        return ref;
    }
    // The first module that is an M. Modules are only ever added at the end, so once found the
    // answer stands for the life of the run context: it is kept in the type's slot and later
    // look-ups (tweens, physics and dispatchers ask many times a frame) skip the casts.
    template <typename M>
    M* GetModule() const {
        const size_t slot = Detail::ModuleSlotOf<M>();
        if (slot < moduleCache.size() && moduleCache[slot])
            return static_cast<M*>(moduleCache[slot]);
        for (const auto& m : modules) {
            if (auto* t = dynamic_cast<M*>(m.get())) {
                if (!closingModules) {
                    if (slot >= moduleCache.size())
                        moduleCache.resize(slot + 1);
                    moduleCache[slot] = t;
                }
                return t;
            }
        }
        return nullptr;
    }
    // One default-constructed T per run context, made on first use: where game classes keep
    // what would otherwise be process-wide statics. Reached through the type's slot index, so a
    // look-up is one bounds check and one load.
    template <typename T>
    T& Statics() {
        const size_t slot = Detail::StaticSlotOf<T>();
        if (slot < statics.size() && statics[slot])
            return static_cast<StaticHolder<T>*>(statics[slot].get())->value;
        auto holder = std::make_unique<StaticHolder<T>>();
        T& value = holder->value;
        AdoptStatic(slot, std::move(holder));
        return value;
    }

    // Named layers (0..31) from the engine settings; -1 for an unknown name.
    int LayerFromName(std::string_view name) const;
    std::string_view LayerName(int layer) const;

    // Execution priority of a registered type name (lower runs first; default 0).
    int PriorityOf(std::string_view typeName) const;
    int PriorityOf(const TypeInfo& type) const;  // the same, looked up once per type
    void SetPriority(std::string typeName, int priority);

    // ---- Used by the engine's own parts -------------------------------------------------
    static void SendContact(Component& c, const Contact& contact,
                            int phase);  // 0 begin 1 stay 2 exit
    void ForEachLiveComponent(const std::function<void(Component&)>& fn);
    void Park(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, Ticks duration,
              std::function<bool()> predicate);
    RoutineHandle StartRoutine(Component& host, Routine routine);
    void StopRoutine(Component& host, RoutineHandle handle);
    void StopAllRoutines(Component& host);
    size_t RunningRoutineCount() const { return liveTasks; }
    // Counts the changes to which components an object holds and which of them handle contact
    // stays, so that what was found of them holds until the count moves.
    uint64_t HookRevision() const { return hookRevision; }
    void HooksChanged() { ++hookRevision; }
    // How many components the per-frame lists hold (what each frame walks).
    struct FrameListSizes {
        size_t update = 0, lateUpdate = 0, physicsStep = 0;
    };
    FrameListSizes FrameLists() const {
        return {updateList.entries.size(), lateList.entries.size(), physicsList.entries.size()};
    }
    void RegisterEntity(Entity& e);
    Entity* Resolve(uint32_t slot, uint64_t id) const {
        return slot < entities.size() && entities[slot].id == id ? entities[slot].entity : nullptr;
    }
    void UnregisterEntity(Entity& e);
    void OnComponentAttached(Component& c);
    void ActivateHierarchyChanged(Object& object, bool nowActive);
    void ComponentEnabledChanged(Component& c);

private:
    friend class SceneBuilder;
    friend class Object;

    using EntitySlot = Detail::EntityRow;
    void PublishEntities() const;  // when current, makes handles resolve in this table
    struct StaticBase {
        virtual ~StaticBase() = default;
    };
    template <typename T>
    struct StaticHolder : StaticBase {
        T value{};
    };
    void AdoptStatic(size_t slot, std::unique_ptr<StaticBase> holder);
    void DestroyStatics();
    struct WaitEntry {
        uint64_t task;
        uint64_t seq;
    };
    struct TimedEntry {
        Ticks wakeAt;
        uint64_t seq;
        uint64_t task;
        bool operator>(const TimedEntry& o) const {
            return wakeAt != o.wakeAt ? wakeAt > o.wakeAt : seq > o.seq;
        }
    };
    using TimedQueue =
        std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<TimedEntry>>;

    void StartPass();
    void PhysicsPhase();
    void UpdatePhase(uint8_t bit);
    void RoutinePhase();
    void EndOfFramePhase();
    void RemovePending();
    void ApplySceneRequest();
    void UnloadScene(Scene& scene);
    bool LoadSceneFile(std::string_view name, int buildIndex);
    void WakeBatch(std::vector<Component*>& batch);
    void WakeAndEnable(Component& c);
    void CollectSubtree(Object& root, std::vector<Component*>& out, bool includeInactive);
    void RefreshActive(Object& object, bool parentActive, std::vector<Component*>& woke,
                       std::vector<Component*>& disabled);
    void QueueStart(Component& c);
    void CallDisabled(Component& c);
    void MarkDestroy(Object& object);
    void FreeObject(std::unique_ptr<Object> object);
    void DetachFromParent(Object& object, std::unique_ptr<Object>& out);
    void ResumeTask(uint64_t id, uint64_t seq);
    RoutineTask* FindTask(uint64_t id) const;
    void KillTasksOf(Component& host);
    void EndTask(uint64_t id);
    void Register(Component& c);  // the engine-side registration hook
    void BringToLife(Object& root);
    void LoadEngineSettings();
    Object& CloneTree(const Object& original, Object* parent, Scene& scene);

    static void Call(Component& c, void (Component::*fn)(), const char* what);

    std::string dataDir;
    std::unordered_map<std::string, std::string> launchSettings;
    PreferenceStore* prefs = nullptr;
    std::unique_ptr<PreferenceStore> ownPrefs;
    Time time;
    WallClock wallClock;
    Random random;
    EngineSettings settings;
    std::unique_ptr<Resources> resources;

    std::vector<EntitySlot> entities;
    std::vector<uint32_t> freeSlots;
    uint64_t nextSequence = 1;

    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> keptScene;
    std::unique_ptr<Scene> templateScene;
    std::vector<std::string> buildScenes;
    std::unordered_map<std::string, int> priorities;
    mutable std::vector<std::optional<int>> typePriorities;  // by TypeInfo::index
    std::vector<std::string> layerNames = std::vector<std::string>(32);
    std::optional<std::pair<std::string, int>> sceneRequest;

    // The components one per-frame callback goes to, in (priority, sequence) order: those
    // started, enabled, on an active object and not being destroyed, whose type has the hook.
    // A component that stops being so leaves at once (its flag) and its entry goes at the next
    // compaction; one that comes back before then counts again in its old place. An entry made
    // while the list is walked before the entry being called is not called in that walk.
    struct FrameList {
        uint8_t bit = 0;
        std::vector<Component*> entries;
        size_t cursor = 0;
        bool walking = false;
        bool stale = false;  // some entries no longer count
    };
    FrameList& ListOf(uint8_t bit);
    // Joins or leaves each per-frame list as the component now stands.
    void RefreshListing(Component& c);
    void Join(FrameList& list, Component& c);
    void Leave(FrameList& list, Component& c);
    void Compact(FrameList& list);

    FrameList updateList{.bit = Component::UpdateBit};
    FrameList lateList{.bit = Component::LateUpdateBit};
    FrameList physicsList{.bit = Component::PhysicsBit};
    std::vector<Component*> pendingStarts;
    std::vector<Component*> pendingDestroyComponents;
    std::vector<Object*> pendingDestroyObjects;

    // The started routines by slot: a routine's id is its slot in the low bits and a count of
    // starts above them, so ids never repeat and sort in start order. A slot's task is kept
    // for the next start once its routine ends: starting and ending allocate no bookkeeping.
    std::vector<std::unique_ptr<RoutineTask>> taskSlots;
    std::vector<uint32_t> freeTaskSlots;
    size_t liveTasks = 0;
    uint64_t nextTaskSerial = 1;
    uint64_t nextWaitSeq = 1;
    std::vector<WaitEntry> nextFrameWaits, endOfFrameWaits, physicsWaits, untilWaits;
    TimedQueue scaledWaits, realWaits;

    // Walked by index: a module may be added from inside a phase (a handler's first tween).
    std::vector<std::unique_ptr<FrameModule>> modules;
    // By module slot: what GetModule found, as the module's own type (cast back statically).
    mutable std::vector<void*> moduleCache;
    bool closingModules = false;  // modules are being freed: nothing is kept any more
    std::vector<std::unique_ptr<StaticBase>> statics;  // by slot index
    std::vector<size_t> staticsMade;                   // slots in the order they were made
    std::vector<WaitEntry> scratchWaits;
    int building = 0;  // > 0 while a scene or a clone is being built: hooks wait for the end
    uint64_t hookRevision = 1;
    DateTicks wallRemainder = 0;
    bool quit = false;
    bool paused = false;
    int exitCode = 0;
};

// The per-launch slot of a singleton's instance, so that a relaunch never sees a stale one.
template <typename T>
struct InstanceSlot {
    Ref<T> ref;
};
template <typename T>
Ref<T>& InstanceOf() {
    return Runtime::Get().Statics<InstanceSlot<T>>().ref;
}

// Shortcuts for game code: the current run context's operations.
inline Object& Instantiate(const Object& original, Object* parent = nullptr) {
    return Runtime::Get().Instantiate(original, parent);
}
inline void Destroy(Object& object) {
    Runtime::Get().Destroy(object);
}
inline void Destroy(Component& component) {
    Runtime::Get().Destroy(component);
}

template <typename T>
T* Runtime::FindFirst(bool includeInactive) const {
    for (Scene* scene : {activeScene.get(), keptScene.get()}) {
        if (!scene)
            continue;
        for (const auto& root : scene->roots) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive))
                return t;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Runtime::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* scene : {activeScene.get(), keptScene.get()}) {
        if (!scene)
            continue;
        for (const auto& root : scene->roots)
            root->GetComponentsInChildren(out, includeInactive);
    }
    return out;
}

}  // namespace Engine
