/*
 * Keeps purchases, ad impressions and app events in memory for later reading. Each reporting
 * method appends to its own public list, so order is known within a list but not between lists.
 * Recording does not depend on `initialized`: events reported before Initialize are kept too.
 */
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
        // The currency is copied into a string because the view does not own its characters and
        // the entry outlives the call.
        purchases.emplace_back(amount, std::string(currency));
    }
    void LogAdImpression(float revenue, std::string_view currency) override {
        impressions.emplace_back(revenue, std::string(currency));
    }

    void LogAppEvent(std::string_view name) override { appEvents.emplace_back(name); }
    struct ValuedEvent {
        std::string name;
        float valueToSum = 0;
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    void LogAppEventWithValue(
        std::string_view name, float valueToSum,
        const std::vector<std::pair<std::string, std::string>>& parameters) override {
        // Parameters are copied whole, in the given order and with repeated keys kept.
        valuedEvents.push_back({std::string(name), valueToSum, parameters});
    }
    std::vector<ValuedEvent> valuedEvents;

    // Set by Initialize; no method here sets it back to false.
    bool initialized = false;
    std::vector<std::string> appEvents;
    std::vector<std::pair<float, std::string>> purchases;
    std::vector<std::pair<float, std::string>> impressions;
};

}  // namespace Platform
