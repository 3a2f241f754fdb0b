// Interstitials of the ads manager: requests, load callbacks and retries, the readiness
// question, showing, and the show callbacks (also of an interstitial standing in for a
// rewarded ad).
#include <stdexcept>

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
using Model::VantorInterstitialAd;
using Model::VantorRewardedAd;
using Model::VTAdFormat;
using Utils::PostBidAdUnitState;

// A unit that was never loaded reads the same as one whose flag was cleared by a failure or a
// show.
bool Status(const std::map<std::string, bool, std::less<>>& status, std::string_view id) {
    auto it = status.find(id);
    return it != status.end() && it->second;
}

// Accepts null and gives "-1", so log lines can be built even when an id does not belong to the
// chain.
std::string Index(const PostBidAdUnitState* unit) {
    return unit ? std::to_string(unit->Index) : std::string("-1");
}

KestruneSDK::MediationErrorInfo ErrorRecordInfo(const Platform::AdErrorInfo& error) {
    return {error.message, error.adLoadFailureInfo};
}

}  // namespace

// Each show in this code goes through this call: direct ones, pending ones and fallbacks. Callers
// must have chosen the unit already, as nothing is checked here.
void VTAdvertisementManager::ShowInterstitialUnit(std::string_view adUnitId) {
    Mediation().ShowInterstitial(adUnitId);
}

// ---- Loading --------------------------------------------------------------------------------

void VTAdvertisementManager::RequestInterstitial(std::string_view adUnitIdView) {
    // An owned copy is needed: the id may be replaced by the first chain unit below, and the load
    // callback can run after the caller's view has gone.
    std::string adUnitId(adUnitIdView);
    KestruneLog::Log(EventsTag, "RequestInterstitial: " + adUnitId);
    Utils::PostBidAdUnitManager* chain = InterstitialChain();
    PostBidAdUnitState* unit = nullptr;
    if (chain) {
        unit = chain->GetUnit(adUnitId);
        if (unit) {
            // The first chain unit opens a new cycle. Units requested after it keep the same
            // number, which ties their records together.
            if (unit->Index == 0)
                ++interstitialCycleId;
        } else {
            // An id the chain does not know is redirected to its first unit. With an empty chain
            // there is nothing to load, so the request ends without a record.
            unit = chain->GetFirstUnit();
            if (!unit)
                return;
            adUnitId = unit->Id;
        }
    } else if (adUnitId == interstitialHighAdUnit) {
        // Without a chain the high tier plays the part of the first unit; mid and normal requests
        // stay in its cycle.
        ++interstitialCycleId;
    }

    // Built after the cycle number may have advanced and the id may have been redirected, so the
    // request is reported with the values it really uses.
    Ilrd record = Ilrd::CreateIlrd(adUnitId, VTAdFormat::Interstitial, interstitialCycleId);
    ApplyPostbidFields(record, chain, unit, std::nullopt, RecordKind::Request);
    ApplyRecentEcpms(record);
    SendAdEvent("OnInterstitialRequested", record);
    if (parentPublisherAdapter)
        parentPublisherAdapter->LogAdLoadEvent(adUnitId);
    // Each request starts with a new tracker. An ad being shown is followed through
    // shownInterstitialAd, which showInterstitial sets aside beforehand.
    interstitialAd = VantorInterstitialAd::RefreshAd();

    // The load may run only after the pre-bid step has answered, when the manager can be gone. The
    // handle is therefore resolved, and checked for null, at the time of the call.
    Engine::Ref<VTAdvertisementManager> self = this;
    auto load = [self, adUnitId] {
        VTAdvertisementManager* manager = self.Get();
        if (!manager)
            return;
        // The chain is looked up again when the load runs instead of being captured, and it wraps
        // the mediation call so that it can apply its price floor.
        if (Utils::PostBidAdUnitManager* c = manager->InterstitialChain()) {
            c->LoadWithEcpmFloor(adUnitId, [manager](const std::string& id) {
                manager->Mediation().LoadInterstitial(id);
            });
        } else {
            manager->Mediation().LoadInterstitial(adUnitId);
        }
    };
    // Only the first request that has a slot id takes the pre-bid route. With an empty slot id the
    // flag stays set and the load starts at once.
    if (isFirstVideoInterstitialRequest && !ids.PreBidInterstitialSlotIdAndroid.empty()) {
        // Cleared before the call, so any further request goes straight to mediation even while
        // the answer is still pending.
        isFirstVideoInterstitialRequest = false;
        RequestThroughPreBid(
            false, ids.PreBidInterstitialSlotIdAndroid, 320, 480, "Inter",
            [adUnitId](VTAdvertisementManager& manager, const Platform::PreBidResponse& response) {
                KestruneLog::Log(PreBidTag, "Inter success: " + response.ToString());
                // The payload is attached to the same unit that the load asks for. On failure the
                // error is attached under its own key instead.
                manager.Mediation().SetInterstitialLocalExtraParameter(
                    adUnitId, Platform::PreBidPartner::ResponseKey, response.payload);
            },
            [adUnitId](VTAdvertisementManager& manager, const Platform::PreBidError& error) {
                KestruneLog::Log(PreBidTag, "Inter failed: " + error.message);
                manager.Mediation().SetInterstitialLocalExtraParameter(
                    adUnitId, Platform::PreBidPartner::ErrorKey, error.payload);
            },
            [load](VTAdvertisementManager&) { load(); });
        // The load was handed over as the last callback, so leaving here keeps it from being
        // started twice.
        return;
    }
    load();
}

