#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace Engine {

// A loaded scene: a name, a build index and its root objects in order. The run context also
// keeps two special scenes: the one that holds objects kept across loads, and the template
// store whose objects never wake.
class Scene final {
public:
    enum class Kind { Normal, Kept, Templates };

    Scene(std::string name, int buildIndex, Kind kind)
        : name(std::move(name)), buildIndex(buildIndex), kind(kind) {}

    const std::string& Name() const { return name; }
    int BuildIndex() const { return buildIndex; }
    Kind GetKind() const { return kind; }
    bool IsLive() const { return kind != Kind::Templates; }

    size_t RootCount() const { return roots.size(); }
    Object& Root(size_t i) const { return *roots[i]; }
    Object* FindRoot(std::string_view name) const;

private:
    friend class Runtime;
    friend class Object;
    friend class SceneBuilder;

    std::string name;
    int buildIndex;
    Kind kind;
    std::vector<std::unique_ptr<Object>> roots;
};

}  // namespace Engine
