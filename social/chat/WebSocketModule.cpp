#include "social/chat/WebSocketModule.h"

#include <algorithm>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>

#include "sdk/services/KestruneThirdPartyIds.h"
#include "social/chat/WebSocketContext.h"

namespace Platform {

WebSocketModule::WebSocketModule(Options options) : context(std::make_unique<WebSocketContext>()) {
    Configure(options);
}

void WebSocketModule::Configure(const Options& options) {
    namespace ssl = boost::asio::ssl;
    // Sockets already made keep the trust they were made with (their sessions hold the old
    // context); later ones use the new one.
    ssl::context tls(ssl::context::tls_client);
    tls.set_verify_mode(ssl::verify_peer);
    boost::system::error_code ignored;
    if (options.systemTrustStore)
        tls.set_default_verify_paths(ignored);
    if (!options.caFile.empty())
        tls.load_verify_file(options.caFile, ignored);
    if (!options.caPem.empty())
        tls.add_certificate_authority(boost::asio::buffer(options.caPem), ignored);
    context->tls = std::move(tls);
}

WebSocketModule::~WebSocketModule() {
    // Streams still held elsewhere (by routines that wait on them) must not outlive the I/O
    // context they were made on.
    for (auto& weak : tracked) {
        if (auto socket = weak.lock())
            socket->ReleaseStream();
    }
    tracked.clear();
    context.reset();
}

WebSocketModule& WebSocketModule::Of(Engine::Runtime& runtime) {
    if (auto* module = runtime.GetModule<WebSocketModule>())
        return *module;
    Options options;
    options.caFile = KestruneSDK::KestruneThirdPartyIds::HttpCaFile(runtime);
    return runtime.AddModule<WebSocketModule>(std::move(options));
}

WebSocketModule& WebSocketModule::Install(Engine::Runtime& runtime, Options options) {
    if (auto* module = runtime.GetModule<WebSocketModule>()) {
        module->Configure(options);
        return *module;
    }
    return runtime.AddModule<WebSocketModule>(std::move(options));
}

size_t WebSocketModule::Poll() {
    if (context->io.stopped())
        context->io.restart();
    return context->io.poll();
}

bool WebSocketModule::RunOneFor(std::chrono::milliseconds timeout) {
    if (context->io.stopped())
        context->io.restart();
    // Without pending work the context would return at once and the caller would spin through
    // its frames while the peer is still busy on its own thread: hold it open for the wait.
    auto work = boost::asio::make_work_guard(context->io);
    return context->io.run_one_for(timeout) > 0;
}

void WebSocketModule::SampleInput(Engine::Runtime&) {
    Poll();
}

void WebSocketModule::Track(std::weak_ptr<WebSocketStreamOwner> socket) {
    std::erase_if(tracked, [](const auto& weak) { return weak.expired(); });
    tracked.push_back(std::move(socket));
}

}  // namespace Platform
