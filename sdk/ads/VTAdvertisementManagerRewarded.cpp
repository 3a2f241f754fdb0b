// Rewarded ads of the ads manager: requests, load callbacks and retries, availability,
// showing, and the show, reward and close callbacks that decide the result for the game.
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/ITolvoPublishingKestruneAdapter.h"
#include "platform/PreBidPartner.h"
#include "sdk/ads/AdsText.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/Ilrd.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/VTAdFormat.h"
#include "sdk/services/VantorEventUtils.h"

namespace VantorGames::Advertisements {
namespace {

using KestruneSDK::Ilrd;
using KestruneSDK::KestruneLog;
using Model::VantorRewardedAd;
using Model::VTAdFormat;
using Utils::PostBidAdUnitState;

// Runs the life of rewarded ads, from request to the result handed to the game. Units are
// organised in one of three ways: a post-bid chain, a single unit, or high, mid and normal tiers;
// nearly every step branches on this. A successful load may request the next unit, a failed one
// goes through RequestRewardedAgain after a wait, and a close or failed show starts a refill. Two
// trackers are kept apart: rewardedAd belongs to the next ad and is renewed by requests, while
// shownRewardedAd is taken when a show begins. The reward callback only sets isRewardAvailable;
// the close callback turns it into the result.
bool Status(const std::map<std::string, bool, std::less<>>& status, std::string_view id) {
    auto it = status.find(id);
    return it != status.end() && it->second;
}

std::string Index(const PostBidAdUnitState* unit) {
    // The text -1 marks a missing unit, so log lines can be built without a null check at each
    // call.
    return unit ? std::to_string(unit->Index) : std::string("-1");
}

}  // namespace

void VTAdvertisementManager::ShowRewardedUnit(std::string_view adUnitId) {
    // Every rewarded show in the code below passes through here, whether it comes from the game, a
    // fallback or a pending show.
    Mediation().ShowRewardedAd(adUnitId);
}

// ---- Loading --------------------------------------------------------------------------------

void VTAdvertisementManager::RequestRewardedAd(std::string_view adUnitIdView) {
    // The id is copied because the load may run after an asynchronous PreBid request, when the
    // caller's view may be gone.
    const std::string adUnitId(adUnitIdView);
    KestruneLog::Log(EventsTag, "RequestRewardedAd: " + adUnitId);
    Utils::PostBidAdUnitManager* chain = RewardedChain();
    PostBidAdUnitState* unit = nullptr;
    if (chain) {
        unit = chain->GetUnit(adUnitId);
        // A cycle starts with the chain's first unit, so requests for later units share its id. If
        // the id is 4, requesting the first unit makes it 5, and the second unit's request is also
        // recorded under 5.
        if (chain->IsFirstUnit(adUnitId))
            ++rewardedAdCycleId;
    } else if (adUnitId == rewardedVideoHighAdUnit) {
        // Without a chain, the high tier opens the cycle in the same way, and the mid and normal
        // requests that follow keep its id.
        ++rewardedAdCycleId;
    }

    Ilrd record = Ilrd::CreateIlrd(adUnitId, VTAdFormat::RewardedAd, rewardedAdCycleId);
    ApplyPostbidFields(record, chain, unit, std::nullopt, RecordKind::Request);
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedRequested", record);
    if (parentPublisherAdapter)
        parentPublisherAdapter->LogAdLoadEvent(adUnitId);
    // Each request gives the next ad a new identity. An ad already on screen is not affected,
    // because its data is read from shownRewardedAd.
    rewardedAd = VantorRewardedAd::RefreshAd();

    Engine::Ref<VTAdvertisementManager> self = this;
    // The load is wrapped so that it can run at once or after PreBid has answered. With a chain,
    // LoadWithEcpmFloor is given the SDK call to make; otherwise the SDK is called directly.
    auto load = [self, adUnitId] {
        VTAdvertisementManager* manager = self.Get();
        if (!manager)
            return;
        if (Utils::PostBidAdUnitManager* c = manager->RewardedChain()) {
            c->LoadWithEcpmFloor(adUnitId, [manager](const std::string& id) {
                manager->Mediation().LoadRewardedAd(id);
            });
        } else {
            manager->Mediation().LoadRewardedAd(adUnitId);
        }
    };
    // PreBid is used for one request at most. The flag is cleared before the call, so a request
    // made while the answer is pending goes straight to the SDK. With no slot id the flag stays
    // set and PreBid is skipped.
    if (isFirstRewardedVideoRequest && !ids.PreBidRewardedSlotIdAndroid.empty()) {
        isFirstRewardedVideoRequest = false;
        RequestThroughPreBid(
            false, ids.PreBidRewardedSlotIdAndroid, 320, 480, "Rewarded",
            [adUnitId](VTAdvertisementManager& manager, const Platform::PreBidResponse& response) {
                // The answer must be attached to the unit before it loads, which is why both the
                // success and the failure callback set a local parameter and the load itself is
                // left to the last callback.
                KestruneLog::Log(PreBidTag, "Rewarded success: " + response.ToString());
                manager.Mediation().SetRewardedAdLocalExtraParameter(
                    adUnitId, Platform::PreBidPartner::ResponseKey, response.payload);
            },
            [adUnitId](VTAdvertisementManager& manager, const Platform::PreBidError& error) {
                KestruneLog::Log(PreBidTag, "Rewarded failed: " + error.message);
                manager.Mediation().SetRewardedAdLocalExtraParameter(
                    adUnitId, Platform::PreBidPartner::ErrorKey, error.payload);
            },
            [load](VTAdvertisementManager&) { load(); });
        // The last PreBid callback does the loading; falling through would load the same unit a
        // second time.
        return;
    }
    load();
}

void VTAdvertisementManager::OnRewardedVideoLoadedEvent(const std::string& adUnitId,
                                                        const Platform::AdInfo& adInfo) {
    // Revenue is per impression and eCPM is per thousand, so a revenue of 0.012 becomes an eCPM of
    // 12.
    const double ecpm = adInfo.revenue * 1000.0;
    loadedEcpmByAdUnit[adUnitId] = ecpm;
    noFillGuardBlockReported = false;
    lastRewardedPresenceAt = Now();
    KestruneLog::Log(EventsTag, "OnRewardedVideoLoadedEvent: " + adInfo.ToString());

    Utils::PostBidAdUnitManager* chain = RewardedChain();
    PostBidAdUnitState* unit = nullptr;
    std::optional<double> keptMultiplier;
    if (chain) {
        rewardedAdUnitIdStatus[adUnitId] = true;
        bool shownAfterFail = false;
        // An earlier show failed and is waiting for this very unit, so it is shown as soon as it
        // loads. The flag and the id are cleared first, so that a later load of the same unit does
        // not open an ad unasked.
        if (pendingRewardedShowAfterFail && adUnitId == pendingShowRewardedAdUnitId) {
            pendingRewardedShowAfterFail = false;
            pendingShowRewardedAdUnitId.clear();
            KestruneLog::Log(PostBidTag,
                             "Rewarded pending show: unit " + adUnitId + " loaded. Showing now");
            ShowRewardedUnit(adUnitId);
            // The unit is now being shown, so this load does not go on to request the next unit;
            // the refill on close does that.
            shownAfterFail = true;
        }
        unit = chain->GetUnit(adUnitId);
        if (unit) {
            if (Utils::PostBidAdUnitManager::IsDynamicMultiplierEnabled(unit)) {
                const double current =
                    Utils::PostBidAdUnitManager::NormalizeFloorMultiplier(unit->FloorMultiplier);
                if (current > 0)
                    keptMultiplier = current;
            }
            // A failed check is only logged. The ad stays usable and its eCPM is stored below like
            // any other.
            if (!chain->IsEcpmValid(unit, ecpm)) {
                if (const PostBidAdUnitState* previous = chain->GetPreviousUnit(unit)) {
                    KestruneLog::Log(PostBidTag, "Rewarded eCPM dropped. unit[" + Index(unit) +
                                                     "] " + AdsText::Fixed(ecpm, 2) + " <= prev " +
                                                     AdsText::Fixed(previous->LastECPM, 2));
                }
            }
            chain->UpdateLastEcpm(unit, ecpm);
        }
        if (!shownAfterFail) {
            PostBidAdUnitState* next = chain->GetNextUnit(unit);
            // The chain is climbed one unit per successful load. It stops at the last unit or at
            // one disabled after too many failed cycles, and the cycle is then reset.
            if (next && !chain->IsUnitDisabledDueToConsecutiveFails(next)) {
                KestruneLog::Log(
                    PostBidTag, "Requesting next rewarded unit: [" + Index(next) + "] " + next->Id);
                RequestRewardedAd(next->Id);
            } else {
                if (next) {
                    KestruneLog::Log(PostBidTag,
                                     "Rewarded loaded unit[" + Index(unit) + "] " + adUnitId +
                                         ". Next unit[" + Index(next) + "] " + next->Id +
                                         " disabled (consecutive fails). Not requesting");
                }
                chain->ResetCycle();
            }
        }
    } else if (adUnitId != rewardedVideoAdUnit) {
        KestruneLog::Log(BidFloorTag, "OnRewardedVideoLoadedEvent ad unit id : " + adUnitId);
        rewardedAdUnitIdStatus[adUnitId] = true;
        // Tiers load in sequence: high asks for mid, mid asks for normal, and normal asks for
        // nothing more.
        if (adUnitId == rewardedVideoHighAdUnit) {
            KestruneLog::Log(BidFloorTag, "OnRewardedVideoLoadedEvent high.. request mid");
            RequestRewardedAd(rewardedVideoMidAdUnit);
        } else if (adUnitId == rewardedVideoMidAdUnit) {
            KestruneLog::Log(BidFloorTag, "OnRewardedVideoLoadedEvent mid.. request norm");
            RequestRewardedAd(rewardedVideoNormalAdUnit);
        }
    }

    // A success returns the retry delay to its first step, so the next failure waits for the first
    // period in the list again.
    rewardedRequestTimerIndex = 0;
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::RewardedAd, rewardedAdCycleId, true);
    ApplyPostbidFields(record, chain, unit, keptMultiplier, RecordKind::Load);
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedVideoLoadedEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdLoadedEvent(RewardedUuid(), adInfo.creativeIdentifier,
                                                 adInfo.latencyMillis);
        parentPublisherAdapter->LogAdLoadedDetailsEvent(
            adUnitId, RewardedUuid(), adInfo.networkName, Platform::TBAdFormat::Rewarded,
            adInfo.revenue);
    }
    OnVantorAdsRewardedVideoLoadedEvent().Invoke(adInfo.networkName);
    StartResetSound();
}

