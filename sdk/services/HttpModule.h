#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace KestruneSDK {

class HttpTransport;
class WebRequest;

// The web-request pump of one run context: sends requests through its transport, polls the
// transport once per frame at the start of the frame (so routines see an answer in the same
// frame's routine phase), and ends requests whose time-out ran out in unscaled engine time.
// Made on first use with the libcurl transport (the deployment setting "httpCaFile" names extra
// trusted certificates, KestruneThirdPartyIds::HttpCaFile); tests install their own transport
// first. Main thread only.
class HttpModule final : public Engine::FrameModule {
public:
    explicit HttpModule(std::unique_ptr<HttpTransport> transport);
    ~HttpModule() override;

    // The run context's module, made with the default transport when it has none.
    static HttpModule& Of(Engine::Runtime& runtime);
    // Installs a module with this transport (replacing the transport of an existing one,
    // which must have nothing in flight).
    static HttpModule& Install(Engine::Runtime& runtime, std::unique_ptr<HttpTransport> transport);

    HttpTransport& Transport() { return *transport; }
    size_t InFlightCount() const { return inFlight.size(); }

    void Send(WebRequest& request);
    void Abort(WebRequest& request);
    void Release(WebRequest& request);
    void Finished(WebRequest& request);

    void SampleInput(Engine::Runtime& runtime) override;

private:
    void Remove(WebRequest& request);

    std::unique_ptr<HttpTransport> transport;
    std::vector<WebRequest*> inFlight;
    std::vector<WebRequest*> refused;  // failed before sending; completed at the next poll
    Engine::Runtime* runtime = nullptr;
};

}  // namespace KestruneSDK
