/*
 * Declares the calls through which ad events reach the parent publisher's SDK. They return nothing
 * and hand out no handle, so the impression id is what links a load to its later result, click or
 * impression. With an absent id that link is missing.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Adapter.h"

namespace Platform {

// Unknown comes first and so has the value zero, which makes it the result of value-initialising a
// TBAdFormat.
enum class TBAdFormat { Unknown, Banner, Interstitial, Rewarded };

// The parent publisher's SDK as the publisher SDK core holds it: told about every ad load,
// failure, click and paid impression. An impression id may be absent (banners).
// Main thread only.
class ITolvoPublishingKestruneAdapter : public Adapter {
public:
    using ImpressionId = std::optional<std::string>;

    virtual void LogAdLoadEvent(const ImpressionId& impressionId) = 0;
    // The text arguments are views, so an implementation that keeps them beyond the call must copy
    // them.
    virtual void LogAdLoadedEvent(const ImpressionId& impressionId, std::string_view creativeId,
                                  int64_t loadMs) = 0;
    // Carries the network, format and revenue of a load, but not the creative id or load time that
    // LogAdLoadedEvent takes.
    virtual void LogAdLoadedDetailsEvent(std::string_view adUnitId,
                                         const ImpressionId& impressionId,
                                         std::string_view networkName, TBAdFormat adFormat,
                                         double revenue) = 0;
    virtual void LogAdLoadFailedEvent(const ImpressionId& impressionId, int64_t loadMs,
                                      std::string_view errorCode,
                                      std::string_view errorMessage) = 0;
    // Differs from LogAdLoadFailedEvent by also naming a creative.
    virtual void LogAdFailedEvent(const ImpressionId& impressionId, std::string_view creativeId,
                                  int64_t loadMs, std::string_view errorCode,
                                  std::string_view errorMessage) = 0;
    virtual void LogAdClickEvent(const ImpressionId& impressionId, std::string_view creativeId,
                                 int64_t loadMs) = 0;
    // The adaptor and placement id are neighbouring views, so swapping them still compiles.
    virtual void LogAdImpressionEvent(std::string_view adUnitId, const ImpressionId& impressionId,
                                      TBAdFormat adFormat, std::string_view networkAdaptor,
                                      std::string_view networkPlacementId, double revenue,
                                      std::string_view revenueAccuracy) = 0;
};

}  // namespace Platform
