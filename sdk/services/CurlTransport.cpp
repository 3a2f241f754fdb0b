/*
 * Runs WebRequest objects over HTTP through one libcurl multi handle. Start builds a Transfer with
 * an easy handle and files it in `transfers` under the request's address. Poll advances the
 * transfers, turns each finished one into a result and hands it to WebRequest::Complete. Cancel
 * and the destructor drop transfers without calling Complete. A request must stay alive until it
 * completes or is cancelled, because the map and the Transfer hold only its address.
 */
#include "sdk/services/CurlTransport.h"

#include <curl/curl.h>

#include <cstring>
#include <vector>

#include "sdk/services/WebRequest.h"

namespace KestruneSDK {
namespace {

// libcurl's global set-up is process-wide and must happen once before any handle exists.
void GlobalInit() {
    // The first call runs the lambda and later calls find the static already initialised. C++
    // makes concurrent first calls wait for that one run.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

}  // namespace

// libcurl keeps raw pointers to this object and to its body, header list and error buffer. It
// therefore lives behind a unique_ptr, so its address stays fixed even when the map rehashes.
struct CurlTransport::Transfer {
    WebRequest* request = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // outgoing bytes, kept alive for the transfer
    std::string answer;
    std::string statusLine;  // the last "HTTP/..." line, used as the error text of a 4xx/5xx
    size_t maxBytes = 0;
    bool tooLarge = false;
    bool added = false;      // handed to the multi handle
    std::string startError;  // reported at the next poll, never inside Start
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list. By this time it must
    // already have been taken out of the multi handle, which is the job of whoever erases the
    // Transfer.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // The check comes before the append, so the stored answer never exceeds the limit. With a
        // limit of 100 and 90 bytes held, a chunk of 10 is kept and a chunk of 11 ends the
        // transfer.
        if (self->answer.size() + bytes > self->maxBytes) {
            self->tooLarge = true;
            return 0;  // makes libcurl stop with a write error
        }
        self->answer.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        // libcurl passes each header line separately, and one transfer may bring several status
        // lines. A "100 Continue" followed by a "404 Not Found" leaves the 404 here.
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
                line.remove_suffix(1);
            }
            self->statusLine = std::string(line);
        }
        // Any other count than the one received would make libcurl abort the transfer.
        return bytes;
    }
};

CurlTransport::CurlTransport(Options opts) : options(std::move(opts)) {
    // Must come before curl_multi_init, which relies on the global set-up.
    GlobalInit();
    multi = curl_multi_init();
}

CurlTransport::~CurlTransport() {
    // Handles are detached from the multi handle first, then freed by clear(), and the multi
    // handle is cleaned up last.
    for (auto& [request, transfer] : transfers) {
        if (transfer->added)
            curl_multi_remove_handle(static_cast<CURLM*>(multi), transfer->easy);
    }
    transfers.clear();
    if (multi)
        curl_multi_cleanup(static_cast<CURLM*>(multi));
}

void CurlTransport::Start(WebRequest& request) {
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.request = &request;
    t.maxBytes = options.maxResponseBytes;
    t.easy = curl_easy_init();
    // A failure is only recorded here. The entry stays in the map with `added` false, and the next
    // Poll reports it, so the caller never sees Complete run from inside Start.
    if (!t.easy || !multi) {
        t.startError = "Cannot create the HTTP transfer";
        transfers.emplace(&request, std::move(transfer));
        return;
    }
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.Url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect therefore reaches the caller as it is: a 302 is below 400, so Poll reports
    // Success with status 302.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The PEM text wins when both options are set. CURL_BLOB_COPY makes libcurl take its own copy,
    // so the local blob may go out of scope.
    if (!options.caPem.empty()) {
        curl_blob blob{options.caPem.data(), options.caPem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!options.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);

    const std::string& method = request.Method();
    if (request.UploadBody()) {
        // CURLOPT_POSTFIELDS stores the pointer without copying the bytes, so the body is copied
        // into the Transfer first.
        t.body = *request.UploadBody();
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
        // The explicit size lets the body contain zero bytes; otherwise libcurl would measure it
        // with strlen.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        // POSTFIELDS already selects POST. Another method, such as PUT, only replaces the verb and
        // keeps the body handling.
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // NOBODY, unlike a custom verb, also tells libcurl not to wait for a body after the
        // headers.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    for (const auto& [name, value] : request.RequestHeaders()) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headers = curl_slist_append(t.headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi), easy) != CURLM_OK) {
        t.startError = "Cannot start the HTTP transfer";
    } else {
        t.added = true;
    }
    transfers.emplace(&request, std::move(transfer));
}

void CurlTransport::Cancel(WebRequest& request) {
    auto it = transfers.find(&request);
    if (it == transfers.end())
        return;
    // Only a handle that joined the multi handle may be removed from it, and this has to happen
    // before erase frees the handle.
    if (it->second->added)
        curl_multi_remove_handle(static_cast<CURLM*>(multi), it->second->easy);
    transfers.erase(it);
}

void CurlTransport::Poll() {
    if (transfers.empty())
        return;
    std::vector<WebRequest*> notStarted;
    for (auto& [request, transfer] : transfers) {
        if (!transfer->added)
            notStarted.push_back(request);
    }
    for (WebRequest* request : notStarted) {
        // Extracting the node takes the request out of the map before Complete runs, while the
        // node keeps the error text alive for the call.
        auto node = transfers.extract(request);
        request->Complete(WebRequestResult::ConnectionError, 0, node.mapped()->startError, {});
    }
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi), &running);
    // Results are copied out before anything is removed, because a CURLMsg does not survive
    // curl_multi_remove_handle.
    std::vector<std::pair<Transfer*, CURLcode>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
        if (t)
            finished.emplace_back(t, message->data.result);
    }
    for (auto [t, code] : finished) {
        WebRequest* request = t->request;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        WebRequestResult result = WebRequestResult::Success;
        std::string error;
        if (code != CURLE_OK) {
            // Both an oversized answer and a network failure end with an error code; the flag set
            // by OnWrite tells them apart.
            if (t->tooLarge) {
                result = WebRequestResult::DataProcessingError;
                error = "The answer is larger than " + std::to_string(t->maxBytes) + " bytes";
            } else {
                result = WebRequestResult::ConnectionError;
                error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
                // A connection that breaks after a 200 status line is reported with status 0, so a
                // partial answer cannot pass for a served one.
                status = 0;
            }
        } else if (status >= 400) {
            result = WebRequestResult::ProtocolError;
            error = !t->statusLine.empty() ? t->statusLine : "HTTP " + std::to_string(status);
        }
        // The answer is moved out because erase destroys the Transfer. Complete comes last, when
        // the request is no longer in the map, so its callback may start the same request again.
        std::string answer = std::move(t->answer);
        curl_multi_remove_handle(static_cast<CURLM*>(multi), t->easy);
        transfers.erase(request);  // frees t
        request->Complete(result, status, std::move(error), std::move(answer));
    }
}

}  // namespace KestruneSDK