void VTAdvertisementManager::OnRewardedVideoFailedEvent(const std::string& adUnitId,
                                                        const Platform::AdErrorInfo& error) {
    KestruneLog::Log(EventsTag, "OnRewardedVideoFailedEvent: " + error.ToString());
    Utils::PostBidAdUnitManager* chain = RewardedChain();
    if (chain) {
        // The unit is marked as not loaded before its retry is started.
        rewardedAdUnitIdStatus[adUnitId] = false;
        // An id outside the chain is not retried: the chain's own units refill it.
        if (chain->GetUnit(adUnitId))
            StartRoutine(RequestRewardedAgain(adUnitId));
    } else if (adUnitId == rewardedVideoAdUnit) {
        // An empty id stands for the single unit in RequestRewardedAgain, while a tier passes its
        // own id so that the routine can choose the tier to follow.
        StartRoutine(RequestRewardedAgain(std::nullopt));
    } else {
        KestruneLog::Log(BidFloorTag, "OnRewardedVideoFailedEvent ad unit id : " + adUnitId);
        rewardedAdUnitIdStatus[adUnitId] = false;
        StartRoutine(RequestRewardedAgain(adUnitId));
    }

    const KestruneSDK::MediationErrorInfo info{error.message, error.adLoadFailureInfo};
    Ilrd record = Ilrd::CreateError(&info, adUnitId, VTAdFormat::RewardedAd, rewardedAdCycleId);
    ApplyPostbidFields(record, chain, chain ? chain->GetUnit(adUnitId) : nullptr, std::nullopt,
                       RecordKind::LoadFailure);
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedVideoFailedEvent", record);
    if (parentPublisherAdapter) {
        // The failure is reported under the current tracker's uuid, so this must come before the
        // tracker is replaced below.
        parentPublisherAdapter->LogAdLoadFailedEvent(RewardedUuid(), error.latencyMillis,
                                                     Platform::ErrorCodeName(error.code),
                                                     error.message);
    }
    // The old tracker is told of the failure first and only then replaced; in the other order the
    // failure would land on the new one.
    VantorRewardedAd::VideoFailedToPlay(rewardedAd);
    rewardedAd = VantorRewardedAd::RefreshAd();
    OnVantorAdsRewardedVideoFailedEvent().Invoke(adUnitId, error.message);
}

