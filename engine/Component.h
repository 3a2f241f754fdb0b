#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {

class Runtime;
class PreferenceStore;
class Time;
struct Contact;
// Serialised fields are declared with `static void Describe(Engine::Fields<T>&)`; the template
// itself lives in engine/Registry.h, which only .cpp files include.
template <typename Owner>
class Fields;

// Base of every behaviour attached to an object. The engine calls the protected hooks in the
// order of its lifecycle (see docs/architecture.md): wake once, enabled/disabled as the
// component becomes active and enabled or stops being so, start once before its first update,
// then per frame and per physics step while enabled, and destroyed when removed.
// `enabled` gates only update, late update and physics step. Main thread only.
class Component : public Entity {
public:
    ~Component() override;

    Object& GetObject() const { return *owner; }
    Transform& GetTransform() const { return owner->GetTransform(); }
    const std::string& Name() const { return owner->Name(); }

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool HasWoken() const { return woken; }
    bool HasStarted() const { return started; }
    bool IsPendingDestroy() const;

    template <typename T>
    T* GetComponent() const {
        return owner->GetComponent<T>();
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner->GetComponentInChildren<T>(includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        return owner->GetComponentInParent<T>();
    }

    // Runs the routine synchronously to its first wait and hosts it on this component: it stops
    // when this component is destroyed or its object becomes inactive in the hierarchy, not when
    // the component is disabled. On an inactive object nothing starts and an error is logged.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // False once this component's default (empty) stay handler ran: the physics layer then
    // spares it the contacts that only stay.
    bool HearsContactStay() const { return overrides & StayBit; }

    // The registered type name ("ScoreManager"), or empty for an unregistered type.
    std::string_view TypeName() const;

    Runtime& GetRuntime() const;
    PreferenceStore& Prefs() const;
    const Time& GetTime() const;

protected:
    Component() = default;

    virtual void OnWake() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnUpdate();
    virtual void OnLateUpdate();
    virtual void OnPhysicsStep();
    virtual void OnContactBegin(const Contact& contact) {}
    virtual void OnContactStay(const Contact& contact);
    virtual void OnContactExit(const Contact& contact) {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnAppPause(bool paused) {}
    virtual void OnAppFocus(bool focused) {}
    virtual void OnAppQuit() {}

    // Engine-side hooks for built-in components: after the component is attached to a live
    // object and its fields are set, before any wake of its batch (colliders register here);
    // and when it is removed.
    virtual void OnRegistered() {}
    virtual void OnUnregistered() {}

private:
    friend class Runtime;
    friend class Object;
    friend class SceneBuilder;

    enum Callback : uint8_t { UpdateBit = 1, LateUpdateBit = 2, PhysicsBit = 4, StayBit = 8 };

    Object* owner = nullptr;
    uint64_t sequence = 0;
    int priority = 0;
    bool enabled = true;
    bool woken = false;
    bool started = false;
    bool startQueued = false;
    bool enabledCalled = false;  // OnEnabled ran and OnDisabled has not yet
    bool pendingDestroy = false;
    bool registered = false;
    uint8_t overrides = UpdateBit | LateUpdateBit | PhysicsBit | StayBit;
};

}  // namespace Engine
