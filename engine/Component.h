#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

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
namespace Detail {
template <typename T>
struct HookMask;
}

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
    bool IsActiveAndEnabled() const {
        return enabled && owner && owner->ActiveInHierarchy() && !IsPendingDestroy();
    }
    bool HasWoken() const { return woken; }
    bool HasStarted() const { return started; }
    bool IsPendingDestroy() const { return pendingDestroy || (owner && owner->IsPendingDestroy()); }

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
    template <typename T>
    friend struct Detail::HookMask;

    enum Callback : uint8_t {
        UpdateBit = 1,
        LateUpdateBit = 2,
        PhysicsBit = 4,
        StayBit = 8,
        BeginBit = 16,  // the type overrides OnContactBegin
        ExitBit = 32,   // the type overrides OnContactExit
    };
    static constexpr uint8_t FrameBits = UpdateBit | LateUpdateBit | PhysicsBit;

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
    uint8_t overrides = UpdateBit | LateUpdateBit | PhysicsBit | StayBit | BeginBit | ExitBit;
    uint8_t listed = 0;   // the per-frame lists it counts in (FrameBits)
    uint8_t entered = 0;  // the lists holding an entry for it, counted or left
};

namespace Detail {
// Which per-frame hooks a component type overrides, told from the type alone when it is made,
// so a component that never updates is never on the update list. `&T::OnUpdate` names the
// base's own hook (within reach of this friend) unless T or a class between overrides it;
// then it names that class's member, or one out of reach. An override that calls the base's
// hook still leaves the list after that call.
template <typename T>
struct HookMask {
    static constexpr bool Update() {
        if constexpr (requires { &T::OnUpdate; })
            return !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
        return true;
    }
    static constexpr bool LateUpdate() {
        if constexpr (requires { &T::OnLateUpdate; })
            return !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
        return true;
    }
    static constexpr bool PhysicsStep() {
        if constexpr (requires { &T::OnPhysicsStep; })
            return !std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
        return true;
    }
    // Contacts reach every component of both sides: one whose type hears none is passed by.
    static constexpr bool ContactBegin() {
        if constexpr (requires { &T::OnContactBegin; })
            return !std::is_same_v<decltype(&T::OnContactBegin),
                                   void (Component::*)(const Contact&)>;
        return true;
    }
    static constexpr bool ContactExit() {
        if constexpr (requires { &T::OnContactExit; })
            return !std::is_same_v<decltype(&T::OnContactExit),
                                   void (Component::*)(const Contact&)>;
        return true;
    }
    static void Apply(Component& c) {
        constexpr uint8_t told = Component::FrameBits | Component::BeginBit | Component::ExitBit;
        c.overrides = static_cast<uint8_t>(
            (c.overrides & ~told) | (Update() ? Component::UpdateBit : 0) |
            (LateUpdate() ? Component::LateUpdateBit : 0) |
            (PhysicsStep() ? Component::PhysicsBit : 0) |
            (ContactBegin() ? Component::BeginBit : 0) | (ContactExit() ? Component::ExitBit : 0));
    }
};
}  // namespace Detail

}  // namespace Engine
