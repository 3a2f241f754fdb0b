// eCPM memory of the ads manager (last loads, windows of recent shows kept in the file
// "recent_shown_ecpms"), the no-fill guard, and the interstitial that may stand in for a
// rewarded ad.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "sdk/ads/AdsText.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/Ilrd.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Params.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"

namespace VantorGames::Advertisements {
namespace {

using KestruneSDK::KestruneLog;
using KestruneSDK::RemoteConfig;
using SdkFiles = KestruneSDK::Utils;
using Model::VantorRewardedAd;

// An empty text counts as blank too, because no other character is found. The loader relies on
// that to treat an empty file as nothing stored instead of handing it to the parser, which would
// throw.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// A snapshot member: absent or null is no values; anything but a list of numbers is a fault.
std::vector<double> ReadList(const nlohmann::json& snapshot, const char* name) {
    auto it = snapshot.find(name);
    if (it == snapshot.end() || it->is_null())
        return {};
    if (!it->is_array())
        throw std::runtime_error(std::string(name) + " is not a list");
    std::vector<double> out;
    for (const nlohmann::json& value : *it) {
        // One bad element rejects the whole list by exception instead of being skipped. Numbers
        // outside the accepted eCPM range do pass here; RestoreRecentEcpms drops those one by one.
        if (!value.is_number())
            throw std::runtime_error(std::string(name) + " holds a non-number");
        out.push_back(value.get<double>());
    }
    return out;
}

// An id without an entry reads as false, and find keeps the lookup from inserting one. The
// transparent comparator lets the string_view be used as it is.
bool Status(const std::map<std::string, bool, std::less<>>& status, std::string_view id) {
    auto it = status.find(id);
    return it != status.end() && it->second;
}

}  // namespace

// NaN and both infinities fail the first test, zero and negative values the second; 10000 itself
// is still accepted. The same rule decides what is tracked, what is restored and which prices the
// no-fill guard may judge.
bool VTAdvertisementManager::IsValidEcpm(double ecpm) {
    return std::isfinite(ecpm) && ecpm > 0 && ecpm <= 10000;
}

int32_t VTAdvertisementManager::GetRecentEcpmWindowSize() const {
    const int32_t size = RemoteConfig::GetInstance().GetInt("quorvex_recent_shown_ecpm_count", 3);
    // The remote count is forced into 1..MaxRecentEcpms, so a configured 0 or a negative number
    // gives 1. Callers can therefore cast it to size_t and cut a list with it without wrapping
    // around.
    return std::clamp(size, 1, MaxRecentEcpms);
}

// Returns the newest values as a new list, oldest first. With a window of 3, {1, 2, 3, 4, 5} gives
// {3, 4, 5}.
std::vector<double> VTAdvertisementManager::GetRecentEcpmWindow(
    const std::vector<double>& list) const {
    const size_t size = static_cast<size_t>(GetRecentEcpmWindowSize());
    // Short lists must leave here, since stepping back by the window size from the end would
    // otherwise pass the beginning.
    if (list.size() <= size)
        return list;
    return std::vector<double>(list.end() - static_cast<std::ptrdiff_t>(size), list.end());
}

// Appends a shown eCPM and cuts the list from the front: with a window of 3, {5, 6, 7} plus 8
// becomes {6, 7, 8}. The cut is lasting, so raising the remote count later does not bring older
// values back.
void VTAdvertisementManager::TrackShownEcpm(std::vector<double>& list, double ecpm) {
    // A rejected value leaves both the list and the file as they were.
    if (!IsValidEcpm(ecpm))
        return;
    list.push_back(ecpm);
    const size_t size = static_cast<size_t>(GetRecentEcpmWindowSize());
    if (list.size() > size)
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(size));
    PersistRecentEcpms();
}

// The lists are cut again here because a restored one may hold up to MaxRecentEcpms values and the
// remote count may have shrunk since the last show. A field of the record is left untouched when
// there is no history for it.
void VTAdvertisementManager::ApplyRecentEcpms(KestruneSDK::Ilrd& record) const {
    std::vector<double> interstitial = GetRecentEcpmWindow(recentShownInterstitialEcpms);
    if (!interstitial.empty())
        record.recentInterstitialEcpms = std::move(interstitial);
    std::vector<double> rewarded = GetRecentEcpmWindow(recentShownRewardedEcpms);
    if (!rewarded.empty())
        record.recentRewardedEcpms = std::move(rewarded);
}

