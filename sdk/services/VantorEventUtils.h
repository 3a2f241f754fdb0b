#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Routine.h"

class ExpressionParser;

namespace KestruneSDK {

class MetaDataUtils;

// One dynamic rule from the backend: send `token` whenever `condition` holds, or only once
// per install when `unique` is set.
struct Events {
    std::string token;
    std::string condition;
    bool unique = false;
};

// The answer of the rule fetch; `events` may be missing.
struct EventLogicResponse {
    std::optional<std::vector<Events>> events;
};

// The backend's rules are read as leniently as they are written: a member that is missing or
// null keeps its default; a member of the wrong type makes the whole answer unreadable.
void from_json(const nlohmann::json& j, Events& e);
void from_json(const nlohmann::json& j, EventLogicResponse& r);

// The request wrapper of the rule fetch: the envelope's JSON text and the session.
struct KestruneData {
    std::string data;
    int64_t current_session_id = 0;
    bool is_offline = false;
    bool is_fail = false;
    std::string ToJson() const;  // members in this order
};

// Sends attribution events when the player passes fixed milestones (levels started, the
// 11th, 26th and 51st interstitial and rewarded advertisement, play time, single revenue
// reports) and evaluates the backend's dynamic rules after every milestone check. Tokens come
// from the AttributionTokens record; once-only rules already sent and the play-time step are
// kept in the preference store, so they hold across relaunches. One per run context, made on
// first use. Main thread only.
class VantorEventUtils final {
public:
    static constexpr std::string_view Tag = "[VantorEventUtils]";
    static constexpr std::string_view DisabledTag = "<ADJUSTEVENTS>";
    static constexpr std::string_view SentTokensKey = "VT_Sent_Tokens";
    static constexpr std::string_view PlayTimeCounterKey = "VT_PlayTime_Counter_v2";
    static constexpr std::string_view TimeSpendFile = "Time_Spend";
    static constexpr std::string_view RetrievePath = "/v3/event/retrieve";
    static constexpr std::string_view Placeholder = "TEMP_QUORVEX";

    static VantorEventUtils& GetInstance();

    VantorEventUtils();
    ~VantorEventUtils();

    void SendLevelEvents(int32_t currentLevel);
    // The revenue of one report in US dollars (the increment, not the total).
    void SendRevenueEvents(double revenue);
    // Called when an interstitial was dismissed: counts it after choosing the milestone.
    void SendInterstitialEvents();
    void SendRewardedEvents();
    // The whole play time of the install; passes at most one threshold per call.
    void SendTimeSpendEvents(int64_t timeSpendInMinutes);
    void CheckDynamicEvents();
    // The rule fetch; the SDK core starts it on its object once the open response enabled
    // dynamic events. Empty (nothing to start) without a core.
    Engine::Routine FetchTokenLogicsFromEndpoint();
    int64_t GetTimeSpentInMinutes() const;

    // The rules now held; null once an answer came without its list.
    const std::vector<Events>* DynamicEvents() const {
        return _dynamicEvents ? &*_dynamicEvents : nullptr;
    }
    const std::vector<std::string>& SentTokens() const { return _sentTokens; }

private:
    void SendToAttribution(std::string_view token);
    void SaveSentTokens();
    bool IsSent(std::string_view token) const;

    MetaDataUtils* _metaDataUtils = nullptr;
    std::unique_ptr<ExpressionParser> _expressionParser;
    std::optional<std::vector<Events>> _dynamicEvents;
    std::vector<std::string> _sentTokens;  // in the order they were first sent
    bool _dynamicEventsLoggedOnce = false;
    bool _hasProcessedAppLaunch = false;
    std::array<std::string, 4> _playTimeTokens;
    std::array<int32_t, 4> _playTimes = {30, 60, 120, 210};
};

}  // namespace KestruneSDK
