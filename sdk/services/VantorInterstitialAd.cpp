/*
 * Moves one interstitial tracker through its steps, each of which changes the object it is given
 * and returns the same reference. ShowCalled, VideoFailedToPlay and VideoClosed also send the
 * state through FireEvent; the other steps only update it. FireEvent reads the fields as they
 * stand, so a step must set type and result before calling it. The mediation text set by
 * VideoAdReady stays on the tracker and goes out with the later events.
 */
#include "sdk/services/VantorInterstitialAd.h"

#include "platform/UlidGenerator.h"
#include "sdk/services/Ilrd.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MonitoringUtils.h"

namespace VantorGames::Model {
namespace {

using KestruneSDK::KestruneLog;

// Absent parts become empty but both separators stay, so each part keeps its position: creative
// "c1" and placement "p" without a network give "c1||p".
std::string MediationInfo(const KestruneSDK::Ilrd& record) {
    return record.creativeId.value_or("") + "|" + record.networkName.value_or("") + "|" +
           record.placement.value_or("");
}

}  // namespace

VantorInterstitialAd VantorInterstitialAd::RefreshAd() {
    KestruneLog::Log(Tag, "RefreshAd");
    // A new object instead of a reset one, so no source, mediation text or event type carries over
    // to the next uuid.
    VantorInterstitialAd ad;
    ad._result = -1;
    ad.adUuid = Platform::UlidGenerator::Current().NewUlid();
    return ad;
}

VantorInterstitialAd& VantorInterstitialAd::ShowCalled(VantorInterstitialAd& ad,
                                                       InterstitialAdSource source) {
    ad._eventType = InterstitialAdEventType::TypeShowCalled;
    ad._source = WireText(source);
    // A show call starts the ad's showing: whatever its load went through (a failed retry of a
    // later chain unit leaves 1 here), the showing has no result yet.
    ad._result = -1;
    ad.FireEvent();
    KestruneLog::Log(Tag, "ShowCalled " + ad.ToString());
    return ad;
}

VantorInterstitialAd& VantorInterstitialAd::VideoAdReady(VantorInterstitialAd& ad,
                                                         const KestruneSDK::Ilrd& record) {
    ad.mediation_info = MediationInfo(record);
    return ad;
}

VantorInterstitialAd& VantorInterstitialAd::VideoFailedToLoad(VantorInterstitialAd& ad) {
    // Nothing is sent for a failed load, and the event type keeps its earlier value.
    ad._result = InterstitialAdResult::LoadFailed;
    KestruneLog::Log(Tag, "VideoFailedToPlay " + ad.ToString());
    return ad;
}

VantorInterstitialAd& VantorInterstitialAd::VideoShown(VantorInterstitialAd& ad) {
    // The type is that of ShowCalled, which has already sent its event; here only the result moves
    // to Success.
    ad._eventType = InterstitialAdEventType::TypeShowCalled;
    ad._result = InterstitialAdResult::Success;
    KestruneLog::Log(Tag, "VideoShown " + ad.ToString());
    return ad;
}

VantorInterstitialAd& VantorInterstitialAd::VideoFailedToPlay(VantorInterstitialAd& ad) {
    ad._eventType = InterstitialAdEventType::ShowFailed;
    ad._result = InterstitialAdResult::ShowFailed;
    KestruneLog::Log(Tag, "VideoFailedToPlay " + ad.ToString());
    ad.FireEvent();
    return ad;
}

VantorInterstitialAd& VantorInterstitialAd::VideoClosed(VantorInterstitialAd& ad) {
    ad._eventType = InterstitialAdEventType::Closed;
    ad._result = InterstitialAdResult::Success;
    KestruneLog::Log(Tag, "VideoClosed " + ad.ToString());
    ad.FireEvent();
    return ad;
}

VantorInterstitialAd& VantorInterstitialAd::Impression(VantorInterstitialAd& ad) {
    // Recorded on the tracker and logged, but not sent from here.
    ad._eventType = InterstitialAdEventType::TypeImpression;
    ad._result = InterstitialAdResult::Success;
    KestruneLog::Log(Tag, "Impression " + ad.ToString());
    return ad;
}

std::string VantorInterstitialAd::ToString() const {
    return "_source: " + _source + ", adUuid: " + adUuid + ", _eventType: " + _eventType +
           ", _result: " + std::to_string(_result);
}

void VantorInterstitialAd::FireEvent() const {
    // The level is asked for at sending time, so two events of one advertisement can carry
    // different levels.
    KestruneSDK::KestruneLevel level =
        KestruneSDK::MonitoringUtils::GetInstance().CurrentLevelOrEmpty();
    KestruneSDK::Kestrune::InterstitialEvent(_eventType, level, _source, adUuid, _result,
                                             mediation_info);
}

}  // namespace VantorGames::Model
