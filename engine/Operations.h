#pragma once
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"

namespace Engine {

class Component;
class Object;
template <typename Owner>
class Fields;

// Operations that data may name: a component type registers its no-argument operations once,
// and animation events, delayed calls and event lists bound in scene data call them by name.
// The table is process-wide and filled during static initialisation, like the type registry.
//
//   ENGINE_REGISTER_OPERATION(Pipe, "InstantiateCoin", &Pipe::InstantiateCoin);  // in Pipe.cpp
class Operations final {
public:
    template <typename T>
    static bool Register(std::string name, void (T::*method)()) {
        return Add(
            std::move(name), std::type_index(typeid(T)),
            [](Component& c) -> void* { return dynamic_cast<T*>(&c); },
            [method](void* self) { (static_cast<T*>(self)->*method)(); });
    }

    // Calls the operation on this component when its type (or a base) registered it; false
    // when it has none. An error thrown by the operation is logged and ends only that call.
    static bool Call(Component& component, std::string_view name);
    // Calls it on every live component of the object that has it, in component order; the
    // number of calls made. Nothing having it is logged as a warning, as a missing receiver is
    // an authoring mistake.
    static int Call(Object& object, std::string_view name);
    static bool Has(Component& component, std::string_view name);

private:
    using Cast = void* (*)(Component&);
    using Invoke = std::function<void(void*)>;
    static bool Add(std::string name, std::type_index type, Cast cast, Invoke invoke);
};

#define ENGINE_REGISTER_OPERATION_CAT2(a, b) a##b
#define ENGINE_REGISTER_OPERATION_CAT(a, b) ENGINE_REGISTER_OPERATION_CAT2(a, b)
#define ENGINE_REGISTER_OPERATION(Type, Name, Method)                                              \
    static const bool ENGINE_REGISTER_OPERATION_CAT(engineOperation_, __LINE__) [[maybe_unused]] = \
        ::Engine::Operations::Register<Type>(Name, Method)

// One call bound in data: the operation to run on the components of a target object.
struct BoundCall {
    Ref<Object> target;
    std::string operation;

    static void Describe(Fields<BoundCall>& f);
};

// An event whose listeners come from two places: calls bound in scene data ("calls": the
// target object and the operation's name), run first and in their listed order, then the
// listeners code subscribed. Cloning copies the bound calls only.
class BoundEvent : public Event<> {
public:
    std::vector<BoundCall> calls;

    void Invoke() const;

    static void Describe(Fields<BoundEvent>& f);
};

}  // namespace Engine
