#pragma once
#include <string_view>

namespace Platform {

// Base of every integration adapter that the SDK core keeps (crash reporting, attribution,
// analytics, social network, and the SDK's own ads adapter): the core receives them through one
// registration call and sorts them by role. Main thread only.
class Adapter {
public:
    virtual ~Adapter() = default;
    // The name the core logs when the adapter is registered.
    virtual std::string_view AdapterName() const = 0;
};

}  // namespace Platform
