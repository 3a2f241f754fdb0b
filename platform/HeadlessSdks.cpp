#include "engine/Runtime.h"
#include "platform/CallbackDispatcher.h"
#include "platform/HeadlessAnalyticsSdk.h"
#include "platform/HeadlessAttributionSdk.h"

namespace Platform {
namespace {

void Later(const void* owner, std::function<void()> callback) {
    // With no current runtime the callback is discarded without being run.
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
        CallbackDispatcher::Of(*runtime).Post(owner, std::move(callback));
    }
}

void Withdraw(const void* owner) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // The null checks let an SDK object be destroyed when no runtime is current or it has no
    // dispatcher.
    if (auto* dispatcher = runtime ? runtime->GetModule<CallbackDispatcher>() : nullptr) {
        dispatcher->Cancel(owner);
    }
}

}  // namespace

HeadlessAttributionSdk::~HeadlessAttributionSdk() {
    Withdraw(this);
}

void HeadlessAttributionSdk::RequestAttributionId(std::function<void(const std::string&)> onId) {
    // Counted before the null check, so a request without a callback still shows up in the total.
    ++idRequests;
    if (!onId)
        return;
    waiting.push_back(std::move(onId));
    if (!attributionId.empty())
        Deliver();
}

void HeadlessAttributionSdk::SetAttributionId(std::string id) {
    attributionId = std::move(id);
    if (!attributionId.empty() && !waiting.empty())
        Deliver();
}

void HeadlessAttributionSdk::Deliver() {
    std::vector<std::function<void(const std::string&)>> answered;
    // Swapping empties `waiting`, so a second SetAttributionId does not answer the same callbacks
    // again. The id is copied into the post and stays as it was at this moment.
    answered.swap(waiting);
    Later(this, [answered = std::move(answered), id = attributionId] {
        for (const auto& onId : answered)
            onId(id);
    });
}

HeadlessAnalyticsSdk::~HeadlessAnalyticsSdk() {
    Withdraw(this);
}

void HeadlessAnalyticsSdk::Initialize(std::function<void()> onInitialized) {
    ++initializeCalls;
    Later(this, [onInitialized = std::move(onInitialized)] {
        if (onInitialized)
            onInitialized();
    });
}

void HeadlessAnalyticsSdk::GetAppInstanceId(std::function<void(const std::string&)> onId) {
    // The id is copied at the time of the call and passed on even when it is empty.
    Later(this, [onId = std::move(onId), id = appInstanceId] {
        if (onId)
            onId(id);
    });
}

}  // namespace Platform