// Records the price, serves a show that was waiting for this unit, and otherwise climbs to the
// next unit, so one request leads step by step through the chain or the tiers. The load record and
// the events follow at the end.
void VTAdvertisementManager::OnInterstitialLoadedEvent(const std::string& adUnitId,
                                                       const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnInterstitialLoadedEvent: " + adInfo.ToString());
    // Revenue is per impression and eCPM per thousand: 0.0125 becomes 12.5. The stored price is
    // what the replacement checks compare later.
    const double ecpm = adInfo.revenue * 1000.0;
    loadedEcpmByAdUnit[adUnitId] = ecpm;

    Utils::PostBidAdUnitManager* chain = InterstitialChain();
    PostBidAdUnitState* unit = nullptr;
    std::optional<double> keptMultiplier;
    if (chain) {
        interstitialAdUnitIdStatus[adUnitId] = true;
        bool shownAfterFail = false;
        // An earlier show failed and left this unit to be shown as soon as it loads. The id must
        // match, since other units can finish loading in the meantime.
        if (pendingInterstitialShowAfterFail && adUnitId == pendingShowInterstitialAdUnitId) {
            // The pending state is cleared before the show, so a new failure can set it again
            // without being overwritten here.
            pendingInterstitialShowAfterFail = false;
            pendingShowInterstitialAdUnitId.clear();
            KestruneLog::Log(
                PostBidTag, "Interstitial pending show: unit " + adUnitId + " loaded. Showing now");
            ShowInterstitialUnit(adUnitId);
            shownAfterFail = true;
        }
        unit = chain->GetUnit(adUnitId);
        if (unit) {
            // The multiplier is read before the chain is updated and the next unit requested, and
            // kept for the load record below.
            if (Utils::PostBidAdUnitManager::IsDynamicMultiplierEnabled(unit)) {
                const double current =
                    Utils::PostBidAdUnitManager::NormalizeFloorMultiplier(unit->FloorMultiplier);
                if (current > 0)
                    keptMultiplier = current;
            }
            // A price that does not hold against the previous unit is only logged; it is still
            // stored as the last eCPM and the climb goes on.
            if (!chain->IsEcpmValid(unit, ecpm)) {
                if (const PostBidAdUnitState* previous = chain->GetPreviousUnit(unit)) {
                    KestruneLog::Log(PostBidTag, "eCPM dropped. unit[" + Index(unit) + "] " +
                                                     AdsText::Fixed(ecpm, 2) + " <= prev " +
                                                     AdsText::Fixed(previous->LastECPM, 2));
                }
            }
            chain->UpdateLastEcpm(unit, ecpm);
        }
        // After an immediate show the climb stops here. The dismissal callback requests the next
        // load.
        if (shownAfterFail) {
            isInterstitialReadyFlag = true;
        } else {
            PostBidAdUnitState* next = chain->GetNextUnit(unit);
            // A next unit that is disabled after repeated failures ends the climb just as the end
            // of the chain does; both set the ready flag and reset the cycle.
            if (next && !chain->IsUnitDisabledDueToConsecutiveFails(next)) {
                KestruneLog::Log(PostBidTag, "Loaded unit[" + Index(unit) + "] " + adUnitId +
                                                 ". Requesting next unit[" + Index(next) + "] " +
                                                 next->Id);
                RequestInterstitial(next->Id);
            } else {
                if (next) {
                    KestruneLog::Log(PostBidTag,
                                     "Loaded unit[" + Index(unit) + "] " + adUnitId +
                                         ". Next unit[" + Index(next) + "] " + next->Id +
                                         " disabled (consecutive fails). Not requesting");
                }
                isInterstitialReadyFlag = true;
                chain->ResetCycle();
            }
        }
    } else if (adUnitId == interstitialAdUnit) {
        isInterstitialReadyFlag = true;
    } else {
        KestruneLog::Log(BidFloorTag, "OnInterstitialLoadedEvent ad unit id : " + adUnitId);
        interstitialAdUnitIdStatus[adUnitId] = true;
        // Each loaded tier asks for the one below it, so high leads to mid and mid to normal. A
        // loaded normal tier ends the round.
        if (adUnitId == interstitialHighAdUnit) {
            KestruneLog::Log(BidFloorTag, "OnInterstitialLoadedEvent high.. request mid");
            RequestInterstitial(interstitialMidAdUnit);
        } else if (adUnitId == interstitialMidAdUnit) {
            KestruneLog::Log(BidFloorTag, "OnInterstitialLoadedEvent mid.. request norm");
            RequestInterstitial(interstitialNormalAdUnit);
        }
    }

    // A successful load starts the waiting periods over, so the next failure waits the first one
    // again.
    interstitialRequestTimerIndex = 0;
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Interstitial, interstitialCycleId, true);
    ApplyPostbidFields(record, chain, unit, keptMultiplier, RecordKind::Load);
    ApplyRecentEcpms(record);
    SendAdEvent("OnInterstitialLoadedEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdLoadedEvent(InterstitialUuid(), adInfo.creativeIdentifier,
                                                 adInfo.latencyMillis);
        parentPublisherAdapter->LogAdLoadedDetailsEvent(
            adUnitId, InterstitialUuid(), adInfo.networkName, Platform::TBAdFormat::Interstitial,
            adInfo.revenue);
    }
    VantorInterstitialAd::VideoAdReady(interstitialAd, record);
    OnVantorAdsInterstitialLoadedEvent().Invoke(adInfo.networkName);
    StartResetSound();
}

