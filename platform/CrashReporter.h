#pragma once
#include <functional>
#include <string_view>

#include "platform/Adapter.h"

namespace Platform {

// The crash-reporting SDK as the publisher SDK's logger uses it: breadcrumbs, non-fatal
// exceptions and custom keys. An operation may throw when the SDK fails; callers catch.
// Main thread only.
class CrashReporter : public Adapter {
public:
    virtual bool IsAvailable() const = 0;
    virtual void LogMessage(std::string_view message) = 0;
    virtual void RecordException(std::string_view message) = 0;
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    // Called once when the reporter becomes ready (at once when it already is).
    virtual void OnReady(std::function<void()> listener) = 0;
};

}  // namespace Platform
