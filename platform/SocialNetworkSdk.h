#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Adapter.h"

namespace Platform {

// The social network's SDK as the game and the publisher SDK use it: started once, told of
// purchases and paid ad impressions. Main thread only.
class SocialNetworkSdk : public Adapter {
public:
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ReportPurchase(float amount, std::string_view currency) = 0;
    virtual void LogAdImpression(float revenue, std::string_view currency) = 0;
    // An application event of the game's own (a play milestone), by name.
    virtual void LogAppEvent(std::string_view name) = 0;
    // An application event with a value to sum and text parameters in order (a purchase).
    virtual void LogAppEventWithValue(
        std::string_view name, float valueToSum,
        const std::vector<std::pair<std::string, std::string>>& parameters) {
        (void)name, (void)valueToSum, (void)parameters;
    }
};

}  // namespace Platform
