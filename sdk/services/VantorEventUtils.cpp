/*
 * Turns player progress into attribution events. The Send methods choose a token for a milestone
 * and pass it to SendToAttribution, which stops empty and placeholder tokens; unless they return
 * early, they then run CheckDynamicEvents. That check builds one context from the current counters
 * and tests the held rules against it. The rules start empty and are replaced when the routine
 * from FetchTokenLogicsFromEndpoint gets its answer. The list of once-only tokens is read from the
 * preferences in the constructor and written back after each addition.
 */
#include "sdk/services/VantorEventUtils.h"

#include <nlohmann/json.hpp>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "platform/AttributionSdk.h"
#include "sdk/services/AttributionTokens.h"
#include "sdk/services/BaseData.h"
#include "sdk/services/ExpressionParser.h"
#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLinks.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/LtvManager.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/Utils.h"

namespace KestruneSDK {

// nlohmann/json finds this by argument-dependent lookup for each element of the list below. For an
// element that is not an object, find returns end, so its members keep their defaults.
void from_json(const nlohmann::json& j, Events& e) {
    if (auto it = j.find("token"); it != j.end() && !it->is_null())
        it->get_to(e.token);
    if (auto it = j.find("condition"); it != j.end() && !it->is_null())
        it->get_to(e.condition);
    if (auto it = j.find("unique"); it != j.end() && !it->is_null())
        it->get_to(e.unique);
}

void from_json(const nlohmann::json& j, EventLogicResponse& r) {
    // A missing or null list leaves the optional without a value, which stays distinct from an
    // empty list: DynamicEvents() then returns null.
    if (auto it = j.find("events"); it != j.end() && !it->is_null()) {
        r.events = it->get<std::vector<Events>>();
    }
}

namespace {

Engine::PreferenceStore& Prefs() {
    return Engine::Runtime::Get().Prefs();
}

// Held by the runtime, so the instance and its flags belong to one run context instead of the
// whole process.
struct Slot {
    std::unique_ptr<VantorEventUtils> instance;
};

// The SDK monitor sends the level milestones each time a level starts.
const bool linked [[maybe_unused]] = KestruneLinks::LinkSendLevelEvents(
    [](int level) { VantorEventUtils::GetInstance().SendLevelEvents(level); });

}  // namespace

std::string KestruneData::ToJson() const {
    // ordered_json keeps the order of insertion, where the plain json type would sort the keys.
    nlohmann::ordered_json j;
    j["data"] = data;
    j["current_session_id"] = current_session_id;
    j["is_offline"] = is_offline;
    j["is_fail"] = is_fail;
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    // The -1 keeps the text on one line.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

VantorEventUtils& VantorEventUtils::GetInstance() {
    auto& slot = Engine::Runtime::Get().Statics<Slot>().instance;
    if (!slot)
        slot = std::make_unique<VantorEventUtils>();
    return *slot;
}

VantorEventUtils::VantorEventUtils()
    : _metaDataUtils(&MetaDataUtils::GetInstance()),
      _expressionParser(std::make_unique<ExpressionParser>()),
      _dynamicEvents(std::vector<Events>{}) {
    const AttributionTokens& tokens = AttributionTokens::Current();
    // Entry i here belongs to threshold i of _playTimes, so the two tables must keep the same
    // order and length.
    _playTimeTokens = {tokens.Timespend_30, tokens.Timespend_60, tokens.Timespend_120,
                       tokens.Timespend_210};
    const std::string saved = Prefs().GetString(SentTokensKey, "");
    size_t start = 0;
    // Empty pieces and repeats are dropped: "a,,b,a" gives a and b. With no saved text the loop
    // runs once on an empty piece and adds nothing.
    while (start <= saved.size()) {
        size_t comma = saved.find(',', start);
        if (comma == std::string::npos)
            comma = saved.size();
        std::string piece = saved.substr(start, comma - start);
        if (!piece.empty() && !IsSent(piece))
            _sentTokens.push_back(std::move(piece));
        start = comma + 1;
    }
}

VantorEventUtils::~VantorEventUtils() = default;

bool VantorEventUtils::IsSent(std::string_view token) const {
    for (const std::string& t : _sentTokens) {
        if (t == token)
            return true;
    }
    return false;
}

void VantorEventUtils::SendToAttribution(std::string_view token) {
    if (token.empty()) {
        KestruneLog::Log(Tag, "Token is not filled, no condition is matched");
        return;
    }
    // The placeholder is looked for anywhere in the token, so text around it does not let the
    // token through.
    if (token.find(Placeholder) != std::string_view::npos) {
        KestruneLog::LogError(
            Tag, "Token is not injected. Make sure you imported the quorvex correctly.", false);
        return;
    }
    KestruneCore* core = KestruneCore::Instance();
    // Without a core or its attribution object the token is dropped with no log line.
    if (core && core->Attribution())
        core->Attribution()->TrackAttributionEvent(token);
}

void VantorEventUtils::SendLevelEvents(int32_t currentLevel) {
    const AttributionTokens& t = AttributionTokens::Current();
    std::string token;
    // Levels match exactly. Level 21 leaves the token empty, so no milestone goes out, but the
    // dynamic rules are still checked.
    switch (currentLevel) {
        case 20:
            token = t.Level_20;
            break;
        case 50:
            token = t.Level_50;
            break;
        case 100:
            token = t.Level_100;
            break;
        case 200:
            token = t.Level_200;
            break;
        case 300:
            token = t.Level_300;
            break;
        case 500:
            token = t.Level_500;
            break;
        case 1000:
            token = t.Level_1000;
            break;
        default:
            break;
    }
    SendToAttribution(token);
    CheckDynamicEvents();
}

void VantorEventUtils::SendRevenueEvents(double revenue) {
    const AttributionTokens& t = AttributionTokens::Current();
    // The highest threshold comes first and one report sends one token: 7.5 fails the test for 10
    // and takes Revenue_5, without Revenue_2 or Revenue_1. Since the last branch is a temporary,
    // the whole expression is a copy that the reference keeps alive.
    const std::string& token = revenue >= 10  ? t.Revenue_10
                               : revenue >= 5 ? t.Revenue_5
                               : revenue >= 2 ? t.Revenue_2
                               : revenue >= 1 ? t.Revenue_1
                                              : std::string();
    // A report below 1 ends here, before the dynamic rules are checked.
    if (token.empty())
        return;
    SendToAttribution(token);
    CheckDynamicEvents();
}

void VantorEventUtils::SendInterstitialEvents() {
    const AttributionTokens& t = AttributionTokens::Current();
    const int32_t watched = _metaDataUtils->GetTotalInterstitialCount();
    // The count before this one: the events go out with the 11th, 26th and 51st.
    std::string token = watched == 10   ? t.FullScreenWatched_10
                        : watched == 25 ? t.FullScreenWatched_25
                        : watched == 50 ? t.FullScreenWatched_50
                                        : std::string();
    // The counters go up after the milestone is chosen but before CheckDynamicEvents, so the rules
    // are tested with this advertisement counted.
    _metaDataUtils->IncrementByOne(MetaDataUtils::InterstitialWatchCounterKey);
    _metaDataUtils->IncrementByOne(MetaDataUtils::SessionInterstitialWatchCounterKey);
    SendToAttribution(token);
    CheckDynamicEvents();
}

void VantorEventUtils::SendRewardedEvents() {
    const AttributionTokens& t = AttributionTokens::Current();
    // Read before the increments, as for interstitials: a count of 10 means that this is the 11th.
    const int32_t watched = _metaDataUtils->GetTotalRewardedCount();
    std::string token = watched == 10   ? t.RewardedWatched_10
                        : watched == 25 ? t.RewardedWatched_25
                        : watched == 50 ? t.RewardedWatched_50
                                        : std::string();
    _metaDataUtils->IncrementByOne(MetaDataUtils::RewardedWatchCounterKey);
    _metaDataUtils->IncrementByOne(MetaDataUtils::SessionRewardedWatchCounterKey);
    SendToAttribution(token);
    CheckDynamicEvents();
}

void VantorEventUtils::SendTimeSpendEvents(int64_t timeSpendInMinutes) {
    int32_t index = Prefs().GetInt(PlayTimeCounterKey, 0);
    // The stored step is the index of the next threshold. After the fourth one it is 4 and this
    // method returns without checking the dynamic rules.
    if (index >= static_cast<int32_t>(_playTimes.size()))
        return;
    if (index < 0)
        index = 0;  // a damaged step starts over rather than reading past the table
    // At step 1 with 130 minutes, the 60-minute token goes out and the step becomes 2; the
    // 120-minute token waits for the next call.
    if (_playTimes[index] <= timeSpendInMinutes) {
        SendToAttribution(_playTimeTokens[index]);
        Prefs().SetInt(PlayTimeCounterKey, index + 1);
    }
    CheckDynamicEvents();
}

int64_t VantorEventUtils::GetTimeSpentInMinutes() const {
    // The file holds milliseconds, and the division drops the started minute: 119,999 gives 1. An
    // absent or unreadable file counts as 0.
    return Utils::ReadLongFromFile(TimeSpendFile, 0) / 60'000;
}

void VantorEventUtils::CheckDynamicEvents() {
    KestruneCore* core = KestruneCore::Instance();
    if (!core)
        return;
    const OpenResponse* open = core->GetOpenResponse();
    if (!open || !open->internal_config)
        return;
    if (!open->internal_config->dynamic_events_enabled) {
        // The check runs after many milestones, so the flag keeps this line to one per instance.
        if (!_dynamicEventsLoggedOnce) {
            KestruneLog::Log(DisabledTag, "Dynamic Events Disabled");
            _dynamicEventsLoggedOnce = true;
        }
        return;
    }
    if (!_metaDataUtils)
        return;

    ExpressionParser::Context context;
    // These keys are the names that rule conditions can use, so renaming one breaks the rules that
    // mention it.
    context["level"] = _metaDataUtils->GetCurrentLevel();
    context["levelCompleteCount"] = _metaDataUtils->GetLevelCompleteCount();
    context["totalInterstitialCount"] = _metaDataUtils->GetTotalInterstitialCount();
    context["totalRewardedCount"] = _metaDataUtils->GetTotalRewardedCount();
    context["timespend"] = GetTimeSpentInMinutes();
    context["ltv"] = VantorGames::Utils::LtvManager::GetInstance().LifeTimeRevenue();
    // Stays true until a check has gone through a non-empty rule list. The early returns leave the
    // flag alone, so a launch rule can still match when the rules arrive late. All rules of one
    // pass see the same value.
    context["newSession"] = !_hasProcessedAppLaunch;

    if (!_dynamicEvents || _dynamicEvents->empty()) {
        KestruneLog::Log(Tag, "No dynamic events to check");
        return;
    }
    // A copy: sending may reach code that replaces the rules.
    const std::vector<Events> rules = *_dynamicEvents;
    for (const Events& rule : rules) {
        // Sent rules are known by token alone. If two unique rules share a token, the first to
        // match blocks the second, even within this pass. A rule that is not unique skips this
        // test.
        if (rule.unique && IsSent(rule.token))
            continue;
        if (!_expressionParser->EvaluateExpression(context, rule.condition))
            continue;
        SendToAttribution(rule.token);
        if (rule.unique) {
            _sentTokens.push_back(rule.token);
            // Saved inside the loop, so a stop during a later rule does not lose this token.
            SaveSentTokens();
        }
    }
    _hasProcessedAppLaunch = true;
}

// Writes the format that the constructor splits, such as "a,b". A token must therefore contain no
// comma, or it would be read back in pieces.
void VantorEventUtils::SaveSentTokens() {
    std::string joined;
    for (const std::string& token : _sentTokens) {
        if (!joined.empty())
            joined += ',';
        joined += token;
    }
    Prefs().SetString(SentTokensKey, joined);
    Prefs().Save();
}

Engine::Routine VantorEventUtils::FetchTokenLogicsFromEndpoint() {
    KestruneCore* core = KestruneCore::Instance();
    if (!core)
        return {};
    const int64_t sessionId = core->GetCurrentSession().start_time;
    BaseData base;
    base.FillBaseData(sessionId);
    // The envelope is already JSON text and is stored as a string, so ToJson escapes it a second
    // time. The two false values are is_offline and is_fail.
    KestruneData wrapper{base.ToJson(), sessionId, false, false};
    // Both callbacks capture this, so the object must outlive the routine.
    return GenericNetworkManager<EventLogicResponse>().PostWithResponse(
        core->BackendUrl(RetrievePath), wrapper.ToJson(),
        [this](GenericResponse<EventLogicResponse> response) {
            if (response.data) {
                // An answer without a list makes the held rules null, while no answer data at all
                // makes them an empty list.
                _dynamicEvents = std::move(response.data->events);
            } else {
                KestruneLog::Log(Tag, "No logic received from the server");
                _dynamicEvents = std::vector<Events>{};
            }
        },
        [this](const std::string& text) {
            KestruneLog::LogError(Tag, "Error parsing JSON: " + text, false);
            // A failed fetch also discards rules held from an earlier one.
            _dynamicEvents = std::vector<Events>{};
        });
}

}  // namespace KestruneSDK
