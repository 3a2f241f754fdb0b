/*
 * Keeps a tree of objects in which the lists own their members: a child sits in its parent's list,
 * a root in its scene's. Moving an object hands its owning pointer from one list to another and
 * keeps the raw parent and scene pointers in step. Attaching a component, changing the active flag
 * and reparenting each finish by telling the Runtime, once the new state is in place. Sibling
 * operations need a parent or a scene to be set.
 */
#include "engine/Object.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine {

Object::Object(std::string name) : name(std::move(name)) {}

Object::~Object() {
    // Components before children, each in reverse order of creation.
    while (!components.empty())
        components.pop_back();
    while (!children.empty())
        children.pop_back();
}

bool Object::IsTemplate() const {
    return scene && scene->GetKind() == Scene::Kind::Templates;
}

Object& Object::Create(std::string name, Object* parent) {
    return Runtime::Get().CreateObject(std::move(name), parent);
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
    return Attach(std::move(component));
}

Component& Object::Attach(std::unique_ptr<Component> component) {
    // Bound before the move empties the pointer; typeid on the reference gives the component's
    // dynamic type, not Component.
    const Component& c = *component;
    return Attach(std::move(component), TypeRegistry::Instance().Find(typeid(c)));
}

Component& Object::Attach(std::unique_ptr<Component> component, const TypeInfo* info) {
    Runtime& runtime = Runtime::Get();
    Component& c = *component;
    c.owner = this;
    runtime.RegisterEntity(c);
    c.sequence = runtime.nextSequence++;
    if (info)
        c.priority = runtime.PriorityOf(*info);
    // Listed before the runtime is told, so the component can already be found on this object by
    // then.
    components.push_back(std::move(component));
    runtime.HooksChanged();
    runtime.OnComponentAttached(c);
    return c;
}

void Object::SetActive(bool value) {
    if (activeSelf == value)
        return;
    activeSelf = value;
    Runtime::Get().ActivateHierarchyChanged(*this, value);
}

int Object::SiblingIndex() const {
    const auto& siblings = parent ? parent->children : scene->roots;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return -1;
}

void Object::SetSiblingIndex(int index) {
    auto& siblings = parent ? parent->children : scene->roots;
    int from = SiblingIndex();
    if (from < 0)
        return;
    int last = static_cast<int>(siblings.size()) - 1;
    int to = std::clamp(index, 0, last);
    if (to == from)
        return;
    auto owned = std::move(siblings[static_cast<size_t>(from)]);
    // The target index counts positions after the removal: moving A to 2 in A B C D leaves B C D,
    // then gives B C A D.
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
}

void Object::SetParent(Object* newParent, bool keepWorld) {
    if (newParent == parent)
        return;
    // The walk starts at newParent itself, so parenting an object to itself is refused too; either
    // case would make a cycle of owners.
    for (Object* p = newParent; p; p = p->parent) {
        if (p == this) {
            Log::Error("Engine", "cannot parent '" + Path() + "' under its own descendant");
            return;
        }
    }
    Vector3 worldPos = transform.Position();
    Quaternion worldRot = transform.Rotation();
    Vector3 worldScale = transform.LossyScale();

    auto& oldSiblings = parent ? parent->children : scene->roots;
    auto it = std::find_if(oldSiblings.begin(), oldSiblings.end(),
                           [&](auto& p) { return p.get() == this; });
    // Ownership is taken out first; erasing the slot while it still owned this object would
    // destroy it mid-call.
    std::unique_ptr<Object> owned = std::move(*it);
    oldSiblings.erase(it);

    Scene* newScene = newParent ? newParent->scene : scene;
    parent = newParent;
    (newParent ? newParent->children : newScene->roots).push_back(std::move(owned));
    if (newScene != scene) {
        std::vector<Object*> stack{this};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            o->scene = newScene;
            for (auto& c : o->children)
                stack.push_back(c.get());
        }
    }
    if (keepWorld) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
        Vector3 parentScale = newParent ? newParent->transform.LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 gives a local 3; a zero parent axis cannot
        // be undone and gives 0.
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        transform.localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                                div(worldScale.z, parentScale.z)};
    }
    Runtime::Get().ActivateHierarchyChanged(*this, activeSelf);
}

Object* Object::FindChild(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& child : children) {
        if (child->name != first || child->pendingDestroy)
            continue;
        if (slash == std::string_view::npos)
            return child.get();
        // A failed descent does not end the search: for "Arm/Hand", a first Arm without a Hand
        // gives way to the next child named Arm.
        if (Object* found = child->FindChild(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

std::string Object::Path() const {
    return parent ? parent->Path() + "/" + name : name;
}

}  // namespace Engine
