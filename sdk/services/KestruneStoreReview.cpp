/*
 * Runs the platform's review flow and reports its outcome to the caller. RequestReview marks the
 * run's state as busy and gives the request a number, which the platform's answer must match to be
 * accepted. The first matching answer frees the state, logs the outcome and calls the handler.
 */
#include "sdk/services/KestruneStoreReview.h"

#include <string>

#include "engine/Runtime.h"
#include "platform/StoreReview.h"
#include "sdk/services/KestruneLog.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view Tag = "RATE-US";

struct ReviewState {
    bool running = false;
    int request = 0;  // the running request; answers to any other are stale
};

ReviewState& State() {
    return Engine::Runtime::Get().Statics<ReviewState>();
}

}  // namespace

bool KestruneStoreReview::IsRunning() {
    return State().running;
}

void KestruneStoreReview::RequestReview(std::function<void(bool)> onResult) {
    ReviewState& state = State();
    if (state.running) {
        KestruneLog::Log(Tag, "Review request ignored, another request is already running");
        return;
    }
    state.running = true;
    // The callback keeps its own copy of this number, so a late or repeated answer to request 1 is
    // dropped while request 2 runs.
    const int request = ++state.request;
    Platform::StoreReview::Instance().RequestReviewFlow(
        [onResult = std::move(onResult), request](bool completed, const std::string& error) {
            // The answer may come after the run has ended, when State() has no runtime to read
            // from.
            if (!Engine::Runtime::Current())
                return;
            ReviewState& now = State();
            if (!now.running || now.request != request)
                return;  // answered already
            // Cleared before onResult is called, so the handler may itself start a new request.
            now.running = false;
            if (completed) {
                KestruneLog::Log(Tag, "Google Play review flow completed");
            } else {
                KestruneLog::Log(Tag, "Google Play review flow failed: " + error);
            }
            if (onResult)
                onResult(completed);
        });
}

}  // namespace KestruneSDK
