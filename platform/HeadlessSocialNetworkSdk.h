#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/SocialNetworkSdk.h"

namespace Platform {

// The shipped stand-in for the social network's SDK: records what it is told.
// Main thread only.
class HeadlessSocialNetworkSdk final : public SocialNetworkSdk {
public:
    std::string_view AdapterName() const override { return "HeadlessSocialNetworkSdk"; }
    void Initialize() override { initialized = true; }
    bool IsInitialized() const override { return initialized; }
    void ReportPurchase(float amount, std::string_view currency) override {
        purchases.emplace_back(amount, std::string(currency));
    }
    void LogAdImpression(float revenue, std::string_view currency) override {
        impressions.emplace_back(revenue, std::string(currency));
    }

    void LogAppEvent(std::string_view name) override { appEvents.emplace_back(name); }

    bool initialized = false;
    std::vector<std::string> appEvents;
    std::vector<std::pair<float, std::string>> purchases;
    std::vector<std::pair<float, std::string>> impressions;
};

}  // namespace Platform
