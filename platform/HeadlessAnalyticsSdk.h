#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AnalyticsSdk.h"

namespace Platform {

// The shipped stand-in for the analytics SDK: records the events it receives, reports its start
// and its instance id in the frame after they are asked for. Main thread only.
class HeadlessAnalyticsSdk final : public AnalyticsSdk {
public:
    std::string_view AdapterName() const override { return "HeadlessAnalyticsSdk"; }
    void LogEvent(std::string_view name, const Parameters& parameters) override {
        events.emplace_back(std::string(name), parameters);
    }
    void SetCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }
    void Initialize(std::function<void()> onInitialized) override;
    void GetAppInstanceId(std::function<void(const std::string&)> onId) override;
    void SetAnalyticsConsent(bool granted) override { analyticsConsent = granted; }

    ~HeadlessAnalyticsSdk() override;

    std::vector<std::pair<std::string, Parameters>> events;
    bool collectionEnabled = false;
    std::string appInstanceId;
    std::optional<bool> analyticsConsent;
    int initializeCalls = 0;
};

}  // namespace Platform
