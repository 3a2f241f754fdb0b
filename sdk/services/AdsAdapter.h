#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Adapter.h"

namespace KestruneSDK {

// The advertising manager as the SDK core reaches it: the level events are forwarded to the
// mediation SDK's event tracking through it. Registered with KestruneCore::AddAdapters by the
// ads layer. Main thread only.
class AdsAdapter : public Platform::Adapter {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;
    virtual void TrackEvent(std::string_view eventName, const Values& values) = 0;
};

}  // namespace KestruneSDK
