#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Time.h"

namespace Engine {
class Runtime;
}

namespace KestruneSDK {

class HttpModule;

// How a web request ended. The numbers are the platform's.
enum class WebRequestResult {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,
    ProtocolError = 3,       // the server answered with a status of 400 or more
    DataProcessingError = 4  // the answer arrived but could not be taken in
};

// One HTTP exchange as the SDK sees it: built by its caller, sent through the run context's
// HttpModule, completed by a transport during a later frame (never inside Send), and released
// once with Dispose. The finished request keeps its status, error text and answer readable for
// the callbacks that receive it. Main thread only; it must not outlive its run context.
class WebRequest final {
public:
    using Header = std::pair<std::string, std::string>;

    WebRequest(std::string url, std::string method);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return url; }
    const std::string& Method() const { return method; }

    // Headers go out in the order they were set; setting a name again replaces its value in
    // place. A value holding a line break fails the request before it is sent.
    void SetRequestHeader(std::string_view name, std::string_view value);
    const std::vector<Header>& RequestHeaders() const { return headers; }
    // The header's value, or null when it was not set.
    const std::string* FindRequestHeader(std::string_view name) const;

    // The raw bytes to upload; no body at all when never set.
    void SetUploadBody(std::string body) { uploadBody = std::move(body); }
    const std::optional<std::string>& UploadBody() const { return uploadBody; }

    // Collect the answer in memory (without it the answer text reads as null).
    void SetDownloadBuffer(bool value) { downloadBuffer = value; }
    bool HasDownloadBuffer() const { return downloadBuffer; }

    // Whole seconds of unscaled engine time from sending; 0 = no limit. Ends the request as a
    // connection error "Request timeout".
    int timeout = 0;

    // Hands the request to the current run context's transport. Sending twice is ignored.
    void SendWebRequest();
    // Stops a request in flight; it ends at once as a connection error "Request aborted".
    void Abort();
    // Releases the request: aborts it when still in flight. Later calls do nothing.
    void Dispose();
    bool IsDisposed() const { return disposed; }

    // Makes the request fail as a connection error with this text when it is sent, without
    // anything going on the wire (a request that must not go out).
    void FailBeforeSending(std::string error);
    const std::optional<std::string>& PreSendError() const { return preSendError; }

    bool IsSent() const { return sent; }
    bool IsDone() const { return result != WebRequestResult::InProgress; }
    WebRequestResult Result() const { return result; }
    int64_t ResponseCode() const { return responseCode; }
    // The transport's error text; empty after a normal completion.
    const std::string& Error() const { return error; }
    // The answer's text; null without a download buffer.
    std::optional<std::string> DownloadText() const;
    const std::string& ResponseBody() const { return responseBody; }
    Engine::Ticks SentAt() const { return sentAt; }

    // ---- Used by the module and the transports ------------------------------------------
    void Complete(WebRequestResult result, int64_t responseCode, std::string error,
                  std::string body);

private:
    friend class HttpModule;

    std::string url;
    std::string method;
    std::vector<Header> headers;
    std::optional<std::string> uploadBody;
    std::optional<std::string> preSendError;
    bool downloadBuffer = false;

    WebRequestResult result = WebRequestResult::InProgress;
    int64_t responseCode = 0;
    std::string error;
    std::string responseBody;

    HttpModule* module = nullptr;  // set while in flight
    Engine::Ticks sentAt = 0;
    bool sent = false;
    bool disposed = false;
};

}  // namespace KestruneSDK
