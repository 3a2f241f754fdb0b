#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Adapter.h"

namespace Platform {

// The attribution SDK as the publisher SDK reaches it: milestone events by token, paid
// impressions with their placement data, and the install's attribution id, which the SDK
// hands over once it knows it (on the main thread, later than the request). Main thread only.
class AttributionSdk : public Adapter {
public:
    using ExtraParameters = std::vector<std::pair<std::string, std::string>>;  // in order

    struct AdRevenue {
        std::string source;
        double revenue = 0;
        std::string currency;
        std::string network;
        std::string unit;
        std::string placement;
        std::string format;
        std::string adUnitId;
        ExtraParameters extraParameters;
    };

    // A purchase's revenue under the app's revenue event token.
    struct PurchaseRevenue {
        std::string token;
        double revenue = 0;
        std::string currency;
        std::string transactionId;
    };

    virtual void TrackAttributionEvent(std::string_view token) = 0;
    virtual void TrackPurchaseRevenue(const PurchaseRevenue& revenue) { (void)revenue; }
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
    // The SDK's name for revenue that comes from the ad mediation SDK.
    virtual std::string MediationRevenueSource() const = 0;
    virtual void RequestAttributionId(std::function<void(const std::string&)> onId) = 0;
    // The player's answer on sharing data with third parties (the CCPA popup).
    virtual void SetThirdPartySharing(bool enabled) = 0;
};

}  // namespace Platform
