#pragma once
#include <string_view>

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
};

}  // namespace Platform