// Waits for the current retry period, then decides what to load. The id is taken by value because
// a coroutine keeps its parameters across the wait, whereas a reference to the caller's string
// could dangle.
Engine::Routine VTAdvertisementManager::RequestRewardedAgain(std::optional<std::string> adUnitId) {
    if (!timers || timers->empty())
        throw std::runtime_error(std::string(NotInitializedError));
    // The index is shared by all rewarded retries and the list may be shorter than it was, so an
    // index out of range starts over at 0 instead of reading past the end.
    if (rewardedRequestTimerIndex < 0 ||
        rewardedRequestTimerIndex >= static_cast<int32_t>(timers->size())) {
        rewardedRequestTimerIndex = 0;
    }
    co_await WaitRetryPeriod((*timers)[rewardedRequestTimerIndex]);
    // The step moves on after the wait and wraps round: with three periods the index goes 0, 1, 2,
    // 0.
    rewardedRequestTimerIndex =
        (rewardedRequestTimerIndex + 1) % static_cast<int32_t>(timers->size());

    if (Utils::PostBidAdUnitManager* chain = RewardedChain()) {
        PostBidAdUnitState* unit = adUnitId ? chain->GetUnit(*adUnitId) : nullptr;
        // While attempts remain, the same unit is asked again; the chain moves elsewhere only once
        // they are used up.
        if (unit && chain->HasRetryAttemptsLeft(unit)) {
            KestruneLog::Log(PostBidTag,
                             "Retrying rewarded unit [" + Index(unit) + "] " + unit->Id +
                                 " (retry=" + std::to_string(unit->RetryAttempts) + ")");
            RequestRewardedAd(unit->Id);
        } else if (unit) {
            const std::string failedId = unit->Id;
            // With the attempts used up, the unit's eCPM is reset and the failed cycle is counted.
            // That count is what can later disable the unit when OnRewardedVideoLoadedEvent looks
            // for the next one.
            chain->ResetEcpm(unit);
            rewardedAdUnitIdStatus[failedId] = false;
            chain->AddConsecutiveFailCycle(unit);
            if (PostBidAdUnitState* previous = chain->GetPreviousUnit(unit)) {
                // The previous unit is the fallback. If it is ready, it needs no request, and a
                // pending show is served from it at once.
                if (Mediation().IsRewardedAdReady(previous->Id)) {
                    if (pendingRewardedShowAfterFail) {
                        KestruneLog::Log(PostBidTag, "Retry failed for rewarded unit[" +
                                                         Index(unit) + "]. Previous unit[" +
                                                         Index(previous) + "] ready. Showing now");
                        pendingRewardedShowAfterFail = false;
                        pendingShowRewardedAdUnitId.clear();
                        ShowRewardedUnit(previous->Id);
                    } else {
                        KestruneLog::Log(PostBidTag,
                                         "Retry failed for rewarded unit[" + Index(unit) +
                                             "]. Previous unit already ready; no request");
                    }
                } else {
                    KestruneLog::Log(PostBidTag, "Retry failed for rewarded unit[" + Index(unit) +
                                                     "]. Requesting previous unit[" +
                                                     Index(previous) + "] (not ready)");
                    // The pending show now has to wait for the previous unit. Without this change
                    // the load callback would compare against the old id and never show the ad.
                    if (pendingRewardedShowAfterFail)
                        pendingShowRewardedAdUnitId = previous->Id;
                    RequestRewardedAd(previous->Id);
                }
            }
            chain->ResetCycle();
        } else if (PostBidAdUnitState* first = chain->GetFirstUnit();
                   first && !Mediation().IsRewardedAdReady(first->Id)) {
            RequestRewardedAd(first->Id);
        }
        // The chain is finished here; the rest of the routine serves the single unit and the
        // tiers.
        co_return;
    }

    if (!adUnitId) {
        // Each failed tier hands over to the next one down: high to mid, mid to normal. A failed
        // normal goes back to high, so the search for an ad goes on round the tiers with a wait
        // before each step.
        RequestRewardedAd(rewardedVideoAdUnit);
    } else if (*adUnitId == rewardedVideoHighAdUnit) {
        RequestRewardedAd(rewardedVideoMidAdUnit);
    } else if (*adUnitId == rewardedVideoMidAdUnit) {
        RequestRewardedAd(rewardedVideoNormalAdUnit);
    } else {
        RequestRewardedAd(rewardedVideoHighAdUnit);
    }
}

