/*
 * Drives the timers and tracks the waiting coroutine frames of one runtime, and carries out
 * cancellation on top of them. AdvanceTweens takes the due timers out and runs them; a timed
 * cancellation is one such timer, whose callback calls Cancel, which in turn runs the registered
 * callbacks. Each pending timer has an entry in both `timers`, sorted by deadline, and
 * `deadlines`, found by id, and the two must change together.
 */
#include "engine/async/AsyncModule.h"

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace Engine::Async {

AsyncModule::~AsyncModule() {
    // Expires first, so that cancellation states destroyed by the steps below see the module as
    // gone and don't call CancelTimer on a map that is being cleared.
    lifetime.reset();
    // Timers first: what they hold may be all that keeps a waiting frame's source alive, and
    // none of them may fire now.
    timers.clear();
    deadlines.clear();
    // Destroying a frame runs its locals' destructors, which may end other frames' last
    // handles but never resume anything; each frame removes itself as it goes.
    while (frames.next != &frames) {
        // Starts from the head each time, because destroying one frame may unlink others, the next
        // one included. Unlinking before the destroy makes the frame's own later removal a no-op.
        Detail::FrameLink& link = *frames.next;
        RemoveFrame(link);
        link.frame.destroy();
    }
}

AsyncModule& AsyncModule::Of(Runtime& runtime) {
    if (AsyncModule* module = runtime.GetModule<AsyncModule>())
        return *module;
    AsyncModule& module = runtime.AddModule<AsyncModule>();
    module.runtime = &runtime;
    return module;
}

uint64_t AsyncModule::AddTimer(Ticks delay, std::function<void()> fn) {
    // Ids start at 1, which leaves 0 free to mean "no timer" in CancellationState.
    const uint64_t id = nextTimer++;
    Runtime& rt = runtime ? *runtime : Runtime::Get();
    const Ticks deadline = rt.GetTime().ScaledNow() + (delay > 0 ? delay : 0);
    timers.emplace(Key{deadline, id}, std::move(fn));
    deadlines.emplace(id, deadline);
    return id;
}

void AsyncModule::CancelTimer(uint64_t id) {
    auto it = deadlines.find(id);
    if (it == deadlines.end())
        return;
    // The map is sorted by deadline, so the full key is rebuilt from the stored deadline to find
    // the entry without a scan.
    timers.erase(Key{it->second, id});
    deadlines.erase(it);
}

void AsyncModule::AdvanceTweens(Runtime& rt) {
    const Ticks now = rt.GetTime().ScaledNow();
    // Take the due ones out first: what they run may add or cancel timers.
    std::vector<std::function<void()>> due;
    // At now = 100, the keys (90, 3) and (100, 5) are taken in that order and (101, 4) stays. A
    // timer added by a callback waits for a later step even with no delay, and cancelling one
    // already taken out has no effect.
    while (!timers.empty() && timers.begin()->first.first <= now) {
        auto node = timers.extract(timers.begin());
        deadlines.erase(node.key().second);
        due.push_back(std::move(node.mapped()));
    }
    for (auto& fn : due) {
        try {
            // A std::exception ends just its own callback; the other due ones still run.
            fn();
        } catch (const std::exception& e) {
            Log::Error("Async", std::string("a timer's callback failed: ") + e.what());
        }
    }
}

namespace Detail {

void* RegisterFrame(FrameLink& link) {
    // Without a current runtime the frame goes untracked, and the null result tells the caller so.
    // Otherwise the result is the registry that UnregisterFrame expects back.
    Runtime* rt = Runtime::Current();
    if (!rt)
        return nullptr;
    AsyncModule& module = AsyncModule::Of(*rt);
    module.AddFrame(link);
    return &module;
}

void UnregisterFrame(void* registry, FrameLink& link) {
    static_cast<AsyncModule*>(registry)->RemoveFrame(link);
}

void LogUnobservedFailure(const std::exception_ptr& error) {
    std::string what = "unknown failure";
    try {
        // Rethrowing is how the message is reached inside an exception_ptr; a type not derived
        // from std::exception keeps the default text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Async", "A task failed and nobody observed it: " + what);
}

}  // namespace Detail

// ---- Cancellation ---------------------------------------------------------------------------

void CancellationRegistration::Dispose() {
    // An id of 0 marks an empty, moved-from or disposed registration, so disposing twice is
    // harmless.
    if (id == 0)
        return;
    if (auto s = state.lock())
        s->Remove(id);
    state.reset();
    id = 0;
}

bool CancellationToken::IsCancellationRequested() const {
    return state && state->IsCanceled();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state)
        return {};
    if (state->IsCanceled()) {
        callback();
        return {};
    }
    return CancellationRegistration(state, state->Add(std::move(callback)));
}

CancellationTokenSource::CancellationTokenSource()
    : state(std::make_shared<Detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    std::initializer_list<CancellationToken> tokens) {
    CancellationTokenSource linked;
    // Weak, so that a long-lived token's callback doesn't keep the linked state alive.
    std::weak_ptr<Detail::CancellationState> weak = linked.state;
    for (const CancellationToken& token : tokens) {
        if (token.IsCancellationRequested()) {
            linked.Cancel();
            break;
        }
        linked.state->links.push_back(token.Register([weak] {
            if (auto s = weak.lock())
                s->Cancel();
        }));
    }
    return linked;
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return state->IsCanceled();
}

void CancellationTokenSource::Cancel() const {
    state->Cancel();
}

void CancellationTokenSource::CancelAfter(double seconds) const {
    state->StartTimer(seconds);
}

namespace Detail {

CancellationState::~CancellationState() {
    StopTimer();
}

void CancellationState::Cancel() {
    if (canceled)
        return;
    // Set before any callback runs: a nested Cancel then returns at once, and a callback
    // registered meanwhile runs immediately instead of being queued and lost.
    canceled = true;
    StopTimer();
    // A callback may drop the last outside reference to this state; this one keeps it alive to the
    // end of the call.
    auto keep = shared_from_this();
    // Callbacks that register or dispose change the emptied member, not the list being walked.
    // Disposing a registration from here on no longer stops its callback.
    std::vector<Callback> due = std::exchange(callbacks, {});
    for (Callback& c : due)
        c.fn();
    links.clear();
}

uint64_t CancellationState::Add(std::function<void()> callback) {
    const uint64_t id = nextId++;
    callbacks.push_back({id, std::move(callback)});
    return id;
}

void CancellationState::Remove(uint64_t id) {
    std::erase_if(callbacks, [id](const Callback& c) { return c.id == id; });
}

void CancellationState::StartTimer(double seconds) {
    if (canceled)
        return;
    StopTimer();
    if (seconds <= 0) {
        Cancel();
        return;
    }
    // The timer holds the state weakly: once the last source and token go, the destructor cancels
    // the timer instead of the timer keeping the state alive.
    std::weak_ptr<CancellationState> weak = weak_from_this();
    AsyncModule& module = AsyncModule::Of(Runtime::Get());
    timerModule = &module;
    timerModuleLifetime = module.Lifetime();
    timer = module.AddTimer(SecondsToTicks(seconds), [weak] {
        if (auto s = weak.lock()) {
            s->timer = 0;
            s->Cancel();
        }
    });
}

void CancellationState::StopTimer() {
    if (timer == 0)
        return;
    // The raw pointer may be used only while the module's lifetime lasts.
    if (!timerModuleLifetime.expired())
        timerModule->CancelTimer(timer);
    timer = 0;
}

}  // namespace Detail
}  // namespace Engine::Async
