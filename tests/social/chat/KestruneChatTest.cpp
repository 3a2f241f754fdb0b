/*
 * Drives the static KestruneChat over a fake socket and checks the address it dials, the single
 * join of the personal channel, the time-out of an attempt and the schedule of retries. The tests
 * move the socket with Open, ServerClose and FailConnect and move game time with Seconds, then
 * read the socket's connects, the envelopes sent and the log. Steps of about 0.1 s on either side
 * of a deadline show that something happens neither early nor late.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "social/chat/KestruneChat.h"
#include "tests/social/chat/ChatConnection.h"

using KestruneSocial::Chat::Core::KestruneChat;
using KestruneSocial::Chat::Interface::WebSocketState;

TEST(KestruneChat, ConnectsWithTheSignedAddressAndJoinsThePersonalChannelOnce) {
    Engine::LogCapture log;
    ChatTests::ChatConnection c;
    std::vector<bool> statuses;
    KestruneChat::OnConnectionStatusChanged().Subscribe([&](bool up) { statuses.push_back(up); });
    ASSERT_TRUE(c.Connect());
    ASSERT_EQ(c.socket->connects.size(), 1u);
    const std::string& url = c.socket->connects[0].url;
    // rfind from position 0 can match only at the start, so this is a prefix test; the token that
    // follows is checked separately.
    EXPECT_EQ(url.rfind("wss://chat.social.test/chat_server/api/v1/ws/es?social_id=me&token=", 0),
              0u)
        << url;
    // "&token=" is 7 characters long and the token ends the address, so the rest of the string is
    // the token.
    const std::string token = url.substr(url.find("&token=") + 7);
    EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2) << "a signed token";
    EXPECT_EQ(c.socket->connects[0].headers,
              (KestruneSocial::Chat::Interface::IWebSocketClient::Headers{
                  {"Authorization", "Bearer me"}}));
    EXPECT_EQ(c.Sent("player_me", "connect").size(), 1u);
    EXPECT_EQ(statuses, std::vector<bool>{true});
    EXPECT_TRUE(log.Contains("Connecting to WebSocket: "));
    // The address is logged, but the token in it is a credential, so no log entry may contain it.
    for (const auto& e : log.Entries())
        EXPECT_EQ(e.text.find(token), std::string::npos) << e.text;

    auto again = KestruneChat::ConnectAsync();  // already open
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_TRUE(again.Result());
    EXPECT_EQ(c.Sent("player_me", "connect").size(), 1u);
    EXPECT_EQ(c.socket->connects.size(), 1u);
}

TEST(KestruneChat, ASecondConnectWhileOneRunsIsRefused) {
    ChatTests::ChatConnection c;
    auto first = KestruneChat::ConnectAsync();
    auto second = KestruneChat::ConnectAsync();
    // The refusal comes at once as a false result, not an exception, and leaves the first attempt
    // alone: that one still ends with true when the socket opens.
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(second.Result());
    c.socket->Open();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(first.Result());
}

TEST(KestruneChat, APlayerWithoutSocialIdConnectsNothing) {
    Engine::LogCapture log;
    ChatTests::ChatConnection c("");
    auto connect = KestruneChat::ConnectAsync();
    ASSERT_TRUE(connect.IsCompletedSuccessfully());
    EXPECT_FALSE(connect.Result());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ConnectAsync: Player social ID is empty."));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "ConnectAsync: Pre-connection error: Player social ID is empty for "
                             "ConnectAsync."));
    EXPECT_TRUE(c.socket->connects.empty());
}

TEST(KestruneChat, ASocketThatNeverOpensTimesOutInGameTimeWithoutReconnecting) {
    Engine::LogCapture log;
    ChatTests::ChatConnection c;
    auto connect = KestruneChat::ConnectAsync();
    // A reported connection failure does not end the attempt; the task stays pending until its
    // time-out.
    c.socket->FailConnect("refused");
    // At scale 0 the 30 s add nothing to the wait, so all of it is still ahead. Afterwards 14.9 s
    // is too short and 14.9 + 0.2 = 15.1 s passes the 15 s limit.
    c.run.runtime->GetTime().SetTimeScale(0);
    c.Seconds(30);
    EXPECT_FALSE(connect.IsCompleted()) << "a paused game holds the time-out";
    c.run.runtime->GetTime().SetTimeScale(1);
    c.Seconds(14.9);
    EXPECT_FALSE(connect.IsCompleted());
    c.Seconds(0.2);
    ASSERT_TRUE(connect.IsCompletedSuccessfully());
    EXPECT_FALSE(connect.Result());
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "ConnectAsync: Connection attempt timed out."));
    EXPECT_FALSE(KestruneChat::IsAttemptingReconnection());
    // Only the loss of an open connection starts the retries. A minute is twice the longest retry
    // wait, so a retry after this failed first connect would show up here.
    c.Seconds(60);
    EXPECT_EQ(c.socket->connects.size(), 1u);

    c.socket->Open();  // late: still reported, but nobody joins the personal channel
    EXPECT_TRUE(c.Sent("player_me").empty());
}

TEST(KestruneChat, ALostConnectionIsRetriedWithGrowingWaitsFiveTimes) {
    Engine::LogCapture log;
    ChatTests::ChatConnection c;
    ASSERT_TRUE(c.Connect());
    c.socket->ServerClose("server restart");
    EXPECT_TRUE(KestruneChat::IsAttemptingReconnection());
    // Each try waits, then gives the socket 15 s to open.
    const double waits[] = {2, 4, 8, 16, 30};
    // Starts at 1 for the connect that succeeded, which is why five retries end at six.
    size_t connects = 1;
    for (double wait : waits) {
        SCOPED_TRACE(wait);
        // One round lasts exactly the wait plus 15 s. For the wait of 2: at 1.9 s there is no new
        // connect, at 2.1 s there is one, and 14.9 s later, at 17.0 s, that try has timed out and
        // the next wait begins. The margins therefore do not add up over the rounds.
        c.Seconds(wait - 0.1);
        EXPECT_EQ(c.socket->connects.size(), connects);
        c.Seconds(0.2);
        EXPECT_EQ(c.socket->connects.size(), ++connects);
        c.Seconds(14.9);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Max reconnection attempts reached. Stopping reconnection process."));
    EXPECT_FALSE(KestruneChat::IsAttemptingReconnection());
    c.Seconds(120);
    EXPECT_EQ(c.socket->connects.size(), 6u);
}

TEST(KestruneChat, ASuccessfulReconnectionStartsTheNextLossFromTheShortestWait) {
    ChatTests::ChatConnection c;
    ASSERT_TRUE(c.Connect());
    c.socket->ServerClose("gone");
    // The first wait of 2 s, the 15 s time-out and the second wait of 4 s, with a little to spare,
    // bring the connects to three, counting the original one.
    c.Seconds(2.1);
    c.Seconds(15);  // first try times out
    c.Seconds(4.1);
    ASSERT_EQ(c.socket->connects.size(), 3u);
    c.socket->Open();
    c.run.Settle(1);
    EXPECT_FALSE(KestruneChat::IsAttemptingReconnection());
    EXPECT_EQ(c.Sent("player_me", "connect").size(), 2u);

    c.socket->ServerClose("gone again");
    // 1.9 s is just short of the first wait and 2.1 s just past it. A schedule that carried on
    // after 2 and 4 would wait 8 s here, and the fourth connect would be missing.
    c.Seconds(1.9);
    EXPECT_EQ(c.socket->connects.size(), 3u);
    c.Seconds(0.2);
    EXPECT_EQ(c.socket->connects.size(), 4u);
}

TEST(KestruneChat, TheSocialStartConnectsOnlyWhenARemoteSwitchIsOn) {
    struct Row {
        const char* teamChat;
        const char* chat;
        size_t connects;
    };
    // Either switch is enough by itself; only with both off is nothing dialled.
    const Row rows[] = {{"false", "false", 0}, {"false", "true", 1}, {"true", "false", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.teamChat) + "/" + row.chat);
        ChatTests::Run run;
        auto socket = std::make_shared<ChatTests::FakeWebSocketClient>();
        // The factory has to be in place before SignIn, because signing in is what sets off the
        // connect. The lambda shares the socket, so the test can read its records afterwards.
        KestruneChat::SetTransportFactory([socket] { return socket; });
        run.Remote(
            {{"kestrune_team_chat_enabled", row.teamChat}, {"kestrune_chat_enabled", row.chat}});
        run.SignIn("me");
        EXPECT_EQ(socket->connects.size(), row.connects);
    }
}