// ---- Availability and showing ---------------------------------------------------------------

bool VTAdvertisementManager::IsMediationReady() const {
    // Asking too early logs an error but does not throw; callers get false and treat it as no ad
    // or no show.
    if (!isMediationInitialized) {
        Engine::Log::Error("VTAdvertisementManager",
                           "VTAdvertisementManager is not initialized properly! Please make sure "
                           "that you registered OnSdkInitializedEvent event");
    }
    return isMediationInitialized;
}

bool VTAdvertisementManager::IsAnyRewardedUnitReady() {
    auto ready = [this](const std::string& id) { return Mediation().IsRewardedAdReady(id); };
    switch (RewardedMode()) {
        case UnitMode::Chain: {
            Utils::PostBidAdUnitManager* chain = RewardedChain();
            // The preferred unit is looked for first, and any other ready one is accepted.
            // showRewardedVideo searches in the same order, so the two should be changed together.
            return chain->GetHighestPriorityReadyUnit(ready) || chain->GetAnyReadyUnit(ready);
        }
        case UnitMode::Single:
            return ready(rewardedVideoAdUnit);
        case UnitMode::Tiers: {
            // The load flags select the highest loaded tier, with normal as the default, and the
            // SDK then confirms that this tier is ready.
            const std::string* unit = &rewardedVideoNormalAdUnit;
            if (Status(rewardedAdUnitIdStatus, rewardedVideoHighAdUnit)) {
                unit = &rewardedVideoHighAdUnit;
            } else if (Status(rewardedAdUnitIdStatus, rewardedVideoMidAdUnit)) {
                unit = &rewardedVideoMidAdUnit;
            }
            return ready(*unit);
        }
    }
    return false;
}

