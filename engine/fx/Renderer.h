#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/fx/Material.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// Something drawn in the world with materials: the component's enabled switch is whether it
// shows. `SharedMaterial` is the authored record (compare it to tell which look is on);
// `GetMaterial` is this renderer's own copy, made on first use, which code and tweens change.
// Setting a shared material drops the copy of that slot. Main thread only.
class Renderer : public Component {
public:
    std::vector<Material*> materials;
    bool castShadows = true;

    size_t MaterialCount() const { return materials.size(); }
    const Material* SharedMaterial(size_t index = 0) const {
        return index < materials.size() ? materials[index] : nullptr;
    }
    void SetSharedMaterial(size_t index, Material* material);
    // This renderer's copy of the slot's material; null for an empty slot.
    Material* GetMaterial(size_t index = 0);

    static void Describe(Fields<Renderer>& f);

private:
    std::vector<std::unique_ptr<Material>> instances;
};

class MeshRenderer : public Renderer {
public:
    static void Describe(Fields<MeshRenderer>& f);
};

class SkinnedMeshRenderer : public Renderer {
public:
    static void Describe(Fields<SkinnedMeshRenderer>& f);
};

// A flat sprite in the world, tinted.
class SpriteRenderer : public Renderer {
public:
    Sprite sprite;
    Color color = Color::White();
    Vector2 size{1, 1};  // the drawn width and height of a tiled sprite (a bar)

    static void Describe(Fields<SpriteRenderer>& f);
};

}  // namespace Engine
