#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KestruneSDK {

// What the factories take from the ad mediation SDK's ad information (the ads layer copies
// these from its own types).
struct MediationAdInfo {
    std::optional<std::string> networkName;
    std::optional<std::string> adUnitId;
    std::optional<std::string> placement;
    std::optional<std::string> networkPlacement;
    std::optional<std::string> creativeId;
    double revenue = 0;
};

// What the factories take from the mediation SDK's load-failure information.
struct MediationErrorInfo {
    std::optional<std::string> message;
    std::optional<std::string> adLoadFailureInfo;
};

// The ad event record: one flat record per step of an advertisement's life, written as
// compact JSON into the custom data of an ad event. Absent members are written as null,
// except the replacement, duration, grant, recent-eCPM and suppressed-call members, which are
// left out. Main thread only.
class Ilrd final {
public:
    std::optional<double> revenue;
    std::optional<double> ecpm;
    std::optional<std::string> adUnitName;
    std::optional<double> floorMultiplier;
    std::optional<double> previousEcpm;
    std::optional<double> floorEcpm;
    std::optional<int32_t> consecutiveFailCycles;
    std::optional<int32_t> maxConsecutiveFailCycles;
    std::optional<bool> isRewardedReplacement;
    std::optional<std::string> replacementReason;
    std::optional<int64_t> displayDuration;
    std::optional<bool> grantedOnDismiss;
    std::optional<std::vector<double>> recentInterstitialEcpms;
    std::optional<std::vector<double>> recentRewardedEcpms;
    std::optional<int32_t> suppressedCalls;
    std::optional<std::string> networkName;
    std::optional<std::string> adUnitId;
    std::optional<std::string> placement;
    std::optional<std::string> networkPlacement;
    std::optional<std::string> creativeId;
    std::optional<std::string> adFormat;
    int32_t cycleId = 0;
    bool isReadyToShow = false;
    std::optional<std::string> errorMessage;
    std::optional<std::string> adLoadFailInfo;

    // Each factory gives an empty record when its input is missing.
    static Ilrd CreateIlrd(const MediationAdInfo* adInfo, std::string_view adFormat,
                           int32_t adCycleId, bool isUsedEcpm);
    static Ilrd CreateIlrd(std::string_view adUnitId, std::string_view adFormat, int32_t adCycleId);
    static Ilrd CreateError(const MediationErrorInfo* errorInfo, std::string_view adUnitId,
                            std::string_view adFormat, int32_t adCycleId);
    // The record as JSON; the empty text (and a console error) when it cannot be written.
    static std::string ConvertToJson(const Ilrd& record);
};

}  // namespace KestruneSDK
