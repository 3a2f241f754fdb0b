#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "engine/Transform.h"

namespace Engine {

class Component;
class Scene;
struct TypeInfo;
namespace Detail {
template <typename T>
struct HookMask;
}

// A scene object: name, tag, layer, active flag, transform, ordered children and components.
// Owned by its parent (or its scene when it is a root); game code holds Ref<Object>.
// Main thread only.
class Object final : public Entity {
public:
    ~Object() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Activating wakes (the first time) and enables synchronously; deactivating disables and
    // stops the routines hosted on the subtree.
    void SetActive(bool value);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Object* Parent() const { return parent; }
    Scene* GetScene() const { return scene; }
    bool IsTemplate() const;  // stands in the template store, never wakes
    bool IsPendingDestroy() const { return pendingDestroy; }

    size_t ChildCount() const { return children.size(); }
    Object& Child(size_t index) const { return *children[index]; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // keepWorld: the world pose stays as it was; otherwise the local pose does.
    // A null parent makes the object a root of its scene.
    void SetParent(Object* newParent, bool keepWorld = true);
    // The descendant at a "/"-separated path of child names, or null.
    Object* FindChild(std::string_view path) const;
    // "Root/Child/Grandchild".
    std::string Path() const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        Detail::HookMask<T>::Apply(*component);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // The first component of type T on this object, or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
    }
    // Self first, then children depth-first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // Self first, then each parent up to the root.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent) {
            if (T* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }

    // Creates an empty active object as a root of the active scene (or under parent).
    static Object& Create(std::string name, Object* parent = nullptr);

private:
    friend class Runtime;
    friend class Scene;
    friend class SceneBuilder;

    explicit Object(std::string name);
    Component& Attach(std::unique_ptr<Component> component);
    // The same, of a component whose registered type the caller holds already (or null).
    Component& Attach(std::unique_ptr<Component> component, const TypeInfo* info);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool pendingDestroy = false;
    uint64_t sequence = 0;  // creation order, the tie-break of every engine ordering
    Transform transform{*this};
    Object* parent = nullptr;
    Scene* scene = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
};

template <typename T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy && !IsTemplate())
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (const auto& child : children) {
        if (!includeInactive && !child->activeSelf)
            continue;
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <typename T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeSelf)
        return;
    GetComponents(out);
    for (const auto& child : children)
        child->GetComponentsInChildren(out, includeInactive);
}

}  // namespace Engine