bool VTAdvertisementManager::isRewardedVideoAvailable() {
    // An interstitial that may replace a missing rewarded ad also counts as available. The
    // readiness check comes first, so neither search runs before the mediation is initialised.
    return IsMediationReady() && (IsAnyRewardedUnitReady() || IsNoFillReplacementAvailable());
}

void VTAdvertisementManager::showRewardedVideo(Model::RewardedAdCategory category,
                                               Model::RewardedAdSource source,
                                               std::string_view item) {
    if (!IsMediationReady())
        return;
    // The tracker is taken over before the tap is recorded, so the category, source and item
    // belong to this show. Later callbacks read it even after a new request has renewed
    // rewardedAd.
    shownRewardedAd = rewardedAd;
    VantorRewardedAd::ShowTapped(shownRewardedAd, category, source, item);
    // A repeated call is ignored while a replacement is in flight and its interstitial is not
    // ready. If that interstitial is ready, the old state is cleared below and the show starts
    // afresh.
    if (isRewardedReplacementInFlight &&
        !Mediation().IsInterstitialReady(replacementRequestedUnitId)) {
        KestruneLog::Log(ReplacementTag,
                         "showRewardedVideo ignored, replacement already in progress");
        return;
    }
    // OnRewardedVideoClosedEvent measures the display duration from this moment, so it includes
    // the time the ad needs to open.
    rewardedShowRequestedAt = GetRuntime().Clock().UtcNow();
    isRewardedReplacementInFlight = false;
    replacementRequestedUnitId.clear();

    if (std::optional<std::string> unit = GetRewardedReplacementInterstitialUnit()) {
        // The unit, the flag and the impression data are all set before the interstitial is shown,
        // so its callbacks and LogRevenue can recognise it as a replacement.
        replacementRequestedUnitId = *unit;
        isRewardedReplacementInFlight = true;
        // The reason tells why the interstitial was used: if a rewarded unit could have been shown
        // it is recorded as "ecpm", otherwise as "no_fill".
        const bool rewardedReady = SelectRewardedUnitToShow().has_value();
        activeReplacementImpression = ReplacementImpression{*unit,
                                                            shownRewardedAd.adUuid,
                                                            shownRewardedAd._category,
                                                            shownRewardedAd._source,
                                                            shownRewardedAd._item,
                                                            rewardedReady ? "ecpm" : "no_fill"};
        KestruneLog::Log(ReplacementTag,
                         "showRewardedVideo showing interstitial instead, unit: " + *unit);
        ShowInterstitialUnit(*unit);
        return;
    }

    auto ready = [this](const std::string& id) { return Mediation().IsRewardedAdReady(id); };
    switch (RewardedMode()) {
        case UnitMode::Chain: {
            Utils::PostBidAdUnitManager* chain = RewardedChain();
            PostBidAdUnitState* unit = chain->GetHighestPriorityReadyUnit(ready);
            // Any ready unit will do when the chain has no preferred one; with neither, nothing is
            // shown.
            if (!unit)
                unit = chain->GetAnyReadyUnit(ready);
            if (!unit)
                return;
            KestruneLog::Log(PostBidTag, "showRewardedVideo, unit[" + Index(unit) + "]");
            ShowRewardedUnit(unit->Id);
            return;
        }
        case UnitMode::Single:
            if (!ready(rewardedVideoAdUnit))
                return;
            ShowRewardedUnit(rewardedVideoAdUnit);
            return;
        case UnitMode::Tiers:
            // Here the SDK itself is asked from the top tier down, not the stored flags. Normal is
            // the last choice and is passed to the SDK without a check.
            if (ready(rewardedVideoHighAdUnit)) {
                KestruneLog::Log(BidFloorTag, "showRewardedVideo, high");
                ShowRewardedUnit(rewardedVideoHighAdUnit);
            } else if (ready(rewardedVideoMidAdUnit)) {
                KestruneLog::Log(BidFloorTag, "showRewardedVideo, mid");
                ShowRewardedUnit(rewardedVideoMidAdUnit);
            } else {
                KestruneLog::Log(BidFloorTag, "showRewardedVideo, normal");
                ShowRewardedUnit(rewardedVideoNormalAdUnit);
            }
            return;
    }
}

