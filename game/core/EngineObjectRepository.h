#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/ArgumentError.h"
#include "game/core/EngineObjectHelper.h"

namespace Core::Utility {

// The assets of type T stored under one resource folder, loaded on first use and then kept
// (never refreshed). The items are templates of the run context that loaded them, so a
// repository lives in that run context (Runtime::Statics) and not in a process-wide static.
// Main thread only.
template <typename T>
class EngineObjectRepository {
public:
    // Throws ArgumentError("resourcesPath") when the path is empty.
    explicit EngineObjectRepository(std::string resourcesPath)
        : _resourcesPath(std::move(resourcesPath)) {
        if (_resourcesPath.empty())
            throw ArgumentError("resourcesPath");
    }

    const std::vector<T*>& Items() {
        InitializeRepository();
        return *_items;
    }
    bool IsInitialized() const { return _items.has_value(); }
    const std::string& ResourcesPath() const { return _resourcesPath; }

    void InitializeRepository() {
        if (!_items)
            _items = EngineObjectHelper::GetAllInstancesFromResources<T>(_resourcesPath);
    }

private:
    std::string _resourcesPath;
    std::optional<std::vector<T*>> _items;
};

}  // namespace Core::Utility