void VTAdvertisementManager::OnInterstitialFailedEvent(const std::string& adUnitId,
                                                       const Platform::AdErrorInfo& error) {
    KestruneLog::Log(EventsTag, "OnInterstitialFailedEvent: " + error.ToString());
    std::optional<std::string> retryId;
    // The single unit leaves retryId empty, and the retry reads that as a request for the default
    // unit. Any other id is passed on so that the retry can tell where to continue.
    if (adUnitId == interstitialAdUnit) {
        isInterstitialReadyFlag = false;
    } else {
        KestruneLog::Log(BidFloorTag, "OnInterstitialFailedEvent ad unit id : " + adUnitId);
        interstitialAdUnitIdStatus[adUnitId] = false;
        retryId = adUnitId;
    }
    // The routine waits before it requests anything, so the tracker and the record below still
    // belong to the load that failed.
    StartRoutine(RequestInterstitialAgain(retryId));
    VantorInterstitialAd::VideoFailedToLoad(interstitialAd);

    Utils::PostBidAdUnitManager* chain = InterstitialChain();
    const KestruneSDK::MediationErrorInfo info = ErrorRecordInfo(error);
    Ilrd record = Ilrd::CreateError(&info, adUnitId, VTAdFormat::Interstitial, interstitialCycleId);
    ApplyPostbidFields(record, chain, chain ? chain->GetUnit(adUnitId) : nullptr, std::nullopt,
                       RecordKind::LoadFailure);
    ApplyRecentEcpms(record);
    SendAdEvent("OnInterstitialFailedEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdLoadFailedEvent(InterstitialUuid(), error.latencyMillis,
                                                     Platform::ErrorCodeName(error.code),
                                                     error.message);
    }
    OnVantorAdsInterstitialFailedEvent().Invoke(
        VTAdError{error.mediatedNetworkErrorCode, error.message});
}

