#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint {

// One tag of the pool as scene data sets it.
struct Pool {
    std::string tag;  // what callers ask for; also the name of the holder of its copies
    // What is copied. Written "template" in data: {"template": "FOLDER/name"} or {"ref": id}.
    Engine::Ref<Engine::Object> templateObject;
    int32_t size = 0;  // copies made when the pool wakes
    // Zero: objects come back only when released. Anything else switches automatic return
    // on: every object handed out comes back one second of real time later.
    float returnTime = 0;

    static void Describe(Engine::Fields<Pool>& f);
};

// The scene's pool of often-made objects (gears, coins, income texts, ticket effects): copies
// are made when the pool wakes and then taken and given back by tag, first in first out; a
// tag whose queue is empty grows by a new copy. Main thread only.
class ObjectPool final : public Engine::Component {
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename V>
    using ByTag = std::unordered_map<std::string, V, TagHash, std::equal_to<>>;

public:
    std::vector<Pool> pools;  // scene data, in order
    // The idle objects of each tag, least recently released first.
    ByTag<std::deque<Engine::Ref<Engine::Object>>> poolDictionary;

    // The scene's pool, or null.
    static ObjectPool* instance();

    // An active object of the tag placed at the world position and rotation, or null (with a
    // warning) when no definition has the tag. With returnObject, or a definition whose
    // returnTime is set, the object comes back by itself: after returnTime seconds of real
    // time when the caller asked, after one second otherwise.
    Engine::Object* GetPoolObject(std::string_view tag, Engine::Vector3 position,
                                  Engine::Quaternion rotation, bool returnObject = false,
                                  float returnTime = 1);
    // Queues the object again under the tag and sets its active state; it keeps its parent,
    // pose and state. An object that is already idle is left as it is.
    void ReleaseObject(std::string_view tag, Engine::Object& obj, bool isActive);

    static void Describe(Engine::Fields<ObjectPool>& f);

protected:
    void OnWake() override;

private:
    // Where each pooled object stands: the serial of its current checkout, so that an
    // automatic return only gives back the checkout it was started for.
    struct Tracked {
        uint64_t checkout = 0;
        bool idle = false;
    };

    const Pool* FindDefinition(std::string_view tag) const;
    Engine::Routine AutoReturn(std::string tag, Engine::Ref<Engine::Object> obj, uint64_t checkout,
                               float seconds);

    ByTag<Engine::Ref<Engine::Object>> holders;
    std::unordered_map<uint64_t, Tracked> tracked;  // by object instance id
    uint64_t nextCheckout = 1;
};

}  // namespace Rotamint
