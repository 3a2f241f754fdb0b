#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/PreBidPartner.h"

namespace Platform {

class CallbackDispatcher;

// The shipped stand-in for the pre-bid partner: answers every request in the next frame with
// its scripted outcome (a bid by default), or holds it unanswered, and records what it was
// asked. Main thread only.
class HeadlessPreBidPartner final : public PreBidPartner {
public:
    struct Request {
        std::string kind;  // "video" or "banner"
        std::string slotId;
        int width = 0;
        int height = 0;
    };

    HeadlessPreBidPartner();
    ~HeadlessPreBidPartner() override;

    // The next request fails with this message (and a payload naming it).
    void ScriptFailure(std::string message) { failures.push_back(std::move(message)); }
    // Off: requests are recorded and held unanswered, as by a partner that never answers,
    // until AnswerHeld (a late answer) or for good.
    bool answers = true;
    // Answers every held request now, each with its outcome, in the next frame.
    void AnswerHeld();

    void Start(std::string_view appId) override { startedWith.emplace_back(appId); }
    void SetAdNetwork(std::string_view name) override { adNetwork = name; }
    void SetRichMediaPolicy(RichMediaPolicy policy) override { richMediaPolicy = policy; }
    void SetSupportedRichMediaVersions(const std::vector<std::string>& versions) override {
        richMediaVersions = versions;
    }
    void RequestVideo(std::string_view slotId, int width, int height, Success onSuccess,
                      Failure onFailure) override;
    void RequestBanner(std::string_view slotId, int width, int height, Success onSuccess,
                       Failure onFailure) override;

    std::vector<std::string> startedWith;
    std::string adNetwork;
    RichMediaPolicy richMediaPolicy = RichMediaPolicy::Default;
    std::vector<std::string> richMediaVersions;
    std::vector<Request> requests;

private:
    void Answer(Request request, Success onSuccess, Failure onFailure);
    void Reply(const Request& request, Success onSuccess, Failure onFailure);

    struct Held {
        Request request;
        Success onSuccess;
        Failure onFailure;
    };

    CallbackDispatcher* dispatcher;
    std::deque<std::string> failures;
    std::vector<Held> held;
};

}  // namespace Platform
