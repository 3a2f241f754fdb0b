/*
 * Drives the social client through whole calls against scripted HTTP replies and checks what is
 * sent, what the callbacks report and what is saved. A networked test builds a SocialTest::Run,
 * queues replies with Answer or Fail before the call that uses them, calls the Social singleton
 * and then runs frames with Settle, because replies reach their callbacks only in later frames.
 * Outcomes turns callbacks into lines of text in call order, so one comparison shows which ran,
 * how often and with what message. A relaunch keeps the preference store but starts a new client,
 * which is how the tests see what was really saved.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "sdk/services/Crypto.h"
#include "sdk/services/WebRequest.h"
#include "social/client/BoardPlayer.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/Player.h"
#include "social/client/Social.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialLinks.h"
#include "social/client/SocialUtils.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSDK::KestruneEnvironment;
using KestruneSocial::Social;
using KestruneSocial::SocialConfig;
using KestruneSocial::SocialConst;
using KestruneSocial::SocialConstDev;
using KestruneSocial::Model::BoardPlayer;
using KestruneSocial::Model::Player;
using SocialTest::Api;
using SocialTest::DevApi;

namespace {

// A full player as the server sends it. The offline test also writes this text straight into the
// preference store, which works because the saved player uses the same member names. The null
// picture and team make the parser meet absent values.
const char* PlayerJson =
    R"({"player_name":"Ada","country":"NL","social_id":"s-1","profile_picture":null,)"
    R"("content":"hi","status":2,"badge":3,"level":40,"server_id":9,"team":null,)"
    R"("stats":[{"name":"wins","stat_meta_id":"w","schedule_id":1,"value":5}]})";

// The callbacks it hands out capture this object's address, so an Outcomes must stay in place for
// as long as one of them can still be called.
struct Outcomes {
    std::vector<std::string> calls;
    void Reset() { calls.clear(); }
    std::function<void()> Success(std::string name = "success") {
        return [this, name] { calls.push_back(name); };
    }
    // Joins label and argument, so "failed" with "name taken" is recorded as "failed: name taken".
    // An empty argument still leaves the separator, which is why a 204 shows up as "error: ".
    std::function<void(const std::string&)> Text(std::string name) {
        return [this, name](const std::string& text) { calls.push_back(name + ": " + text); };
    }
};

// Sets the callbacks on the given instance only, so a test that relaunches has to hook again
// before its next Init.
void Hook(Social& social, Outcomes& o) {
    social.OnInitializeCallback = o.Success("initialized");
    social.OnInitializeFailedCallback = o.Text("init failed");
}

// Reaches the protected helpers of the common base.
struct Ops : KestruneSocial::GenericResponseOps {
    using GenericResponseOps::HandleResponse;
    using GenericResponseOps::IsProductionEnvironment;
};

}  // namespace

// Compares finished URLs for both environments, so a wrong host, prefix or path in an entry fails
// under its own trace.
TEST(SocialEndpoints, EachEntryHangsUnderItsBaseWithTheFixedPaths) {
    SocialTest::Run run;
    const auto& prod = SocialConst::Get();
    struct Row {
        const std::string& entry;
        std::string expected;
    };
    // The {socialId} and {id} markers are expected unreplaced: the table holds templates, and a
    // request fills in the id when it is built. The health check is the bare host without the
    // proxy prefix, and the chat entries use wss rather than https.
    const Row rows[] = {
        {prod.Api, Api},
        {prod.PlayerEp, std::string(Api) + "/player"},
        {prod.PlayerUp, std::string(Api) + "/player/save"},
        {prod.GetPlayerWithSocialIDEp, std::string(Api) + "/player/{socialId}/detail"},
        {prod.PlayerScoreEp, std::string(Api) + "/leaderboard/{id}/score"},
        {prod.BoardEp, std::string(Api) + "/leaderboard/get_board_ext"},
        {prod.TournamentClaimEp, std::string(Api) + "/tournament/result/claim"},
        {prod.HonorWallGrantEp, std::string(Api) + "/honorwall/grant"},
        {prod.HealthCheckEp, "https://api.social.test"},
        {prod.UpdatePlayerStatEp, std::string(Api) + "/player/update_stat"},
        {prod.PlayerTopStatEp, std::string(Api) + "/player/top_stat"},
        {prod.UpdateTeamStatEp, std::string(Api) + "/team/update_stat"},
        {prod.IncrementStatEp, std::string(Api) + "/team/stat/increment"},
        {prod.InboxReadEp, std::string(Api) + "/inbox/mark_as_read"},
        {prod.TeamCoopEventCheckRewardsEp, std::string(Api) + "/team_coop_event/check_rewards"},
        {prod.TeamWarPhaseRankingEp, std::string(Api) + "/team_war/phase_ranking"},
        {prod.ChatEp, "wss://chat.social.test/chat_server/api/v1"},
        {prod.ReportURL, "https://pages.social.test/social"},
        {SocialConstDev::Get().PlayerUp, std::string(DevApi) + "/player/save"},
        {SocialConstDev::Get().ChatEp, "wss://chat.dev.social.test/chat_server/api/v1"},
        {SocialConst::ReportPath(), "https://reports.social.test/report_server/report"},
        {SocialConstDev::ReportPath(), "https://reports.dev.social.test/report_server/report"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.entry, row.expected);
    }
    // The player is read from the address that PlayerApi names, so the two must not drift apart.
    EXPECT_EQ(prod.PlayerEp, prod.PlayerApi);
}

TEST(SocialEndpoints, AHostThatIsNotAPlainHostNameIsRefused) {
    SocialTest::Run run;
    run.Launch({{"kestruneSocialApiHost", "evil.test/steal?x="}});
    // Capturing starts after the launch and still sees the message, because the setting is checked
    // when the endpoints are read.
    Engine::LogCapture log;
    EXPECT_EQ(SocialConst::Get().PlayerEp, "https:///proxy/api/v1/player");
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "kestruneSocialApiHost is not a plain host name"));
    // One bad setting empties only its own host; the chat host keeps its value.
    EXPECT_EQ(SocialConst::Get().ChatEp, "wss://chat.social.test/chat_server/api/v1");
}

// Follows the host of successive requests: production before any Init, development after the first
// Init, production again after a second one that is refused. The refused Init therefore has an
// effect, since its configuration is stored although no new start takes place.
TEST(SocialEnvironment, EveryRequestAsksTheCurrentConfigurationWhenItIsBuilt) {
    SocialTest::Run run;
    Social& social = Social::Instance();
    EXPECT_TRUE(Ops::IsProductionEnvironment());
    social.UpdatePlayer(Player(), nullptr, nullptr, nullptr);
    EXPECT_EQ(run.Last().url, std::string(Api) + "/player/save");

    run.Answer(200, PlayerJson);
    social.Init(SocialConfig(KestruneEnvironment::Development));
    EXPECT_EQ(run.Last().url, std::string(DevApi) + "/player");
    // The 200 has to arrive here, because the refusal below is the answer of a client that is
    // already initialised.
    run.Settle();

    Outcomes o;
    Hook(social, o);
    social.Init(SocialConfig(KestruneEnvironment::Production));
    EXPECT_EQ(o.calls, std::vector<std::string>{"init failed: Multiple init requested"});
    const size_t sent = run.SentCount();
    social.UpdatePlayer(Player(), nullptr, nullptr, nullptr);
    EXPECT_EQ(run.SentCount(), sent + 1) << "a refused init sends nothing of its own";
    EXPECT_EQ(run.Last().url, std::string(Api) + "/player/save")
        << "the refused configuration still decides";
}

// No frames run between launch and the two calls, so the simulated clock stands still and the
// time-based members can be compared exactly.
TEST(SocialRequest, TheEnvelopeIsSignedOverTheExactTextSent) {
    SocialTest::Run run;
    Player profile;
    profile.playerName = "Ada";
    Social::Instance().UpdatePlayer(profile, nullptr, nullptr, nullptr);
    // The second call is there only to compare request ids: they come from the clock, not from a
    // counter, so two requests in one millisecond share an id.
    Social::Instance().UpdatePlayer(profile, nullptr, nullptr, nullptr);
    ASSERT_EQ(run.SentCount(), 2u);
    const auto& sent = run.Sent(0);
    EXPECT_EQ(sent.method, "POST");
    // The checks below index the headers by position, so both their number and their order are
    // part of what is tested.
    ASSERT_EQ(sent.headers.size(), 4u);
    EXPECT_EQ(sent.headers[0],
              (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
    EXPECT_EQ(sent.headers[1], (std::pair<std::string, std::string>{"Content-Encoding", "gzip"}));
    EXPECT_EQ(sent.headers[2].first, "Authorization");
    // The signature is recomputed from the recorded body, so text changed after signing, even in
    // spacing or member order, would no longer match.
    EXPECT_EQ(sent.headers[2].second,
              KestruneSDK::Crypto::HmacSha256Hex(*sent.body, SocialTest::Secret));
    EXPECT_EQ(sent.headers[3], (std::pair<std::string, std::string>{"GameID", "game-7"}));

    const nlohmann::json body = run.Body(0);
    EXPECT_EQ(body["platform"], "android");
    EXPECT_EQ(body["user_id"], run.core->userId);
    EXPECT_EQ(body["kestrune_id"], run.core->userId);
    EXPECT_EQ(body["session_id"], run.core->GetCurrentSession().start_time);
    EXPECT_EQ(body["request_id"], run.startUnixMs) << "the wall clock in milliseconds";
    EXPECT_EQ(body["request_id"], run.Body(1)["request_id"]) << "same millisecond, same id";
    EXPECT_EQ(body["player_name"], "Ada");
    // The profile was never given a picture, and the member is sent as null rather than left out.
    EXPECT_TRUE(body["profile_picture"].is_null());
    EXPECT_FALSE(body.contains("country")) << "only the six members a player may change";
    EXPECT_EQ(body["level"], 0);
}

// Completes a request by hand for each body, without a transport, to reach the error parser
// directly. A body without an error object and a body that can't be read must stay
// distinguishable: the first gives code 0, the second -1.
TEST(SocialRequest, ErrorBodiesAreReadWithTheirFallbacks) {
    SocialTest::Run run;
    struct Row {
        const char* body;
        int64_t code;
        std::string message;  // a prefix for the parser's own text
    };
    // An empty body and a JSON null both count as no error code. The array is valid JSON but not
    // an object, so it lands with the unreadable HTML at -1. In the last row the missing code
    // becomes 0 while the message is kept.
    const Row rows[] = {
        {R"({"error_code":1203,"msg":"x"})", 1203, "x"},
        {"", 0, "Error code is null"},
        {"null", 0, "Error code is null"},
        {"<html>down</html>", -1, "Error parsing response, error: "},
        {"[1,2]", -1, "Error parsing response, error: "},
        {R"({"msg":"no code"})", 0, "no code"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        KestruneSDK::WebRequest request("https://api.social.test", "POST");
        request.SetDownloadBuffer(true);
        request.Complete(KestruneSDK::WebRequestResult::ProtocolError, 409, "HTTP/1.1 409",
                         row.body);
        const auto parsed = KestruneSocial::SocialUtils::GetTournamentErrorResponse(request);
        EXPECT_EQ(parsed.ErrorCode, row.code);
        // A search with rfind from position 0 can match only at the start, so this is a prefix
        // test; the parser's own wording after the prefix is left open.
        EXPECT_EQ(parsed.Message.value_or("").rfind(row.message, 0), 0u) << *parsed.Message;
    }
}

// The success callback runs for 200 and 201, but only 200 passes the value on. The error callback
// gets everything else here, including 204, although that is a success status in HTTP.
TEST(SocialRequest, HandleResponseTakesTheValueOnlyFrom200) {
    SocialTest::Run run;
    using Response = KestruneSDK::GenericResponse<Player>;
    Player ada;
    ada.playerName = "Ada";
    struct Row {
        std::optional<Response> response;
        std::string expected;
    };
    // The 201 row carries Ada on purpose: a handler that simply forwarded the value would give
    // "value Ada" there. The 204 row has an empty error text, so only "error " remains.
    const Row rows[] = {
        {Response(200, "", false, false, ada), "value Ada"},
        {Response(201, "", false, false, ada), "no value"},
        {Response(204, "", false, false, std::nullopt), "error "},
        {Response(302, "moved", false, false, std::nullopt), "error moved"},
        {std::nullopt, "error Response is null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        std::string got;
        // A row without a response passes a null pointer, which must be reported through the error
        // callback and not dereferenced.
        Ops::HandleResponse<Player>(
            row.response ? &*row.response : nullptr,
            [&](std::optional<Player> p) {
                got = p ? "value " + p->playerName.value() : "no value";
            },
            [&](const std::string& e) { got = "error " + e; });
        EXPECT_EQ(got, row.expected);
    }
}

TEST(SocialPlayer, AFreshInstallHasAnEmptyPlayerAndInitSavesTheServersOne) {
    SocialTest::Run run;
    // The preference store is still empty, so this is the default player, not an error.
    EXPECT_FALSE(Social::Instance().GetPlayer().HasSocialId());

    Outcomes o;
    Hook(Social::Instance(), o);
    run.Answer(200, PlayerJson);
    Social::Instance().Init(SocialConfig(KestruneEnvironment::Production));
    run.Settle();
    EXPECT_EQ(o.calls, std::vector<std::string>{"initialized"});
    EXPECT_EQ(Social::Instance().GetPlayer().socialId, "s-1");
    // Reads the raw preference rather than asking the client, to show that the player was written
    // to the store and not just held in memory.
    const nlohmann::json stored =
        nlohmann::json::parse(run.prefs.GetString("SocialDataStorePlayerDataStoreKey"));
    EXPECT_EQ(stored["social_id"], "s-1");
    EXPECT_EQ(stored["stats"][0]["value"], 5);

    // No frames are run after this second Init: the refusal comes back inside the call.
    o.Reset();
    Social::Instance().Init(SocialConfig(KestruneEnvironment::Production));
    EXPECT_EQ(o.calls, std::vector<std::string>{"init failed: Multiple init requested"});

    // A relaunch starts from the saved player.
    run.Launch();
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "Ada");
}

// Init has two ways out when the server gives no player: it reports failure if nothing is saved,
// and success with the saved player otherwise. Both are tried in turn on the same preference
// store.
TEST(SocialPlayer, OfflineInitFallsBackToTheSavedPlayerOrFails) {
    SocialTest::Run run;
    Outcomes o;
    Hook(Social::Instance(), o);
    run.Fail("Could not resolve host: api.social.test");
    Engine::LogCapture log;
    Social::Instance().Init(SocialConfig(KestruneEnvironment::Production));
    run.Settle();
    EXPECT_EQ(o.calls,
              std::vector<std::string>{"init failed: Could not resolve host: api.social.test"});
    EXPECT_EQ(log.Count("Could not resolve host"), 2u) << "logged before and after deciding";

    // Written before the relaunch, so that the new client finds it as a player saved by an earlier
    // run.
    run.prefs.SetString("SocialDataStorePlayerDataStoreKey", PlayerJson);
    run.Launch();
    Hook(Social::Instance(), o);
    o.Reset();
    // Two replies are queued for two Init calls: the connection failure goes to the first and the
    // 500 to the second.
    run.Fail();
    run.Answer(500, R"({"error_code":7,"msg":"busy"})");
    Social::Instance().Init(SocialConfig(KestruneEnvironment::Production));
    run.Settle();
    EXPECT_EQ(o.calls, std::vector<std::string>{"initialized"}) << "the saved player carries on";
    // Not initialised: a second init is a new attempt, here answered with an HTTP error,
    // which also falls back rather than leaving the caller waiting.
    Social::Instance().Init(SocialConfig(KestruneEnvironment::Production));
    run.Settle();
    // The relaunch brought a new transport with an empty record, so the request of the first half
    // isn't counted: one request for each of the two attempts.
    EXPECT_EQ(run.SentCount(), 2u);
    EXPECT_EQ(o.calls, (std::vector<std::string>{"initialized", "initialized"}));
}

// The saved text is valid JSON with a number where the id must be a string, so parsing succeeds
// and reading the member fails.
TEST(SocialPlayer, ACorruptSavedPlayerIsLoggedAndReadAsEmpty) {
    SocialTest::Run run;
    run.prefs.SetString("SocialDataStorePlayerDataStoreKey", "{\"social_id\": 5}");
    run.Launch();
    // The capture starts after the launch and still gets the entry, because the saved player is
    // read on first use.
    Engine::LogCapture log;
    EXPECT_FALSE(Social::Instance().GetPlayer().HasSocialId());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].tag, "TournamentDataStoreInternalJson");
    EXPECT_EQ(run.prefs.GetString("SocialDataStorePlayerDataStoreKey"), "{\"social_id\": 5}")
        << "kept until a good player replaces it";
}

// Covers the value rules of the player types, which need neither a launch nor a server.
TEST(SocialPlayer, CopiesAndStatsFollowTheProfileRules) {
    Player source;
    source.socialId = "s-1";
    // The second member is the one GetStatValue looks up, not the name in the first. "w" occurs
    // with 5 and 9 and gives 5. The match is case-sensitive, and an unknown id, an empty id and a
    // player without stats all give 0.
    source.stats = {{"a", "w", 1, 5}, {"b", "w", 2, 9}, {"c", "x", 1, 3}};
    EXPECT_EQ(source.GetStatValue("w"), 5) << "the first match";
    EXPECT_EQ(source.GetStatValue("x"), 3);
    EXPECT_EQ(source.GetStatValue("W"), 0);
    EXPECT_EQ(source.GetStatValue(""), 0);
    EXPECT_EQ(Player().GetStatValue("w"), 0);

    Player copy = source.Clone();
    EXPECT_EQ(copy.profilePicture, "") << "a missing picture becomes empty text";
    // Changes the copy in both a plain member and a stat; the source must keep "s-1" and 5, so the
    // stats list can't be shared between the two.
    copy.socialId = "other";
    (*copy.stats)[0].Value = 100;
    EXPECT_EQ(source.socialId, "s-1");
    EXPECT_EQ(source.GetStatValue("w"), 5);

    BoardPlayer row;
    row.score = 70;
    // Takes over the player's members and leaves the row's own score alone, so the 70 set before
    // the call survives.
    row.FillBaseData(source);
    EXPECT_EQ(row.socialId, "s-1");
    EXPECT_EQ(row.profilePicture, "");
    EXPECT_EQ(row.score, 70);
    EXPECT_EQ(row.GetTeamInfo().teamId, "");
    EXPECT_EQ(row.GetTeamInfo().teamName, "");
    EXPECT_FALSE(row.teamInfo) << "the empty team is not stored";
    EXPECT_EQ(row.Clone().score, 70);
}

// Sends the same wish six times with different replies. The name "Wish" must never become current:
// only a player in a 200 replaces the held one, and a failure leaves it as it was.
TEST(SocialPlayer, UpdatesChangeTheCurrentPlayerOnlyByTheServersAnswer) {
    SocialTest::Run run;
    Outcomes o;
    Player wish;
    wish.playerName = "Wish";
    // Settles after each call, so a reply is finished before the next is queued and calls[i]
    // belongs to the i-th update.
    auto update = [&] {
        Social::Instance().UpdatePlayer(wish, o.Success(), o.Text("failed"), o.Text("error"));
        run.Settle();
    };

    run.Answer(200, PlayerJson);
    update();
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "Ada");
    run.Answer(201, "");
    update();
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "Ada") << "201 carries no player";
    run.Answer(409, R"({"error_code":1203,"msg":"name taken"})");
    update();
    run.Answer(204);
    update();
    run.Fail("Request timeout");
    update();
    run.Answer(200, "{not json");
    update();
    // Six updates and six entries: no update may stay silent or call back twice.
    ASSERT_EQ(o.calls.size(), 6u);
    EXPECT_EQ(o.calls[0], "success");
    EXPECT_EQ(o.calls[1], "success");
    // A 409 with a readable error body goes to the failed callback with its msg. The 204, the
    // timeout and the unreadable 200 below go to the error callback instead.
    EXPECT_EQ(o.calls[2], "failed: name taken");
    EXPECT_EQ(o.calls[3], "error: ");
    EXPECT_EQ(o.calls[4], "error: Request timeout");
    EXPECT_EQ(o.calls[5].rfind("error: [json.exception.parse_error", 0), 0u) << o.calls[5];
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "Ada");
}

// The cache is filled by an answer, not by asking. A cached id is answered inside the call, an
// error isn't stored in place of a player, and force goes to the server even when the id is
// cached.
TEST(SocialPlayer, OtherPlayersAreCachedByTheirSocialId) {
    SocialTest::Run run;
    std::vector<std::string> got;
    auto ask = [&](const std::string& id, bool force) {
        Social::Instance().GetPlayer(
            id, [&](const std::optional<Player>& p) { got.push_back(p ? *p->socialId : "none"); },
            [&](const std::string& m) { got.push_back("failed " + m); },
            [&](const std::string& e) { got.push_back("error " + e); }, force);
    };
    run.Answer(200, PlayerJson);
    run.Answer(200, PlayerJson);
    ask("a b/..", false);
    ask("a b/..", false);
    EXPECT_EQ(run.SentCount(), 2u) << "asked twice before the first answer";
    // The id is one path segment, so its slash and dots are escaped too; a plain "/.." would
    // change which path is addressed.
    EXPECT_EQ(run.Sent(0).url, std::string(Api) + "/player/a%20b%2F%2E%2E/detail");
    run.Settle();
    // No frames follow this call, yet the third "s-1" is already there: the answer comes from the
    // cache at once.
    ask("a b/..", false);
    EXPECT_EQ(run.SentCount(), 2u);
    EXPECT_EQ(got, (std::vector<std::string>{"s-1", "s-1", "s-1"}));

    // The id is cached by now, so only force makes this request go out and meet the 404.
    run.Answer(404, R"({"error_code":4,"msg":"unknown player"})");
    ask("a b/..", true);
    run.Fail("Request timeout");
    ask("x", false);
    run.Answer(200, "");
    ask("y", false);
    run.Settle();
    ask("y", false);
    // Two for the first id, one forced, one for x and one for y make five; the second question
    // about y adds none and still gets "none".
    EXPECT_EQ(run.SentCount(), 5u) << "an empty answer is cached too";
    EXPECT_EQ(got, (std::vector<std::string>{"s-1", "s-1", "s-1", "failed unknown player",
                                             "error Request timeout", "none", "none"}));
}

// Without the core component nothing can be sent, and the caller must hear so inside the call: a
// test that waited for frames would hide a late or missing callback.
TEST(SocialPlayer, WithoutTheSdkCoreRequestsFailAtOnce) {
    SocialTest::Run run;
    run.Launch({}, false);
    Outcomes o;
    Hook(Social::Instance(), o);
    Social::Instance().Init(SocialConfig(KestruneEnvironment::Production));
    EXPECT_EQ(o.calls, std::vector<std::string>{
                           "init failed: The SDK core has not started: nothing was sent"});
    EXPECT_EQ(run.SentCount(), 0u);
}

namespace {
// The linked hooks are plain functions and can't capture anything, so their counts live at
// namespace scope and are shared by all rows of the test below.
int teamChatStarts = 0;
int chatConnects = 0;
void StartTeamChat() {
    ++teamChatStarts;
}
void ConnectChat() {
    ++chatConnects;
}
}  // namespace

// Team chat wins over chat: with both switches on, only the first is started. The third row shows
// that the values are read without regard to case, as "FALSE" turns one off and "True" turns the
// other on.
TEST(SocialPlayer, InitStartsTheChatTheRemoteSwitchesAskFor) {
    // Linked once for all rows; the links are static and hold across the fresh Run that each row
    // creates.
    KestruneSocial::SocialLinks::LinkStartTeamChat(&StartTeamChat);
    KestruneSocial::SocialLinks::LinkConnectChat(&ConnectChat);
    struct Row {
        const char* teamChat;
        const char* chat;
        int teamChatStarts;
        int chatConnects;
    };
    const Row rows[] = {{"false", "false", 0, 0}, {"true", "true", 1, 0}, {"FALSE", "True", 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.teamChat) + "/" + row.chat);
        // Resets the counters at namespace scope; the members of the same name in the row are the
        // expected values.
        teamChatStarts = chatConnects = 0;
        SocialTest::Run run;
        // The switches are read during Init, so they have to be in place before it.
        run.Remote(
            {{"kestrune_team_chat_enabled", row.teamChat}, {"kestrune_chat_enabled", row.chat}});
        Outcomes o;
        Hook(Social::Instance(), o);
        // Replaces the callback set by Hook with one that notes the counters at that moment.
        // "initialized after 1" shows the chat was started before the caller was told, which the
        // totals alone couldn't show.
        Social::Instance().OnInitializeCallback = [&] {
            o.calls.push_back("initialized after " + std::to_string(teamChatStarts + chatConnects));
        };
        run.Answer(200, PlayerJson);
        Social::Instance().Init(SocialConfig(KestruneEnvironment::Production));
        run.Settle();
        EXPECT_EQ(teamChatStarts, row.teamChatStarts);
        EXPECT_EQ(chatConnects, row.chatConnects);
        EXPECT_EQ(o.calls,
                  std::vector<std::string>{"initialized after " +
                                           std::to_string(row.teamChatStarts + row.chatConnects)});
    }
    // Takes the links back, so that a later test in the same process doesn't start these hooks.
    KestruneSocial::SocialLinks::LinkStartTeamChat(nullptr);
    KestruneSocial::SocialLinks::LinkConnectChat(nullptr);
}
