#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The pre-bid partner's answer to a slot request: a description for the log and the payload
// that the mediation ad unit receives as a local extra parameter.
struct PreBidResponse {
    std::string description;
    std::string payload;
    const std::string& ToString() const { return description; }
};

struct PreBidError {
    std::string message;
    std::string payload;
};

enum class RichMediaPolicy { Default, Custom };

// The pre-bid partner's SDK: started once with its app id, then asked for a bid per slot
// before a mediation load. Its answers arrive on the main thread, later than the request.
// The run context holds one SDK (the headless one unless a test installs another first).
// Main thread only.
class PreBidPartner {
public:
    using Success = std::function<void(const PreBidResponse&)>;
    using Failure = std::function<void(const PreBidError&)>;

    // The local extra parameter keys under which the mediation units receive the payloads.
    static constexpr std::string_view ResponseKey = "prebid_response";
    static constexpr std::string_view ErrorKey = "prebid_error";

    virtual ~PreBidPartner() = default;

    virtual void Start(std::string_view appId) = 0;
    virtual void SetAdNetwork(std::string_view mediationName) = 0;
    virtual void SetRichMediaPolicy(RichMediaPolicy policy) = 0;
    virtual void SetSupportedRichMediaVersions(const std::vector<std::string>& versions) = 0;
    virtual void RequestVideo(std::string_view slotId, int width, int height, Success onSuccess,
                              Failure onFailure) = 0;
    virtual void RequestBanner(std::string_view slotId, int width, int height, Success onSuccess,
                               Failure onFailure) = 0;

    static PreBidPartner& Instance();
    static void Install(std::unique_ptr<PreBidPartner> sdk);
};

}  // namespace Platform