// ---- Show callbacks -------------------------------------------------------------------------

void VTAdvertisementManager::OnRewardedVideoShownEvent(const std::string& adUnitId,
                                                       const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnRewardedVideoShownEvent: " + adInfo.ToString());
    // The reward has to be earned anew for each ad. Left set from the previous one, the flag would
    // make CheckReward report Finished for an ad the player skipped.
    isRewardAvailable = false;
    lastRewardedPresenceAt = Now();
    Utils::PostBidAdUnitManager* chain = RewardedChain();
    const PostBidAdUnitState* unit = chain ? chain->GetUnit(adUnitId) : nullptr;
    if (chain) {
        // Only a unit the chain knows may become the start of the cycle; the close callback
        // refills from that position on.
        if (unit)
            chain->SetCycleStartUnit(adUnitId);
        // A shown ad is used up, so its unit no longer counts as loaded.
        rewardedAdUnitIdStatus[adUnitId] = false;
    } else if (adUnitId != rewardedVideoAdUnit) {
        KestruneLog::Log(BidFloorTag, "OnRewardedVideoShownEvent ad unit id : " + adUnitId);
        rewardedAdUnitIdStatus[adUnitId] = false;
    }
    TrackShownEcpm(recentShownRewardedEcpms, adInfo.revenue * 1000.0);

    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::RewardedAd, rewardedAdCycleId, true);
    // For a show, only the unit's name and multiplier are added; the previous eCPM and the floor
    // belong to request and load records.
    ApplyPostbidFields(record, chain, unit, GetPostbidShownFloorMultiplier(unit), RecordKind::Show);
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedVideoShownEvent", record);
    // The tracker receives the record after all fields have been filled in and the event has been
    // sent.
    VantorRewardedAd::VideoShown(shownRewardedAd, record);
    OnVantorAdsRewardedVideoShownEvent().Invoke();
}

void VTAdvertisementManager::OnRewardedVideoClickedEvent(const std::string& adUnitId,
                                                         const Platform::AdInfo& adInfo) {
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::RewardedAd, rewardedAdCycleId, false);
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedVideoClickedEvent", record);
    if (parentPublisherAdapter) {
        // The click belongs to the ad on screen, so its uuid comes from the shown tracker;
        // rewardedAd may already stand for the next ad.
        parentPublisherAdapter->LogAdClickEvent(shownRewardedAd.adUuid, adInfo.creativeIdentifier,
                                                adInfo.latencyMillis);
    }
    OnVantorAdsRewardedVideoClickedEvent().Invoke();
}

