#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace Platform {

struct WebSocketContext;

// A socket whose network stream must be dropped while the I/O context still exists.
class WebSocketStreamOwner {
public:
    virtual ~WebSocketStreamOwner() = default;
    virtual void ReleaseStream() = 0;
};

// The run context's network loop for client web sockets: one I/O context and one TLS context,
// made on first use. The I/O context is polled once per frame in the input phase, so every
// socket completion (and every awaiting routine it resumes) runs on the main thread inside
// the frame loop. TLS peers are verified (chain and host name) against the system's trust
// store plus the PEM file named by the deployment setting "httpCaFile" (the HTTP client's, read
// by KestruneThirdPartyIds::HttpCaFile). Main thread only.
class WebSocketModule final : public Engine::FrameModule {
public:
    struct Options {
        std::string caFile;            // PEM file of extra trusted certificates
        std::string caPem;             // PEM text of extra trusted certificates
        bool systemTrustStore = true;  // tests turn it off to trust only their own certificate
    };

    explicit WebSocketModule(Options options);
    ~WebSocketModule() override;

    static WebSocketModule& Of(Engine::Runtime& runtime);
    // Makes the run's module with these options, or gives the existing one this trust (sockets
    // made earlier keep the trust they were made with).
    static WebSocketModule& Install(Engine::Runtime& runtime, Options options);

    // Runs the completions that are ready, without waiting; the number run.
    size_t Poll();
    // Waits up to `timeout` of real time for one completion and runs it; whether one ran.
    // For tests and tools that wait on the network between frames.
    bool RunOneFor(std::chrono::milliseconds timeout);

    void SampleInput(Engine::Runtime& runtime) override;

    WebSocketContext& Context() { return *context; }
    // Sockets register so that their streams go before the I/O context does at teardown.
    void Track(std::weak_ptr<WebSocketStreamOwner> socket);

private:
    void Configure(const Options& options);

    std::unique_ptr<WebSocketContext> context;
    std::vector<std::weak_ptr<WebSocketStreamOwner>> tracked;
};

}  // namespace Platform
