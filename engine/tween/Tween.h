#pragma once
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace Engine {

class Entity;
class TweenCore;

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every second loop runs backwards
    Incremental,  // each loop goes on from where the last one ended
};

// A handle to a running tween (see Tweens.h for making one). A tween changes one value of its
// target from the value it finds when it starts (after its delay) to the end value over its
// duration, eased; it completes exactly once, in the frame whose time reaches the end, after the
// end value is applied and the update listener ran. It dies with its target, and with the
// linked entity when one is set, without further callbacks. The handle reads as inactive once
// the tween completed or was killed; every operation on an inactive handle does nothing.
// Setters take effect when called before the tween starts. Main thread only.
class Tween {
public:
    Tween() = default;

    uint64_t Id() const { return id; }
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    Tween& SetEase(Ease ease, float overshoot = DefaultOvershoot);
    Tween& SetDelay(float seconds);
    // -1 loops forever; 0 and 1 both mean once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Runs on unscaled time, so a time scale of 0 does not hold it.
    Tween& SetUnscaled(bool unscaled = true);
    // Also dies with this entity (say, the component whose members the callbacks use).
    Tween& SetLink(const Entity& entity);
    Tween& OnUpdate(std::function<void()> listener);
    Tween& OnComplete(std::function<void()> listener);

    // Stops the tween; with `complete` the end value is applied and the completion listener
    // runs first (for endless loops, the end of the running loop).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Handles are made by Tweens.h; this one names the tween with this id.
    explicit Tween(uint64_t id) : id(id) {}

protected:
    TweenCore* Core() const;

    uint64_t id = 0;
};

// A timeline of tweens, waits and callbacks played as one tween: Append places after what is
// there, Join alongside the last appended, Insert at a time. Placed tweens leave the running
// list; each starts (taking its start value) when the sequence reaches it. A sequence dies
// with its target: the target of its first tween unless it was linked otherwise. Its loops
// restart it (yoyo is played as restart).
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    explicit Sequence(uint64_t id) : Tween(id) {}
};

}  // namespace Engine