// The id is taken by value because the routine outlives the callback that started it. After the
// wait it retries the unit, moves to a neighbour or starts over, depending on the mode.
Engine::Routine VTAdvertisementManager::RequestInterstitialAgain(
    std::optional<std::string> adUnitId) {
    // Without waiting periods neither the subscript nor the modulo below would be valid, so this
    // is treated as missing initialisation.
    if (!timers || timers->empty())
        throw std::runtime_error(std::string(NotInitializedError));
    if (interstitialRequestTimerIndex < 0 ||
        interstitialRequestTimerIndex >= static_cast<int32_t>(timers->size())) {
        interstitialRequestTimerIndex = 0;
    }
    co_await WaitRetryPeriod((*timers)[interstitialRequestTimerIndex]);
    // The position moves on after the wait and wraps: with three periods it runs 0, 1, 2, 0.
    // Consecutive failures thus walk through the list until a load resets it.
    interstitialRequestTimerIndex =
        (interstitialRequestTimerIndex + 1) % static_cast<int32_t>(timers->size());

    if (Utils::PostBidAdUnitManager* chain = InterstitialChain()) {
        PostBidAdUnitState* unit = adUnitId ? chain->GetUnit(*adUnitId) : nullptr;
        // While attempts remain the same unit is asked again; only after that is it given up and
        // the previous one considered.
        if (unit && chain->HasRetryAttemptsLeft(unit)) {
            KestruneLog::Log(PostBidTag, "Retrying unit [" + Index(unit) + "] " + unit->Id +
                                             " (retry=" + std::to_string(unit->RetryAttempts) +
                                             ")");
            RequestInterstitial(unit->Id);
        } else if (unit) {
            const std::string failedId = unit->Id;
            chain->ResetEcpm(unit);
            interstitialAdUnitIdStatus[failedId] = false;
            // Counting the lost cycle is what can later make the load callback skip this unit as
            // disabled.
            chain->AddConsecutiveFailCycle(unit);
            if (PostBidAdUnitState* previous = chain->GetPreviousUnit(unit)) {
                if (Mediation().IsInterstitialReady(previous->Id)) {
                    // A show is still waiting for the unit that was just given up. The previous
                    // unit is ready, so it is shown in its place and the pending state is cleared
                    // first.
                    if (pendingInterstitialShowAfterFail) {
                        KestruneLog::Log(PostBidTag, "Retry failed for unit[" + Index(unit) +
                                                         "]. Previous unit[" + Index(previous) +
                                                         "] ready. Showing now.");
                        pendingInterstitialShowAfterFail = false;
                        pendingShowInterstitialAdUnitId.clear();
                        ShowInterstitialUnit(previous->Id);
                    } else {
                        KestruneLog::Log(PostBidTag,
                                         "Retry failed for unit[" + Index(unit) +
                                             "]. Previous unit already ready; no request");
                    }
                } else {
                    KestruneLog::Log(PostBidTag, "Retry failed for unit[" + Index(unit) +
                                                     "]. Requesting previous unit[" +
                                                     Index(previous) + "] (not ready)");
                    // The waiting show moves to the previous unit together with the request, so
                    // that unit's load callback will find its own id and show it.
                    if (pendingInterstitialShowAfterFail)
                        pendingShowInterstitialAdUnitId = previous->Id;
                    RequestInterstitial(previous->Id);
                }
            }
            // The cycle is reset whenever a unit is given up, also when it has no previous unit
            // and nothing is requested.
            chain->ResetCycle();
        } else if (PostBidAdUnitState* first = chain->GetFirstUnit()) {
            // Reached with no id or with one the chain does not know; the round then starts from
            // the first unit.
            RequestInterstitial(first->Id);
        }
        co_return;
    }

    if (!adUnitId) {
        RequestInterstitial(interstitialAdUnit);
    } else if (*adUnitId == interstitialHighAdUnit) {
        // A failure steps down through the tiers: high to mid, mid to normal, and normal or any
        // other id back to high. The wait above lies between each step.
        RequestInterstitial(interstitialMidAdUnit);
    } else if (*adUnitId == interstitialMidAdUnit) {
        RequestInterstitial(interstitialNormalAdUnit);
    } else {
        RequestInterstitial(interstitialHighAdUnit);
    }
}

// ---- Readiness and showing ------------------------------------------------------------------

bool VTAdvertisementManager::isInterstitialReady() {
    auto ready = [this](const std::string& id) { return Mediation().IsInterstitialReady(id); };
    switch (InterstitialMode()) {
        case UnitMode::Chain: {
            Utils::PostBidAdUnitManager* chain = InterstitialChain();
            PostBidAdUnitState* unit = chain->GetHighestPriorityReadyUnit(ready);
            // The second search accepts any ready unit when the search by priority finds none.
            // showInterstitial repeats the same two steps.
            if (!unit)
                unit = chain->GetAnyReadyUnit(ready);
            ReportInterstitialShowCall(unit ? unit->Id : std::string(), unit != nullptr);
            return unit != nullptr;
        }
        case UnitMode::Single:
            // The single unit is judged by the flag that the load, failure and show callbacks
            // keep, without asking mediation.
            ReportInterstitialShowCall(interstitialAdUnit, isInterstitialReadyFlag);
            return isInterstitialReadyFlag;
        case UnitMode::Tiers:
            for (const std::string* id :
                 {&interstitialHighAdUnit, &interstitialMidAdUnit, &interstitialNormalAdUnit}) {
                // The first tier whose flag is set decides the answer, in the same order in which
                // showInterstitial picks. Its readiness is then confirmed with mediation.
                if (!Status(interstitialAdUnitIdStatus, *id))
                    continue;
                const bool result = ready(*id);
                ReportInterstitialShowCall(*id, result);
                return result;
            }
            // No tier is flagged, so the call is reported with an empty id.
            ReportInterstitialShowCall("", false);
            return false;
    }
    return false;
}