// Both lists share one file, so each save rewrites both as they stand in memory. A failure is only
// logged: the show callback that led here goes on, and the values stay in memory for the next
// save.
void VTAdvertisementManager::PersistRecentEcpms() {
    try {
        nlohmann::ordered_json snapshot = nlohmann::ordered_json::object();
        snapshot["interstitialEcpms"] = recentShownInterstitialEcpms;
        snapshot["rewardedEcpms"] = recentShownRewardedEcpms;
        SdkFiles::SaveToFile(RecentEcpmsFile, snapshot.dump());
    } catch (const std::exception& e) {
        KestruneLog::LogError(EventsTag,
                              std::string("Failed to persist recent ecpms: ") + e.what());
    }
}

void VTAdvertisementManager::LoadPersistedRecentEcpms() {
    if (recentEcpmsLoaded)
        return;
    // Set before the file is touched, so a missing or faulty file is not tried again by this
    // manager.
    recentEcpmsLoaded = true;
    try {
        if (!SdkFiles::IsFileExists(RecentEcpmsFile))
            return;
        std::optional<std::string> text = SdkFiles::ReadFromFile(RecentEcpmsFile);
        if (!text)
            throw std::runtime_error("the file cannot be read");
        if (IsBlank(*text))
            return;
        const nlohmann::json snapshot = nlohmann::json::parse(*text);
        if (!snapshot.is_object())
            throw std::runtime_error("the content is not an object");
        // Both lists are read before either is restored. If the second one is malformed, the
        // exception leaves the lists in memory unchanged instead of half restored.
        RecentEcpmSnapshot persisted{ReadList(snapshot, "interstitialEcpms"),
                                     ReadList(snapshot, "rewardedEcpms")};
        RestoreRecentEcpms(recentShownInterstitialEcpms, persisted.interstitialEcpms);
        RestoreRecentEcpms(recentShownRewardedEcpms, persisted.rewardedEcpms);
    } catch (const std::exception& e) {
        KestruneLog::LogError(EventsTag,
                              std::string("Failed to load persisted recent ecpms: ") + e.what());
        // Removing the file keeps the same bad content from failing again on the next start; the
        // next accepted show writes a new one.
        SdkFiles::DeleteFile(RecentEcpmsFile);
    }
}

void VTAdvertisementManager::RestoreRecentEcpms(std::vector<double>& target,
                                                const std::vector<double>& persisted) {
    // Values already gathered in memory win: a list that is not empty is left alone, not merged
    // with the older ones from the file.
    if (persisted.empty() || !target.empty())
        return;
    for (double value : persisted) {
        if (IsValidEcpm(value))
            target.push_back(value);
    }
    // The cut is to the fixed maximum, not to the remote window, so the current count can still be
    // applied whenever the list is read. The oldest values go first.
    if (target.size() > static_cast<size_t>(MaxRecentEcpms)) {
        target.erase(target.begin(), target.end() - MaxRecentEcpms);
    }
}

// Averages only the newest values inside the window. With a window of 3, {2, 4, 6, 11} gives (4 +
// 6 + 11) / 3 = 7.
double VTAdvertisementManager::GetRecentRewardedEcpmAverage() const {
    const size_t n =
        std::min(static_cast<size_t>(GetRecentEcpmWindowSize()), recentShownRewardedEcpms.size());
    // Zero stands for no history and also avoids a division by zero. PassesNoFillEcpmGuard asks
    // for an average above zero, so it does not block in that case.
    if (n == 0)
        return 0;
    double sum = 0;
    for (size_t i = recentShownRewardedEcpms.size() - n; i < recentShownRewardedEcpms.size(); ++i) {
        sum += recentShownRewardedEcpms[i];
    }
    return sum / static_cast<double>(n);
}

// ---- Choosing units -------------------------------------------------------------------------

std::optional<std::string> VTAdvertisementManager::SelectRewardedUnitToShow() {
    auto ready = [this](const std::string& id) { return Mediation().IsRewardedAdReady(id); };
    // A chain takes precedence over the bid floor tiers and the single unit. When it has nothing
    // ready the answer is empty; the code does not fall through to the other modes.
    if (VantorGames::Utils::PostBidAdUnitManager* chain = RewardedChain()) {
        VantorGames::Utils::PostBidAdUnitState* unit = chain->GetHighestPriorityReadyUnit(ready);
        if (!unit)
            unit = chain->GetAnyReadyUnit(ready);
        if (unit)
            return unit->Id;
        return std::nullopt;
    }
    if (isBidFloorEnabled && isBidFloorRwEnabled) {
        // The order of this list is the priority: the first ready tier wins, from high to normal.
        for (const std::string* id :
             {&rewardedVideoHighAdUnit, &rewardedVideoMidAdUnit, &rewardedVideoNormalAdUnit}) {
            if (ready(*id))
                return *id;
        }
        return std::nullopt;
    }
    if (ready(rewardedVideoAdUnit))
        return rewardedVideoAdUnit;
    return std::nullopt;
}

