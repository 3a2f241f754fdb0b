#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Runtime.h"

namespace Platform {

// Hands the callbacks of the headless device SDKs to the main thread the way their real
// counterparts do: a callback posted now runs at the start of the next frame (phase 1), never
// inside the call that caused it, and one posted while callbacks are being delivered waits for
// the frame after. Post may be called from any thread that holds the reference (take it on the
// main thread with Of); delivery runs on the main thread. Each posting owner can withdraw what
// it still has pending, so an SDK stand-in that goes away leaves nothing behind.
class CallbackDispatcher final : public Engine::FrameModule {
public:
    // The run context's dispatcher, made on first use. Main thread only.
    static CallbackDispatcher& Of(Engine::Runtime& runtime);

    void Post(const void* owner, std::function<void()> callback);
    // Drops everything the owner posted that has not run yet.
    void Cancel(const void* owner);
    size_t PendingCount() const;

    void SampleInput(Engine::Runtime& runtime) override;

private:
    struct Entry {
        const void* owner;
        std::function<void()> callback;
    };

    mutable std::mutex mutex;
    std::vector<Entry> pending;
    std::vector<Entry> delivering;  // the batch of the current frame
};

}  // namespace Platform