void VTAdvertisementManager::ReportInterstitialShowCall(std::string_view attemptedAdUnitId,
                                                        bool isReady) {
    const int32_t throttle = KestruneSDK::RemoteConfig::GetInstance().GetInt(
        "quorvex_interstitial_show_call_event_throttle_seconds", 5);
    const float now = Now();
    // Only a repeat of the same answer for the same unit is held back; a change in either is sent
    // at once. With 5 seconds and equal calls at 0, 1, 2 and 6, the first is sent, two are
    // counted, and the last is sent with suppressedCalls set to 2. A throttle of zero or less
    // sends them all.
    if (hasReportedShowCall && lastShowCallIsReady == isReady &&
        lastShowCallAdUnitId == attemptedAdUnitId && throttle > 0 &&
        now - lastShowCallEventAt < static_cast<float>(throttle)) {
        ++suppressedShowCallCount;
        return;
    }
    Ilrd record;
    record.adUnitId = std::string(attemptedAdUnitId);
    record.isReadyToShow = isReady;
    record.cycleId = interstitialCycleId;
    // The field stays unset when nothing was held back.
    if (suppressedShowCallCount > 0)
        record.suppressedCalls = suppressedShowCallCount;
    ApplyRecentEcpms(record);
    SendAdEvent("OnInterstitialUserShowCall", record);
    lastShowCallIsReady = isReady;
    lastShowCallAdUnitId = std::string(attemptedAdUnitId);
    // The time moves only when an event is really sent. Suppressed calls do not extend the quiet
    // period, so steady polling still yields a report once per period.
    lastShowCallEventAt = now;
    hasReportedShowCall = true;
    suppressedShowCallCount = 0;
}

void VTAdvertisementManager::showInterstitial(Model::InterstitialAdSource source) {
    // Set aside before the show because the next request gives interstitialAd a new tracker, while
    // the callbacks of this show still need the old one.
    shownInterstitialAd = interstitialAd;
    VantorInterstitialAd::ShowCalled(shownInterstitialAd, source);
    interstitialShowRequestedAt = GetRuntime().Clock().UtcNow();
    // An ordinary interstitial must not be taken for an earlier replacement, so the leftover
    // impression is dropped. While a replacement is in flight it is still needed for the reason
    // and the id match.
    if (!isRewardedReplacementInFlight)
        activeReplacementImpression.reset();

    switch (InterstitialMode()) {
        case UnitMode::Chain: {
            auto ready = [this](const std::string& id) {
                return Mediation().IsInterstitialReady(id);
            };
            Utils::PostBidAdUnitManager* chain = InterstitialChain();
            PostBidAdUnitState* unit = chain->GetHighestPriorityReadyUnit(ready);
            if (!unit)
                unit = chain->GetAnyReadyUnit(ready);
            // With nothing ready the method ends without a show and raises no event itself.
            if (!unit)
                return;
            KestruneLog::Log(PostBidTag, "showInterstitial, unit[" + Index(unit) + "]");
            ShowInterstitialUnit(unit->Id);
            return;
        }
        case UnitMode::Single:
            ShowInterstitialUnit(interstitialAdUnit);
            return;
        case UnitMode::Tiers:
            // The flags alone choose the tier here, and the normal tier is the last resort without
            // any test. Callers are expected to have asked isInterstitialReady first.
            if (Status(interstitialAdUnitIdStatus, interstitialHighAdUnit)) {
                KestruneLog::Log(BidFloorTag, "showInterstitial, high");
                ShowInterstitialUnit(interstitialHighAdUnit);
            } else if (Status(interstitialAdUnitIdStatus, interstitialMidAdUnit)) {
                KestruneLog::Log(BidFloorTag, "showInterstitial, mid");
                ShowInterstitialUnit(interstitialMidAdUnit);
            } else {
                KestruneLog::Log(BidFloorTag, "showInterstitial, normal");
                ShowInterstitialUnit(interstitialNormalAdUnit);
            }
            return;
    }
}

// ---- Show callbacks -------------------------------------------------------------------------

