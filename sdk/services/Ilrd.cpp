/*
 * Builds ad event records from mediation data and turns them into JSON text. The create functions
 * fill in what their arguments offer and leave the other fields at their defaults. ConvertToJson
 * passes the record to WriteIlrd and returns the text. An unset optional field is written as null
 * or left out, depending on the field.
 */
#include "sdk/services/Ilrd.h"

#include "engine/Log.h"
#include "sdk/services/SdkJson.h"

namespace KestruneSDK {
namespace {

// Only an unset value becomes null; a zero or an empty text is written as it is. Both branches are
// wrapped because the conditional needs one common type.
template <typename T>
Json::Object OrNull(const std::optional<T>& value) {
    return value ? Json::Object(*value) : Json::Object(nullptr);
}

}  // namespace

// Without ad info the result is a default record: the format and cycle id passed in are dropped as
// well.
Ilrd Ilrd::CreateIlrd(const MediationAdInfo* adInfo, std::string_view adFormat, int32_t adCycleId,
                      bool isUsedEcpm) {
    if (!adInfo)
        return Ilrd();
    Ilrd record;
    record.networkName = adInfo->networkName;
    record.adUnitId = adInfo->adUnitId;
    record.placement = adInfo->placement;
    record.networkPlacement = adInfo->networkPlacement;
    record.creativeId = adInfo->creativeId;
    record.adFormat = std::string(adFormat);
    record.cycleId = adCycleId;
    // One of the two amounts is set and the other stays unset, so it is written as null. A revenue
    // of 0.0025 becomes an eCPM of 2.5, the amount per thousand impressions.
    if (isUsedEcpm) {
        record.ecpm = adInfo->revenue * 1000.0;
    } else {
        record.revenue = adInfo->revenue;
    }
    return record;
}

// For events without ad info: revenue, eCPM and the network fields stay unset.
Ilrd Ilrd::CreateIlrd(std::string_view adUnitId, std::string_view adFormat, int32_t adCycleId) {
    Ilrd record;
    record.adUnitId = std::string(adUnitId);
    record.adFormat = std::string(adFormat);
    record.cycleId = adCycleId;
    return record;
}

// Without error info even the ad unit, format and cycle id are dropped. Otherwise the record
// starts from the overload above and gains the two error texts.
Ilrd Ilrd::CreateError(const MediationErrorInfo* errorInfo, std::string_view adUnitId,
                       std::string_view adFormat, int32_t adCycleId) {
    if (!errorInfo)
        return Ilrd();
    Ilrd record = CreateIlrd(adUnitId, adFormat, adCycleId);
    record.errorMessage = errorInfo->message;
    record.adLoadFailInfo = errorInfo->adLoadFailureInfo;
    return record;
}

// Does not pass on standard exceptions from writing; it logs them and returns empty text. A
// written object has at least its braces, so empty text means failure and can be tested for.
std::string Ilrd::ConvertToJson(const Ilrd& record) {
    try {
        Json::Object out = Json::Object::object();
        Json::WriteIlrd(out, record);
        return out.dump();  // strict: a record that is not valid text is not sent half-written
    } catch (const std::exception& e) {
        Engine::Log::Error("Ilrd",
                           std::string("Ad event record could not be written: ") + e.what());
        return {};
    }
}

namespace Json {

// Adds to the object it is given, so keys under other names stay as they are.
void WriteIlrd(Object& out, const Ilrd& r) {
    out["revenue"] = OrNull(r.revenue);
    out["eCPM"] = OrNull(r.ecpm);
    out["adUnitName"] = OrNull(r.adUnitName);
    out["floorMultiplier"] = OrNull(r.floorMultiplier);
    out["previousECPM"] = OrNull(r.previousEcpm);
    out["floorECPM"] = OrNull(r.floorEcpm);
    out["consecutiveFailCycles"] = OrNull(r.consecutiveFailCycles);
    out["maxConsecutiveFailCycles"] = OrNull(r.maxConsecutiveFailCycles);
    // From here to suppressedCalls an unset field leaves its key out, while the fields around this
    // group write null. If the object already holds one of these keys, an unset field leaves the
    // old value in place.
    if (r.isRewardedReplacement)
        out["isRewardedReplacement"] = *r.isRewardedReplacement;
    if (r.replacementReason)
        out["replacementReason"] = *r.replacementReason;
    if (r.displayDuration)
        out["displayDurationMs"] = *r.displayDuration;
    if (r.grantedOnDismiss)
        out["grantedOnDismiss"] = *r.grantedOnDismiss;
    if (r.recentInterstitialEcpms)
        out["recentInterstitialEcpms"] = *r.recentInterstitialEcpms;
    if (r.recentRewardedEcpms)
        out["recentRewardedEcpms"] = *r.recentRewardedEcpms;
    if (r.suppressedCalls)
        out["suppressedCalls"] = *r.suppressedCalls;
    out["networkName"] = OrNull(r.networkName);
    out["adUnitId"] = OrNull(r.adUnitId);
    out["placement"] = OrNull(r.placement);
    out["networkPlacement"] = OrNull(r.networkPlacement);
    out["creativeId"] = OrNull(r.creativeId);
    out["adFormat"] = OrNull(r.adFormat);
    // This and the next field are not optional, so they are written even when nothing has set
    // them. No create function here sets isReadyToShow; its default goes out unless the caller
    // changes it.
    out["cycleId"] = r.cycleId;
    out["isReadyToShow"] = r.isReadyToShow;
    out["errorMessage"] = OrNull(r.errorMessage);
    out["adLoadFailInfo"] = OrNull(r.adLoadFailInfo);
}

}  // namespace Json
}  // namespace KestruneSDK
