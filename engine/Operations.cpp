/*
 * Keeps a table from operation names to the types that registered them, and runs an operation by
 * name on one component or on a whole object. Each entry pairs a cast, which yields null for a
 * component of an unrelated type, with a call that takes the cast pointer. A bound event sends its
 * listed calls through the same lookup before it runs its code listeners.
 */
#include "engine/Operations.h"

#include <exception>
#include <map>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"

namespace Engine {
namespace {

constexpr std::string_view Tag = "Operations";

struct Entry {
    std::type_index type;
    // The pointer returned here is the one invoke must receive: with multiple inheritance its
    // address may differ from the Component's.
    void* (*cast)(Component&);
    std::function<void(void*)> invoke;
};

std::map<std::string, std::vector<Entry>, std::less<>>& Table() {
    // Built on first use, so registrations made by static initialisers work whatever order their
    // files are initialised in.
    static std::map<std::string, std::vector<Entry>, std::less<>> table;
    return table;
}

// The entry that serves this component: its own type's registration wins over a base's.
const Entry* Find(Component& component, std::string_view name, void*& self) {
    auto it = Table().find(name);
    if (it == Table().end())
        return nullptr;
    const std::type_index exact(typeid(component));
    const Entry* fallback = nullptr;
    void* fallbackSelf = nullptr;
    for (const Entry& e : it->second) {
        void* p = e.cast(component);
        if (!p)
            continue;
        if (e.type == exact) {
            self = p;
            return &e;
        }
        // Among base registrations the first registered wins, not the closest base; the loop goes
        // on only to look for an exact match.
        if (!fallback) {
            fallback = &e;
            fallbackSelf = p;
        }
    }
    self = fallbackSelf;
    return fallback;
}

}  // namespace

bool Operations::Add(std::string name, std::type_index type, Cast cast, Invoke invoke) {
    Table()[std::move(name)].push_back(Entry{type, cast, std::move(invoke)});
    return true;
}

bool Operations::Has(Component& component, std::string_view name) {
    void* self = nullptr;
    return Find(component, name, self) != nullptr;
}

bool Operations::Call(Component& component, std::string_view name) {
    void* self = nullptr;
    const Entry* entry = Find(component, name, self);
    if (!entry)
        return false;
    try {
        entry->invoke(self);
    } catch (const std::exception& e) {
        Log::Error(Tag, std::string(name) + " on '" + component.GetObject().Path() +
                            "' failed: " + e.what());
    }
    // True even after a logged failure: the result says that the operation was found, so the
    // object overload counts it too.
    return true;
}

int Operations::Call(Object& object, std::string_view name) {
    // A snapshot: the operation may add or remove components of this object.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.Components())
        targets.emplace_back(c.get());
    int calls = 0;
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || c->IsPendingDestroy())
            continue;
        if (Call(*c, name))
            ++calls;
    }
    if (calls == 0) {
        Log::Warning(
            Tag, "no component of '" + object.Path() + "' has the operation " + std::string(name));
    }
    return calls;
}

void BoundCall::Describe(Fields<BoundCall>& f) {
    f("target", &BoundCall::target)("operation", &BoundCall::operation);
}

void BoundEvent::Describe(Fields<BoundEvent>& f) {
    f("calls", &BoundEvent::calls);
}

void BoundEvent::Invoke() const {
    if (!calls.empty()) {
        // Copied first: a bound operation may edit this list.
        std::vector<BoundCall> snapshot = calls;
        for (const BoundCall& call : snapshot) {
            if (Object* target = call.target.Get())
                Operations::Call(*target, call.operation);
        }
    }
    // Qualified, as a plain Invoke() would call this function again without end.
    Event<>::Invoke();
}

}  // namespace Engine
