/*
 * Answers bid requests from a script and keeps the run context's partner object in a slot. Both
 * request methods go through Answer, which records the request and then either parks it in `held`
 * or hands it to Reply. Reply picks the outcome and posts the callback to the dispatcher instead
 * of calling it directly. AnswerHeld later sends the parked requests through the same Reply.
 */
#include "platform/HeadlessPreBidPartner.h"

#include "engine/Runtime.h"
#include "platform/CallbackDispatcher.h"

#include <utility>

namespace Platform {
namespace {

struct PreBidSlot {
    std::unique_ptr<PreBidPartner> sdk;
};

}  // namespace

PreBidPartner& PreBidPartner::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<PreBidSlot>();
    if (!slot.sdk)
        slot.sdk = std::make_unique<HeadlessPreBidPartner>();
    return *slot.sdk;
}

void PreBidPartner::Install(std::unique_ptr<PreBidPartner> sdk) {
    // Replacing the partner destroys the previous one, so references taken from Instance before
    // this call dangle. Installing null makes the next Instance call build a headless partner
    // again.
    Engine::Runtime::Get().Statics<PreBidSlot>().sdk = std::move(sdk);
}

HeadlessPreBidPartner::HeadlessPreBidPartner()
    : dispatcher(&CallbackDispatcher::Of(Engine::Runtime::Get())) {}

HeadlessPreBidPartner::~HeadlessPreBidPartner() {
    // The key must be the same `this` that Reply passes to Post.
    dispatcher->Cancel(this);
}

void HeadlessPreBidPartner::RequestVideo(std::string_view slotId, int width, int height,
                                         Success onSuccess, Failure onFailure) {
    Answer({"video", std::string(slotId), width, height}, std::move(onSuccess),
           std::move(onFailure));
}

void HeadlessPreBidPartner::RequestBanner(std::string_view slotId, int width, int height,
                                          Success onSuccess, Failure onFailure) {
    Answer({"banner", std::string(slotId), width, height}, std::move(onSuccess),
           std::move(onFailure));
}

void HeadlessPreBidPartner::AnswerHeld() {
    // The list is emptied before the first reply. `answers` is left alone, so while it is off new
    // requests are still held.
    for (Held& h : std::exchange(held, {}))
        Reply(h.request, std::move(h.onSuccess), std::move(h.onFailure));
}

void HeadlessPreBidPartner::Answer(Request request, Success onSuccess, Failure onFailure) {
    requests.push_back(request);
    if (!answers) {
        held.push_back({std::move(request), std::move(onSuccess), std::move(onFailure)});
        return;
    }
    Reply(request, std::move(onSuccess), std::move(onFailure));
}

void HeadlessPreBidPartner::Reply(const Request& request, Success onSuccess, Failure onFailure) {
    const std::string size = std::to_string(request.width) + "x" + std::to_string(request.height);
    // The outcome is chosen here, so a held request takes whatever failure is first when it is
    // finally answered. With "no fill" queued, a request for slot "top" gets the payload
    // "error:top"; the next one, a 320 by 50 banner, gets "bid banner 320x50 for top".
    if (!failures.empty()) {
        PreBidError error{failures.front(), "error:" + request.slotId};
        failures.pop_front();
        dispatcher->Post(this, [onFailure = std::move(onFailure), error] {
            if (onFailure)
                onFailure(error);
        });
        return;
    }
    PreBidResponse response{"bid " + request.kind + " " + size + " for " + request.slotId,
                            "bid:" + request.slotId};
    dispatcher->Post(this, [onSuccess = std::move(onSuccess), response] {
        if (onSuccess)
            onSuccess(response);
    });
}

}  // namespace Platform
