#pragma once
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace Core::Utility {

// Reads the engine's packed resources for the repositories. Main thread only.
class EngineObjectHelper final {
public:
    // Every asset of type T in the resource folder, in the folder's order: the templates
    // themselves for T = Engine::Object, otherwise the T on each template's root (templates
    // without one are left out). The folder is read from disk once per run context.
    template <typename T>
    static std::vector<T*> GetAllInstancesFromResources(std::string_view path) {
        const std::vector<Engine::Object*>& templates =
            Engine::Runtime::Get().GetResources().LoadAll(path);
        std::vector<T*> out;
        out.reserve(templates.size());
        for (Engine::Object* t : templates) {
            if constexpr (std::is_same_v<T, Engine::Object>) {
                out.push_back(t);
            } else if (T* asset = t->GetComponent<T>()) {
                out.push_back(asset);
            }
        }
        return out;
    }
};

}  // namespace Core::Utility
