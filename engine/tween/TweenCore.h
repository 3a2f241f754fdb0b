#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Object;

// The running state of one tween, owned by the tween module or by a sequence. Goto moves it to
// a time since it was made (or since its place in its sequence); derived classes capture their
// start value and write their value. Engine side only: game code holds Tween handles.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // What every step reads comes first, so that a step touches few cache lines: a frame walks
    // hundreds of tweens on a full board.
    Ticks delay = 0;
    Ticks duration = 0;
    Ticks createdScaled = 0;
    Ticks createdUnscaled = 0;
    Ref<Entity> target;
    int loops = 1;
    int lastLoop = 0;
    float overshoot = DefaultOvershoot;
    LoopType loopType = LoopType::Restart;
    Ease ease = DefaultEase;
    bool hasTarget = false;
    bool hasLink = false;
    bool started = false;
    bool finished = false;
    bool killed = false;
    bool unscaled = false;
    bool relative = false;
    bool nested = false;
    Ref<Entity> link;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    uint64_t id = 0;
    uint64_t targetObjectId = 0;  // a component target's object, so killing the object reaches it

    bool Done() const { return finished || killed; }
    bool Alive() const { return (!hasTarget || target.Get()) && (!hasLink || link.Get()); }
    void SetTarget(Entity* entity);
    // The same for a target known to be an object (its own object): no type test.
    void SetTarget(Object* object);
    // Length of the whole tween; -1 when it loops forever.
    Ticks TotalLength() const;
    // The time at which Complete leaves it.
    Ticks CompletionTime() const;

    // True once the tween is done (completed or dead).
    virtual bool Goto(Ticks elapsed);
    // Makes a nested tween play again from its start (a sequence loop).
    virtual void Rewind() {
        finished = false;
        lastLoop = 0;
    }
    virtual void CollectIds(std::vector<uint64_t>& out) const { out.push_back(id); }

protected:
    // Both are handed the target as the step found it (null for a tween without one).
    // Captures the start value; false when the target is gone.
    virtual bool Startup(Entity* live) = 0;
    // Writes the value at the eased position of a loop (0..1, past it for overshooting eases);
    // `loop` counts finished loops of an incremental tween, 0 otherwise.
    virtual void Apply(Entity* live, float eased, int loop) = 0;

    // Most tweens have no update listener: the test stays inline.
    static void Run(const std::function<void()>& listener, const char* what) {
        if (listener)
            Call(listener, what);
    }

private:
    static void Call(const std::function<void()>& listener, const char* what);
};

}  // namespace Engine
