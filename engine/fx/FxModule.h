#pragma once
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Runtime.h"

namespace Engine {

class Animator;
class SplineFollower;

// The feedback layer's part of the frame (phase 6, before the tweens): due delayed calls fire,
// then animators advance (running their events), then spline followers move. Made on first use.
// Main thread only.
class FxModule final : public FrameModule {
public:
    static FxModule& Of(Runtime& runtime);

    void AdvanceTweens(Runtime& runtime) override;

    void Add(Animator& a) { animators.push_back(&a); }
    void Remove(Animator& a);
    void Add(SplineFollower& f) { followers.push_back(&f); }
    void Remove(SplineFollower& f);

private:
    friend class DelayedCalls;
    struct Call {
        uint64_t hostId;
        Ref<Component> host;
        std::string operation;
        Ticks due;
    };

    void FireDueCalls(Runtime& runtime);
    template <typename T>
    void Unlist(std::vector<T*>& list, T& entry);
    std::vector<Call> calls;  // in the order they were asked for
    std::vector<Animator*> animators;
    std::vector<SplineFollower*> followers;
    bool walking = false;  // the pass is going through the lists
    bool holes = false;    // ... and some entries left them on the way
};

}  // namespace Engine