void VTAdvertisementManager::OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId,
                                                                std::string_view, int32_t,
                                                                const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnRewardedVideoReceivedRewardEvent: " + adInfo.ToString());
    // The reward is only noted here. The game's result receivers are called from CheckReward when
    // the ad closes, so a reward callback alone does not end the show for them.
    isRewardAvailable = true;
    if (Utils::PostBidAdUnitManager* chain = RewardedChain())
        chain->SetCycleStartUnit(adUnitId);
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::RewardedAd, rewardedAdCycleId, false);
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedVideoReceivedRewardEvent", record);
    OnVantorAdsRewardedVideoReceivedRewardEvent().Invoke(adInfo.networkName);
    KestruneSDK::VantorEventUtils::GetInstance().SendRewardedEvents();
}

void VTAdvertisementManager::OnRewardedVideoClosedEvent(const std::string& adUnitId,
                                                        const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnRewardedVideoClosedEvent: " + adInfo.ToString());
    lastTimeRewardedDisplayed = Now();
    // When this setting is on, a rewarded ad also counts as the last ad shown for the level-based
    // interval.
    if (rewardedResetsInterLevelFrequency)
        lastLevelAdDisplayed = CurrentLevel();

    if (Utils::PostBidAdUnitManager* chain = RewardedChain()) {
        chain->SetCycleStartUnit(adUnitId);
        rewardedAdUnitIdStatus[adUnitId] = false;
        for (PostBidAdUnitState& unit : chain->Config.Units) {
            // One unit is requested: the first that is not ready, from the cycle start on. With
            // the start at 1, unit 1 ready and unit 2 not, unit 2 is requested and the loop ends;
            // its load callback then goes on to unit 3.
            if (unit.Index < chain->CycleStartIndex())
                continue;
            if (Mediation().IsRewardedAdReady(unit.Id))
                continue;
            KestruneLog::Log(PostBidTag, "Rewarded closed. Requesting unit[" + Index(&unit) +
                                             "] to refill (from cycle start)");
            RequestRewardedAd(unit.Id);
            break;
        }
    } else if (adUnitId == rewardedVideoAdUnit) {
        RequestRewardedAd(rewardedVideoAdUnit);
    } else {
        KestruneLog::Log(BidFloorTag, "OnRewardedVideoClosedEvent ad unit id : " + adUnitId);
        rewardedAdUnitIdStatus[adUnitId] = false;
        // Whichever tier was shown, the refill starts again at high and works down through the
        // load callbacks.
        RequestRewardedAd(rewardedVideoHighAdUnit);
    }

    // The duration is read before the start time is cleared; it goes into the closed record
    // further down.
    const std::optional<int64_t> duration = GetElapsedMs(rewardedShowRequestedAt);
    rewardedShowRequestedAt.reset();
    bool grantedOnDismiss = false;
    // With the remote switch on, a player who closes the ad without a reward gets one anyway; it
    // is off by default. This has to come before CheckReward, which would otherwise report the
    // show as skipped.
    if (!isRewardAvailable && KestruneSDK::RemoteConfig::GetInstance().GetBool(
                                  "quorvex_rewarded_grant_on_dismiss_enabled", false)) {
        isRewardAvailable = true;
        grantedOnDismiss = true;
        KestruneLog::Log(GrantTag, "Granting reward on dismiss");
        OnVantorAdsRewardedVideoReceivedRewardEvent().Invoke(adInfo.networkName);
        KestruneSDK::VantorEventUtils::GetInstance().SendRewardedEvents();
    }
    CheckReward();

    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::RewardedAd, rewardedAdCycleId, false);
    record.displayDuration = duration;
    // The record is marked only when the reward was given on dismissal, so it can be told from one
    // the network granted.
    if (grantedOnDismiss)
        record.grantedOnDismiss = true;
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedVideoClosedEvent", record);
    OnVantorAdsRewardedVideoClosedEvent().Invoke();
    StartResetSound();
}

