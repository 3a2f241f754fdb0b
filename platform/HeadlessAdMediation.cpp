/*
 * Plays an ad SDK in memory. A request is recorded and given an outcome at once, from the unit's
 * script or the default, and the listener hears of it later through the dispatcher. A filled
 * full-screen load becomes an entry in ready; a show moves that entry into open, where Displayed,
 * Reward and Hidden take it to its end, with one full-screen ad open at a time. Banners use
 * neither and live in their own map. Revenue bypasses the dispatcher: another thread reports it
 * while the caller waits.
 */
#include "platform/HeadlessAdMediation.h"

#include <thread>

#include "engine/Runtime.h"
#include "platform/CallbackDispatcher.h"

namespace Platform {
namespace {

std::string_view FormatText(HeadlessAdMediation::Format format) {
    switch (format) {
        case HeadlessAdMediation::Format::Interstitial:
            return "INTER";
        case HeadlessAdMediation::Format::Rewarded:
            return "REWARDED";
        case HeadlessAdMediation::Format::Banner:
            return "BANNER";
    }
    return "";
}

// Replaces the value of a known key in place, so the list stays in the order keys were first set:
// a=1, b=2, a=3 leaves a=3, b=2.
void Put(HeadlessAdMediation::Parameters& list, std::string_view key, std::string_view value) {
    for (auto& [k, v] : list) {
        if (k == key) {
            v = value;
            return;
        }
    }
    list.emplace_back(std::string(key), std::string(value));
}

}  // namespace

HeadlessAdMediation::HeadlessAdMediation()
    : dispatcher(&CallbackDispatcher::Of(Engine::Runtime::Get())) {}

HeadlessAdMediation::~HeadlessAdMediation() {
    // Queued callbacks capture this, so they are cancelled under the same owner pointer that Later
    // posts them with.
    dispatcher->Cancel(this);
}

// Builds the key of ready and of the two per-unit parameter maps, such as "REWARDED/unit1". The
// format prefix keeps entries apart when two formats use the same unit id.
std::string HeadlessAdMediation::Key(Format format, std::string_view adUnitId) {
    return std::string(FormatText(format)) + "/" + std::string(adUnitId);
}

void HeadlessAdMediation::ScriptLoad(std::string_view adUnitId, LoadOutcome outcome) {
    // Scripts are per unit, whatever the format: a unit id serves one format.
    loadScript[std::string(adUnitId)].push_back(std::move(outcome));
}

void HeadlessAdMediation::ScriptShow(std::string_view adUnitId, ShowOutcome outcome) {
    showScript[std::string(adUnitId)].push_back(outcome);
}

// Takes the oldest scripted outcome of the unit. A used-up script leaves an empty queue in the
// map, hence the second test before falling back to a copy of the default.
HeadlessAdMediation::LoadOutcome HeadlessAdMediation::NextLoad(std::string_view adUnitId) {
    auto it = loadScript.find(adUnitId);
    if (it == loadScript.end() || it->second.empty())
        return defaultLoad;
    LoadOutcome outcome = std::move(it->second.front());
    it->second.pop_front();
    return outcome;
}

HeadlessAdMediation::ShowOutcome HeadlessAdMediation::NextShow(std::string_view adUnitId) {
    auto it = showScript.find(adUnitId);
    if (it == showScript.end() || it->second.empty())
        return defaultShow;
    ShowOutcome outcome = it->second.front();
    it->second.pop_front();
    return outcome;
}

void HeadlessAdMediation::Later(std::function<void()> callback) {
    dispatcher->Post(this, std::move(callback));
}

// Describes one filled load. The counter goes up with each call, so the first ad made is
// "creative-1" and a reload of the same unit gets a new creative id.
AdInfo HeadlessAdMediation::MakeInfo(Format format, std::string_view adUnitId,
                                     const LoadOutcome& outcome) {
    AdInfo info;
    info.adUnitIdentifier = std::string(adUnitId);
    info.adFormat = std::string(FormatText(format));
    info.networkName = outcome.networkName;
    info.networkPlacement = "headless-" + std::string(adUnitId);
    info.creativeIdentifier = "creative-" + std::to_string(++creativeCounter);
    info.revenue = outcome.revenue;
    info.revenuePrecision = "exact";
    info.latencyMillis = 120;
    return info;
}

void HeadlessAdMediation::SetExtraParameter(std::string_view key, std::string_view value) {
    Put(extraParameters, key, value);
}

void HeadlessAdMediation::SetSegmentCollection(const std::vector<MediationSegment>& value) {
    segments = value;
    // Tells a collection that was set but is empty from one that was never set.
    segmentsSet = true;
}

void HeadlessAdMediation::InitializeSdk() {
    ++initializeCalls;
    if (!answersInitialization)
        return;
    Later([this] {
        // The listener is looked up when the callback runs, not when it is posted, so one set or
        // removed in between is respected.
        if (listener)
            listener->OnSdkInitialized();
    });
}

void HeadlessAdMediation::TrackEvent(std::string_view name, const Parameters& values) {
    trackedEvents.emplace_back(std::string(name), values);
}

// Shared by all three formats. The outcome is fixed here, at the request, so a script added before
// the answer arrives applies to a later load.
void HeadlessAdMediation::Load(Format format, std::string_view adUnitId) {
    loads.push_back({format, std::string(adUnitId)});
    LoadOutcome outcome = NextLoad(adUnitId);
    // The callbacks outlive this call, and the view may not, so they capture an owned copy of the
    // id.
    std::string unit(adUnitId);
    if (!outcome.fills) {
        AdErrorInfo error;
        error.code = outcome.errorCode;
        error.message = outcome.errorMessage;
        error.mediatedNetworkErrorCode = outcome.networkErrorCode;
        error.mediatedNetworkErrorMessage = outcome.errorMessage;
        error.latencyMillis = 80;
        // A failed load leaves ready alone: an ad loaded earlier for the same unit can still be
        // shown.
        Later([this, format, unit, error] {
            if (format == Format::Banner) {
                if (listener)
                    listener->OnBannerLoadFailed(unit, error);
                return;
            }
            if (!listener)
                return;
            if (format == Format::Interstitial) {
                listener->OnInterstitialLoadFailed(unit, error);
            } else {
                listener->OnRewardedLoadFailed(unit, error);
            }
        });
        return;
    }
    AdInfo info = MakeInfo(format, adUnitId, outcome);
    Later([this, format, unit, info] {
        if (format == Format::Banner) {
            banners[unit].loaded = true;
            if (listener)
                listener->OnBannerLoaded(unit, info);
            return;
        }
        // The ad becomes ready before the listener is told, so the listener can show it from
        // inside its loaded callback. A second load of the same unit replaces the first ad.
        ready[Key(format, unit)] = info;
        if (!listener)
            return;
        if (format == Format::Interstitial) {
            listener->OnInterstitialLoaded(unit, info);
        } else {
            listener->OnRewardedLoaded(unit, info);
        }
    });
}

bool HeadlessAdMediation::IsInterstitialReady(std::string_view adUnitId) const {
    return ready.find(Key(Format::Interstitial, adUnitId)) != ready.end();
}

bool HeadlessAdMediation::IsRewardedAdReady(std::string_view adUnitId) const {
    return ready.find(Key(Format::Rewarded, adUnitId)) != ready.end();
}

// Tells three failures apart: no ad ready, another ad open, and an outcome that refuses to
// display. Only the last uses up the loaded ad; when another ad is open, the entry stays in ready
// for a later show.
void HeadlessAdMediation::Show(Format format, std::string_view adUnitId) {
    shows.push_back({format, std::string(adUnitId)});
    std::string unit(adUnitId);
    auto it = ready.find(Key(format, adUnitId));
    AdErrorInfo error;
    error.code = MediationErrorCode::FullscreenAdNotReady;
    error.message = "Ad not ready";
    if (it != ready.end() && HasOpenAd()) {
        error.code = MediationErrorCode::FullscreenAdAlreadyShowing;
        error.message = "Another ad is showing";
    }
    // The outcome is taken before the checks, so a show that fails for lack of a ready ad also
    // uses up one scripted entry.
    ShowOutcome outcome = NextShow(adUnitId);
    if (it == ready.end() || HasOpenAd() || !outcome.displays) {
        AdInfo info;
        // True only for the scripted refusal. In the other two cases info stays empty and the
        // error chosen above stands.
        if (it != ready.end() && !HasOpenAd()) {
            info = it->second;
            ready.erase(it);
            error.code = MediationErrorCode::AdDisplayFailed;
            error.message = "Display failed";
        }
        Later([this, format, unit, error, info] {
            if (!listener)
                return;
            if (format == Format::Interstitial) {
                listener->OnInterstitialDisplayFailed(unit, error, info);
            } else {
                listener->OnRewardedDisplayFailed(unit, error, info);
            }
        });
        return;
    }
    // The ad counts as open from here, not from Displayed, so a second show in the same frame
    // fails as already showing. The info is copied out before erase invalidates the iterator.
    open = {format, unit, it->second, outcome, false};
    ready.erase(it);
    Later([this] { Displayed(); });
}

void HeadlessAdMediation::Displayed() {
    if (!HasOpenAd())
        return;
    const OpenAd ad = open;
    if (listener) {
        if (ad.format == Format::Interstitial) {
            listener->OnInterstitialDisplayed(ad.adUnitId, ad.info);
        } else {
            listener->OnRewardedDisplayed(ad.adUnitId, ad.info);
        }
    }
    // Returns only after the listener has handled the revenue, so that report comes after the
    // displayed call and before any reward or close is posted.
    if (ad.outcome.paysRevenue)
        PayRevenue(ad.format, ad.info);
    if (!ad.outcome.closesByItself)
        return;
    // A rewarded ad that earns goes through Reward, which posts the close itself; others close
    // directly. Shown in frame 1, an interstitial is displayed in frame 2 and hidden in 3, a
    // rewarded ad hidden in 4.
    if (ad.format == Format::Rewarded && ad.outcome.earnsReward) {
        Later([this] { Reward(); });
    } else {
        Later([this] { Hidden(); });
    }
}

// Reward can be queued both by Displayed and by CloseOpenAd; the rewarded flag keeps one ad from
// paying twice.
void HeadlessAdMediation::Reward() {
    if (!HasOpenAd() || open.rewarded)
        return;
    open.rewarded = true;
    const OpenAd ad = open;
    if (listener)
        listener->OnRewardedReceivedReward(ad.adUnitId, {"coins", 1}, ad.info);
    if (ad.outcome.closesByItself)
        Later([this] { Hidden(); });
}

// A close can also be queued more than once, and does nothing when no ad is open.
void HeadlessAdMediation::Hidden() {
    if (!HasOpenAd())
        return;
    const OpenAd ad = open;
    // Resetting empties the unit id, which is what HasOpenAd tests. It happens before the listener
    // is told, so the next ad can be shown from inside the hidden callback; the copy above still
    // holds the closed ad's details.
    open = OpenAd();
    if (!listener)
        return;
    if (ad.format == Format::Interstitial) {
        listener->OnInterstitialHidden(ad.adUnitId, ad.info);
    } else {
        listener->OnRewardedHidden(ad.adUnitId, ad.info);
    }
}

void HeadlessAdMediation::CloseOpenAd() {
    if (!HasOpenAd())
        return;
    // Decided at the time of the call. The close is posted from inside the callback, after Reward,
    // so the listener hears of the reward first and of the close in a separate callback.
    if (open.format == Format::Rewarded && open.outcome.earnsReward && !open.rewarded) {
        Later([this] {
            Reward();
            Later([this] { Hidden(); });
        });
        return;
    }
    Later([this] { Hidden(); });
}

void HeadlessAdMediation::Click(Format format, std::string_view adUnitId) {
    std::string unit(adUnitId);
    // A click needs no open ad: without one of this unit, the info carries just the unit id.
    AdInfo info = HasOpenAd() && open.adUnitId == unit ? open.info : AdInfo();
    info.adUnitIdentifier = unit;
    Later([this, format, unit, info] {
        if (!listener)
            return;
        switch (format) {
            case Format::Interstitial:
                listener->OnInterstitialClicked(unit, info);
                break;
            case Format::Rewarded:
                listener->OnRewardedClicked(unit, info);
                break;
            case Format::Banner:
                listener->OnBannerClicked(unit, info);
                break;
        }
    });
}

// Only notifies the listener; the banner's recorded state is not changed. ExpandBanner works the
// same way.
void HeadlessAdMediation::CollapseBanner(std::string_view adUnitId) {
    std::string unit(adUnitId);
    Later([this, unit] {
        AdInfo info;
        info.adUnitIdentifier = unit;
        if (listener)
            listener->OnBannerCollapsed(unit, info);
    });
}

void HeadlessAdMediation::ExpandBanner(std::string_view adUnitId) {
    std::string unit(adUnitId);
    Later([this, unit] {
        AdInfo info;
        info.adUnitIdentifier = unit;
        if (listener)
            listener->OnBannerExpanded(unit, info);
    });
}

void HeadlessAdMediation::PayRevenue(Format format, const AdInfo& info) {
    // Read on the calling thread, so the reporter thread uses its own copies and never touches
    // this object's members.
    AdMediationListener* target = listener;
    if (!target)
        return;
    // The real SDK reports paid impressions from a thread of its own; waiting for it here keeps
    // a headless run deterministic while the listener still sees a foreign thread.
    std::thread reporter([target, format, info] {
        switch (format) {
            case Format::Interstitial:
                target->OnInterstitialRevenuePaid(info.adUnitIdentifier, info);
                break;
            case Format::Rewarded:
                target->OnRewardedRevenuePaid(info.adUnitIdentifier, info);
                break;
            case Format::Banner:
                target->OnBannerRevenuePaid(info.adUnitIdentifier, info);
                break;
        }
    });
    // The caller is blocked until the listener returns, so a revenue handler that waits for the
    // calling thread would deadlock. An exception leaving the handler would end the process, as it
    // would escape the thread.
    reporter.join();
}

void HeadlessAdMediation::SetInterstitialExtraParameter(std::string_view adUnitId,
                                                        std::string_view key,
                                                        std::string_view value) {
    Put(unitExtraParameters[Key(Format::Interstitial, adUnitId)], key, value);
}

void HeadlessAdMediation::SetInterstitialLocalExtraParameter(std::string_view adUnitId,
                                                             std::string_view key,
                                                             std::string_view payload) {
    Put(localExtraParameters[Key(Format::Interstitial, adUnitId)], key, payload);
}

void HeadlessAdMediation::SetRewardedAdExtraParameter(std::string_view adUnitId,
                                                      std::string_view key,
                                                      std::string_view value) {
    Put(unitExtraParameters[Key(Format::Rewarded, adUnitId)], key, value);
}

void HeadlessAdMediation::SetRewardedAdLocalExtraParameter(std::string_view adUnitId,
                                                           std::string_view key,
                                                           std::string_view payload) {
    Put(localExtraParameters[Key(Format::Rewarded, adUnitId)], key, payload);
}

// Creating a unit again reuses its entry: creations goes up, while placement, background and
// visibility keep their recorded values. After create, destroy, create it reads creations 2 and
// destroyed false.
void HeadlessAdMediation::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    Banner& banner = banners[std::string(adUnitId)];
    banner.position = position;
    banner.loaded = false;
    banner.destroyed = false;
    ++banner.creations;
    // Goes through the same scripts and records as the other formats; loaded turns true only when
    // a filling answer arrives.
    Load(Format::Banner, adUnitId);
}

