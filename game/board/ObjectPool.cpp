/*
 * Hands out and takes back copies of scene objects by tag, so that frequent objects are reused
 * instead of created and destroyed. Waking fills one queue per tag with inactive copies;
 * GetPoolObject takes the front one or makes another, and ReleaseObject puts it at the back. A map
 * keyed by instance id records whether an object is idle and the serial of its current checkout,
 * which ties manual and automatic returns together. Before waking there are no queues, so a
 * release is refused with a warning.
 */
#include "game/board/ObjectPool.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace Rotamint {
namespace {

constexpr std::string_view Tag = "ObjectPool";

}  // namespace

void Pool::Describe(Engine::Fields<Pool>& f) {
    f("tag", &Pool::tag)("template", &Pool::templateObject)("size", &Pool::size)("returnTime",
                                                                                 &Pool::returnTime);
}

void ObjectPool::Describe(Engine::Fields<ObjectPool>& f) {
    f("pools", &ObjectPool::pools);
}

ObjectPool* ObjectPool::instance() {
    return Engine::InstanceOf<ObjectPool>().Get();
}

void ObjectPool::OnWake() {
    Engine::Ref<ObjectPool>& slot = Engine::InstanceOf<ObjectPool>();
    if (ObjectPool* current = slot.Get(); current && current != this) {
        Engine::Destroy(*this);
    } else {
        slot = this;
    }
    // A removed second pool still builds its copies, as the first one does.
    Engine::Runtime& runtime = GetRuntime();
    poolDictionary.clear();
    size_t copies = 0;
    // A negative size counts as zero; converted to size_t directly it would ask for a huge
    // reserve.
    for (const Pool& pool : pools)
        copies += static_cast<size_t>(std::max<int32_t>(pool.size, 0));
    tracked.reserve(tracked.size() + copies);  // hundreds of copies, spared the rehashes
    for (const Pool& pool : pools) {
        Engine::Object& holder = runtime.CreateObject(pool.tag);
        holders[pool.tag] = &holder;
        std::deque<Engine::Ref<Engine::Object>> queue;
        Engine::Object* original = pool.templateObject.Get();
        if (!original) {
            Engine::Log::Warning(Tag, "the pool '" + pool.tag + "' has no template");
        }
        for (int32_t i = 0; original && i < pool.size; ++i) {
            Engine::Object& copy = runtime.Instantiate(*original, &holder);
            copy.SetActive(false);
            // Serial 0 marks a copy that was never handed out, because nextCheckout starts at 1.
            tracked[copy.InstanceId()] = {0, true};
            queue.push_back(&copy);
        }
        poolDictionary[pool.tag] = std::move(queue);
    }
}

const Pool* ObjectPool::FindDefinition(std::string_view tag) const {
    for (const Pool& pool : pools) {
        if (pool.tag == tag)
            return &pool;
    }
    return nullptr;
}

Engine::Object* ObjectPool::GetPoolObject(std::string_view tag, Engine::Vector3 position,
                                          Engine::Quaternion rotation, bool returnObject,
                                          float returnTime) {
    const Pool* pool = FindDefinition(tag);
    if (!pool) {
        Engine::Log::Warning(Tag, "Check out the tag of the object");
        return nullptr;
    }
    Engine::Object* obj = nullptr;
    if (auto it = poolDictionary.find(pool->tag); it != poolDictionary.end()) {
        // An idle copy destroyed by someone else is dropped instead of handed out.
        while (!obj && !it->second.empty()) {
            obj = it->second.front().Get();
            // The object is gone and cannot be asked for its id, so the id kept in the reference
            // removes its entry.
            if (!obj)
                tracked.erase(it->second.front().RawId());
            it->second.pop_front();
        }
    }
    if (obj) {
        obj->SetActive(true);
    } else {
        // A queue that ran dry grows here for good: the new copy gets its entry in tracked below
        // and joins the queue on its first release.
        Engine::Object* original = pool->templateObject.Get();
        if (!original) {
            Engine::Log::Warning(Tag, "the pool '" + pool->tag + "' has no template");
            return nullptr;
        }
        Engine::Object* holder = nullptr;
        if (auto h = holders.find(pool->tag); h != holders.end())
            holder = h->second.Get();
        obj = &GetRuntime().Instantiate(*original, holder);
    }
    obj->GetTransform().SetPositionAndRotation(position, rotation);

    Tracked& state = tracked[obj->InstanceId()];
    state.idle = false;
    state.checkout = nextCheckout++;
    if (pool->returnTime != 0 || returnObject) {
        StartRoutine(AutoReturn(pool->tag, obj, state.checkout, returnObject ? returnTime : 1.0f));
    }
    return obj;
}

void ObjectPool::ReleaseObject(std::string_view tag, Engine::Object& obj, bool isActive) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        Engine::Log::Warning(Tag, "Check out the tag of the object");
        return;
    }
    // The lookup adds an entry for an object not seen before, so such an object is adopted under
    // the tag.
    Tracked& state = tracked[obj.InstanceId()];
    // Releasing twice would queue one object twice and hand it to two users.
    if (state.idle)
        return;
    state.idle = true;
    it->second.push_back(&obj);
    obj.SetActive(isActive);
}

Engine::Routine ObjectPool::AutoReturn(std::string tag, Engine::Ref<Engine::Object> obj,
                                       uint64_t checkout, float seconds) {
    // The tag is a parameter by value because the wait outlives the caller's string.
    co_await Engine::WaitRealSeconds(seconds);
    Engine::Object* o = obj.Get();
    if (!o)
        co_return;
    // Released and taken again meanwhile: that later checkout is another user's.
    auto it = tracked.find(o->InstanceId());
    // Say checkout 7 was released by hand and the object taken again as 9: the routine started for
    // 7 finds 9 and leaves it alone. If nobody took it again, the idle test stops the second
    // release.
    if (it == tracked.end() || it->second.checkout != checkout || it->second.idle)
        co_return;
    ReleaseObject(tag, *o, false);
}

ENGINE_REGISTER_COMPONENT(ObjectPool, "ObjectPool");

}  // namespace Rotamint