void VTAdvertisementManager::CheckReward() {
    VTRewardedAdResult result = VTRewardedAdResult::Finished;
    if (!isRewardAvailable) {
        // The skip is the shown placement's, even when the close's refill has already renewed
        // the tracker of the next one.
        VantorRewardedAd::VideoSkipped(shownRewardedAd);
        result = VTRewardedAdResult::Skipped;
    }
    // The tracker is renewed before the receivers run, so a receiver that starts another show at
    // once takes a new uuid and not the finished one's.
    RenewRewardedTracker();
    rewardedResultReceivers.Invoke(result);
}

void VTAdvertisementManager::RenewRewardedTracker() {
    // Equal uuids mean no request has renewed the tracker since the show began. If the refill
    // already did, its tracker is kept, since replacing it would part the pending ad from its
    // uuid.
    if (rewardedAd.adUuid == shownRewardedAd.adUuid)
        rewardedAd = VantorRewardedAd::RefreshAd();
}

void VTAdvertisementManager::OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                                              const Platform::AdErrorInfo& error,
                                                              const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnRewardedVideoFailedToPlayEvent: " + error.ToString());
    if (Utils::PostBidAdUnitManager* chain = RewardedChain()) {
        rewardedAdUnitIdStatus[adUnitId] = false;
        if (PostBidAdUnitState* failed = chain->GetUnit(adUnitId)) {
            // The chain is searched backwards from the failed unit for one that is ready. With
            // unit 3 failed, unit 2 not ready and unit 1 ready, unit 1 is shown.
            for (PostBidAdUnitState* previous = chain->GetPreviousUnit(failed); previous;
                 previous = chain->GetPreviousUnit(previous)) {
                if (!Mediation().IsRewardedAdReady(previous->Id))
                    continue;
                KestruneLog::Log(PostBidTag, "Rewarded show fail for unit[" + Index(failed) +
                                                 "]. Fallback to unit[" + Index(previous) + "]");
                ShowRewardedUnit(previous->Id);
                // Another ad is being opened, so the game is not told of a failure; that show's
                // own callbacks will bring the result.
                return;
            }
            for (PostBidAdUnitState& unit : chain->Config.Units) {
                if (Mediation().IsRewardedAdReady(unit.Id))
                    continue;
                // The pending state is set before the request, so the load callback finds it and
                // shows the unit when it arrives. Until then no Failed result goes out.
                pendingRewardedShowAfterFail = true;
                pendingShowRewardedAdUnitId = unit.Id;
                KestruneLog::Log(PostBidTag, "Rewarded show fail, no fallback. Requesting unit[" +
                                                 Index(&unit) + "]");
                RequestRewardedAd(unit.Id);
                return;
            }
            // This point is reached only when no earlier unit is ready and no unit in the chain is
            // left to load, for example when the first unit fails while all report ready. The
            // failure is then reported below.
            StartRoutine(RequestRewardedAgain(adUnitId));
        }
    } else if (adUnitId == rewardedVideoAdUnit) {
        RequestRewardedAd(rewardedVideoAdUnit);
    } else {
        KestruneLog::Log(BidFloorTag, "OnRewardedVideoFailedToPlayEvent ad unit id : " + adUnitId);
        rewardedAdUnitIdStatus[adUnitId] = false;
        // A failed high tier moves on to mid; a failed mid or normal starts again from high.
        RequestRewardedAd(adUnitId == rewardedVideoHighAdUnit ? rewardedVideoMidAdUnit
                                                              : rewardedVideoHighAdUnit);
    }

    // The start time is dropped, so a later close cannot measure its duration from this failed
    // show.
    rewardedShowRequestedAt.reset();
    RenewRewardedTracker();
    // The tracker has been renewed by now, so a receiver may start a new show from within this
    // call.
    rewardedResultReceivers.Invoke(VTRewardedAdResult::Failed);
    const KestruneSDK::MediationErrorInfo info{error.message, error.adLoadFailureInfo};
    Ilrd record = Ilrd::CreateError(&info, adUnitId, VTAdFormat::RewardedAd, rewardedAdCycleId);
    ApplyRecentEcpms(record);
    SendAdEvent("OnRewardedVideoFailedToPlayEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdFailedEvent(
            shownRewardedAd.adUuid, adInfo.creativeIdentifier, adInfo.latencyMillis,
            Platform::ErrorCodeName(error.code), error.message);
    }
    OnVantorAdsRewardedVideoFailedToPlayEvent().Invoke();
}

}  // namespace VantorGames::Advertisements
