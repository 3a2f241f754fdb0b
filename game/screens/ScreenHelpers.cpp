/*
 * Null-tolerant helpers for screen code: they show, hide and query objects, call an operation by
 * name on an object's components, and raise or release the map manager's menu flag. An object or
 * manager that is missing turns the call into a no-op, and the queries then answer false.
 */
#include "game/screens/ScreenHelpers.h"

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "game/board/LevelManager.h"

namespace Rotamint::UI {

void SetActive(const Engine::Ref<Engine::Object>& object, bool value) {
    if (Engine::Object* o = object.Get())
        o->SetActive(value);
}

bool ActiveSelf(const Engine::Ref<Engine::Object>& object) {
    const Engine::Object* o = object.Get();
    return o && o->ActiveSelf();
}

bool ActiveInHierarchy(const Engine::Ref<Engine::Object>& object) {
    const Engine::Object* o = object.Get();
    return o && o->ActiveInHierarchy();
}

// Every component that registered the operation is called, not just the first. An object that is
// not set returns before the search, so it gives no warning either.
void CallWidget(const Engine::Ref<Engine::Object>& object, std::string_view operation) {
    Engine::Object* o = object.Get();
    if (!o)
        return;
    // A snapshot: an operation may add or remove components.
    std::vector<Engine::Ref<Engine::Component>> components;
    for (const auto& c : o->Components())
        components.emplace_back(c.get());
    bool heard = false;
    for (const Engine::Ref<Engine::Component>& ref : components) {
        Engine::Component* c = ref.Get();
        // The handle is resolved again for each component, because an operation called earlier in
        // this loop may have removed it.
        if (c && Engine::Operations::Has(*c, operation)) {
            Engine::Operations::Call(*c, operation);
            heard = true;
        }
    }
    // A scene object without the operation is a wiring fault that would otherwise pass silently
    // (an offer that never opens).
    if (!heard)
        Engine::Log::Warning("UIManager", "no component of " + o->Path() + " has the operation " +
                                              std::string(operation));
}

void RaiseMenuFlag() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->isInMenu = true;
}

// The flag is not cleared here: the map manager's own closing step takes over, so callers should
// not count on isInMenu being false right after this returns.
void ReleaseMenuFlag() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
}

}  // namespace Rotamint::UI
