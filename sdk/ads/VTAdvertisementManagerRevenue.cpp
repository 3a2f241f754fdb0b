// Paid impressions of the ads manager: every report reaches the attribution SDK, the revenue
// forwarding, the lifetime value, the analytics SDK, the social network's SDK and the parent
// publisher; and the player's consent answers reach the mediation SDK.
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/ITolvoPublishingKestruneAdapter.h"
#include "platform/SocialNetworkSdk.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/LtvManager.h"
#include "sdk/services/RevenueForwardingUtils.h"
#include "sdk/services/VTAdFormat.h"

namespace VantorGames::Advertisements {

using Model::VantorInterstitialAd;
using Model::VantorRewardedAd;
using Model::VTAdFormat;

// Reports each paid impression to the services that count ad revenue, and passes consent answers
// to the mediation SDK. The three revenue callbacks differ only in the format they name;
// OnImpressionTrackedEvent moves the report to the main thread, where LogRevenue does the work.
// LogRevenue reads the trackers and the replacement snapshot left by the show code to tell which
// placement earned the money, then calls the adapters one after another, skipping those that are
// not set.
void VTAdvertisementManager::OnInterstitialRevenuePaid(const std::string& id,
                                                       const Platform::AdInfo& info) {
    OnImpressionTrackedEvent(id, info, VTAdFormat::Interstitial);
}

void VTAdvertisementManager::OnRewardedRevenuePaid(const std::string& id,
                                                   const Platform::AdInfo& info) {
    OnImpressionTrackedEvent(id, info, VTAdFormat::RewardedAd);
}

void VTAdvertisementManager::OnBannerRevenuePaid(const std::string& id,
                                                 const Platform::AdInfo& info) {
    OnImpressionTrackedEvent(id, info, VTAdFormat::Banner);
}

void VTAdvertisementManager::OnImpressionTrackedEvent(const std::string&,
                                                      const Platform::AdInfo& adInfo,
                                                      std::string_view adFormat) {
    // May run on the mediation SDK's own thread: only the queue is touched here.
    Engine::Ref<VTAdvertisementManager> self = this;
    // The lambda runs later, so it holds its own copies of the ad information and of the format,
    // whose view may no longer be valid by then. The manager is looked up again through the Ref
    // and the report is dropped if it is gone.
    ExecuteOnMainThread([self, adInfo, format = std::string(adFormat)] {
        if (VTAdvertisementManager* manager = self.Get())
            manager->LogRevenue(adInfo, format);
    });
}

void VTAdvertisementManager::LogRevenue(const Platform::AdInfo& adInfo, std::string_view adFormat) {
    // The attribution adapter is a precondition for the whole report: without it the forwarding,
    // lifetime value and analytics steps below do not run either.
    if (!attributionAdapter)
        return;

    const bool replacement = adFormat == VTAdFormat::Interstitial && activeReplacementImpression &&
                             activeReplacementImpression->adUnitId == adInfo.adUnitIdentifier;
    Platform::AttributionSdk::ExtraParameters extras = {
        {"ad_format", std::string(adFormat)},
        {"network_placement", adInfo.networkPlacement},
        {"creative_id", adInfo.creativeIdentifier},
    };
    if (adFormat == VTAdFormat::RewardedAd) {
        // The shown placement's: a report after the close must not take the next one's.
        VantorRewardedAd& tracker = VantorRewardedAd::Impression(shownRewardedAd);
        extras.emplace_back("ad_uuid", tracker.adUuid);
        extras.emplace_back("ad_placement_category", tracker._category);
        extras.emplace_back("ad_placement_source", tracker._source);
        extras.emplace_back("ad_placement_item", tracker._item);
    } else if (replacement) {
        // The snapshot holds the rewarded placement's uuid, category, source and item, so the
        // revenue is credited to the placement the player tapped, although an interstitial was
        // shown.
        const ReplacementImpression& impression = *activeReplacementImpression;
        extras.emplace_back("is_rewarded_replacement", "true");
        extras.emplace_back("replacement_reason", impression.reason);
        extras.emplace_back("ad_uuid", impression.adUuid);
        extras.emplace_back("ad_placement_category", impression.category);
        extras.emplace_back("ad_placement_source", impression.source);
        extras.emplace_back("ad_placement_item", impression.item);
    } else if (adFormat == VTAdFormat::Interstitial) {
        VantorInterstitialAd& tracker = VantorInterstitialAd::Impression(shownInterstitialAd);
        extras.emplace_back("ad_uuid", tracker.adUuid);
        extras.emplace_back("ad_placement_source", tracker._source);
    }

    Platform::AttributionSdk::AdRevenue revenue;
    revenue.source = attributionAdapter->MediationRevenueSource();
    revenue.revenue = adInfo.revenue;
    revenue.currency = "USD";
    revenue.network = adInfo.networkName;
    revenue.unit = adInfo.adUnitIdentifier;
    revenue.placement = adInfo.placement;
    // This is the format as the mediation SDK names it; the manager's own name for it travels in
    // the ad_format extra.
    revenue.format = adInfo.adFormat;
    revenue.adUnitId = adInfo.adUnitIdentifier;
    // The extras are moved out here, so they must not be read after this line.
    revenue.extraParameters = std::move(extras);
    attributionAdapter->TrackAdRevenue(revenue);

    if (revenueForwardingUtils)
        revenueForwardingUtils->UpdateRevenue(adInfo.revenue);
    // The lifetime value takes a float, so digits beyond about the seventh significant one are
    // lost; the attribution and analytics reports keep the original value.
    if (ltvManager)
        ltvManager->UpdateRevenue(static_cast<float>(adInfo.revenue));

    if (analyticsAdapter) {
        const Platform::AnalyticsSdk::Parameters parameters = {
            {"ad_platform", Mediation().PlatformName()},
            {"ad_source", adInfo.networkName},
            {"ad_unit_name", adInfo.adUnitIdentifier},
            {"ad_format", std::string(adFormat)},
            {"value", adInfo.revenue},
            {"currency", std::string("USD")},
        };
        // One parameter set goes out under two event names, so a change to it affects both events.
        analyticsAdapter->LogEvent("ad_impression", parameters);
        analyticsAdapter->LogEvent("custom_ad_impression", parameters);
    }
    if (socialNetworkAdapter) {
        socialNetworkAdapter->LogAdImpression(static_cast<float>(adInfo.revenue), "USD");
    }
    if (parentPublisherAdapter) {
        // A banner has no tracker here, so its impression id stays as constructed; a format that
        // matches no branch is also sent as Unknown.
        Platform::ITolvoPublishingKestruneAdapter::ImpressionId impressionId;
        Platform::TBAdFormat format = Platform::TBAdFormat::Unknown;
        if (adFormat == VTAdFormat::Interstitial) {
            impressionId = replacement ? interstitialAd.adUuid : shownInterstitialAd.adUuid;
            format = Platform::TBAdFormat::Interstitial;
        } else if (adFormat == VTAdFormat::RewardedAd) {
            impressionId = shownRewardedAd.adUuid;
            format = Platform::TBAdFormat::Rewarded;
        } else if (adFormat == VTAdFormat::Banner) {
            format = Platform::TBAdFormat::Banner;
        }
        parentPublisherAdapter->LogAdImpressionEvent(adInfo.adUnitIdentifier, impressionId, format,
                                                     adInfo.networkName, adInfo.networkPlacement,
                                                     adInfo.revenue, adInfo.revenuePrecision);
    }
}

void VTAdvertisementManager::OnOnCCPAStateChangeEvent(bool accepted) {
    // The two consent flags have opposite senses: accepting here means data may be sold, so true
    // becomes SetDoNotSell(false), while the GDPR answer below is passed on unchanged.
    Mediation().SetDoNotSell(!accepted);
}

void VTAdvertisementManager::OnOnGDPRStateChangeEvent(bool accepted) {
    Mediation().SetHasUserConsent(accepted);
}

}  // namespace VantorGames::Advertisements
