#pragma once
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"

namespace Core::Patterns::Creational {

namespace Detail {
// "Rotamint::Managers::SelectionManager": the readable name of a C++ type.
std::string FullTypeName(const std::type_info& type);
}  // namespace Detail

// Base of a component of which one copy serves the scene: Instance() finds it lazily (a live
// T in the loaded scenes, or a new object made for it) and keeps it in the run context, so a
// relaunch or a reloaded scene never sees a stale one. A T that wakes while another is the
// instance removes itself. T derives from Singleton<T>. Main thread only.
template <typename T>
class Singleton : public Engine::Component {
public:
    static T* Instance() {
        Engine::Ref<T>& slot = Engine::InstanceOf<T>();
        if (T* live = slot.Get())
            return live;
        slot = FindLive();
        if (T* found = slot.Get())
            return found;
        Engine::Object& holder =
            Engine::Runtime::Get().CreateObject(Detail::FullTypeName(typeid(T)));
        slot = &holder.AddComponent<T>();
        return slot.Get();
    }

protected:
    // Subclasses that extend waking call this first and stop when IsPendingDestroy() says the
    // copy removed itself.
    void OnWake() override {
        T* current = Engine::InstanceOf<T>().Get();
        if (current && current != static_cast<T*>(this))
            Engine::Destroy(*this);
    }

private:
    static T* FindLive() {
        for (T* candidate : Engine::Runtime::Get().FindAll<T>()) {
            if (!candidate->IsPendingDestroy())
                return candidate;
        }
        return nullptr;
    }
};

}  // namespace Core::Patterns::Creational
