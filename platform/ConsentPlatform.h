#pragma once
#include <optional>

#include "platform/Adapter.h"

namespace Platform {

// The consent-management platform as the publisher SDK core holds it: the player's choices for
// analytics and crash reporting, each absent until the player made it. Main thread only.
class ConsentPlatform : public Adapter {
public:
    virtual std::optional<bool> AnalyticsConsent() const = 0;
    virtual std::optional<bool> CrashReportingConsent() const = 0;
};

// The shipped stand-in: holds whatever choices it is given.
class HeadlessConsentPlatform final : public ConsentPlatform {
public:
    std::string_view AdapterName() const override { return "HeadlessConsentPlatform"; }
    std::optional<bool> AnalyticsConsent() const override { return analytics; }
    std::optional<bool> CrashReportingConsent() const override { return crashReporting; }

    std::optional<bool> analytics;
    std::optional<bool> crashReporting;
};

}  // namespace Platform
