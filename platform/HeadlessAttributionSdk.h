#pragma once
#include <string>
#include <vector>

#include "platform/AttributionSdk.h"

namespace Platform {

// The shipped stand-in for the attribution SDK: records the events and revenues it receives.
// Main thread only.
class HeadlessAttributionSdk final : public AttributionSdk {
public:
    std::string_view AdapterName() const override { return "HeadlessAttributionSdk"; }
    void TrackAttributionEvent(std::string_view token) override { events.emplace_back(token); }
    void TrackAdRevenue(const AdRevenue& revenue) override { revenues.push_back(revenue); }
    std::string MediationRevenueSource() const override { return "mediation"; }

    std::vector<std::string> events;
    std::vector<AdRevenue> revenues;
};

}  // namespace Platform
