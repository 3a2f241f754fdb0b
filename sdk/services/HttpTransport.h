#pragma once

namespace KestruneSDK {

class WebRequest;

// What carries web requests: libcurl in the shipped build, a scripted fake in tests. The
// HttpModule calls it on the main thread only: Start when a request is sent, Poll once per
// frame (when finished requests are completed through WebRequest::Complete), Cancel when a
// request is aborted or released before it finished. After Cancel the transport must not
// touch the request again.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void Start(WebRequest& request) = 0;
    virtual void Cancel(WebRequest& request) = 0;
    virtual void Poll() = 0;
};

}  // namespace KestruneSDK
