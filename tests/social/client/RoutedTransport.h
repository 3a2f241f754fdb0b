#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/services/HttpTransport.h"
#include "sdk/services/WebRequest.h"
#include "tests/support/FakeHttpTransport.h"

namespace SocialTest {

// A transport that answers by path, for flows that send many requests in an order of their
// own: every request started in a frame is answered at the next poll from the reply set for its
// path (a path without a reply is never answered). Replies stay until they are changed.
class RoutedTransport final : public KestruneSDK::HttpTransport {
public:
    using Reply = TestSupport::FakeHttpTransport::Reply;
    using Sent = TestSupport::FakeHttpTransport::Sent;

    explicit RoutedTransport(std::string base) : base(std::move(base)) {}

    void Route(const std::string& path, Reply reply) { replies[path] = std::move(reply); }
    void Unroute(const std::string& path) { replies.erase(path); }

    const std::vector<Sent>& SentRequests() const { return sent; }
    // The paths sent so far, in order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const Sent& s : sent)
            out.push_back(Path(s.url));
        return out;
    }
    void ClearSent() { sent.clear(); }

    void Start(KestruneSDK::WebRequest& request) override {
        sent.push_back({request.Url(), request.Method(), request.RequestHeaders(),
                        request.UploadBody(), request.timeout});
        auto it = replies.find(Path(request.Url()));
        if (it != replies.end())
            live.emplace_back(&request, it->second);
    }
    void Cancel(KestruneSDK::WebRequest& request) override {
        std::erase_if(live, [&request](const auto& l) { return l.first == &request; });
    }
    void Poll() override {
        std::vector<std::pair<KestruneSDK::WebRequest*, Reply>> due = std::exchange(live, {});
        for (auto& [request, reply] : due) {
            request->Complete(reply.result, reply.code, reply.error, reply.body);
        }
    }

private:
    std::string Path(const std::string& url) const {
        return url.rfind(base, 0) == 0 ? url.substr(base.size()) : url;
    }

    std::string base;
    std::map<std::string, Reply> replies;
    std::vector<std::pair<KestruneSDK::WebRequest*, Reply>> live;
    std::vector<Sent> sent;
};

}  // namespace SocialTest
