#pragma once
#include <string>
#include <string_view>

namespace Engine {
class Runtime;
}

namespace VantorGames::Advertisements {

// The built-in identifiers of the ad mediation integration: the mediation SDK's key, the ad
// units of every format and bid-floor tier (and their test twins), the post-bid slots, the
// pre-bid partner's app and slot ids and the ad network's application id. They are
// per-application configuration, never written in code: each value comes from the first
// source that has it: the launch setting "vantorAds.<Name>", the environment variable
// "VANTOR_ADS_<NAME>" (the name in capitals), a JSON object {"<Name>": text, ...} in the file
// named by the launch setting "vantorMediationIdsFile" or the variable
// "VANTOR_MEDIATION_IDS_FILE" (else "vantor_mediation_ids.json" in the save folder), then the
// application's text resource "VantorAds/VantorMediationIds.json". Read once when the ads
// manager wakes. Main thread only.
struct VantorMediationIds {
    std::string SdkKey;
    std::string BannerAdUnitAndroid;
    std::string InterstitialAdUnitAndroid;
    std::string RewardedAdUnitAndroid;
    std::string InterstitialHighAdUnitAndroid;
    std::string InterstitialMidAdUnitAndroid;
    std::string InterstitialNormalAdUnitAndroid;
    std::string RewardedHighAdUnitAndroid;
    std::string RewardedMidAdUnitAndroid;
    std::string RewardedNormalAdUnitAndroid;
    std::string TestInterstitialHighAdUnitAndroid;
    std::string TestInterstitialMidAdUnitAndroid;
    std::string TestInterstitialNormalAdUnitAndroid;
    std::string TestRewardedHighAdUnitAndroid;
    std::string TestRewardedMidAdUnitAndroid;
    std::string TestRewardedNormalAdUnitAndroid;
    std::string PostbidInterstitialAdUnitAAndroid;
    std::string PostbidInterstitialAdUnitBAndroid;
    std::string PostbidInterstitialAdUnitCAndroid;
    std::string PostbidRewardedAdUnitAAndroid;
    std::string PostbidRewardedAdUnitBAndroid;
    std::string PostbidRewardedAdUnitCAndroid;
    std::string PreBidAppIdAndroid;
    std::string PreBidBannerSlotIdAndroid;
    std::string PreBidInterstitialSlotIdAndroid;
    std::string PreBidRewardedSlotIdAndroid;
    std::string AdNetworkAppIdAndroid;

    static constexpr std::string_view ResourcePath = "VantorAds/VantorMediationIds.json";

    static VantorMediationIds Load(Engine::Runtime& runtime);
};

}  // namespace VantorGames::Advertisements
