/*
 * Plays through levels, watched ads, play time and revenue, and checks which attribution tokens
 * are sent. Fixed milestones come from the AttributionTokens record, while dynamic rules are
 * fetched from the backend after an open response that enables them. Counters, passed thresholds
 * and the tokens of once-only rules live in the preference store, so they outlast a relaunch; the
 * fetched rules do not. A test usually builds a Milestones fixture, opens with rules if it needs
 * them, triggers an event and reads Sent(), which also empties the record for the next step.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/HeadlessAttributionSdk.h"
#include "sdk/services/AttributionTokens.h"
#include "sdk/services/HttpModule.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/Utils.h"
#include "sdk/services/VantorEventUtils.h"
#include "tests/sdk/services/SdkTestRun.h"
#include "tests/support/FakeHttpTransport.h"

using KestruneSDK::AttributionTokens;
using KestruneSDK::MetaDataUtils;
using KestruneSDK::VantorEventUtils;
using TestSupport::FakeHttpTransport;

namespace {

// Logged when a milestone check ends without a token to send; the tests count it to tell a silent
// call from one that found nothing.
constexpr const char* NotFilled =
    "<[VantorEventUtils]> Token is not filled, no condition is matched";

// Each token is different, so the recorded events show exactly which milestone fired. Members not
// set here, such as Level_200, Timespend_210 and the revenue ones, stay empty.
std::unique_ptr<AttributionTokens> TestTokens() {
    auto t = std::make_unique<AttributionTokens>();
    t->name = AttributionTokens::RecordName;
    t->FullScreenWatched_10 = "fs10aa";
    t->FullScreenWatched_25 = "fs25aa";
    t->FullScreenWatched_50 = "fs50aa";
    t->Level_20 = "lv20aa";
    t->Level_50 = "lv50aa";
    t->Level_100 = "lv100a";
    t->RewardedWatched_10 = "rw10aa";
    t->RewardedWatched_25 = "rw25aa";
    t->RewardedWatched_50 = "rw50aa";
    t->Timespend_30 = "ts30aa";
    t->Timespend_60 = "ts60aa";
    t->Timespend_120 = "ts120a";
    return t;
}

// A launch with the core, an attribution stand-in that records the tokens it receives, the
// SDK's console on (so its lines can be checked) and a fake backend for the rule fetch.
struct Milestones {
    SdkTest::Run run;
    KestruneSDK::KestruneCore* core = nullptr;
    Platform::HeadlessAttributionSdk* attribution = nullptr;
    FakeHttpTransport* backend = nullptr;

    explicit Milestones(std::unique_ptr<AttributionTokens> tokens = TestTokens()) {
        Relaunch(std::move(tokens));
    }

    void Relaunch(std::unique_ptr<AttributionTokens> tokens = TestTokens()) {
        run.Launch();
        // A launch builds a new runtime, so the record and the fake transport have to be
        // registered again each time, here before the core wakes.
        run.runtime->GetResources().AddRecord(std::move(tokens));
        auto transport = std::make_unique<FakeHttpTransport>();
        // Like the adapter below, the transport is moved away, so the test keeps a plain pointer
        // that is good until the next Relaunch.
        backend = transport.get();
        KestruneSDK::HttpModule::Install(*run.runtime, std::move(transport));
        core = &run.AddCore();
        KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
        auto adapter = std::make_unique<Platform::HeadlessAttributionSdk>();
        attribution = adapter.get();
        core->AddAdapters(std::move(adapter));
    }
    VantorEventUtils& Events() { return VantorEventUtils::GetInstance(); }
    // Takes in an open response; the console stays on (the response would set it from the
    // remote switch) so that the lines can be checked.
    void Open(bool dynamicEvents) {
        ASSERT_TRUE(core->HandleOpenResponse(
            dynamicEvents ? R"({"internal_config":{"dynamic_events_enabled":true}})"
                          : R"({"internal_config":{"dynamic_events_enabled":false}})"));
        KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
        // The frames let the rule fetch run and its answer be taken in, so a caller can check the
        // result as soon as Open returns.
        run.runtime->RunFrames(2);
    }
    // Opens with dynamic events on and answers the rule fetch with this body.
    void OpenWithRules(const std::string& answer) {
        // The answer has to be scripted before Open, because the open response is what starts the
        // fetch.
        backend->Script(FakeHttpTransport::Status(200, answer));
        Open(true);
    }
    // Hands over the recorded tokens and leaves an empty list, so each call shows just what was
    // sent since the one before.
    std::vector<std::string> Sent() { return std::exchange(attribution->events, {}); }
};

// Writes a counter straight into the store, so that a test can begin at, say, 50 watched ads
// without playing through them.
void SetInt(Milestones& m, std::string_view key, int value) {
    m.run.prefs.SetInt(key, value);
}

}  // namespace

TEST(AttributionTokens, ShippedRecordSetsTheConfiguredMilestonesOnly) {
    // The shipped file, loaded alone: the other records belong to layers not linked here.
    TestSupport::TempDir data;
    data.Write("records/attribution.json",
               TestSupport::ReadFile(std::string(ROTAMINT_DATA_DIR) + "/records/attribution.json"));
    Engine::Runtime::Options options;
    options.dataDir = data.Path().string();
    Engine::Runtime runtime(options);
    const AttributionTokens& t = AttributionTokens::Current();
    // The flag says whether the shipped record is expected to hold a token for that milestone.
    // Filling or emptying one in the data file means changing its row here.
    const std::pair<const std::string*, bool> tokens[] = {
        {&t.FullScreenWatched_10, true},
        {&t.FullScreenWatched_25, true},
        {&t.FullScreenWatched_50, true},
        {&t.Level_20, true},
        {&t.Level_50, true},
        {&t.Level_100, true},
        {&t.Level_200, false},
        {&t.Level_300, false},
        {&t.Level_500, false},
        {&t.Level_1000, false},
        {&t.RewardedWatched_10, true},
        {&t.RewardedWatched_25, true},
        {&t.RewardedWatched_50, true},
        {&t.Timespend_30, true},
        {&t.Timespend_60, true},
        {&t.Timespend_120, true},
        {&t.Timespend_210, false},
        {&t.Revenue_1, false},
        {&t.Revenue_2, false},
        {&t.Revenue_5, false},
        {&t.Revenue_10, false},
        {&t.Ds_payment, false},
    };
    for (const auto& [token, set] : tokens) {
        SCOPED_TRACE(*token);
        if (!set) {
            EXPECT_TRUE(token->empty());
            continue;
        }
        // A configured token is six lower-case letters or digits, which also rules out a
        // placeholder such as the one used further down.
        ASSERT_EQ(token->size(), 6u);
        for (char c : *token)
            EXPECT_TRUE(std::islower(c) || std::isdigit(c));
    }
}

TEST(VantorEventUtils, LevelStartSendsItsMilestoneEachTimeThatLevelStarts) {
    Milestones m;
    Engine::LogCapture log;
    KestruneSDK::Kestrune::LevelStarted(20, "l20");
    EXPECT_EQ(m.Sent(), std::vector<std::string>{"lv20aa"});
    KestruneSDK::Kestrune::LevelStarted(21, "l21");
    // Level 21 is no milestone: it sends nothing and logs the line once. Level 20 then sends its
    // token a second time, as level milestones are not remembered.
    EXPECT_TRUE(m.Sent().empty());
    EXPECT_EQ(log.Count(NotFilled), 1u);
    KestruneSDK::Kestrune::LevelStarted(20, "l20");
    EXPECT_EQ(m.Sent(), std::vector<std::string>{"lv20aa"});
}

TEST(VantorEventUtils, WatchedAdsSendTheirMilestoneWithThe11th26thAnd51st) {
    struct Case {
        bool rewarded;
        int watchedBefore;
        const char* token;  // empty: none
    };
    // The count stored before the ad decides. With 10 stored, the eleventh ad sends the token for
    // 10; with 9 stored, the tenth sends nothing.
    const Case cases[] = {
        {false, 9, ""},        {false, 10, "fs10aa"}, {false, 11, ""},      {false, 25, "fs25aa"},
        {false, 50, "fs50aa"}, {false, 51, ""},       {true, 10, "rw10aa"}, {true, 24, ""},
        {true, 25, "rw25aa"},  {true, 50, "rw50aa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rewarded ? "rewarded " : "interstitial ") +
                     std::to_string(c.watchedBefore));
        Milestones m;
        const auto total = c.rewarded ? MetaDataUtils::RewardedWatchCounterKey
                                      : MetaDataUtils::InterstitialWatchCounterKey;
        const auto session = c.rewarded ? MetaDataUtils::SessionRewardedWatchCounterKey
                                        : MetaDataUtils::SessionInterstitialWatchCounterKey;
        SetInt(m, total, c.watchedBefore);
        if (c.rewarded) {
            m.Events().SendRewardedEvents();
        } else {
            m.Events().SendInterstitialEvents();
        }
        EXPECT_EQ(m.Sent(),
                  *c.token ? std::vector<std::string>{c.token} : std::vector<std::string>{});
        // The total goes up by one whether or not a token was sent, while the session counter
        // starts from nothing in each new fixture and so reads 1.
        EXPECT_EQ(m.run.prefs.GetInt(total), c.watchedBefore + 1);
        EXPECT_EQ(m.run.prefs.GetInt(session), 1);
    }
}

TEST(VantorEventUtils, PlayTimePassesOneThresholdPerCallAndRemembersItAcrossRelaunch) {
    Milestones m;
    m.Events().SendTimeSpendEvents(29);
    EXPECT_TRUE(m.Sent().empty());
    EXPECT_EQ(m.run.prefs.GetInt(VantorEventUtils::PlayTimeCounterKey), 0);
    // 125 minutes is past 30, 60 and 120, but one call moves on by a single threshold, so the
    // 30-minute token alone goes out and the counter becomes 1.
    m.Events().SendTimeSpendEvents(125);
    EXPECT_EQ(m.Sent(), std::vector<std::string>{"ts30aa"});
    EXPECT_EQ(m.run.prefs.GetInt(VantorEventUtils::PlayTimeCounterKey), 1);

    // The store keeps the counter at 1, so the new run goes on with the 60-minute threshold
    // instead of sending the first token again.
    m.Relaunch();
    Engine::LogCapture log;
    // The counter goes from 1 to 2 and 3 with the first two calls. The third 125 is short of the
    // next threshold, 210, and does nothing. Reaching 210 moves the counter to 4, but that
    // milestone has no token.
    const std::pair<int, const char*> expected[] = {
        {125, "ts60aa"}, {125, "ts120a"}, {125, ""}, {210, ""}};  // the last threshold: no token
    for (const auto& [minutes, token] : expected) {
        m.Events().SendTimeSpendEvents(minutes);
        EXPECT_EQ(m.Sent(), *token ? std::vector<std::string>{token} : std::vector<std::string>{});
    }
    EXPECT_EQ(log.Count(NotFilled), 1u) << "only the call that passed 210 minutes";
    EXPECT_EQ(m.run.prefs.GetInt(VantorEventUtils::PlayTimeCounterKey), 4);
    // With the counter at 4 no threshold is left, so even 1000 minutes sends nothing and the
    // counter stays put.
    m.Events().SendTimeSpendEvents(1000);
    EXPECT_TRUE(m.Sent().empty());
    EXPECT_EQ(m.run.prefs.GetInt(VantorEventUtils::PlayTimeCounterKey), 4);
}

TEST(VantorEventUtils, TheCoreAddsEachStretchOfPlayOnFocusLoss) {
    Milestones m;
    m.run.runtime->GetTime().SetFrameDelta(60 * Engine::TicksPerSecond);  // a minute a frame
    // 31 frames of a minute each make 31 x 60,000 = 1,860,000 ms. The file is checked after the
    // focus loss, which ends the stretch and also sends the 30-minute token.
    m.run.runtime->RunFrames(31);
    m.run.runtime->SetFocused(false);
    EXPECT_EQ(KestruneSDK::Utils::ReadFromFile(VantorEventUtils::TimeSpendFile), "1860000");
    EXPECT_EQ(m.Sent(), std::vector<std::string>{"ts30aa"});

    m.run.runtime->RunFrames(10);  // away: not play time
    m.run.runtime->SetFocused(true);
    // Another 30 minutes bring the total to 3,660,000 ms, or 61 minutes. Had the ten frames away
    // been counted, it would be 71.
    m.run.runtime->RunFrames(30);
    m.run.runtime->SetFocused(false);
    EXPECT_EQ(KestruneSDK::Utils::ReadFromFile(VantorEventUtils::TimeSpendFile), "3660000");
    EXPECT_EQ(m.Events().GetTimeSpentInMinutes(), 61);
    EXPECT_EQ(m.Sent(), std::vector<std::string>{"ts60aa"});

    // A quit ends the last stretch as a focus loss does.
    m.run.runtime->SetFocused(true);
    // 29 minutes more give 5,400,000 ms, which is 90 minutes and short of the next threshold at
    // 120.
    m.run.runtime->RunFrames(29);
    m.run.runtime->Quit();
    EXPECT_EQ(KestruneSDK::Utils::ReadFromFile(VantorEventUtils::TimeSpendFile), "5400000");
    EXPECT_EQ(m.Events().GetTimeSpentInMinutes(), 90);
}

TEST(VantorEventUtils, RevenueMilestonesPickTheHighestAmountReachedAndSkipEmptyTokens) {
    auto tokens = TestTokens();
    // Revenue_1 is left empty on purpose, so that the amount 1.0 reaches a milestone that has no
    // token.
    tokens->Revenue_2 = "rv2aaa";
    tokens->Revenue_5 = "rv5aaa";
    tokens->Revenue_10 = "rv10aa";
    Milestones m(std::move(tokens));
    // Rules that fire at every check show whether a check followed.
    m.OpenWithRules(R"({"events":[{"token":"check1","condition":"level >= 0","unique":false}]})");
    struct Case {
        double revenue;
        std::vector<std::string> sent;
    };
    // One token goes out per call, that of the highest amount reached: 9.99 picks the one for 5,
    // and 10.0 sends neither that nor the one for 2. The rule check follows the milestone, so its
    // token comes second.
    const Case cases[] = {
        {0.99, {}},
        {1.0, {}},  // Revenue_1 is empty: nothing, not even a rule check
        {2.0, {"rv2aaa", "check1"}},
        {9.99, {"rv5aaa", "check1"}},
        {10.0, {"rv10aa", "check1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revenue);
        Engine::LogCapture log;
        m.Events().SendRevenueEvents(c.revenue);
        EXPECT_EQ(m.Sent(), c.sent);
        // Unlike a level without a milestone, a revenue amount without a token leaves no line in
        // the log at all.
        if (c.sent.empty()) {
            EXPECT_TRUE(log.Entries().empty());
        }
    }
}

TEST(VantorEventUtils, PlaceholderTokenIsReportedAndNeverSent) {
    auto tokens = TestTokens();
    tokens->Level_50 = "TEMP_QUORVEX_LEVEL_50";
    Milestones m(std::move(tokens));
    Engine::LogCapture log;
    // The token is not empty, so the level does match; the placeholder is caught when it is about
    // to be sent, and an error is logged in its place.
    m.Events().SendLevelEvents(50);
    EXPECT_TRUE(m.Sent().empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "<[VantorEventUtils]> Token is not injected. Make sure you imported "
                             "the quorvex correctly."));
}

TEST(VantorEventUtils, FetchesTheRulesOnceWithTheSessionEnvelope) {
    Milestones m;
    m.OpenWithRules(R"({"events":[]})");
    // A second open response in the same run must not start another fetch.
    m.Open(true);
    ASSERT_EQ(m.backend->SentRequests().size(), 1u) << "once per run";
    const auto& request = m.backend->SentRequests()[0];
    EXPECT_EQ(request.url, "https://backend.test/v3/event/retrieve");
    EXPECT_EQ(request.method, "POST");
    // The ordered variant keeps the members as they stand in the body. The plain json type sorts
    // them by name, and the check of their order below would then say nothing about the request.
    auto body = nlohmann::ordered_json::parse(*request.body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"data", "current_session_id", "is_offline", "is_fail"}));
    // The start time of the session doubles as its id. It appears both in the envelope and inside
    // "data", which is itself a JSON text in a string and so needs a second parse.
    const int64_t session = m.core->GetCurrentSession().start_time;
    EXPECT_EQ(body["current_session_id"], session);
    EXPECT_EQ(body["is_offline"], false);
    EXPECT_EQ(body["is_fail"], false);
    EXPECT_EQ(nlohmann::json::parse(body["data"].get<std::string>())["session_id"], session);
}

TEST(VantorEventUtils, DynamicRulesFireByConditionAndOnceOnlyRulesOncePerInstall) {
    // The last two rules cannot be evaluated, one for its cut-off condition and one for its
    // unknown name. They are never sent, and they do not keep the rules before them from firing.
    const std::string rules = R"({"events":[
        {"token":"once01","condition":"level >= 1","unique":true},
        {"token":"rep001","condition":"level >= 1","unique":false},
        {"token":"new001","condition":"newSession == true","unique":false},
        {"token":"combo1","condition":"level >= 20 && totalRewardedCount > 5","unique":true},
        {"token":"broken","condition":"level >=","unique":false},
        {"token":"nameit","condition":"unknownValue > 1","unique":false}]})";
    Milestones m;
    m.OpenWithRules(rules);
    // With level 1 and no rewarded ads the first three conditions hold, and the tokens go out in
    // the order of the list. The combined rule needs level 20 and more than five ads.
    SetInt(m, MetaDataUtils::CurrentLevelKey, 1);
    m.Events().CheckDynamicEvents();
    EXPECT_EQ(m.Sent(), (std::vector<std::string>{"once01", "rep001", "new001"}));
    // The once-only rule has been used up and the session is no longer new, so the repeating rule
    // is the one left.
    m.Events().CheckDynamicEvents();
    EXPECT_EQ(m.Sent(), std::vector<std::string>{"rep001"})
        << "newSession ends with the first check";

    // The check after a level start still sees the level stored before it.
    KestruneSDK::Kestrune::LevelStarted(20, "l20");
    EXPECT_EQ(m.Sent(), (std::vector<std::string>{"lv20aa", "rep001"}));
    // The stored level is 20 by now. This call raises the count from 5 to 6 before the rules are
    // checked, which meets both halves of the combined condition.
    SetInt(m, MetaDataUtils::RewardedWatchCounterKey, 5);
    m.Events().SendRewardedEvents();  // the sixth
    EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rep001", "combo1"}));

    m.Relaunch();
    m.OpenWithRules(rules);
    // Level 20 and six ads still satisfy both once-only rules, but their tokens are in the store,
    // so they stay silent. The relaunch began a new session, which lets new001 fire again.
    m.Events().CheckDynamicEvents();
    EXPECT_EQ(m.Sent(), (std::vector<std::string>{"rep001", "new001"}));
    // The tokens are joined by commas in the order they were sent; those of repeating rules are
    // not written down.
    EXPECT_EQ(m.run.prefs.GetString(VantorEventUtils::SentTokensKey), "once01,combo1");
}

TEST(VantorEventUtils, WithoutUsableRulesTheCheckSaysSo) {
    struct Case {
        const char* name;
        FakeHttpTransport::Reply answer;
        // A null line means that no particular message is expected from the fetch; the later check
        // must still report that it has no rules.
        const char* line;
    };
    // The bracketed codes are the JSON library's own: 101 for text that cannot be parsed and 302
    // for a value of the wrong type, here a string where a flag is needed. An empty body is
    // reported separately, not as a parse error.
    const Case cases[] = {
        {"a failed fetch", FakeHttpTransport::Status(500),
         "<[VantorEventUtils]> Error parsing JSON: Request Error"},
        {"an answer that is not JSON", FakeHttpTransport::Status(200, "<html>"),
         "<[VantorEventUtils]> Error parsing JSON: [json.exception.parse_error.101]"},
        {"a rule of the wrong shape",
         FakeHttpTransport::Status(200, R"({"events":[{"unique":"yes"}]})"),
         "<[VantorEventUtils]> Error parsing JSON: [json.exception.type_error.302]"},
        {"an empty answer", FakeHttpTransport::Status(200, ""),
         "<[VantorEventUtils]> No logic received from the server"},
        {"an answer without its list", FakeHttpTransport::Status(200, "{}"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Milestones m;
        // Capturing starts before Open, since the line about the fetch is written while the answer
        // is taken in.
        Engine::LogCapture log;
        m.backend->Script(c.answer);
        m.Open(true);
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line));
        }
        SetInt(m, MetaDataUtils::CurrentLevelKey, 3);
        m.Events().CheckDynamicEvents();
        EXPECT_TRUE(log.Contains("<[VantorEventUtils]> No dynamic events to check"));
        EXPECT_TRUE(m.Sent().empty());
    }
}

TEST(VantorEventUtils, DisabledRulesAreNeverFetchedAndSayItOncePerRun) {
    Milestones m;
    Engine::LogCapture log;
    m.Events().CheckDynamicEvents();  // no open response yet: silent
    // This response switches the rules off, so no request is made. The direct check and the level
    // event after it share a single log line for the run.
    m.Open(false);
    m.Events().CheckDynamicEvents();
    m.Events().SendLevelEvents(20);
    EXPECT_TRUE(m.backend->SentRequests().empty());
    EXPECT_EQ(log.Count("<<ADJUSTEVENTS>> Dynamic Events Disabled"), 1u);
}
