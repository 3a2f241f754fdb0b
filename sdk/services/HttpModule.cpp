/*
 * Tracks sent requests by plain pointers, which it does not own, until they finish, expire or are
 * given up. Send puts a request either in flight with the transport or on the refused list. Once
 * per frame SampleInput completes the refused ones, polls the transport and then ends those whose
 * time ran out. A request's module pointer is set while it is tracked and cleared when it leaves.
 */
#include "sdk/services/HttpModule.h"

#include <algorithm>

#include "engine/Log.h"
#include "sdk/services/CurlTransport.h"
#include "sdk/services/HttpTransport.h"
#include "sdk/services/KestruneThirdPartyIds.h"
#include "sdk/services/WebRequest.h"

namespace KestruneSDK {

HttpModule::HttpModule(std::unique_ptr<HttpTransport> transport)
    : transport(std::move(transport)) {}

HttpModule::~HttpModule() {
    // Requests normally die with their routines before the modules go; any left over are
    // detached so that their own release later does not reach a freed module.
    for (WebRequest* request : inFlight)
        request->module = nullptr;
    for (WebRequest* request : refused)
        request->module = nullptr;
}

HttpModule& HttpModule::Of(Engine::Runtime& runtime) {
    if (HttpModule* module = runtime.GetModule<HttpModule>())
        return *module;
    CurlTransport::Options options;
    options.caFile = KestruneThirdPartyIds::HttpCaFile(runtime);
    HttpModule& module =
        runtime.AddModule<HttpModule>(std::make_unique<CurlTransport>(std::move(options)));
    // Send reads the send time through this pointer, so it must be set before the first request.
    module.runtime = &runtime;
    return module;
}

HttpModule& HttpModule::Install(Engine::Runtime& runtime,
                                std::unique_ptr<HttpTransport> transport) {
    if (HttpModule* module = runtime.GetModule<HttpModule>()) {
        if (!module->inFlight.empty() || !module->refused.empty()) {
            Engine::Log::Error("HttpModule", "transport replaced while requests were in flight");
            for (WebRequest* request : module->inFlight) {
                // The old transport has to let go of the request before it is replaced below. The
                // module pointer is cleared before completion so that completing cannot lead back
                // into Remove and erase from the list being walked.
                module->transport->Cancel(*request);
                request->module = nullptr;
                request->Complete(WebRequestResult::ConnectionError, 0, "Request aborted", {});
            }
            module->inFlight.clear();
        }
        module->transport = std::move(transport);
        return *module;
    }
    HttpModule& module = runtime.AddModule<HttpModule>(std::move(transport));
    module.runtime = &runtime;
    return module;
}

void HttpModule::Send(WebRequest& request) {
    request.module = this;
    request.sentAt = runtime ? runtime->GetTime().UnscaledNow() : 0;
    // A refused request never reaches the transport. Its failure waits for SampleInput, so the
    // sender gets control back first, as with a real request.
    if (request.preSendError) {
        refused.push_back(&request);
        return;
    }
    // Listed before Start, so that a request ending at once can still be found and removed.
    inFlight.push_back(&request);
    transport->Start(request);
}

// Erasing from a list that does not hold the request does nothing, so callers need not know which
// one it is in.
void HttpModule::Remove(WebRequest& request) {
    std::erase(inFlight, &request);
    std::erase(refused, &request);
    request.module = nullptr;
}

void HttpModule::Abort(WebRequest& request) {
    bool wasRefused = std::find(refused.begin(), refused.end(), &request) != refused.end();
    // The transport never started a refused request, so there is nothing to cancel.
    if (!wasRefused)
        transport->Cancel(request);
    Remove(request);
    request.Complete(WebRequestResult::ConnectionError, 0, "Request aborted", {});
}

// Like Abort, but without completing the request: its owner is letting go and wants no result.
void HttpModule::Release(WebRequest& request) {
    bool wasRefused = std::find(refused.begin(), refused.end(), &request) != refused.end();
    if (!wasRefused)
        transport->Cancel(request);
    Remove(request);
}

void HttpModule::Finished(WebRequest& request) {
    Remove(request);
}

void HttpModule::SampleInput(Engine::Runtime& rt) {
    if (!refused.empty()) {
        std::vector<WebRequest*> batch;
        // Swapping first means a request refused during these completions joins a new list and
        // waits for the next frame, without disturbing this loop.
        batch.swap(refused);
        for (WebRequest* request : batch) {
            request->module = nullptr;
            request->Complete(WebRequestResult::ConnectionError, 0, *request->preSendError, {});
        }
    }
    if (inFlight.empty())
        return;
    // An answer that arrived wins over a time-out that ran out in the same frame.
    transport->Poll();
    const Engine::Ticks now = rt.GetTime().UnscaledNow();
    std::vector<WebRequest*> expired;
    // Expired requests are collected first because Remove erases from inFlight, which would break
    // this loop. With a time-out of 5, a request expires in the first frame at least 5 seconds
    // after sending.
    for (WebRequest* request : inFlight) {
        if (request->timeout > 0 &&
            now - request->sentAt >=
                static_cast<Engine::Ticks>(request->timeout) * Engine::TicksPerSecond) {
            expired.push_back(request);
        }
    }
    for (WebRequest* request : expired) {
        transport->Cancel(*request);
        Remove(*request);
        request->Complete(WebRequestResult::ConnectionError, 0, "Request timeout", {});
    }
}

}  // namespace KestruneSDK
