#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/async/Task.h"

namespace Engine::Async {

// The awaitable-task support of one run context, made on first use: timers in scaled game
// time that fire at the frame step (after the routine phase, so an answer a routine takes in
// during a frame beats a time-out due in the same frame), and the frames of task coroutines
// still waiting, which it destroys when the run context goes. Main thread only.
class AsyncModule final : public FrameModule {
public:
    AsyncModule() = default;
    AsyncModule(const AsyncModule&) = delete;
    AsyncModule& operator=(const AsyncModule&) = delete;
    ~AsyncModule() override;

    static AsyncModule& Of(Runtime& runtime);

    // Runs `fn` in the frame step of the first frame whose scaled time is at least `delay`
    // ticks after now (never within the current step). Returns an id for CancelTimer.
    uint64_t AddTimer(Ticks delay, std::function<void()> fn);
    // Unknown or fired ids are ignored.
    void CancelTimer(uint64_t id);
    size_t TimerCount() const { return timers.size(); }
    // Expires when the module goes: lets holders of timer ids outlive it safely.
    std::weak_ptr<const void> Lifetime() const { return lifetime; }
    size_t WaitingFrameCount() const { return frameCount; }

    void AdvanceTweens(Runtime& runtime) override;

    // ---- Used by task coroutines --------------------------------------------------------
    void AddFrame(Detail::FrameLink& link) {
        link.previous = &frames;
        link.next = frames.next;
        frames.next->previous = &link;
        frames.next = &link;
        ++frameCount;
    }
    // A frame not in the list (taken out already) is ignored.
    void RemoveFrame(Detail::FrameLink& link) {
        if (!link.next)
            return;
        link.previous->next = link.next;
        link.next->previous = link.previous;
        link.previous = link.next = nullptr;
        --frameCount;
    }

private:
    using Key = std::pair<Ticks, uint64_t>;  // (scaled deadline, id): due order, then creation

    Runtime* runtime = nullptr;
    std::shared_ptr<const void> lifetime = std::make_shared<int>(0);
    std::map<Key, std::function<void()>> timers;
    std::unordered_map<uint64_t, Ticks> deadlines;
    // The waiting frames, a ring through this sentinel.
    Detail::FrameLink frames{{}, &frames, &frames};
    size_t frameCount = 0;
    uint64_t nextTimer = 1;
};

}  // namespace Engine::Async