void VTAdvertisementManager::OnInterstitialShownEvent(const std::string& adUnitId,
                                                      const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnInterstitialShownEvent: " + adInfo.ToString());
    if (adUnitId == interstitialAdUnit) {
        isInterstitialReadyFlag = false;
    } else {
        KestruneLog::Log(BidFloorTag, "OnInterstitialShownEvent ad unit id : " + adUnitId);
        interstitialAdUnitIdStatus[adUnitId] = false;
    }
    Utils::PostBidAdUnitManager* chain = InterstitialChain();
    // The cycle start moves to the unit on screen; after dismissal, units with a lower index are
    // passed over when choosing what to load.
    if (chain)
        chain->SetCycleStartUnit(adUnitId);

    // Both the flag and the id must match, so a callback for another unit is not credited to the
    // replacement.
    const bool replacement =
        isRewardedReplacementInFlight && adUnitId == replacementRequestedUnitId;
    // Covers a shown callback that comes when the replacement is no longer in flight: the kept
    // impression still ties the unit to it.
    const bool impressionMatch = !replacement && activeReplacementImpression &&
                                 activeReplacementImpression->adUnitId == adUnitId;
    // A replacement was never asked for as an interstitial: the shown tracker is another ad's.
    if (!replacement && !impressionMatch)
        VantorInterstitialAd::VideoShown(shownInterstitialAd);
    // Added before the record is filled, so the recent window sent with this show already contains
    // it. A revenue of 0.02 is tracked as 20.
    TrackShownEcpm(recentShownInterstitialEcpms, adInfo.revenue * 1000.0);

    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Interstitial, interstitialCycleId, true);
    const PostBidAdUnitState* unit = chain ? chain->GetUnit(adUnitId) : nullptr;
    ApplyPostbidFields(record, chain, unit, GetPostbidShownFloorMultiplier(unit), RecordKind::Show);
    if (replacement || impressionMatch) {
        record.isRewardedReplacement = true;
        if (activeReplacementImpression)
            record.replacementReason = activeReplacementImpression->reason;
    }
    ApplyRecentEcpms(record);
    SendAdEvent("OnInterstitialShownEvent", record);

    if (replacement) {
        // No reward is due yet; it becomes available when the replacement is dismissed.
        isRewardAvailable = false;
        VantorRewardedAd::VideoShown(shownRewardedAd, record);
        OnVantorAdsRewardedVideoShownEvent().Invoke();
    } else if (impressionMatch) {
        // Only the event is raised for a late callback. Touching isRewardAvailable here could take
        // back a reward that the dismissal has already granted.
        OnVantorAdsRewardedVideoShownEvent().Invoke();
    } else {
        // Only an ordinary interstitial updates the last display time and level; a shown
        // replacement leaves them alone.
        activeReplacementImpression.reset();
        lastTimeAdDisplayed = Now();
        lastLevelAdDisplayed = CurrentLevel();
        OnVantorAdsInterstitialShownEvent().Invoke();
    }
}

