/*
 * Moves one rewarded tracker through its steps, changing the object it is given and returning the
 * same reference. ShowTapped, VideoFailedToPlay and VideoSkipped send the state through FireEvent,
 * while VideoShown and Impression only update and log it. The category, source and item are set at
 * the tap and repeated in the later events, so ShowTapped has to come first.
 */
#include "sdk/services/VantorRewardedAd.h"

#include "platform/UlidGenerator.h"
#include "sdk/services/Ilrd.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MonitoringUtils.h"

namespace VantorGames::Model {
namespace {

using KestruneSDK::KestruneLog;

// A missing part stays as an empty place between the separators; a record with none of the three
// gives "||".
std::string MediationInfo(const KestruneSDK::Ilrd& record) {
    return record.creativeId.value_or("") + "|" + record.networkName.value_or("") + "|" +
           record.placement.value_or("");
}

}  // namespace

VantorRewardedAd VantorRewardedAd::RefreshAd() {
    KestruneLog::Log(Tag, "RefreshAd");
    // Starting from a new object keeps the previous placement's item and mediation text away from
    // the new uuid.
    VantorRewardedAd ad;
    ad._result = -1;
    ad.adUuid = Platform::UlidGenerator::Current().NewUlid();
    return ad;
}

VantorRewardedAd& VantorRewardedAd::ShowTapped(VantorRewardedAd& ad, RewardedAdCategory category,
                                               RewardedAdSource source, std::string_view item) {
    ad._eventType = RewardedAdEventType::Tapped;
    ad._category = WireText(category);
    ad._source = WireText(source);
    // Copied into the tracker because the view may end with the call, while later events still
    // need the item.
    ad._item = std::string(item);
    // The tap starts a placement, which has no result yet (see the interstitial's show call).
    ad._result = -1;
    ad.FireEvent();
    KestruneLog::Log(Tag, "ShowTapped " + ad.ToString());
    return ad;
}

VantorRewardedAd& VantorRewardedAd::VideoShown(VantorRewardedAd& ad,
                                               const KestruneSDK::Ilrd& record) {
    ad._eventType = RewardedAdEventType::Tapped;
    ad._result = RewardedAdResult::Success;
    // Set only here, so on a new tracker the tap event goes out with empty mediation text and the
    // events after the showing carry it.
    ad.mediation_info = MediationInfo(record);
    KestruneLog::Log(Tag, "VideoShown " + ad.ToString());
    return ad;
}

VantorRewardedAd& VantorRewardedAd::VideoFailedToPlay(VantorRewardedAd& ad) {
    ad._eventType = RewardedAdEventType::ShowFailed;
    ad._result = RewardedAdResult::ShowFailed;
    KestruneLog::Log(Tag, "VideoFailedToPlay " + ad.ToString());
    ad.FireEvent();
    return ad;
}

VantorRewardedAd& VantorRewardedAd::VideoSkipped(VantorRewardedAd& ad) {
    ad._eventType = RewardedAdEventType::Skipped;
    // A skipped video still counts as shown, so the result is Success and the event type alone
    // tells the skip.
    ad._result = RewardedAdResult::Success;
    KestruneLog::Log(Tag, "VideoSkipped " + ad.ToString());
    ad.FireEvent();
    return ad;
}

VantorRewardedAd& VantorRewardedAd::Impression(VantorRewardedAd& ad) {
    ad._eventType = RewardedAdEventType::TypeImpression;
    // Changes the tracker without sending, so a later VideoSkipped overwrites this type before its
    // event.
    ad._result = RewardedAdResult::Success;
    KestruneLog::Log(Tag, "Impression " + ad.ToString());
    return ad;
}

std::string VantorRewardedAd::ToString() const {
    return "_category: " + _category + ", _source: " + _source + ", _item: " + _item +
           ", adUuid: " + adUuid + ", _eventType: " + _eventType +
           ", _result: " + std::to_string(_result);
}

void VantorRewardedAd::FireEvent() const {
    // Read when the event is sent, not kept from the tap, so the level is the one current at that
    // moment.
    KestruneSDK::KestruneLevel level =
        KestruneSDK::MonitoringUtils::GetInstance().CurrentLevelOrEmpty();
    KestruneSDK::Kestrune::RewardedEvent(_eventType, level, _category, _source, _item, adUuid,
                                         _result, mediation_info);
}

}  // namespace VantorGames::Model