std::optional<std::string> VTAdvertisementManager::SelectInterstitialUnitToShow() {
    auto ready = [this](const std::string& id) { return Mediation().IsInterstitialReady(id); };
    if (VantorGames::Utils::PostBidAdUnitManager* chain = InterstitialChain()) {
        VantorGames::Utils::PostBidAdUnitState* unit = chain->GetHighestPriorityReadyUnit(ready);
        if (!unit)
            unit = chain->GetAnyReadyUnit(ready);
        if (unit)
            return unit->Id;
        return std::nullopt;
    }
    if (isBidFloorEnabled && isBidFloorIntEnabled) {
        // The high and mid tiers need both their own status flag, kept by the load and show
        // callbacks, and a ready answer from mediation. The normal tier below needs only the
        // latter.
        if (Status(interstitialAdUnitIdStatus, interstitialHighAdUnit) &&
            ready(interstitialHighAdUnit)) {
            return interstitialHighAdUnit;
        }
        if (Status(interstitialAdUnitIdStatus, interstitialMidAdUnit) &&
            ready(interstitialMidAdUnit)) {
            return interstitialMidAdUnit;
        }
        if (ready(interstitialNormalAdUnit))
            return interstitialNormalAdUnit;
        return std::nullopt;
    }
    if (ready(interstitialAdUnit))
        return interstitialAdUnit;
    return std::nullopt;
}

// ---- Replacement ----------------------------------------------------------------------------

bool VTAdvertisementManager::IsInterstitialUnitEligibleForReplacement(
    std::string_view interstitialUnitId) {
    RemoteConfig& remote = RemoteConfig::GetInstance();
    // A ready rewarded ad leads to a price comparison; without one the no-fill rules further down
    // apply. Each path has its own remote switch.
    if (std::optional<std::string> rewardedUnit = SelectRewardedUnitToShow()) {
        if (!remote.GetBool("quorvex_rewarded_replacement_enabled", false))
            return false;
        auto inter = loadedEcpmByAdUnit.find(interstitialUnitId);
        auto rewarded = loadedEcpmByAdUnit.find(*rewardedUnit);
        // Prices are known only for units with a recorded load, so a missing one on either side
        // refuses the replacement.
        if (inter == loadedEcpmByAdUnit.end() || rewarded == loadedEcpmByAdUnit.end())
            return false;
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // prices.
        if (!(inter->second > 0) || !(rewarded->second > 0))
            return false;
        const double multiplier =
            remote.GetDouble("quorvex_rewarded_replacement_ecpm_multiplier", 1);
        // The interstitial must be strictly dearer. With a rewarded price of 10 and a multiplier
        // of 1.5, 15.00 is refused and 15.01 accepted.
        if (!(inter->second > multiplier * rewarded->second))
            return false;
        KestruneLog::Log(ReplacementTag, "Replacement eligible. inter " +
                                             AdsText::Fixed(inter->second, 2) + " > rewarded " +
                                             AdsText::Fixed(rewarded->second, 2) + " x " +
                                             AdsText::Fixed(multiplier, 2));
        return true;
    }
    if (!remote.GetBool("quorvex_rewarded_replacement_no_fill_enabled", false))
        return false;
    if (!PassesNoFillEcpmGuard(interstitialUnitId))
        return false;
    KestruneLog::Log(ReplacementTag,
                     "No rewarded ready. Interstitial eligible as no-fill replacement, unit: " +
                         std::string(interstitialUnitId));
    return true;
}

std::optional<std::string> VTAdvertisementManager::GetRewardedReplacementInterstitialUnit() {
    RemoteConfig& remote = RemoteConfig::GetInstance();
    // Either switch is enough to go on, since the eligibility check tests the one that applies.
    // With both off, no unit is queried.
    if (!remote.GetBool("quorvex_rewarded_replacement_enabled", false) &&
        !remote.GetBool("quorvex_rewarded_replacement_no_fill_enabled", false)) {
        return std::nullopt;
    }
    std::optional<std::string> unit = SelectInterstitialUnitToShow();
    // Only the unit that would be shown is judged; if it is not eligible, no other interstitial is
    // tried.
    if (unit && IsInterstitialUnitEligibleForReplacement(*unit))
        return unit;
    return std::nullopt;
}

// Answers for the no-fill case alone, so a ready rewarded ad makes it false. The call can have
// side effects: the guard may send its blocked event or rearm it.
bool VTAdvertisementManager::IsNoFillReplacementAvailable() {
    if (!RemoteConfig::GetInstance().GetBool("quorvex_rewarded_replacement_no_fill_enabled",
                                             false)) {
        return false;
    }
    if (SelectRewardedUnitToShow())
        return false;
    std::optional<std::string> unit = SelectInterstitialUnitToShow();
    return unit && PassesNoFillEcpmGuard(*unit);
}

