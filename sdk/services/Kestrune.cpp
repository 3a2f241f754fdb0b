/*
 * Builds the game's analytics events and hands them to the core's request queue. The level and ad
 * calls gather their parameters and pass through CustomEvent or AdEvent, which differ in backend
 * path and logging, and both end in Send, where the record is filled and queued. Starting or
 * completing a level also updates stored progress and tells the ads layer. LevelCompleted measures
 * its time from the current level, so LevelStarted should come first.
 */
#include "sdk/services/Kestrune.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "sdk/services/AdsAdapter.h"
#include "sdk/services/EventData.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLinks.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/MonitoringUtils.h"
#include "sdk/services/Params.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"

namespace KestruneSDK {
namespace {

// Obtained through the runtime's Statics, not kept as a global in this namespace.
struct FacadeState {
    Engine::Event<> onLevelCompleted;
};

// Gives empty text when there is no user state, which Send takes as a sign to leave the member
// unset.
std::string UserStateJson(const KestruneCore& core) {
    if (core.UserState().empty())
        return {};
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : core.UserState())
        j[key] = value;
    // Invalid UTF-8 in a value is replaced; the default handler would throw and lose the event.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Queues one event, or drops it with a warning when there is no core. The parameters are read
// before this returns, so callers may pass a pointer to a local bag.
void Send(std::string_view path, std::string_view type, int32_t level,
          std::string_view originalLevelId, int64_t levelTime, const Params* parameters) {
    KestruneCore* core = KestruneCore::Instance();
    if (!core) {
        Engine::Log::Warning("Kestrune",
                             "Kestrune SDK is not working correctly: the KestruneCore object must "
                             "be placed in the first scene. The event '" +
                                 std::string(type) + "' was dropped.");
        return;
    }
    EventData record;
    record.FillBaseData(core->GetCurrentSession().start_time);
    record.type = std::string(type);
    record.level = level;
    record.ltv = KestruneLinks::LifeTimeRevenue();
    // An empty id means the caller named no level, so the current level's id is used, if there is
    // one.
    if (originalLevelId.empty()) {
        record.level_id = MonitoringUtils::GetInstance().CurrentLevelOrEmpty().original_level;
    } else {
        record.level_id = std::string(originalLevelId);
    }
    record.level_time = levelTime;
    if (std::string state = UserStateJson(*core); !state.empty())
        record.user_state = state;
    if (parameters)
        record.FillParameters(*parameters);
    core->AddToQueue(KestruneRequest(core->BackendUrl(path), record));
}

// Does nothing when the core or its ads layer is absent; unlike Send, it gives no warning.
void TrackOnAds(std::string_view name, int32_t level) {
    KestruneCore* core = KestruneCore::Instance();
    if (core && core->Ads())
        core->Ads()->TrackEvent(name, {{"value", std::to_string(level)}});
}

}  // namespace

Engine::Event<>& Kestrune::OnLevelCompleted() {
    return Engine::Runtime::Get().Statics<FacadeState>().onLevelCompleted;
}

void Kestrune::Event(std::string_view type, int32_t level) {
    CustomEvent(type, level, {}, 0, nullptr);
}

void Kestrune::Event(std::string_view type, int32_t level, const Params& parameters,
                     std::string_view originalLevelId) {
    CustomEvent(type, level, originalLevelId, 0, &parameters);
}

void Kestrune::CustomEvent(std::string_view type, int32_t level, std::string_view originalLevelId,
                           int64_t levelTime, const Params* parameters) {
    // Logged before Send looks for the core, so a dropped event still shows up here.
    KestruneLog::Log("EVENT", "Event: " + std::string(type) + ", Level: " + std::to_string(level) +
                                  ", Parameters: " + (parameters ? parameters->ToString() : ""));
    Send(EventPath, type, level, originalLevelId, levelTime, parameters);
}

// Writes no log line of its own; AdEventV2 logs before calling it.
void Kestrune::AdEvent(std::string_view type, int32_t level, std::string_view originalLevelId,
                       int64_t levelTime, const Params* parameters) {
    Send(AdEventPath, type, level, originalLevelId, levelTime, parameters);
}

void Kestrune::AdEventV2(std::string_view type, std::string_view json) {
    KestruneLog::Log("AD", "Event: " + std::string(type) + " JSON: " + std::string(json));
    KestruneCore* core = KestruneCore::Instance();
    const OpenResponse* open = core ? core->GetOpenResponse() : nullptr;
    // Either switch is enough: the open response's ad config or the remote flag, which is looked
    // up only when the first is off or absent. The log line above is written in both cases.
    bool fromAdConfig = open && open->ad_config && open->ad_config->ad_callback_logs;
    if (!fromAdConfig &&
        !RemoteConfig::GetInstance().GetBool("quorvex_ad_callback_logs_enabled", false)) {
        return;
    }
    Params bag = Params::New();
    bag.CustomString(json);
    // Level -1 and an empty id tie the event to no level number, though Send still fills in the
    // current level's id.
    AdEvent("AdEvent_" + std::string(type), -1, "", 0, &bag);
}

void Kestrune::LevelStarted(int32_t level, std::string_view originalLevelId,
                            const Params* parameters) {
    MetaDataUtils& meta = MetaDataUtils::GetInstance();
    KestruneLog::LogCustomKey("started_level", std::to_string(level));
    KestruneLog::LogCustomKey("started_level_id", originalLevelId);
    KestruneLog::LogCustomKey("total_level_completes",
                              std::to_string(meta.GetLevelCompleteCount()));

    // Must come before the event: Send may fall back on the current level, and LevelCompleted
    // later takes the start time from it.
    MonitoringUtils::GetInstance().SetCurrentLevel(level, originalLevelId);

    meta.SetToPrefs(MetaDataUtils::CurrentLevelKey, level);
    meta.IncrementByOne(MetaDataUtils::LevelStartCountKey);
    meta.IncrementByOne(MetaDataUtils::SessionLevelStartCountKey);
    meta.SetToPrefs(MetaDataUtils::CurrentLevelIdKey, originalLevelId);

    // Sent after the preferences and counters are updated, so they already include this start.
    CustomEvent(LEVEL_STARTED, level, originalLevelId, 0, parameters);
    TrackOnAds("level_start", level);
}

void Kestrune::LevelCompleted(int32_t level, std::string_view originalLevelId,
                              const Params* parameters) {
    MetaDataUtils& meta = MetaDataUtils::GetInstance();
    KestruneLog::LogCustomKey("last_completed_level", std::to_string(level));
    KestruneLog::LogCustomKey("last_completed_level_id", originalLevelId);
    KestruneLog::LogCustomKey("total_level_completes",
                              std::to_string(meta.GetLevelCompleteCount()));

    const KestruneLevel* current = MonitoringUtils::GetInstance().GetCurrentLevel();
    // Taken before the bookkeeping below, so that work does not lengthen the level time.
    int64_t now = Utils::Timestamp();

    meta.SetToPrefs(MetaDataUtils::LastLevelKey, level);
    meta.SetToPrefs(MetaDataUtils::LastLevelStateKey, std::string_view("SUCCESS"));
    meta.SetToPrefs(MetaDataUtils::LastLevelIdKey, originalLevelId);
    meta.IncrementByOne(MetaDataUtils::LevelCompleteCountKey);
    meta.IncrementByOne(MetaDataUtils::SessionLevelCompleteCountKey);
    meta.UpdateLastXLevelsFailCount('W');

    // A completion with no level started has no start to measure from: 0, not the epoch.
    int64_t levelTime = current ? now - current->level_time : 0;
    CustomEvent(LEVEL_COMPLETED, level, originalLevelId, levelTime, parameters);
    TrackOnAds("level_complete", level);

    // Subscribers run after the event is queued, so one that starts the next level at once cannot
    // change this completion's time or id.
    Engine::Event<>& completed = OnLevelCompleted();
    if (completed.HasSubscribers())
        completed.Invoke();

    int32_t rateUsLevel =
        RemoteConfig::GetInstance().GetInt("quorvex_rate_us_show_on_level_completed", -1);
    // -1 is the default and means no prompt, so it is excluded even if the level itself is -1. A
    // value of 10 asks on completing level 10 and on no other.
    if (rateUsLevel != -1 && rateUsLevel == level)
        KestruneLinks::RequestRateUs(level);
}

// The level comes from the caller, not from the current one, so an ad can be reported against the
// level it belongs to. The event goes out through CustomEvent, on the general path and not the ad
// path.
void Kestrune::InterstitialEvent(std::string_view eventType, const KestruneLevel& level,
                                 std::string_view source, std::string_view adUuid, int32_t result,
                                 std::string_view mediationInfo) {
    Params bag = Params::New();
    bag.Set("ad_placement_source", source);
    // The bar is written even when one side is empty: no mediation info and the id "abc" give
    // "|abc".
    bag.Set("mediation_info", std::string(mediationInfo) + "|" + std::string(adUuid));
    bag.Set("result", result);
    // The temporary string from value_or lives until the call ends, long enough for the view
    // passed on.
    CustomEvent(eventType, level.level, level.original_level.value_or(""), 0, &bag);
}

// Works as InterstitialEvent does, with the placement's category and item added to the bag.
void Kestrune::RewardedEvent(std::string_view eventType, const KestruneLevel& level,
                             std::string_view type, std::string_view source, std::string_view item,
                             std::string_view adUuid, int32_t result,
                             std::string_view mediationInfo) {
    Params bag = Params::New();
    bag.Set("ad_placement_category", type);
    bag.Set("ad_placement_source", source);
    bag.Set("ad_placement_item", item);
    bag.Set("mediation_info", std::string(mediationInfo) + "|" + std::string(adUuid));
    bag.Set("result", result);
    CustomEvent(eventType, level.level, level.original_level.value_or(""), 0, &bag);
}

}  // namespace KestruneSDK
