/*
 * Runs the built program against a loopback HTTPS backend and a loopback chat server, and checks
 * what the social commands print. Canned answers are chosen by route or built from the message
 * received, and the expected lines repeat their values. The program learns the servers' addresses
 * from a settings file placed in its save folder before the launch. A second test leaves that file
 * out and checks the notice that follows.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"
#include "tests/support/net/TestHttpsServer.h"
#include "tests/support/net/TestWebSocketServer.h"

namespace {

using SdkTests::TestCertificate;
using SdkTests::TestHttpsServer;

// The same value goes to the backend server and into the settings file, so both ends of the
// connection work with one key.
constexpr const char* Secret = "0f1ea523e31d01c0254141b42fe3715125d047544f0ceb58c39d1500dff5a33a";

// The social backend's answers, by address.
TestHttpsServer::Answer Backend(const TestHttpsServer::Received& r) {
    // Drops the query. Without a `?` the search gives `npos`, and `substr` then keeps the whole
    // target.
    const std::string route = r.target.substr(0, r.target.find('?'));
    if (route == "/proxy/api/v1/player")
        return {200, R"({"social_id":"loop-1","player_name":"Lo","team":{"team_id":"t7"}})"};
    if (route == "/proxy/api/v1/team/detail") {
        return {200, R"({"team_id":"t7","name":"Cogs","team_members":[)"
                     R"({"social_id":"loop-1","role":1,"player_info":{"player_name":"Lo"}},)"
                     R"({"social_id":"a","role":1,"player_info":{"player_name":"Ann"}}]})"};
    }
    // The server time of 1800000000 lies between the start and the end, 1000 before and after it,
    // so the tournament is under way whatever the real clock says.
    if (route == "/proxy/api/v1/tournament/all") {
        return {200, R"({"server_time":1800000000,"tournaments":[{"id":4,"schedule_id":2,)"
                     R"("start_date":1799999000,"end_date":1800001000,"state":1}]})"};
    }
    if (route == "/proxy/api/v1/tournament/mine")
        return {200, R"({"tournaments":[]})"};
    if (route == "/proxy/api/v1/tournament/result")
        return {200, R"({"server_time":1800000000,"tournaments":[]})"};
    // A route not listed above gets an error answer, so a request the test did not plan for cannot
    // pass as a success.
    return {404, R"({"error_code":1,"msg":"no route"})"};
}

// The chat server's side of a text message: the acknowledgement of the envelope, then the
// message as every member of the channel receives it.
std::vector<std::string> ChatServer(const std::string& text) {
    // With exceptions switched off, a text that is not JSON gives a discarded value. It is no
    // object, so the check below leaves it unanswered, and `value` is not called on something that
    // would throw.
    const nlohmann::json envelope = nlohmann::json::parse(text, nullptr, false);
    if (!envelope.is_object() || envelope.value("type", "") != "new_message")
        return {};
    const std::string id = envelope.value("id", "");
    const std::string channel = envelope.value("channel", "");
    // `source_event_id` repeats the id of the envelope, which ties the acknowledgement to the
    // message that was sent. An envelope with id "5" gets "ack-5" here and "created-5" below.
    const nlohmann::json ack = {{"id", "ack-" + id},
                                {"type", "acked"},
                                {"channel", channel},
                                {"payload",
                                 {{"payload_type", "new_message"},
                                  {"payload", nlohmann::json::object()},
                                  {"source_event_id", id}}}};
    // The text moves from `body` in the envelope's payload to `text_message` in the inner payload.
    // The sender is the same player that the backend describes, so the name printed for the
    // message is "Lo".
    const nlohmann::json created = {
        {"id", "created-" + id},
        {"type", "message_created"},
        {"channel", channel},
        {"payload",
         {{"id", "m-" + id},
          {"sender", "loop-1"},
          {"sender_name", "Lo"},
          {"payload_type", "text"},
          {"payload", {{"text_message", envelope["payload"].value("body", "")}}},
          {"created_at", 1}}}};
    return {ack.dump(), created.dump()};
}

// The lines a run printed itself (log lines start with their level in brackets).
std::vector<std::string> Printed(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Log lines share standard output with the answers, so they are filtered out before the
        // printed lines are counted.
        if (!line.starts_with("["))
            lines.push_back(line);
    }
    return lines;
}

}  // namespace

// The program as the social client's embedding application, against the loopback social
// backend and chat server: the client starts after the SDK core, saves its player, reads the
// team and the tournaments, and with the team chat switched on a sent message comes back.
TEST(SocialRun, TheClientAndTheTeamChatWorkFromARun) {
    // Both servers present this one certificate, and it is written out as the CA file so that the
    // program can verify either of them.
    static const TestCertificate certificate = TestCertificate::Make("rotamint social run");
    TestHttpsServer backend(certificate, Secret, Backend);
    ChatTests::TestWebSocketServer chat(certificate);
    // Set before the program starts, so the first message already finds its responder.
    chat.SetResponder(ChatServer);

    TestSupport::TempDir dir;
    const nlohmann::json settings = {
        {"gameId", "game-7"},
        {"gameSecret", Secret},
        {"socialApiHost", backend.Url("").substr(std::string("https://").size())},
        {"socialChatHost", chat.Host()},
        {"httpCaFile", dir.Write("ca.pem", certificate.certPem)},
    };
    dir.Write("save/kestrune_settings.json", settings.dump());
    // Keys and values are parallel lists: the first value belongs to the first key. This switches
    // the team chat on, which the chat command below depends on.
    const std::string remote = dir.Write(
        "remote.json",
        R"({"tag":"t","data":{"keys":["kestrune_team_chat_enabled"],"values":["true"]}})");
    // The stored player is printed after `social player` has answered, and the output lines are
    // compared in the order of these commands.
    const std::string script = dir.Write("script.txt",
                                         "social player\n"
                                         "pref SocialDataStorePlayerDataStoreKey\n"
                                         "social team\n"
                                         "social tournaments\n"
                                         "social chat hello team\n"
                                         "quit\n");
    TestSupport::CommandResult r = TestSupport::RunCommand(
        std::string(ROTAMINT_BINARY) + " run --save " + dir.File("save") + " --script " + script +
        " --remote-config " + remote + " --log-level info");
    ASSERT_EQ(r.code, 0) << r.out;

    const std::vector<std::string> printed = Printed(r.out);
    // Two of the six lines come from the chat command, one for sending and one for the message
    // that returns; `quit` prints none. The assertion stops the test here because the indexes
    // below need all six.
    ASSERT_EQ(printed.size(), 6u) << r.out;
    EXPECT_EQ(printed[0], "social player: loop-1 Lo");
    // Only the start of the stored record and its player id are checked, so other fields may
    // change without breaking the test.
    EXPECT_TRUE(printed[1].starts_with("SocialDataStorePlayerDataStoreKey: {")) << printed[1];
    EXPECT_NE(printed[1].find(R"("social_id":"loop-1")"), std::string::npos) << printed[1];
    EXPECT_EQ(std::vector<std::string>(printed.begin() + 2, printed.end()),
              (std::vector<std::string>{
                  "social team: t7 Cogs, 2 members",
                  "social tournament 4: schedule 2, state 1",
                  "social chat: sent to team_t7",
                  "social chat: Lo: hello team",
              }));
    EXPECT_EQ(r.err.find("No social backend set"), std::string::npos);
    // At least one connection shows that the chat lines really came through the server; a
    // reconnect is allowed.
    EXPECT_GE(chat.AcceptedCount(), 1u);
}

// No settings file is written here, so the program has no backend address. The wait gives the run
// time in which a repeated notice would show, and the command after it must still be answered.
TEST(SocialRun, WithoutABackendTheRunSaysSoOnceAndPlaysOn) {
    TestSupport::TempDir dir;
    const std::string script = dir.Write("script.txt", "wait 3\nsocial player\nquit\n");
    TestSupport::CommandResult r =
        TestSupport::RunCommand(std::string(ROTAMINT_BINARY) + " run --save " + dir.File("save") +
                                " --script " + script + " --log-level info");
    ASSERT_EQ(r.code, 0) << r.out;
    size_t notices = 0;
    // Counts the occurrences by searching again one character past each hit until none is left.
    for (size_t at = r.err.find("No social backend set"); at != std::string::npos;
         at = r.err.find("No social backend set", at + 1)) {
        ++notices;
    }
    EXPECT_EQ(notices, 1u) << r.err;
    // The command's own answer goes to standard output, apart from the notice counted on standard
    // error.
    EXPECT_EQ(Printed(r.out), std::vector<std::string>{"social: no social backend set"});
}