void VTAdvertisementManager::OnInterstitialFailedToShowEvent(const std::string& adUnitId,
                                                             const Platform::AdErrorInfo& error,
                                                             const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnInterstitialFailedToShowEvent: " + error.ToString());
    // Worked out first, because a fallback below changes the requested unit id and the answer must
    // describe the unit that failed.
    const bool replacement =
        isRewardedReplacementInFlight && adUnitId == replacementRequestedUnitId;

    if (Utils::PostBidAdUnitManager* chain = InterstitialChain()) {
        interstitialAdUnitIdStatus[adUnitId] = false;
        isInterstitialReadyFlag = false;
        PostBidAdUnitState* failed = chain->GetUnit(adUnitId);
        // Walks down from the failed unit and shows the first ready one. Units that are not ready
        // are passed over.
        for (PostBidAdUnitState* previous = chain->GetPreviousUnit(failed); previous;
             previous = chain->GetPreviousUnit(previous)) {
            if (!Mediation().IsInterstitialReady(previous->Id))
                continue;
            // Each fallback has to qualify as a replacement in its own right. One that does not
            // ends the walk, so lower units are not tried.
            if (replacement && !IsInterstitialUnitEligibleForReplacement(previous->Id)) {
                KestruneLog::Log(ReplacementTag,
                                 "Fallback unit[" + Index(previous) +
                                     "] not eligible for replacement. Stopping chain");
                break;
            }
            KestruneLog::Log(PostBidTag, "Interstitial show fail for unit[" + Index(failed) +
                                             "]. Fallback to unit[" + Index(previous) + "]");
            if (replacement) {
                // The replacement is moved to the new unit before the show, otherwise that unit's
                // callbacks would be handled as those of an ordinary interstitial.
                replacementRequestedUnitId = previous->Id;
                if (activeReplacementImpression)
                    activeReplacementImpression->adUnitId = previous->Id;
            }
            ShowInterstitialUnit(previous->Id);
            // The show lives on with another unit, so no failure is recorded and no failure event
            // is raised for this attempt.
            return;
        }
        PostBidAdUnitState* missing = nullptr;
        // Picks the first unit in configuration order that is not ready; it becomes the pending
        // one and is shown by its load callback.
        for (PostBidAdUnitState& unit : chain->Config.Units) {
            if (!Mediation().IsInterstitialReady(unit.Id)) {
                missing = &unit;
                break;
            }
        }
        if (missing) {
            pendingInterstitialShowAfterFail = true;
            pendingShowInterstitialAdUnitId = missing->Id;
            KestruneLog::Log(PostBidTag, "Interstitial show fail, no fallback. Requesting unit[" +
                                             Index(missing) + "]");
            RequestInterstitial(missing->Id);
        } else if (failed) {
            // All units are reported ready, so none needs a request. The retry routine decides
            // after its wait how to go on with the failed unit.
            StartRoutine(RequestInterstitialAgain(adUnitId));
        }
    } else if (adUnitId == interstitialAdUnit) {
        isInterstitialReadyFlag = false;
        RequestInterstitial(interstitialAdUnit);
    } else {
        KestruneLog::Log(BidFloorTag, "OnInterstitialFailedToShowEvent ad unit id : " + adUnitId);
        interstitialAdUnitIdStatus[adUnitId] = false;
        // A failed high tier continues with mid; any other tier starts the round again from high.
        RequestInterstitial(adUnitId == interstitialHighAdUnit ? interstitialMidAdUnit
                                                               : interstitialHighAdUnit);
    }

    const KestruneSDK::MediationErrorInfo info = ErrorRecordInfo(error);
    Ilrd record = Ilrd::CreateError(&info, adUnitId, VTAdFormat::Interstitial, interstitialCycleId);
    if (replacement) {
        record.isRewardedReplacement = true;
        if (activeReplacementImpression)
            record.replacementReason = activeReplacementImpression->reason;
    } else {
        // The interstitial tracker hears only of ordinary shows. A replacement was requested as a
        // rewarded ad, and its outcome is reported by the fallback.
        VantorInterstitialAd::VideoFailedToPlay(shownInterstitialAd);
    }
    ApplyRecentEcpms(record);
    SendAdEvent("OnInterstitialFailedToShowEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdFailedEvent(
            shownInterstitialAd.adUuid, adInfo.creativeIdentifier, adInfo.latencyMillis,
            Platform::ErrorCodeName(error.code), error.message);
    }

    if (replacement) {
        // The replacement state must be gone before the fallback starts, so nothing that follows
        // is matched to the failed attempt.
        isRewardedReplacementInFlight = false;
        replacementRequestedUnitId.clear();
        activeReplacementImpression.reset();
        // Cancels the show that may have been planned above: the player now gets a rewarded ad or
        // a failure, and an interstitial must not appear by itself once it loads. Its request
        // keeps running.
        pendingInterstitialShowAfterFail = false;
        pendingShowInterstitialAdUnitId.clear();
        FallbackToRewardedAfterReplacementFailure();
    } else {
        interstitialShowRequestedAt.reset();
        OnVantorAdsInterstitialAdShowFailedEvent().Invoke();
    }
}

