#pragma once
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/services/HttpTransport.h"
#include "sdk/services/WebRequest.h"

namespace TestSupport {

// A scripted transport for outcomes a real server cannot produce on demand (a refused
// connection, a broken answer, a server that never answers). Replies are taken in order, one
// per started request; a request without a scripted reply never finishes. Header-only so that
// only the test binaries that use it need the SDK library.
class FakeHttpTransport final : public KestruneSDK::HttpTransport {
public:
    using Result = KestruneSDK::WebRequestResult;

    struct Reply {
        Result result = Result::Success;
        int64_t code = 200;
        std::string error;
        std::string body;
        int afterPolls = 1;  // the poll that completes it, counted from the start
        bool never = false;
    };
    // A copy of what went out: the request itself dies with its routine.
    struct Sent {
        std::string url;
        std::string method;
        std::vector<KestruneSDK::WebRequest::Header> headers;
        std::optional<std::string> body;
        int timeout = 0;
    };

    static Reply Status(int64_t code, std::string body = {}) {
        Reply r;
        r.code = code;
        r.body = std::move(body);
        if (code >= 400) {
            r.result = Result::ProtocolError;
            r.error = "HTTP/1.1 " + std::to_string(code);
        }
        return r;
    }
    static Reply Failure(Result result, std::string error) {
        Reply r;
        r.result = result;
        r.code = 0;
        r.error = std::move(error);
        return r;
    }
    static Reply Never() {
        Reply r;
        r.never = true;
        return r;
    }

    void Script(Reply reply) { script.push_back(std::move(reply)); }

    const std::vector<Sent>& SentRequests() const { return sent; }
    int CancelCount() const { return cancelled; }
    size_t Pending() const { return live.size(); }

    void Start(KestruneSDK::WebRequest& request) override {
        sent.push_back({request.Url(), request.Method(), request.RequestHeaders(),
                        request.UploadBody(), request.timeout});
        Reply reply = Never();
        if (!script.empty()) {
            reply = std::move(script.front());
            script.pop_front();
        }
        live.push_back({&request, std::move(reply), polls});
    }
    void Cancel(KestruneSDK::WebRequest& request) override {
        for (auto it = live.begin(); it != live.end(); ++it) {
            if (it->request == &request) {
                live.erase(it);
                ++cancelled;
                return;
            }
        }
    }
    void Poll() override {
        ++polls;
        std::vector<Live> due;
        for (auto it = live.begin(); it != live.end();) {
            if (!it->reply.never && polls - it->startedAt >= it->reply.afterPolls) {
                due.push_back(std::move(*it));
                it = live.erase(it);
            } else {
                ++it;
            }
        }
        for (Live& l : due) {
            l.request->Complete(l.reply.result, l.reply.code, l.reply.error, l.reply.body);
        }
    }

private:
    struct Live {
        KestruneSDK::WebRequest* request;
        Reply reply;
        int startedAt;
    };
    std::deque<Reply> script;
    std::vector<Live> live;
    std::vector<Sent> sent;
    int polls = 0;
    int cancelled = 0;
};

}  // namespace TestSupport
