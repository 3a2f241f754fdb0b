#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Engine {

class Runtime;

// Base of everything the engine owns and game code points at weakly: objects and components.
// Identity is a slot in the run context's entity table plus an id that is never reused in the
// process, so a handle to a destroyed entity, or to one of a torn-down run context, reads empty.
class Entity {
public:
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();

    uint64_t InstanceId() const { return id; }

protected:
    Entity() = default;

private:
    friend class Runtime;
    template <typename T>
    friend class Ref;

    uint32_t slot = 0;
    uint64_t id = 0;
    Runtime* runtime = nullptr;
};

namespace Detail {
struct EntityRow {
    uint64_t id = 0;  // 0: a free row
    Entity* entity = nullptr;
};
// The entity table of the current run context, kept up by the run context as the table grows
// and as run contexts take turns, so that a handle resolves without a call: game code reads
// handles thousands of times a frame.
struct EntityTable {
    const EntityRow* rows = nullptr;
    size_t count = 0;
};
extern EntityTable currentEntities;

// The live entity at (slot, id) in the current run context, or null.
inline Entity* Resolve(uint32_t slot, uint64_t id) {
    const EntityTable& table = currentEntities;
    return id != 0 && slot < table.count && table.rows[slot].id == id ? table.rows[slot].entity
                                                                      : nullptr;
}
}  // namespace Detail

// A weak handle: Get() is null once the entity was removed (at the end of the frame in which it
// was destroyed) or when its run context is gone. Saves as nothing; compares by identity.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* entity) {  // NOLINT: implicit like a pointer
        if (entity) {
            const Entity* e = entity;
            slot = e->slot;
            id = e->id;
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : slot(other.RawSlot()), id(other.RawId()) {}  // NOLINT

    T* Get() const {
        Entity* e = Detail::Resolve(slot, id);
        return e ? static_cast<T*>(e) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return id != 0; }  // was ever set, alive or not
    void Reset() { slot = 0, id = 0; }

    bool operator==(const Ref& o) const { return id == o.id; }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    uint32_t RawSlot() const { return slot; }
    uint64_t RawId() const { return id; }

private:
    uint32_t slot = 0;
    uint64_t id = 0;
};

// A handle to a subtype, when the entity is one; empty otherwise.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace Engine
