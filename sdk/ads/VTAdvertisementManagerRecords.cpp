// The ad event records of the ads manager: their post-bid fields, their conversion from the
// mediation SDK's information, and how they are sent.
#include "engine/Runtime.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/Ilrd.h"
#include "sdk/services/Kestrune.h"

namespace VantorGames::Advertisements {

using Utils::PostBidAdUnitManager;
using Utils::PostBidAdUnitState;

// Builds the analytics records for ad callbacks and sends them as JSON. A load or show callback
// copies its ad information into the record's own type, creates an Ilrd from it, lets
// ApplyPostbidFields add what the unit chain knows, and hands the result to SendAdEvent. The show
// callback first asks GetPostbidShownFloorMultiplier which multiplier to report, and GetElapsedMs
// supplies the display duration when a rewarded ad closes.
KestruneSDK::MediationAdInfo VTAdvertisementManager::ToRecordInfo(const Platform::AdInfo& info) {
    KestruneSDK::MediationAdInfo out;
    out.networkName = info.networkName;
    out.adUnitId = info.adUnitIdentifier;
    out.placement = info.placement;
    out.networkPlacement = info.networkPlacement;
    out.creativeId = info.creativeIdentifier;
    out.revenue = info.revenue;
    return out;
}

void VTAdvertisementManager::SendAdEvent(std::string_view type, KestruneSDK::Ilrd& record) const {
    KestruneSDK::Kestrune::AdEventV2(type, KestruneSDK::Ilrd::ConvertToJson(record));
}

std::optional<double> VTAdvertisementManager::GetPostbidShownFloorMultiplier(
    const PostBidAdUnitState* unit) {
    if (!PostBidAdUnitManager::IsDynamicMultiplierEnabled(unit))
        return std::nullopt;
    // The multiplier kept from the last load wins over the current one, which may have changed
    // since: 1.2 at load and 1.5 now gives 1.2.
    if (unit->LastLoadFloorMultiplier > 0)
        return unit->LastLoadFloorMultiplier;
    const double current = PostBidAdUnitManager::NormalizeFloorMultiplier(unit->FloorMultiplier);
    if (current > 0)
        return current;
    return std::nullopt;
}

void VTAdvertisementManager::ApplyPostbidFields(KestruneSDK::Ilrd& record,
                                                PostBidAdUnitManager* chain,
                                                const PostBidAdUnitState* unit,
                                                std::optional<double> multiplier, RecordKind kind) {
    // Without a named chain unit the record stays as it was, so ads outside the chain carry no
    // post-bid fields.
    if (!unit || unit->PostbidAdUnitName.empty())
        return;
    record.adUnitName = unit->PostbidAdUnitName;
    const bool dynamic = PostBidAdUnitManager::IsDynamicMultiplierEnabled(unit);
    if (dynamic) {
        const double value = PostBidAdUnitManager::NormalizeFloorMultiplier(
            multiplier ? *multiplier : unit->FloorMultiplier);
        if (value > 0)
            record.floorMultiplier = value;
    }
    if (kind == RecordKind::Request || kind == RecordKind::Load) {
        const PostBidAdUnitState* previous = chain ? chain->GetPreviousUnit(unit) : nullptr;
        if (dynamic && record.floorMultiplier && *record.floorMultiplier > 0 && previous &&
            previous->LastECPM > 0) {
            // Both values are set together or not at all. With a previous eCPM of 10 and a
            // multiplier of 1.2, the floor is 12.
            record.previousEcpm = previous->LastECPM;
            record.floorEcpm = previous->LastECPM * *record.floorMultiplier;
        }
    }
    if (kind == RecordKind::LoadFailure) {
        // RequestRewardedAgain raises the stored count only after its wait, so the failure being
        // reported is added here: 2 stored is sent as 3.
        record.consecutiveFailCycles = unit->ConsecutiveFailCycles + 1;
        record.maxConsecutiveFailCycles = unit->MaxConsecutiveFailCycles;
    }
}

std::optional<int64_t> VTAdvertisementManager::GetElapsedMs(
    std::optional<Engine::DateTicks> since) {
    // An unknown start gives no value, not a duration of zero.
    if (!since)
        return std::nullopt;
    const Engine::DateTicks now = Engine::Runtime::Get().Clock().UtcNow();
    return (now - *since) / Engine::DateTicksPerMillisecond;
}

std::optional<std::string> VTAdvertisementManager::InterstitialUuid() const {
    return interstitialAd.adUuid;
}

std::optional<std::string> VTAdvertisementManager::RewardedUuid() const {
    return rewardedAd.adUuid;
}

void VTAdvertisementManager::StartResetSound() {
    StartRoutine(KestruneSDK::Kestrune::ResetSoundWithDelay());
}

}  // namespace VantorGames::Advertisements
