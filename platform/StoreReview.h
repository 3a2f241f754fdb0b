#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Platform {

// The app store's in-app review flow. RequestReviewFlow asks the store for the review
// information and launches the flow; `onDone` is called once, on the main thread, with whether
// the flow completed and the platform's error text otherwise. The run context holds one (the
// headless one unless a test installs another). Main thread only.
class StoreReview {
public:
    using Done = std::function<void(bool completed, const std::string& error)>;

    virtual ~StoreReview() = default;
    virtual void RequestReviewFlow(Done onDone) = 0;

    static StoreReview& Instance();
    static void Install(std::unique_ptr<StoreReview> review);
};

class CallbackDispatcher;

// The shipped stand-in: completes each flow in the next frame with `completes` (and `error`
// when it does not), counting the requests.
class HeadlessStoreReview final : public StoreReview {
public:
    HeadlessStoreReview();
    ~HeadlessStoreReview() override;
    void RequestReviewFlow(Done onDone) override;

    bool completes = true;
    std::string error = "review flow unavailable";
    int requests = 0;

private:
    CallbackDispatcher* dispatcher;
};

}  // namespace Platform