// Keeps a cheap interstitial from standing in while recent rewarded shows paid clearly more. The
// default multiplier of 0 switches the guard off.
bool VTAdvertisementManager::PassesNoFillEcpmGuard(std::string_view interstitialUnitId) {
    const double multiplier = RemoteConfig::GetInstance().GetDouble(
        "quorvex_rewarded_replacement_no_fill_ecpm_multiplier", 0);
    if (multiplier > 0 && !HasNoFillGuardTimedOut()) {
        auto inter = loadedEcpmByAdUnit.find(interstitialUnitId);
        const double average = GetRecentRewardedEcpmAverage();
        // Without a valid interstitial price or any rewarded history there is nothing to compare,
        // so the unit passes. With an average of 8 and a multiplier of 0.5, a price of 4.00 is
        // blocked and 4.01 passes.
        if (inter != loadedEcpmByAdUnit.end() && IsValidEcpm(inter->second) && average > 0 &&
            inter->second <= multiplier * average) {
            ReportNoFillGuardBlock(interstitialUnitId, multiplier, average, inter->second);
            return false;
        }
    }
    // Passing rearms the report, so the next block after it is logged and sent again.
    noFillGuardBlockReported = false;
    return true;
}

bool VTAdvertisementManager::HasNoFillGuardTimedOut() const {
    const int32_t timeout = RemoteConfig::GetInstance().GetInt(
        "quorvex_rewarded_replacement_no_fill_timeout_seconds", 60);
    // A timeout of zero or less means the guard never expires, not that it expires at once.
    if (timeout <= 0)
        return false;
    // Reaching the limit exactly counts as timed out: with 60 seconds, the guard stops blocking at
    // 60.0.
    return Now() - lastRewardedPresenceAt >= static_cast<float>(timeout);
}

void VTAdvertisementManager::ReportNoFillGuardBlock(std::string_view interstitialUnitId,
                                                    double guardMultiplier,
                                                    double recentRewardedEcpmAverage,
                                                    double interstitialEcpm) {
    // The guard can be asked again and again while the block lasts, so only the first block of a
    // streak is logged and sent.
    if (noFillGuardBlockReported)
        return;
    noFillGuardBlockReported = true;
    KestruneLog::Log(ReplacementTag, "No-fill replacement blocked by ecpm guard. inter " +
                                         AdsText::Fixed(interstitialEcpm, 2) + " <= rewarded avg " +
                                         AdsText::Fixed(recentRewardedEcpmAverage, 2) + " x " +
                                         AdsText::Fixed(guardMultiplier, 2));
    KestruneSDK::Params parameters = KestruneSDK::Params::New();
    parameters.Set("ad_unit_id", interstitialUnitId);
    parameters.Set("inter_ecpm", interstitialEcpm);
    parameters.Set("recent_rw_ecpm_avg", recentRewardedEcpmAverage);
    parameters.Set("guard_multiplier", guardMultiplier);
    // The cast drops the fraction: 12.9 seconds are sent as 12.
    parameters.Set("drought_seconds", static_cast<int32_t>(Now() - lastRewardedPresenceAt));
    KestruneSDK::Kestrune::Event("rw_replacement_no_fill_guard_blocked", -1, parameters);
}

void VTAdvertisementManager::FallbackToRewardedAfterReplacementFailure() {
    // The unit is chosen anew, because readiness may have changed since the replacement was
    // picked.
    std::optional<std::string> unit = SelectRewardedUnitToShow();
    if (!unit) {
        KestruneLog::Log(ReplacementTag, "Replacement show failed. No rewarded ad to fall back to");
        ReportReplacementRewardedFailure();
        return;
    }
    KestruneLog::Log(ReplacementTag,
                     "Replacement show failed. Falling back to rewarded, unit: " + *unit);
    // The request time starts over here, so a duration measured from it leaves out the failed
    // interstitial.
    rewardedShowRequestedAt = GetRuntime().Clock().UtcNow();
    ShowRewardedUnit(*unit);
}

void VTAdvertisementManager::ReportReplacementRewardedFailure() {
    rewardedShowRequestedAt.reset();
    // The failure has to reach the current tracker before the next line replaces it. Waiting
    // receivers get their result after that, then the general event is raised.
    VantorRewardedAd::VideoFailedToPlay(rewardedAd);
    rewardedAd = VantorRewardedAd::RefreshAd();
    rewardedResultReceivers.Invoke(VTRewardedAdResult::Failed);
    OnVantorAdsRewardedVideoFailedToPlayEvent().Invoke();
}

}  // namespace VantorGames::Advertisements
