#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/AttributionSdk.h"

namespace Platform {

// The shipped stand-in for the attribution SDK: records the events and revenues it receives.
// It knows no attribution id until one is given (SetAttributionId); requests wait until then
// and are answered in the frame after. Main thread only.
class HeadlessAttributionSdk final : public AttributionSdk {
public:
    std::string_view AdapterName() const override { return "HeadlessAttributionSdk"; }
    void TrackAttributionEvent(std::string_view token) override { events.emplace_back(token); }
    void TrackAdRevenue(const AdRevenue& revenue) override { revenues.push_back(revenue); }
    void TrackPurchaseRevenue(const PurchaseRevenue& revenue) override {
        purchaseRevenues.push_back(revenue);
    }
    std::string MediationRevenueSource() const override { return "mediation"; }
    void RequestAttributionId(std::function<void(const std::string&)> onId) override;
    void SetAttributionId(std::string id);
    void SetThirdPartySharing(bool enabled) override { thirdPartySharing = enabled; }

    std::vector<std::string> events;
    std::vector<AdRevenue> revenues;
    std::vector<PurchaseRevenue> purchaseRevenues;
    std::string attributionId;
    int idRequests = 0;
    std::optional<bool> thirdPartySharing;

    ~HeadlessAttributionSdk() override;

private:
    void Deliver();

    std::vector<std::function<void(const std::string&)>> waiting;
};

}  // namespace Platform
