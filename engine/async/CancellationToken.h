#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Engine::Async {

class AsyncModule;
class CancellationTokenSource;

namespace Detail {
class CancellationState;
}

// Keeps a callback registered on a token; the callback is removed when this goes (or on
// Dispose), so a registration that is dropped at once never runs. Move-only.
class [[nodiscard]] CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<Detail::CancellationState> state, uint64_t id)
        : state(std::move(state)), id(id) {}
    CancellationRegistration(CancellationRegistration&& o) noexcept
        : state(std::move(o.state)), id(std::exchange(o.id, 0)) {}
    CancellationRegistration& operator=(CancellationRegistration&& o) noexcept {
        if (this != &o) {
            Dispose();
            state = std::move(o.state);
            id = std::exchange(o.id, 0);
        }
        return *this;
    }
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    void Dispose();

private:
    std::weak_ptr<Detail::CancellationState> state;
    uint64_t id = 0;
};

// The listening side of a cancellation: asks whether cancellation was requested and registers
// callbacks that run when it is. A default-made token can never be cancelled. Copies share
// their source's state. Main thread only.
class CancellationToken {
public:
    CancellationToken() = default;

    static CancellationToken None() { return {}; }

    bool CanBeCanceled() const { return static_cast<bool>(state); }
    bool IsCancellationRequested() const;
    // Throws OperationCanceledException once cancellation was requested.
    void ThrowIfCancellationRequested() const;
    // Runs `callback` when cancellation is requested: synchronously inside Cancel, in the order
    // of registration, or at once when it already was.
    CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state)
        : state(std::move(state)) {}

    std::shared_ptr<Detail::CancellationState> state;
};

// Requests cancellation of the work that holds its tokens: now (Cancel), after a number of
// seconds of scaled game time counted at the frame step (CancelAfter, so a time scale of zero
// holds it), or when any token it was linked to is cancelled. Cancellation happens once.
// Main thread only.
class CancellationTokenSource {
public:
    CancellationTokenSource();

    // A source cancelled as soon as any of the given tokens is (at once when one already is).
    static CancellationTokenSource CreateLinkedTokenSource(
        std::initializer_list<CancellationToken> tokens);

    CancellationToken Token() const { return CancellationToken(state); }
    bool IsCancellationRequested() const;
    void Cancel() const;
    // Starts (or restarts) the timer; seconds ≤ 0 cancel at once.
    void CancelAfter(double seconds) const;

private:
    std::shared_ptr<Detail::CancellationState> state;
};

namespace Detail {

class CancellationState final : public std::enable_shared_from_this<CancellationState> {
public:
    ~CancellationState();

    bool IsCanceled() const { return canceled; }
    void Cancel();
    uint64_t Add(std::function<void()> callback);
    void Remove(uint64_t id);
    void StartTimer(double seconds);

    // Registrations on the tokens this source is linked to; they go with it.
    std::vector<CancellationRegistration> links;

private:
    struct Callback {
        uint64_t id;
        std::function<void()> fn;
    };
    void StopTimer();

    std::vector<Callback> callbacks;
    uint64_t nextId = 1;
    uint64_t timer = 0;
    AsyncModule* timerModule = nullptr;
    std::weak_ptr<const void> timerModuleLifetime;
    bool canceled = false;
};

}  // namespace Detail
}  // namespace Engine::Async
