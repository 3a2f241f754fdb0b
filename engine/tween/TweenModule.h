#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "engine/Runtime.h"

namespace Engine {

class Entity;
class TweenCore;

// The tweens of a run context and their part of the frame (phase 6, after the feedback layer):
// every running tween advances in the order it was made; tweens made by a callback during the
// pass take their first step in the same pass. Made on first use. Main thread only.
class TweenModule final : public FrameModule {
public:
    TweenModule();
    ~TweenModule() override;

    static TweenModule& Of(Runtime& runtime);
    // The current run context's module, or null when there is none yet.
    static TweenModule* Current();

    // Takes a new tween into the running list; its clock starts now.
    uint64_t Add(std::unique_ptr<TweenCore> tween);
    TweenCore* Find(uint64_t id) const;
    // Takes a running tween out of the list (into a sequence); null when it is not there.
    std::unique_ptr<TweenCore> Detach(uint64_t id);
    void Forget(const TweenCore& tween);  // a nested tween is gone with its sequence

    int Kill(const Entity& target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Entity& target) const;
    int RunningCount() const;
    Random& Rand() { return random; }

    void AdvanceTweens(Runtime& runtime) override;

private:
    static bool Targets(const TweenCore& t, uint64_t entityId);
    size_t IndexOf(uint64_t id) const;  // byId's size when no entry has the id
    void Compact();

    std::vector<std::unique_ptr<TweenCore>> running;
    // Every tween a handle can reach (running, or placed in a sequence) in id order; a forgotten
    // one leaves an empty entry until the next compaction.
    std::vector<std::pair<uint64_t, TweenCore*>> byId;
    std::vector<uint64_t> forgotten;                          // Forget's scratch
    std::vector<std::unique_ptr<TweenCore>> finishedScratch;  // Compact's scratch
    Random random;
    bool advancing = false;
    bool dirty = false;
    bool idGaps = false;
};

}  // namespace Engine