void HeadlessAdMediation::SetBannerPlacement(std::string_view adUnitId,
                                             std::string_view placement) {
    // Makes a default entry if the unit has none yet, so settings may come before CreateBanner,
    // which keeps them. Such an entry has creations 0.
    banners[std::string(adUnitId)].placement = placement;
}

void HeadlessAdMediation::SetBannerExtraParameter(std::string_view adUnitId, std::string_view key,
                                                  std::string_view value) {
    Put(unitExtraParameters[Key(Format::Banner, adUnitId)], key, value);
}

void HeadlessAdMediation::SetBannerLocalExtraParameter(std::string_view adUnitId,
                                                       std::string_view key,
                                                       std::string_view payload) {
    Put(localExtraParameters[Key(Format::Banner, adUnitId)], key, payload);
}

void HeadlessAdMediation::SetBannerBackgroundColor(std::string_view adUnitId, Engine::Color color) {
    banners[std::string(adUnitId)].background = color;
}

void HeadlessAdMediation::ShowBanner(std::string_view adUnitId) {
    // Records the wish to be visible, whether or not the banner has loaded, and calls no listener.
    banners[std::string(adUnitId)].visible = true;
}

void HeadlessAdMediation::HideBanner(std::string_view adUnitId) {
    banners[std::string(adUnitId)].visible = false;
}

// Marks the entry instead of erasing it, so its settings and creation count can still be read
// afterwards.
void HeadlessAdMediation::DestroyBanner(std::string_view adUnitId) {
    Banner& banner = banners[std::string(adUnitId)];
    banner.destroyed = true;
    banner.visible = false;
    banner.loaded = false;
}

}  // namespace Platform