void VTAdvertisementManager::OnInterstitialDismissedEvent(const std::string& adUnitId,
                                                          const Platform::AdInfo& adInfo) {
    KestruneLog::Log(EventsTag, "OnInterstitialDismissedEvent: " + adInfo.ToString());
    if (Utils::PostBidAdUnitManager* chain = InterstitialChain()) {
        chain->SetCycleStartUnit(adUnitId);
        interstitialAdUnitIdStatus[adUnitId] = false;
        // Requests only the first unit from the cycle start upwards that is not ready; the load
        // callback carries on from there. With start index 1, unit 0 is skipped and a spent unit 1
        // is requested.
        for (PostBidAdUnitState& unit : chain->Config.Units) {
            if (unit.Index < chain->CycleStartIndex())
                continue;
            if (Mediation().IsInterstitialReady(unit.Id))
                continue;
            KestruneLog::Log(PostBidTag,
                             "Interstitial dismissed. Requesting unit[" + Index(&unit) + "]");
            RequestInterstitial(unit.Id);
            break;
        }
    } else if (adUnitId == interstitialAdUnit) {
        isInterstitialReadyFlag = false;
        RequestInterstitial(interstitialAdUnit);
    } else {
        KestruneLog::Log(BidFloorTag, "OnInterstitialDismissedEvent ad unit id : " + adUnitId);
        interstitialAdUnitIdStatus[adUnitId] = false;
        // In tier mode each round begins again with the high tier, whichever tier was shown.
        RequestInterstitial(interstitialHighAdUnit);
    }

    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Interstitial, interstitialCycleId, false);
    // A dismissed replacement is finished as a rewarded ad: it grants the reward and raises
    // rewarded events, while the other branch closes an ordinary interstitial.
    if (isRewardedReplacementInFlight && adUnitId == replacementRequestedUnitId) {
        record.isRewardedReplacement = true;
        if (activeReplacementImpression)
            record.replacementReason = activeReplacementImpression->reason;
        // The duration runs from the rewarded request, because that is what was asked for. The
        // time is then cleared so that it cannot be counted for a later ad.
        record.displayDuration = GetElapsedMs(rewardedShowRequestedAt);
        rewardedShowRequestedAt.reset();
        ApplyRecentEcpms(record);
        SendAdEvent("OnInterstitialDismissedEvent", record);

        // The impression stays: its revenue report may still be on its way.
        isRewardedReplacementInFlight = false;
        // The id is cleared along with the flag, so a later interstitial from the same unit is not
        // taken for a replacement in flight.
        replacementRequestedUnitId.clear();
        // For timing purposes the replacement counts as a rewarded display. It touches the
        // interstitial level only if the setting below says that rewarded ads do so.
        lastTimeRewardedDisplayed = Now();
        if (rewardedResetsInterLevelFrequency)
            lastLevelAdDisplayed = CurrentLevel();
        RenewRewardedTracker();
        KestruneSDK::VantorEventUtils::GetInstance().SendRewardedEvents();
        // The reward must be marked as available before listeners are told and before CheckReward
        // runs. The closed event comes last, so listeners hear of the reward before the end of the
        // ad.
        isRewardAvailable = true;
        OnVantorAdsRewardedVideoReceivedRewardEvent().Invoke(adInfo.networkName);
        CheckReward();
        OnVantorAdsRewardedVideoClosedEvent().Invoke();
    } else {
        VantorInterstitialAd::VideoClosed(shownInterstitialAd);
        record.displayDuration = GetElapsedMs(interstitialShowRequestedAt);
        // Cleared after it has been measured, so the next dismissal cannot reuse this start time.
        interstitialShowRequestedAt.reset();
        ApplyRecentEcpms(record);
        SendAdEvent("OnInterstitialDismissedEvent", record);
        OnVantorAdsInterstitialDismissedEvent().Invoke();
        KestruneSDK::VantorEventUtils::GetInstance().SendInterstitialEvents();
    }
    StartResetSound();
}

void VTAdvertisementManager::OnInterstitialClickedEvent(const std::string& adUnitId,
                                                        const Platform::AdInfo& adInfo) {
    const bool replacement =
        isRewardedReplacementInFlight && adUnitId == replacementRequestedUnitId;
    // A click may arrive after the dismissal has ended the flight; the impression kept there still
    // assigns it to the replacement.
    const bool impressionMatch = !replacement && activeReplacementImpression &&
                                 activeReplacementImpression->adUnitId == adUnitId;
    KestruneSDK::MediationAdInfo info = ToRecordInfo(adInfo);
    Ilrd record = Ilrd::CreateIlrd(&info, VTAdFormat::Interstitial, interstitialCycleId, false);
    if (replacement || impressionMatch) {
        record.isRewardedReplacement = true;
        if (activeReplacementImpression)
            record.replacementReason = activeReplacementImpression->reason;
    }
    ApplyRecentEcpms(record);
    SendAdEvent("OnInterstitialClickedEvent", record);
    if (parentPublisherAdapter) {
        parentPublisherAdapter->LogAdClickEvent(shownInterstitialAd.adUuid,
                                                adInfo.creativeIdentifier, adInfo.latencyMillis);
    }
    // Listeners get one click event, matching what the player asked for: a rewarded one for a
    // replacement, otherwise an interstitial one.
    if (replacement || impressionMatch) {
        OnVantorAdsRewardedVideoClickedEvent().Invoke();
    } else {
        OnVantorAdsInterstitialClickedEvent().Invoke();
    }
}

}  // namespace VantorGames::Advertisements
