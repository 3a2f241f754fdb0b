/*
 * Checks how PersonalNotificationManager follows the player's own channel: it joins once, turns
 * kick and join_accept messages into TeamService events, rejoins after a lost connection and moves
 * to another channel when the player changes. The tests pass envelopes in through the fake socket
 * and read the events raised and the connect envelopes sent. KestruneChat joins the same channel
 * at the end of its own connect attempt, so the counts of "player_me" joins include one that is
 * not the manager's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "social/chat/PersonalNotificationManager.h"
#include "social/client/Social.h"
#include "social/team/TeamService.h"
#include "tests/social/chat/ChatConnection.h"

using KestruneSocial::Chat::Core::PersonalNotificationManager;
using KestruneSocial::Team::TeamService;
using nlohmann::json;

namespace {

// The three TeamService events go into one list, so a test can check their order as well as their
// number.
struct Fixture : ChatTests::ChatConnection {
    std::vector<std::string> events;

    Fixture() {
        TeamService::OnDispose().Subscribe([this] { events.push_back("dispose"); });
        TeamService::OnPlayerKicked().Subscribe([this] { events.push_back("kicked"); });
        TeamService::OnTeamJoined().Subscribe([this] { events.push_back("joined"); });
    }
    // The id is "m1" for every message, so the tests also rely on the manager not dropping a
    // repeated id. Only the channel and the payload type vary.
    void Created(const std::string& channel, const std::string& type) {
        Receive(
            "message_created", channel,
            {{"id", "m1"}, {"sender", "l1"}, {"payload_type", type}, {"payload", json::object()}});
    }
};

}  // namespace

TEST(PersonalNotificationManager, JoinsThePersonalChannelOncePerPlayer) {
    Fixture f;
    ASSERT_TRUE(f.Connect());
    ASSERT_EQ(f.Sent("player_me", "connect").size(), 1u);  // the connection's own
    auto first = PersonalNotificationManager::InitializeAsync();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(f.Sent("player_me", "connect").size(), 2u);
    EXPECT_TRUE(PersonalNotificationManager::IsInitialized());
    // For the same player a second call completes without sending another join.
    auto second = PersonalNotificationManager::InitializeAsync();
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(f.Sent("player_me", "connect").size(), 2u);
}

TEST(PersonalNotificationManager, KicksDisposeBeforeTheyAreReportedAndOnlyOnThePlayersChannel) {
    Fixture f;
    ASSERT_TRUE(f.Connect());
    PersonalNotificationManager::InitializeAsync().OnCompleted([] {});

    // A kick on a team channel comes first, then two types on the right channel that the manager
    // does not act on. Channel and type must both fit before an event is raised.
    f.Created("team_t7", "kick");
    f.Created("player_me", "text");
    f.Created("player_me", "join_request");
    EXPECT_TRUE(f.events.empty());
    // Upper case shows that the payload type is matched without regard to case. The order in the
    // list shows that OnDispose is raised before OnPlayerKicked.
    f.Created("player_me", "KICK");
    EXPECT_EQ(f.events, (std::vector<std::string>{"dispose", "kicked"}));
    f.Created("player_me", "join_accept");
    EXPECT_EQ(f.events.back(), "joined");
    EXPECT_EQ(f.events.size(), 3u);
}

TEST(PersonalNotificationManager, RejoinsAfterTheConnectionComesBack) {
    Engine::LogCapture log;
    Fixture f;
    ASSERT_TRUE(f.Connect());
    PersonalNotificationManager::InitializeAsync().OnCompleted([] {});
    ASSERT_EQ(f.Sent("player_me", "connect").size(), 2u);

    f.socket->ServerClose("lost");
    EXPECT_FALSE(PersonalNotificationManager::IsInitialized());
    EXPECT_TRUE(log.Contains("KestruneChat disconnected"));
    f.socket->Open();  // the socket is back before the reconnection loop's first try
    EXPECT_TRUE(log.Contains("KestruneChat reconnected, reconnecting personal channel"));
    // Only the manager's rejoin is added, taking the count from 2 to 3. KestruneChat sends its own
    // join as part of a connect attempt, and none is running when the socket opens here.
    EXPECT_EQ(f.Sent("player_me", "connect").size(), 3u);
    EXPECT_TRUE(PersonalNotificationManager::IsInitialized());
}

TEST(PersonalNotificationManager, WithoutAnOpenConnectionItWaitsForTheConnectEvent) {
    Engine::LogCapture log;
    Fixture f;
    // The attempt stays pending because the socket is not opened yet. The later Open serves both
    // waiting sides: KestruneChat finishes its attempt and the manager joins on the connect event,
    // which gives two joins.
    auto connect = KestruneSocial::Chat::Core::KestruneChat::ConnectAsync();  // socket not open
    PersonalNotificationManager::InitializeAsync().OnCompleted([] {});
    EXPECT_TRUE(log.Contains("KestruneChat not connected, will retry on connection"));
    EXPECT_FALSE(PersonalNotificationManager::IsInitialized());
    f.socket->Open();
    EXPECT_TRUE(PersonalNotificationManager::IsInitialized());
    EXPECT_EQ(f.Sent("player_me", "connect").size(), 2u);  // this one and the connection's
}

TEST(PersonalNotificationManager, ANewPlayerGetsANewChannelAndNoPlayerGetsNone) {
    Engine::LogCapture log;
    Fixture f;
    ASSERT_TRUE(f.Connect());
    PersonalNotificationManager::InitializeAsync().OnCompleted([] {});
    EXPECT_EQ(PersonalNotificationManager::PersonalChannelId(), "player_me");

    // The server answers an update with another player.
    f.run.Answer(200, R"({"social_id":"you","player_name":"You"})");
    KestruneSocial::Social::Instance().UpdatePlayer(
        KestruneSocial::Social::Instance().GetPlayer(), [] {}, [](const std::string&) {},
        [](const std::string&) {});
    f.run.Settle();
    // InitializeAsync takes the channel from the current player, so the update must have arrived
    // before it is called again.
    ASSERT_EQ(KestruneSocial::Social::Instance().GetPlayer().socialId, "you");
    PersonalNotificationManager::InitializeAsync().OnCompleted([] {});
    // The changed id makes InitializeAsync dispose the instance for "player_me" and make one for
    // "player_you". Without that, the kick sent to the old channel below would still raise events.
    EXPECT_TRUE(log.Contains("Disposed"));
    EXPECT_EQ(PersonalNotificationManager::PersonalChannelId(), "player_you");
    EXPECT_EQ(f.Sent("player_you", "connect").size(), 1u);
    f.Created("player_me", "kick");
    EXPECT_TRUE(f.events.empty()) << "the old channel is no longer heard";
}

TEST(PersonalNotificationManager, NoSocialIdMakesNoInstance) {
    Engine::LogCapture log;
    ChatTests::ChatConnection c("");
    PersonalNotificationManager::InitializeAsync().OnCompleted([] {});
    EXPECT_TRUE(log.Contains("No social ID available"));
    // With no instance the channel id reads as an empty string, so callers can ask for it at any
    // time.
    EXPECT_EQ(PersonalNotificationManager::PersonalChannelId(), "");
}
