#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Adapter.h"

namespace Platform {

// The third-party analytics SDK that the ads manager starts and reports paid impressions to.
// Its answers (started, the instance id) arrive on the main thread, later than the request.
// Main thread only.
class AnalyticsSdk : public Adapter {
public:
    using Value = std::variant<std::string, int64_t, double>;
    using Parameters = std::vector<std::pair<std::string, Value>>;  // in order

    virtual void LogEvent(std::string_view name, const Parameters& parameters) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void GetAppInstanceId(std::function<void(const std::string&)> onId) = 0;
    virtual void SetAnalyticsConsent(bool granted) = 0;
};

}  // namespace Platform
