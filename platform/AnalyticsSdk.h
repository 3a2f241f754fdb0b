#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Adapter.h"

namespace Platform {

// The third-party analytics SDK that the ads manager reports paid impressions to.
// Main thread only.
class AnalyticsSdk : public Adapter {
public:
    using Value = std::variant<std::string, int64_t, double>;
    using Parameters = std::vector<std::pair<std::string, Value>>;  // in order

    virtual void LogEvent(std::string_view name, const Parameters& parameters) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
};

}  // namespace Platform
