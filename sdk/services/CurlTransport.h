#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "sdk/services/HttpTransport.h"

namespace KestruneSDK {

// The shipped transport: libcurl's multi interface, advanced without blocking at each Poll.
// TLS peers are verified (certificate chain and host name) against the system's trust store,
// plus the certificates named in Options. Only http and https are spoken; redirects are not
// followed. Main thread only.
class CurlTransport final : public HttpTransport {
public:
    struct Options {
        std::string caFile;  // PEM file of extra trusted certificates; empty = system store
        std::string caPem;   // PEM text trusted instead of the system store (tests)
        size_t maxResponseBytes = 32u << 20;  // a larger answer is a data-processing error
    };

    explicit CurlTransport(Options options);
    CurlTransport() : CurlTransport(Options{}) {}
    ~CurlTransport() override;

    void Start(WebRequest& request) override;
    void Cancel(WebRequest& request) override;
    void Poll() override;

private:
    struct Transfer;

    Options options;
    void* multi = nullptr;  // CURLM
    std::unordered_map<WebRequest*, std::unique_ptr<Transfer>> transfers;
};

}  // namespace KestruneSDK
