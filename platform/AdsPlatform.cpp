/*
 * Keeps the store review and native ads services in per-runtime slots, creating a headless one
 * when none was installed. The headless review answers through the callback dispatcher, so its
 * result arrives after the request has returned.
 */
#include "engine/Runtime.h"
#include "platform/CallbackDispatcher.h"
#include "platform/NativeAdsController.h"
#include "platform/StoreReview.h"

namespace Platform {
namespace {

template <typename Interface>
struct Slot {
    std::unique_ptr<Interface> instance;
};

}  // namespace

StoreReview& StoreReview::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<Slot<StoreReview>>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessStoreReview>();
    return *slot.instance;
}

void StoreReview::Install(std::unique_ptr<StoreReview> review) {
    Engine::Runtime::Get().Statics<Slot<StoreReview>>().instance = std::move(review);
}

HeadlessStoreReview::HeadlessStoreReview()
    : dispatcher(&CallbackDispatcher::Of(Engine::Runtime::Get())) {}

// Withdraws answers still queued under this owner, so a review that is gone calls nobody back.
HeadlessStoreReview::~HeadlessStoreReview() {
    dispatcher->Cancel(this);
}

void HeadlessStoreReview::RequestReviewFlow(Done onDone) {
    ++requests;
    // The outcome is copied now, so changing the settings before delivery does not alter this
    // answer. A completed request carries an empty error text.
    bool completed = completes;
    std::string text = completed ? std::string() : error;
    dispatcher->Post(this, [onDone = std::move(onDone), completed, text] {
        if (onDone)
            onDone(completed, text);
    });
}

// Repeated calls return the same controller until another is installed.
NativeAdsController& NativeAdsController::Create() {
    auto& slot = Engine::Runtime::Get().Statics<Slot<NativeAdsController>>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessNativeAdsController>();
    return *slot.instance;
}

void NativeAdsController::Install(std::unique_ptr<NativeAdsController> controller) {
    Engine::Runtime::Get().Statics<Slot<NativeAdsController>>().instance = std::move(controller);
}

}  // namespace Platform
