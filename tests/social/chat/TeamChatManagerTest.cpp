/*
 * Exercises TeamChatManager between two scripted sides: answers queued with run.Answer supply the
 * player, the team and the join requesters, and envelopes passed through the fake socket supply
 * messages and acknowledgements. Fixture::Open connects, obtains the manager for team t7 and hooks
 * its events; the tests then compare what the hooks and the TeamService handlers collected.
 * Answers are queued in the order the manager asks for them, the team before its requesters, and
 * run.Settle lets those requests finish before the results are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/async/CancellationToken.h"
#include "social/chat/ChatMessage.h"
#include "social/chat/TeamChatManager.h"
#include "social/team/TeamService.h"
#include "tests/social/chat/ChatConnection.h"

using namespace KestruneSocial::Chat;
using KestruneSocial::Team::TeamService;
using nlohmann::json;
using TeamChat::TeamChatManager;

namespace {

// The player "me" gets the role under test, while "a" has role 1. In these tests 1 is a plain
// member, who is shown no join requests, and 2 and 3 are leaders, who are.
std::string TeamJson(int myRole) {
    return R"({"team_id":"t7","name":"Cogs","team_members":[{"social_id":"me","role":)" +
           std::to_string(myRole) +
           R"(,"player_info":{}},{"social_id":"a","role":1,"player_info":{}}]})";
}
constexpr const char* Requesters =
    R"([{"social_id":"r1","role":0,)"
    R"("player_info":{"player_name":"Rita","profile_picture":"r.png"}}])";

// The payload nests its data under a key equal to the type, as in {"kick": {"target_social_id":
// "k"}}. Text is the exception: its key is "text_message" and its value a plain string. The
// default member is an object, not a string, so Content("m1", "text") carries "hi".
json Content(const std::string& id, const std::string& type, json member = json::object()) {
    json payload = json::object();
    if (type == "text")
        payload["text_message"] = member.is_string() ? member : json("hi");
    else
        payload[type] = member;
    return {{"id", id},           {"sender", "a"},  {"sender_name", "Ann"}, {"payload_type", type},
            {"payload", payload}, {"created_at", 5}};
}

// The TeamService handlers are attached in the constructor, before any manager exists, and the
// manager's own events later by Hook. The handlers capture this, so the fixture must stay where it
// is while events can still be raised.
struct Fixture : ChatTests::ChatConnection {
    std::shared_ptr<TeamChatManager> chat;
    std::vector<std::string> added, updated, deleted, errors, team;
    std::vector<bool> available;
    std::vector<std::shared_ptr<Model::ChatMessage>> addedMessages;

    Fixture() {
        TeamService::OnMemberJoined().Subscribe(
            [this](const auto& m) { team.push_back("joined " + m->TargetSocialId); });
        TeamService::OnMemberLeft().Subscribe(
            [this](const auto& m) { team.push_back("left " + m->SocialId); });
        TeamService::OnMemberRoleUpdated().Subscribe(
            [this](const auto& m) { team.push_back("role " + std::to_string(m->NewRole)); });
    }

    void Open() {
        ASSERT_TRUE(Connect());
        // The manager takes the team from the player's data: team_id "t7" in this answer leads to
        // the channel "team_t7" used throughout.
        run.Answer(200, R"({"social_id":"me","team":{"team_id":"t7"}})");
        auto made = TeamChatManager::GetCurrentTeamChatAsync();
        run.Settle();
        ASSERT_TRUE(made.IsCompletedSuccessfully());
        chat = made.Result();
        ASSERT_TRUE(chat);
        Hook(*chat);
    }
    void Hook(TeamChatManager& c) {
        c.OnNewMessage.Subscribe([this](const auto& m) {
            added.push_back(m->ID);
            addedMessages.push_back(m);
        });
        c.OnMessageUpdate.Subscribe([this](const auto& m) { updated.push_back(m->ID); });
        c.OnMessageDelete.Subscribe([this](const auto& m) { deleted.push_back(m->ID); });
        // Title and message are joined with a bar, so one string comparison checks both, as in
        // "Request Denied|muted".
        c.OnChatError.Subscribe(
            [this](const std::string& t, const std::string& m) { errors.push_back(t + "|" + m); });
        c.OnChatAvailableStatusChanged.Subscribe([this](bool up) { available.push_back(up); });
    }
    void Created(const json& content, const std::string& channel = "team_t7") {
        Receive("message_created", channel, content);
    }
    // Acknowledges the last envelope sent.
    void Ack() {
        // The acknowledgement names its request through source_event_id, so the id is copied from
        // the envelope itself. Call Ack before anything else is sent, or it answers the wrong
        // request.
        const json last = json::parse(socket->sent.back());
        Receive(
            "acked", last["channel"],
            {{"payload_type", "ok"}, {"payload", json::object()}, {"source_event_id", last["id"]}});
    }
};

}  // namespace

TEST(TeamChatManager, OpensTheTeamChannelAndHandsEveryCallerTheSameManager) {
    Fixture f;
    ASSERT_TRUE(f.Connect());
    f.run.Answer(200, R"({"social_id":"me","team":{"team_id":"t7"}})");
    auto first = TeamChatManager::GetCurrentTeamChatAsync();
    auto second = TeamChatManager::GetCurrentTeamChatAsync();  // waits for the first
    f.run.Answer(200, R"({"social_id":"me","team":{"team_id":"t7"}})");
    f.run.Settle(8);
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    ASSERT_TRUE(first.Result());
    // This compares pointers, so both callers must hold the same object; the single connect on the
    // team channel below confirms that only one manager joined.
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_TRUE(first.Result()->IsInitialized());
    EXPECT_EQ(f.Sent("team_t7", "connect").size(), 1u);
    EXPECT_EQ(f.Sent("team_t7", "connect")[0]["payload"], json::object());
    EXPECT_EQ(f.Sent("player_me", "connect").size(), 2u);  // the connection's and the personal one
}

TEST(TeamChatManager, APlayerWithoutATeamGetsNone) {
    Engine::LogCapture log;
    Fixture f;
    ASSERT_TRUE(f.Connect());
    f.run.Answer(200, R"({"social_id":"me","team":null})");
    auto made = TeamChatManager::GetCurrentTeamChatAsync();
    f.run.Settle();
    ASSERT_TRUE(made.IsCompletedSuccessfully());
    EXPECT_FALSE(made.Result());
    EXPECT_TRUE(log.Contains("Player is not in a team"));
}

TEST(TeamChatManager, CreatedMessagesAreListedOnceAndMemberNoticesReachTheTeamService) {
    Fixture f;
    f.Open();
    f.Created(Content("m1", "text"));
    f.Created(Content("m1", "text"));  // already listed
    f.Created(Content("m2", "text"), "team_other");
    f.Created(Content("m3", "join_accept", {{"social_id", "a"}, {"target_social_id", "me"}}));
    f.Created(Content("m4", "join_accept", {{"social_id", "a"}, {"target_social_id", "n1"}}));
    f.Created(Content("m4", "join_accept", {{"social_id", "a"}, {"target_social_id", "n1"}}));
    f.Created(Content("m5", "member_left", {{"social_id", "x1"}}));
    f.Created(Content("m6", "member_role_updated", {{"target_social_id", "a"}, {"new_role", 2}}));
    f.Created(Content("m7", "kick", {{"target_social_id", "k"}}));
    // m2 is missing because it came on another team's channel, and the repeated m1 and m4 are
    // listed once.
    EXPECT_EQ(f.added, (std::vector<std::string>{"m1", "m3", "m4", "m5", "m6", "m7"}));
    // m3 names the player as the one who joined and raises no event, although it is listed. The
    // second m4 raises none either, as a duplicate is dropped before the service is told. The kick
    // in m7 is listed only.
    EXPECT_EQ(f.team, (std::vector<std::string>{"joined n1", "left x1", "role 2"}));
    EXPECT_EQ(f.addedMessages[0]->Sender.name, "Ann");
    EXPECT_EQ(f.addedMessages[0]->Channel, "team_t7");
}

TEST(TeamChatManager, LeadersSeePendingJoinRequestsMembersDoNot) {
    for (int role : {1, 3}) {
        SCOPED_TRACE(role);
        Fixture f;
        f.Open();
        // Taken before the message arrives, so the requests it causes can be counted. A member's
        // run adds one, the read of the team, and the queued requesters stay unused.
        const size_t before = f.run.SentCount();
        f.run.Answer(200, TeamJson(role));
        f.run.Answer(200, Requesters);
        // The server's join_request is not listed itself. It sets off a refresh that reads the
        // team, checks the player's role and, for a leader, builds one local message per pending
        // requester.
        f.Created(Content("m1", "join_request", {{"social_id", "r1"}}));
        f.run.Settle(6);
        if (role == 1) {
            EXPECT_TRUE(f.added.empty());
            EXPECT_EQ(f.run.SentCount(), before + 1) << "only the team is read";
            continue;
        }
        ASSERT_EQ(f.added.size(), 1u);
        // The listed id is made locally from the requester's id, so it is not the server's "m1".
        // Only the start is compared.
        EXPECT_EQ(f.added[0].rfind("join_request_r1_", 0), 0u) << f.added[0];
        auto request = std::dynamic_pointer_cast<Model::JoinRequestMessage>(f.addedMessages[0]);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->RequestingPlayerName, "Rita");
        EXPECT_EQ(request->Sender.profilePicture, "r.png");

        // The request was answered elsewhere: the refresh after a rejection drops it.
        f.run.Answer(200, TeamJson(role));
        // An empty list means nobody is pending any more, so the refresh has to remove the local
        // message for r1, and the deletion is reported under that message's local id.
        f.run.Answer(200, "[]");
        f.Created(Content("m2", "join_reject", {{"social_id", "me"}, {"target_social_id", "r1"}}));
        f.run.Settle(6);
        EXPECT_EQ(f.deleted, std::vector<std::string>{f.added[0]});
    }
}

TEST(TeamChatManager, UpdatesReplaceOrAddAndDeletionsRemove) {
    Engine::LogCapture log;
    Fixture f;
    f.Open();
    f.Created(Content("m1", "text"));
    f.Created(Content("m2", "member_left", {{"social_id", "x1"}}));
    f.Receive("message_updated", "team_t7", Content("m1", "text", "edited"));
    f.Receive("message_updated", "team_t7", Content("m2", "member_left", {{"social_id", "x1"}}));
    f.Receive("message_updated", "team_t7", Content("m0", "help_request", {{"requested", 2}}));
    f.Receive("message_updated", "team_other", Content("m1", "text"));
    // m1 was listed and m0 was not, yet both raise OnMessageUpdate. The member_left update for m2
    // raises none, and the one on "team_other" is ignored.
    EXPECT_EQ(f.updated, (std::vector<std::string>{"m1", "m0"}));
    EXPECT_EQ(f.team, std::vector<std::string>{"left x1"}) << "an update raises no team event";

    // Deleting an unknown id is logged but raises no event. The second deletion of m1 below is the
    // same case, because the first has already removed it.
    f.Receive("message_deleted", "team_t7", {{"id", "nope"}});
    EXPECT_TRUE(log.Contains("Message deleted: nope"));
    EXPECT_TRUE(f.deleted.empty());
    f.Receive("message_deleted", "team_t7", {{"id", "m1"}});
    EXPECT_EQ(f.deleted, std::vector<std::string>{"m1"});
    f.Receive("message_deleted", "team_t7", {{"id", "m1"}});
    EXPECT_EQ(f.deleted.size(), 1u);
}

TEST(TeamChatManager, DenialsAndClientErrorsReachTheView) {
    Fixture f;
    f.Open();
    // A denial counts only on the manager's own channel; another team's must not reach this view.
    f.Receive("denied", "team_other", {{"reason", "not yours"}});
    EXPECT_TRUE(f.errors.empty());
    f.Receive("denied", "team_t7", {{"reason", "muted"}});
    EXPECT_EQ(f.errors, std::vector<std::string>{"Request Denied|muted"});
}

TEST(TeamChatManager, SendsCheckTheirInputAndTheConnection) {
    Fixture f;
    f.Open();
    const size_t sent = f.socket->sent.size();
    // Blank, missing, zero, negative and empty input are each refused within the call itself, so
    // the errors can be read at once. The unchanged number of sent envelopes shows that the check
    // comes before the socket is used.
    f.chat->SendTextMessageAsync("  \t").OnCompleted([] {});
    f.chat->SendTextMessageAsync(std::nullopt).OnCompleted([] {});
    f.chat->RequestHelpAsync(0).OnCompleted([] {});
    f.chat->GrantRewardAsync(-1, "r").OnCompleted([] {});
    f.chat->SendHelpAsync("").OnCompleted([] {});
    f.chat->ClaimRewardAsync(std::nullopt).OnCompleted([] {});
    EXPECT_EQ(f.errors,
              (std::vector<std::string>{"Input Error|Message cannot be empty",
                                        "Input Error|Message cannot be empty",
                                        "Input Error|Help request amount must be positive",
                                        "Input Error|Reward max receiver amount must be positive",
                                        "Input Error|Target message ID is required",
                                        "Input Error|Target message ID is required"}));
    EXPECT_EQ(f.socket->sent.size(), sent);

    // An empty reward id is accepted and sent as it is; unlike a target message id, it is not
    // required. Only the receiver count is checked.
    auto grant = f.chat->GrantRewardAsync(3, "");
    const json last = json::parse(f.socket->sent.back());
    EXPECT_EQ(last["type"], "grant_reward");
    EXPECT_EQ(last["payload"], json::parse(R"({"max_receiver":3,"reward_id":""})"));
    f.Ack();
    EXPECT_TRUE(grant.IsCompletedSuccessfully());
    EXPECT_EQ(f.errors.size(), 6u);

    f.errors.clear();
    f.socket->ServerClose("gone");
    // The text is valid here, so the one error left to report is the missing connection.
    f.chat->SendTextMessageAsync("hello").OnCompleted([] {});
    EXPECT_EQ(f.errors, std::vector<std::string>{"Connection Error|Not connected to chat"});
    EXPECT_EQ(f.available.back(), false);
}

TEST(TeamChatManager, AnAcknowledgedHelpMarksTheMessageAndAMissingAckIsASendError) {
    Fixture f;
    f.Open();
    f.Created(Content("h1", "help_request", {{"requested", 3}}));
    auto help = f.chat->SendHelpAsync("h1");
    EXPECT_EQ(json::parse(f.socket->sent.back())["payload"],
              json::parse(R"({"target_message_id":"h1"})"));
    f.Ack();
    ASSERT_TRUE(help.IsCompletedSuccessfully());
    EXPECT_EQ(f.updated, std::vector<std::string>{"h1"});
    auto listed = std::static_pointer_cast<Model::HelpMessage>(f.addedMessages.at(0));
    // The flag is read through the pointer stored when h1 was first listed, so the acknowledgement
    // must change that same object and not put a copy in its place.
    EXPECT_TRUE(listed->IsHelpedByMe);

    // A help for a message not listed yet still counts when it arrives.
    auto early = f.chat->SendHelpAsync("h2");
    f.Ack();
    f.Created(Content("h2", "help_request", {{"requested", 1}}));
    EXPECT_TRUE(std::static_pointer_cast<Model::HelpMessage>(f.addedMessages.back())->IsHelpedByMe);

    auto text = f.chat->SendTextMessageAsync("anyone?");
    // After 10.1 s without an acknowledgement the send has timed out. The task still completes
    // successfully, and the failure is told through OnChatError alone.
    f.Seconds(10.1);
    ASSERT_TRUE(text.IsCompletedSuccessfully());
    EXPECT_EQ(f.errors.back(),
              "Send Error|Failed to send message. Reason: Server acknowledgment timed out");

    Engine::Async::CancellationTokenSource cancel;
    auto claim = f.chat->ClaimRewardAsync("r1", cancel.Token());
    cancel.Cancel();
    // Cancelling by the caller is treated differently from a time-out: the task itself ends as
    // canceled.
    EXPECT_TRUE(claim.IsCanceled());
}

TEST(TeamChatManager, HistoryLeavesServerJoinRequestsOutAndAddsTheLeadersPendingOnes) {
    Fixture f;
    f.Open();
    // Helping h1 before the history has delivered it means the mark must be remembered and applied
    // when the message arrives.
    f.chat->SendHelpAsync("h1").OnCompleted([] {});
    f.Ack();
    f.run.Answer(200, TeamJson(2));
    f.run.Answer(200, Requesters);
    auto history = f.chat->GetHistoryAsync(20, "m0");
    const json request = json::parse(f.socket->sent.back());
    EXPECT_EQ(request["type"], "history_requested");
    EXPECT_EQ(request["payload"]["limit"], 20);
    EXPECT_EQ(request["payload"]["from_message_id"], "m0");
    EXPECT_EQ(request["payload"]["request_id"].get<std::string>().size(), 36u);

    // One history request runs at a time. A call made meanwhile does not wait for it but completes
    // at once with an empty list.
    auto busy = f.chat->GetHistoryAsync();
    ASSERT_TRUE(busy.IsCompletedSuccessfully());
    EXPECT_TRUE(busy.Result().empty());

    f.run.Settle(6);
    json messages =
        json::array({Content("m1", "text"), Content("x", "JOIN_REQUEST", {{"social_id", "r9"}}),
                     Content("h1", "help_request", {{"requested", 2}})});
    // This reply carries no source_event_id and is recognised by its payload type. The mixed case
    // here, like "JOIN_REQUEST" above, shows that types are compared without regard to case.
    f.Receive("acked", "team_t7",
              {{"payload_type", "History_Delivered"},
               {"payload", {{"messages", messages}, {"has_more", false}}}});
    f.run.Settle(2);
    ASSERT_TRUE(history.IsCompletedSuccessfully());
    const auto& result = history.Result();
    // Four candidates give three results: m1 and h1 from the server in their order, then the local
    // request for r1 at the end. The server's own join request "x" is left out, since a leader's
    // pending requests come from the requesters list.
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0]->ID, "m1");
    EXPECT_EQ(result[1]->ID, "h1");
    EXPECT_TRUE(std::static_pointer_cast<Model::HelpMessage>(result[1])->IsHelpedByMe);
    EXPECT_EQ(result[2]->Type, Model::ChatMessageType::JOIN_REQUEST);
    // A request built for the history has no picture, although the requester's data holds one; the
    // request listed after a join_request message does carry it.
    EXPECT_FALSE(result[2]->Sender.profilePicture.has_value());
    EXPECT_TRUE(f.added.empty()) << "history raises no new-message events";

    f.Created(Content("m1", "text"));  // already listed by the history
    EXPECT_TRUE(f.added.empty());
}

TEST(TeamChatManager, HistoryWithoutAnswerIsCancelledAfterTenSecondsOfGameTime) {
    Engine::LogCapture log;
    Fixture f;
    f.Open();
    // With role 1 no requesters are read, so the team is the only answer needed.
    f.run.Answer(200, TeamJson(1));
    auto history = f.chat->GetHistoryAsync();
    // The time-out counts game time. The 20 s at scale 0 add nothing, and the 10.1 s at scale 1
    // pass the limit of ten.
    f.run.runtime->GetTime().SetTimeScale(0);
    f.Seconds(20);
    EXPECT_FALSE(history.IsCompleted());
    f.run.runtime->GetTime().SetTimeScale(1);
    f.Seconds(10.1);
    // A history request that times out ends as canceled, whereas a send that times out completes
    // and reports an error.
    EXPECT_TRUE(history.IsCanceled());
    EXPECT_TRUE(log.Contains("History request timed out"));
    EXPECT_TRUE(log.Contains("History request canceled: "));

    f.socket->ServerClose("gone");
    auto offline = f.chat->GetHistoryAsync();
    // Being offline is no exception and no cancellation: the caller gets an empty list, and the
    // reason goes to OnChatError.
    ASSERT_TRUE(offline.IsCompletedSuccessfully());
    EXPECT_TRUE(offline.Result().empty());
    EXPECT_EQ(f.errors.back(), "Connection Error|Not connected to chat");
}

TEST(TeamChatManager, TheTeamServicesDisposeEndsTheManager) {
    Fixture f;
    f.Open();
    TeamService::TriggerDispose();
    // The fixture still holds the old manager, so the object exists, but after the dispose it no
    // longer listens to the channel.
    f.Created(Content("m1", "text"));
    EXPECT_TRUE(f.added.empty());
    EXPECT_FALSE(f.chat->IsInitialized());

    f.run.Answer(200, R"({"social_id":"me","team":{"team_id":"t7"}})");
    auto next = TeamChatManager::GetCurrentTeamChatAsync();
    f.run.Settle();
    ASSERT_TRUE(next.IsCompletedSuccessfully());
    // The disposed manager is not handed out again. Since f.chat keeps the old object alive, the
    // new one cannot have the same address, so comparing the pointers is a sound test.
    EXPECT_NE(next.Result(), f.chat);
}

TEST(TeamChatManager, ALostConnectionMakesTheChatUnavailableUntilTheChannelIsJoinedAgain) {
    Fixture f;
    f.Open();
    EXPECT_EQ(f.available.size(), 0u);  // hooked after the first join
    f.socket->ServerClose("gone");
    EXPECT_FALSE(f.chat->IsInitialized());
    EXPECT_EQ(f.available.back(), false);
    f.socket->Open();
    f.run.Settle(1);
    // The same manager object recovers: the loss only marks it as not initialized, and the second
    // connect on the team channel makes it available again without a new GetCurrentTeamChatAsync
    // call.
    EXPECT_TRUE(f.chat->IsInitialized());
    EXPECT_EQ(f.available.back(), true);
    EXPECT_EQ(f.Sent("team_t7", "connect").size(), 2u);
}
