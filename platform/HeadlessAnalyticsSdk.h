#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/AnalyticsSdk.h"

namespace Platform {

// The shipped stand-in for the analytics SDK: records the events it receives.
// Main thread only.
class HeadlessAnalyticsSdk final : public AnalyticsSdk {
public:
    std::string_view AdapterName() const override { return "HeadlessAnalyticsSdk"; }
    void LogEvent(std::string_view name, const Parameters& parameters) override {
        events.emplace_back(std::string(name), parameters);
    }
    void SetCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }

    std::vector<std::pair<std::string, Parameters>> events;
    bool collectionEnabled = false;
};

}  // namespace Platform
