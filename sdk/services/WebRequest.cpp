/*
 * Holds one HTTP exchange from header setup to its outcome. SendWebRequest marks the request as
 * sent and hands it to the module; while it is in flight the module pointer is set, and Abort and
 * Dispose act through it. Complete tells the module first and stores the outcome afterwards, and a
 * request that already has an outcome ignores further completions.
 */
#include "sdk/services/WebRequest.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "sdk/services/HttpModule.h"

namespace KestruneSDK {

WebRequest::WebRequest(std::string url, std::string method)
    : url(std::move(url)), method(std::move(method)) {}

WebRequest::~WebRequest() {
    Dispose();
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos ||
        name.find_first_of("\r\n:") != std::string_view::npos) {
        // A line break would let a value write headers of its own.
        FailBeforeSending("Invalid header '" + std::string(name) + "'");
        return;
    }
    for (Header& header : headers) {
        if (header.first == name) {
            header.second = std::string(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::string(value));
}

const std::string* WebRequest::FindRequestHeader(std::string_view name) const {
    for (const Header& header : headers) {
        if (header.first == name)
            return &header.second;
    }
    return nullptr;
}

void WebRequest::FailBeforeSending(std::string text) {
    // The first error stays, so a second bad header does not replace the text of the first.
    if (!preSendError)
        preSendError = std::move(text);
}

void WebRequest::SendWebRequest() {
    if (sent || disposed)
        return;
    sent = true;
    HttpModule::Of(Engine::Runtime::Get()).Send(*this);
}

void WebRequest::Abort() {
    if (module)
        module->Abort(*this);
}

void WebRequest::Dispose() {
    if (disposed)
        return;
    // Set before Release, so a Dispose called again from inside it returns at once.
    disposed = true;
    if (module)
        module->Release(*this);
}

std::optional<std::string> WebRequest::DownloadText() const {
    if (!downloadBuffer)
        return std::nullopt;
    return responseBody;
}

void WebRequest::Complete(WebRequestResult outcome, int64_t code, std::string text,
                          std::string body) {
    if (IsDone())
        return;
    // Finished still sees the request as InProgress, because the outcome is stored only below.
    if (module)
        module->Finished(*this);
    result = outcome;
    responseCode = code;
    error = std::move(text);
    responseBody = std::move(body);
}

}  // namespace KestruneSDK
