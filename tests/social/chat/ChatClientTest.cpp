/*
 * Pins down how a chat client turns calls into frames and frames into events, with a scripted
 * socket in place of a network and game time that moves when a test runs it. A send ends as text
 * in the socket's sent list, as an entry in the client's queue, or as a faulted task; text handed
 * to the socket's Receive comes out as events, log lines or both. The socket's state has to be set
 * before a send, because it decides between writing at once and queueing. Each test builds its own
 * Fixture, so no queue or subscription carries over, and tests that read the log start capturing
 * before they build it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/async/CancellationToken.h"
#include "social/chat/ChatClient.h"
#include "social/chat/ChatErrors.h"
#include "tests/social/chat/ChatTestRun.h"
#include "tests/social/chat/FakeWebSocketClient.h"

using namespace KestruneSocial::Chat;
using Core::ChatClient;
using Interface::WebSocketState;
using nlohmann::json;

namespace {

// Members are built in the order written and destroyed in reverse, so the run exists before the
// socket and client and outlives them. The socket is shared with the client, which lets a test
// script it and inspect it while the client is using it.
struct Fixture {
    ChatTests::Run run;
    std::shared_ptr<ChatTests::FakeWebSocketClient> socket =
        std::make_shared<ChatTests::FakeWebSocketClient>();
    std::shared_ptr<ChatClient> client = std::make_shared<ChatClient>(socket);
    std::vector<std::string> errors;    // "title|message"
    std::vector<std::string> statuses;  // "true|reason"

    Fixture() {
        // Both handlers flatten their event into one string, so a test can compare a whole
        // sequence, order included, with one vector. They capture this, so a Fixture must stay
        // where it was built and not be copied or moved.
        client->ErrorOccurred.Subscribe([this](const Model::ErrorEventArgs& e) {
            errors.push_back(e.Title + "|" + e.Message);
        });
        client->ConnectionStatusChanged.Subscribe(
            [this](const Model::ConnectionStatusEventArgs& e) {
                statuses.push_back(std::string(e.IsConnected ? "true|" : "false|") + e.Reason);
            });
    }
    // Parses the frame again on each call. An index past the end throws from at(), so a frame that
    // was not sent fails the test instead of reading beyond the vector.
    json Sent(size_t i) const { return json::parse(socket->sent.at(i)); }
    void Seconds(double s) { run.runtime->RunSeconds(s); }
};

Model::OutgoingPayload Text(std::string body) {
    return Model::NewMessagePayload{std::move(body)};
}

}  // namespace

TEST(ChatClient, SendsOneCompactEnvelopeWithAFreshIdAndLeavesMissingMembersOut) {
    Fixture f;
    f.socket->Open();
    // With the socket open the write happens inside the call, so the tasks can be checked at once
    // without running any game time.
    auto a = f.client->SendMessageAsync("team_1", "new_message", Text("hé \"there\""));
    auto b = f.client->SendMessageAsync("team_1", "grant_reward",
                                        Model::GrantRewardPayload{3, std::nullopt});
    ASSERT_TRUE(a.IsCompletedSuccessfully());
    EXPECT_FALSE(a.Result().has_value());  // no acknowledgement asked for
    ASSERT_EQ(f.socket->sent.size(), 2u);

    // The shape of a random version 4 UUID in lower case: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    const std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const std::string id = f.Sent(0)["id"];
    EXPECT_TRUE(std::regex_match(id, uuid)) << id;
    // Compares raw text, not parsed JSON, so member order, missing whitespace and the unescaped é
    // are all part of the check. The id differs on each run and is therefore spliced in from the
    // frame itself.
    EXPECT_EQ(
        f.socket->sent[0],
        R"({"id":")" + id +
            R"(","type":"new_message","channel":"team_1","payload":{"body":"hé \"there\""}})");
    // The payload was built with a count of 3 and no reward id. The empty optional must vanish
    // from the object, not appear as null.
    EXPECT_EQ(f.Sent(1)["payload"], json::parse(R"({"max_receiver":3})"));
    EXPECT_NE(f.Sent(1)["id"], id);
}

TEST(ChatClient, WritesEveryPayloadAsTheJsonLibraryDumpsIt) {
    Fixture f;
    f.socket->Open();
    const std::string odd = std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f é€😀") + '\0';
    struct Case {
        std::string type;
        Model::OutgoingPayload payload;
        // An ordered object keeps members as inserted. The plain json type sorts them by name,
        // which would make the text comparison below fail on order alone.
        nlohmann::ordered_json expected;
    };
    // Zero and absent are different: a history request with no ids and limit 0 must still write
    // {"limit":0}, while a default message or connect payload writes {}. The smallest int is
    // spelled as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    const Case cases[] = {
        {"connect", Model::ConnectPayload{}, nlohmann::ordered_json::object()},
        {"new_message", Text(odd), {{"body", odd}}},
        {"new_message", Model::NewMessagePayload{}, nlohmann::ordered_json::object()},
        {"request_help", Model::RequestHelpPayload{-2147483647 - 1}, {{"requested", INT32_MIN}}},
        {"grant_reward",
         Model::GrantRewardPayload{7, "r\n1"},
         {{"max_receiver", 7}, {"reward_id", "r\n1"}}},
        {"grant_reward", Model::GrantRewardPayload{std::nullopt, "r"}, {{"reward_id", "r"}}},
        {"send_help", Model::TargetMessagePayload{"m1"}, {{"target_message_id", "m1"}}},
        {"history_requested",
         Model::HistoryRequestPayload{"m0", 50, "q1"},
         {{"from_message_id", "m0"}, {"limit", 50}, {"request_id", "q1"}}},
        {"history_requested",
         Model::HistoryRequestPayload{std::nullopt, 0, std::nullopt},
         {{"limit", 0}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        auto send = f.client->SendMessageAsync("team \"1\"", c.type, c.payload);
        ASSERT_TRUE(send.IsCompletedSuccessfully());
        // One fixture serves all cases, so after case i there must be exactly i + 1 frames; a send
        // that wrote twice or not at all would shift the later indexes.
        ASSERT_EQ(f.socket->sent.size(), i + 1);
        nlohmann::ordered_json envelope;
        // The id is random, so it is copied from the frame under test. The insertion order here,
        // id, type, channel, payload, is the order the client must write.
        envelope["id"] = f.Sent(i)["id"];
        envelope["type"] = c.type;
        envelope["channel"] = "team \"1\"";
        envelope["payload"] = c.expected;
        EXPECT_EQ(f.socket->sent[i], envelope.dump());
    }
}

// The socket is open, so a refusal here can come from nothing but the arguments.
TEST(ChatClient, RefusesAnEmptyChannelTypeOrPayload) {
    Fixture f;
    f.socket->Open();
    struct Case {
        std::string channel, type;
        std::optional<Model::OutgoingPayload> payload;
        std::string param;
    };
    const Case cases[] = {
        {"", "connect", Model::ConnectPayload{}, "channelId"},
        {"team_1", "", Model::ConnectPayload{}, "messageType"},
        {"team_1", "connect", std::nullopt, "payload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        auto send = f.client->SendMessageAsync(c.channel, c.type, c.payload);
        // The bad argument is reported through the returned task, not thrown by the call itself;
        // the exception surfaces when Result() is read.
        ASSERT_TRUE(send.IsFaulted());
        try {
            send.Result();
            FAIL();
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), c.param);
        }
    }
    // A refused message must be neither written nor queued, or it would come back on the next
    // connection.
    EXPECT_TRUE(f.socket->sent.empty());
    EXPECT_EQ(f.client->PendingMessageCount(), 0u);
}

TEST(ChatClient, QueuesWhileNotOpenAndSendsTheQueueInOrderOnOpen) {
    Engine::LogCapture log;
    Fixture f;
    f.socket->state = WebSocketState::Connecting;
    // One more than fifty, because the queue warning first appears at the 51st message.
    for (int i = 0; i < 51; ++i) {
        auto send = f.client->SendMessageAsync("team_1", "new_message", Text(std::to_string(i)),
                                               true);  // no ack is awaited for a queued message
        ASSERT_TRUE(send.IsCompletedSuccessfully());
        EXPECT_FALSE(send.Result().has_value());
    }
    EXPECT_EQ(f.client->PendingMessageCount(), 51u);
    // The count of one shows that the first fifty messages were queued without a warning.
    EXPECT_EQ(log.Count("Pending messages queue is large"), 1u);
    EXPECT_TRUE(log.Contains("Pending messages queue is large: 51 messages"));
    EXPECT_TRUE(f.errors.empty());  // connecting is not closed

    f.socket->Open();
    EXPECT_EQ(f.socket->sent.size(), 1u);  // then one every 50 ms of game time
    f.Seconds(1);
    // One frame left on opening and one per 50 ms follows, so a second of game time gives 1 + 20 =
    // 21.
    EXPECT_EQ(f.socket->sent.size(), 21u);
    f.Seconds(1.55);  // the 51st goes out 50 x 50 ms after the first
    // 2.55 s have now run since opening, and the last frame was due at 2.5 s.
    ASSERT_EQ(f.socket->sent.size(), 51u);
    std::set<std::string> ids;
    for (size_t i = 0; i < 51; ++i) {
        EXPECT_EQ(f.Sent(i)["payload"]["body"], std::to_string(i));
        ids.insert(f.Sent(i)["id"].get<std::string>());
    }
    // A set drops repeats, so 51 entries mean that no two queued messages went out under the same
    // id.
    EXPECT_EQ(ids.size(), 51u);
    EXPECT_EQ(f.client->PendingMessageCount(), 0u);
    EXPECT_EQ(f.statuses, std::vector<std::string>{"true|"});
}

TEST(ChatClient, ASendWhileClosedIsQueuedWithASendError) {
    Fixture f;
    // The fixture's socket has not been opened. The caller sees a successful task even though an
    // error event is raised, because the message is kept for later; compare the failed write on an
    // open socket, which faults the task.
    auto send = f.client->SendMessageAsync("team_1", "connect", Model::ConnectPayload{});
    EXPECT_TRUE(send.IsCompletedSuccessfully());
    EXPECT_EQ(f.errors, std::vector<std::string>{
                            "Send Error|Not connected to the server. Message queued for delivery "
                            "after reconnection."});
    EXPECT_EQ(f.client->PendingMessageCount(), 1u);
}

TEST(ChatClient, AQueuedMessageThatKeepsFailingIsTriedThreeTimesThenDropped) {
    Engine::LogCapture log;
    Fixture f;
    f.socket->state = WebSocketState::Connecting;
    f.client->SendMessageAsync("team_1", "new_message", Text("doomed")).OnCompleted([] {});
    f.client->SendMessageAsync("team_1", "new_message", Text("fine")).OnCompleted([] {});
    // Enough failures for all three attempts at the first message and none left for the second.
    f.socket->failSends = 3;
    f.socket->Open();
    EXPECT_EQ(f.socket->failedSends, 1);
    f.Seconds(1.95);
    // Still one failure shortly before the 2 s wait ends. Had the drain moved on to the second
    // message after its usual 50 ms, that write would have failed too and the count would be 2, so
    // the failing message holds up those behind it.
    EXPECT_EQ(f.socket->failedSends, 1);
    f.Seconds(0.1);  // 2 s after the first failure
    EXPECT_EQ(f.socket->failedSends, 2);
    f.Seconds(4);
    // The wait doubles after each failure: attempts fall at 0 s, 2 s and 6 s after opening, and
    // 6.05 s have now run.
    EXPECT_EQ(f.socket->failedSends, 3);
    f.Seconds(7.9);
    // The third failure is followed by a wait as well, of 8 s, so the drop comes at about 14 s. At
    // 13.95 s it must not have happened; the next 0.2 s carry the clock past it.
    EXPECT_FALSE(log.Contains("Message dropped after 3 retries: new_message"));
    f.Seconds(0.2);
    EXPECT_TRUE(log.Contains("Message dropped after 3 retries: new_message"));
    EXPECT_TRUE(log.Contains("Retry 3 failed: socket broke"));
    EXPECT_EQ(f.errors.back(), "Send Error|Failed to send message after multiple retries.");
    f.Seconds(0.1);
    // One frame in total: the dropped message was not written, and the one behind it follows
    // without waiting for another connection.
    ASSERT_EQ(f.socket->sent.size(), 1u);
    EXPECT_EQ(f.Sent(0)["payload"]["body"], "fine");
    // Failed resends leave no copies behind.
    EXPECT_EQ(f.client->PendingMessageCount(), 0u);
}

TEST(ChatClient, ADrainCutShortByAClosedSocketGoesOnFromTheSameMessage) {
    Fixture f;
    f.socket->state = WebSocketState::Connecting;
    for (const char* body : {"a", "b", "c"})
        f.client->SendMessageAsync("team_1", "new_message", Text(body)).OnCompleted([] {});
    f.socket->Open();  // "a" goes at once
    // Closes before the 50 ms gap after the first frame is over, so the drain finds the socket
    // closed when it comes to the second message.
    f.socket->ServerClose("gone");
    f.Seconds(1);
    EXPECT_EQ(f.socket->sent.size(), 1u);
    // The two unsent messages stay queued while the socket is closed. The one already written is
    // not counted, so it is not sent twice.
    EXPECT_EQ(f.client->PendingMessageCount(), 2u);
    f.socket->Open();
    f.Seconds(1);
    ASSERT_EQ(f.socket->sent.size(), 3u);
    EXPECT_EQ(f.Sent(1)["payload"]["body"], "b");
    EXPECT_EQ(f.Sent(2)["payload"]["body"], "c");
}

TEST(ChatClient, AnAcknowledgedSendCompletesWithTheMatchingAckOnly) {
    Fixture f;
    f.socket->Open();
    std::vector<std::string> acked;
    f.client->MessageAcknowledged.Subscribe([&](const Model::MessageAcknowledgedEventArgs& e) {
        acked.push_back(e.AckInfo.SourceEventId);
    });
    auto send =
        f.client->SendMessageAsync("team_1", "send_help", Model::TargetMessagePayload{"m1"}, true);
    // The client makes up the id, so the test has to read it from the frame before it can answer
    // with a matching acknowledgement.
    const std::string id = f.Sent(0)["id"];
    // The outer type is acked for all of these; what is being acknowledged is named by the inner
    // payload_type, and source_event_id carries the id of the frame being answered.
    auto ack = [&](const std::string& channel, const std::string& source, const char* type) {
        f.socket->Receive(json{
            {"id", "s"},
            {"type", "acked"},
            {"channel", channel},
            {"payload",
             {{"payload_type", type}, {"source_event_id", source}, {"payload", json::object()}}}}
                              .dump());
    };
    ack("team_1", "someone-else", "send_help");
    ack("team_2", id, "send_help");
    ack("team_1", id, "HISTORY_Delivered");  // history, never an acknowledgement
    EXPECT_FALSE(send.IsCompleted());
    // The event and the awaited send follow different rules. A foreign id and a foreign channel
    // both raise the event yet leave the send waiting, while the history delivery raises no
    // acknowledgement event, even with a matching id and unusual letter case.
    EXPECT_EQ(acked, (std::vector<std::string>{"someone-else", id}));
    ack("team_1", id, "send_help");
    ASSERT_TRUE(send.IsCompletedSuccessfully());
    ASSERT_TRUE(send.Result().has_value());
    EXPECT_EQ(send.Result()->SourceEventId, id);
    // The inner payload is handed on as JSON text, so an empty object arrives as the two
    // characters {}.
    EXPECT_EQ(send.Result()->Payload, "{}");
}

TEST(ChatClient, AnAckThatNeverComesTimesOutAfterTenSecondsOfGameTime) {
    Engine::LogCapture log;
    Fixture f;
    f.socket->Open();
    auto send = f.client->SendMessageAsync("team_1", "new_message", Text("hi"), true);
    // With the scale at 0 the 30 s below add no game time, so the full ten seconds are still to
    // run once it is set back to 1.
    f.run.runtime->GetTime().SetTimeScale(0);
    f.Seconds(30);
    EXPECT_FALSE(send.IsCompleted());  // a paused game holds the wait
    f.run.runtime->GetTime().SetTimeScale(1);
    // 9.9 s of game time is short of the limit; the 0.2 s that follow bring it to 10.1 s and past
    // it.
    f.Seconds(9.9);
    EXPECT_FALSE(send.IsCompleted());
    f.Seconds(0.2);
    // A timeout is a fault carrying a TimeoutException, which callers can tell apart from their
    // own cancellation.
    ASSERT_TRUE(send.IsFaulted());
    try {
        send.Result();
        FAIL();
    } catch (const TimeoutException& e) {
        EXPECT_STREQ(e.what(), "Server acknowledgment timed out");
    }
    const std::string id = f.Sent(0)["id"];
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Acknowledgment timed out for message ID: " + id));
    EXPECT_TRUE(log.Contains("Timeout waiting for acknowledgment for message ID: " + id));
    EXPECT_EQ(f.client->PendingMessageCount(), 0u);  // it was sent: not queued again
    EXPECT_TRUE(f.errors.empty());
}

TEST(ChatClient, ACallerCancellationEndsTheWaitAsACancellation) {
    Fixture f;
    f.socket->Open();
    Engine::Async::CancellationTokenSource cancel;
    auto send =
        f.client->SendMessageAsync("team_1", "new_message", Text("hi"), true, cancel.Token());
    // Cancelling ends the wait for the acknowledgement, not the send: the frame is already
    // written, so the message is not queued again.
    cancel.Cancel();
    EXPECT_TRUE(send.IsCanceled());
    EXPECT_EQ(f.client->PendingMessageCount(), 0u);
}

TEST(ChatClient, AFailedSendIsReportedQueuedAgainAndRaised) {
    Fixture f;
    f.socket->Open();
    f.socket->failSends = 1;
    auto send = f.client->SendMessageAsync("team_1", "new_message", Text("hi"));
    // Three things happen on one failed write: the error event carries the socket's text, the
    // message goes to the queue, and the task faults. A caller that answers the fault by sending
    // again would therefore have the message delivered twice.
    ASSERT_TRUE(send.IsFaulted());
    EXPECT_EQ(f.errors, std::vector<std::string>{"Send Error|socket broke"});
    EXPECT_EQ(f.client->PendingMessageCount(), 1u);
}

TEST(ChatClient, TextThatIsNotUtf8CannotBeWritten) {
    Fixture f;
    f.socket->Open();
    // The byte 0xFF cannot occur in UTF-8. The space after it also ends the hex escape, which
    // would otherwise take in the b of the next word.
    auto send = f.client->SendMessageAsync("team_1", "new_message", Text("bad \xff byte"));
    ASSERT_TRUE(send.IsFaulted());
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_TRUE(f.errors[0].starts_with("Serialization Error|")) << f.errors[0];
    EXPECT_TRUE(f.socket->sent.empty());
    // Unlike a failed write, text that cannot be serialized is not kept for a retry.
    EXPECT_EQ(f.client->PendingMessageCount(), 0u);
}

TEST(ChatClient, ReadsTheServersEnvelopesIntoItsEvents) {
    Fixture f;
    f.socket->Open();
    std::vector<std::string> seen;
    f.client->MessageCreated.Subscribe([&](const Model::MessageCreatedEventArgs& e) {
        seen.push_back("created " + e.ChannelId + " " + e.Message.Id);
    });
    f.client->MessageUpdated.Subscribe([&](const Model::MessageUpdatedEventArgs& e) {
        seen.push_back("updated " + e.Message.Id);
    });
    f.client->MessageDeleted.Subscribe([&](const Model::MessageDeletedEventArgs& e) {
        seen.push_back("deleted " + e.DeletionInfo.Id);
    });
    f.client->RequestDenied.Subscribe([&](const Model::RequestDeniedEventArgs& e) {
        seen.push_back("denied " + e.DenialInfo.Reason);
    });
    f.client->HistoryReceived.Subscribe([&](const Model::HistoryReceivedEventArgs& e) {
        seen.push_back("history " + std::to_string(e.History.Messages.size()) +
                       (e.History.HasMore ? " more" : ""));
    });

    // Types are matched without regard to letter case, so the upper-case name reaches the same
    // event as the lower-case one.
    f.socket->Receive(R"({"type":"MESSAGE_CREATED","channel":"team_1","payload":{"id":"m1"}})");
    f.socket->Receive(R"({"type":"message_updated","channel":"team_1","payload":{"id":"m2"}})");
    f.socket->Receive(R"({"type":"message_deleted","channel":"team_1","payload":{"id":"m3"}})");
    // A deletion without a payload has no id to report and raises no event, which is why the
    // expected list holds a single deletion.
    f.socket->Receive(R"({"type":"message_deleted","channel":"team_1"})");
    f.socket->Receive(R"({"type":"denied","channel":"team_1","payload":{"reason":"muted"}})");
    // History arrives as an acked frame whose payload_type names it, again in any letter case. The
    // null between the two messages is skipped, so the count is 2, not 3.
    f.socket->Receive(
        R"({"type":"acked","channel":"team_1","payload":{"payload_type":"History_Delivered","payload":{"messages":[{"id":"h1"},null,{"id":"h2"}],"has_more":true}}})");
    EXPECT_EQ(seen, (std::vector<std::string>{"created team_1 m1", "updated m2", "deleted m3",
                                              "denied muted", "history 2 more"}));
}

// Messages of the common shape are read without the JSON library's value; one member more
// sends the same message through it. Both must give the same record.
TEST(ChatClient, ReadsAMessageAlikeWithAndWithoutTheJsonLibrary) {
    const std::string members =
        R"("id":"m1","sender":"p2","sender_name":"Ann \u00e9","sender_profile_picture":"pic",)"
        R"("sender_status":1,"sender_badge":null,"sender_level":-3,"payload_type":"text_message",)"
        R"("payload":{"text_message":"hi \"you\""},"created_at":1700000000000,)"
        R"("updated_at":1700000000001,"version":4,"deleted_at":17)";
    auto describe = [](const Model::MessageContentPayload& m) {
        const auto& text = m.SpecificPayload ? m.SpecificPayload->TextMessage : std::nullopt;
        return m.Id + "|" + m.SenderId + "|" + m.SenderName + "|" + m.SenderProfilePicture + "|" +
               std::to_string(m.SenderStatus) + "|" + std::to_string(m.SenderBadge) + "|" +
               std::to_string(m.SenderLevel) + "|" + m.PayloadType + "|" +
               (text ? *text : "<none>") + "|" + std::to_string(m.CreatedAt) + "|" +
               std::to_string(m.UpdatedAt) + "|" + std::to_string(m.Version) + "|" +
               (m.DeletedAt ? std::to_string(*m.DeletedAt) : "<none>");
    };
    std::vector<std::string> seen;
    Fixture f;
    f.client->MessageCreated.Subscribe([&](const Model::MessageCreatedEventArgs& e) {
        seen.push_back("created " + e.ChannelId + " " + describe(e.Message));
    });
    f.client->MessageUpdated.Subscribe([&](const Model::MessageUpdatedEventArgs& e) {
        seen.push_back("updated " + e.ChannelId + " " + describe(e.Message));
    });
    // Two types times two endings give four frames. The empty ending keeps the common shape, and
    // the unknown member forces the same content through the library.
    for (const std::string type : {"message_created", "MESSAGE_UPDATED"}) {
        for (const std::string extra : {"", R"(,"unknown":{"ignored":true})"}) {
            f.socket->Receive(R"({"id":"e1","type":")" + type +
                              R"(","channel":"team_1","payload":{)" + members + extra + "}}");
        }
    }
    // The badge was sent as null and must read as 0 on both paths; the escaped é and quotes must
    // come out decoded.
    const std::string record =
        "m1|p2|Ann \u00e9|pic|1|0|-3|text_message|hi \"you\"|1700000000000|1700000000001|4|17";
    EXPECT_EQ(seen,
              (std::vector<std::string>{"created team_1 " + record, "created team_1 " + record,
                                        "updated team_1 " + record, "updated team_1 " + record}));
}

TEST(ChatClient, ReadsEveryMemberOfAContentPayload) {
    Fixture f;
    // Stays empty unless the event fires, so the first assertion below tells a dropped message
    // from one with default values.
    std::optional<Model::MessageContentPayload> got;
    f.client->MessageCreated.Subscribe(
        [&](const Model::MessageCreatedEventArgs& e) { got = e.Message; });
    f.socket->Receive(R"({"id":"e","type":"message_created","channel":"team_1","payload":{
        "id":"m1","sender":"p2","sender_name":"Ann","sender_profile_picture":"pic",
        "sender_status":1,"sender_badge":2,"sender_level":3,"payload_type":"member_role_updated",
        "payload":{"member_role_updated":{"social_id":"p2","player_name":"Ann","profile_picture":"a",
          "target_social_id":"p3","target_player_name":"Bo","target_profile_picture":"b",
          "team_id":"t1","old_role":1,"new_role":2},
          "help_request":{"requested":5,"received":1,"senders":["p4",null]}},
        "created_at":1700000000000,"updated_at":1700000000001,"version":4,"deleted_at":null,
        "unknown":{"ignored":true}}})");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->SenderName, "Ann");
    EXPECT_EQ(got->SenderLevel, 3);
    EXPECT_EQ(got->CreatedAt, 1700000000000);
    EXPECT_EQ(got->Version, 4);
    EXPECT_FALSE(got->DeletedAt.has_value());
    // This payload fills two kinds of content at once, and both must be read. The check comes
    // before the dereference because reading an empty optional is undefined.
    ASSERT_TRUE(got->SpecificPayload && got->SpecificPayload->MemberRoleUpdated);
    const auto& role = *got->SpecificPayload->MemberRoleUpdated;
    EXPECT_EQ(role.TargetPlayerName, "Bo");
    EXPECT_EQ(role.TeamId, "t1");
    EXPECT_EQ(role.NewRole, 2);
    ASSERT_TRUE(got->SpecificPayload->HelpRequest);
    // The list was sent with a null after p4; null entries are left out and do not become empty
    // strings.
    EXPECT_EQ(got->SpecificPayload->HelpRequest->Senders, std::vector<std::string>{"p4"});
    EXPECT_FALSE(got->SpecificPayload->Reward.has_value());
}

TEST(ChatClient, FramesItCannotUseAreLoggedAndDropped) {
    struct Case {
        std::string frame;
        std::string log;    // an error line that must appear
        std::string error;  // an ErrorOccurred title, or empty
    };
    // 61 characters, long enough to be shortened in the log to 47 characters plus three dots, 50
    // in all.
    const std::string longFrame = "x" + std::string(60, 'y');
    // Text must begin with { to count as JSON, so one leading space is enough to refuse a frame.
    // Malformed JSON and an array as payload also raise an error event. A missing type, an empty
    // channel or a bad member value is just logged; 3000000000 is such a value, being above the
    // 32-bit limit of 2147483647.
    const Case cases[] = {
        {"", "Received empty message", ""},
        {R"( {"type":"message_created"})",
         "Received non-JSON message:  {\"type\":\"message_created\"}", ""},
        {longFrame, "Received non-JSON message: " + longFrame.substr(0, 47) + "...", ""},
        {"{bad}", "JSON Deserialization Error - ", "Message Parse Error"},
        {R"({"type":"message_created","channel":"c","payload":[1]})",
         "JSON Deserialization Error - ", "Message Parse Error"},
        {R"({"channel":"team_1"})", "Received message with missing type", ""},
        {R"({"type":"denied","channel":""})", "Received message with missing channel", ""},
        {R"({"type":"message_created","channel":"c","payload":{"sender_level":"high"}})",
         "Error processing message of type message_created: ", ""},
        {R"({"type":"message_created","channel":"c","payload":{"sender_level":3000000000}})",
         "Error processing message of type message_created: ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // A new capture and fixture for each case, so that a line or error from an earlier frame
        // cannot satisfy a later one.
        Engine::LogCapture log;
        Fixture f;
        int created = 0;
        f.client->MessageCreated.Subscribe([&](const auto&) { ++created; });
        f.socket->Receive(c.frame);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.log));
        EXPECT_EQ(created, 0);
        if (c.error.empty()) {
            EXPECT_TRUE(f.errors.empty());
        } else {
            ASSERT_EQ(f.errors.size(), 1u);
            EXPECT_TRUE(f.errors[0].starts_with(c.error + "|"));
        }
    }
}

TEST(ChatClient, LogsAByteDumpAShortenedTextAndUnknownTypes) {
    Engine::LogCapture log;
    Fixture f;
    const std::string body(300, 'z');
    f.socket->Receive(R"({"type":"Weird","channel":"c","payload":{"b":")" + body + R"("}})");
    // The ten bytes are the frame's opening characters, {"type":"W, in upper-case hex: 7B is the
    // brace, 22 a quote and 57 the W.
    EXPECT_TRUE(log.Contains("Received message bytes (first 10): 7B-22-74-79-70-65-22-3A-22-57"));
    const std::string text = R"({"type":"Weird","channel":"c","payload":{"b":")" + body + R"("}})";
    // The 300 letters push the frame past the limit, so 197 characters and three dots are logged,
    // 200 in all.
    EXPECT_TRUE(log.Contains("Received: " + text.substr(0, 197) + "..."));
    EXPECT_TRUE(log.Contains("Received unhandled message type: Weird"));

    // Starts the count afresh, so the size checked below covers the next frame alone.
    log.Clear();
    f.socket->Receive(R"({"type":"message_deleted","channel":"c"})");
    EXPECT_EQ(log.Entries().size(), 2u);  // the dump and the text, nothing more
}

TEST(ChatClient, TurnsTheTransportsCallbacksIntoStatusAndErrors) {
    Fixture f;
    f.socket->Open();
    f.socket->OnError.Invoke("glitch");  // while open: also a lost connection
    f.socket->ServerClose("EndpointUnavailable");
    f.socket->FailConnect("refused");  // while closed: only the error
    // Two false entries in a row are expected: an error on an open socket is reported as a lost
    // connection, and the close after it is reported again with its own reason. Status changes are
    // not merged.
    EXPECT_EQ(f.statuses, (std::vector<std::string>{"true|", "false|WebSocket Error Occurred",
                                                    "false|EndpointUnavailable"}));
    EXPECT_EQ(f.errors, (std::vector<std::string>{"WebSocket Error|glitch",
                                                  "WebSocket Error|Connection Failed: refused"}));
}

TEST(ChatClient, ASubscriberThatThrowsDoesNotStopTheClient) {
    Engine::LogCapture log;
    Fixture f;
    // Both handlers throw inside the client's own callbacks. The exception has to be caught and
    // logged there, or it would travel back into the socket's Open and Receive calls.
    f.client->ConnectionStatusChanged.Subscribe(
        [](const Model::ConnectionStatusEventArgs&) { throw std::runtime_error("bad view"); });
    f.client->MessageCreated.Subscribe(
        [](const Model::MessageCreatedEventArgs&) { throw std::runtime_error("bad list"); });
    f.socket->Open();
    f.socket->Receive(R"({"type":"message_created","channel":"c","payload":{}})");
    EXPECT_TRUE(log.Contains("Error in ConnectionStatusChanged handler: bad view"));
    // A throwing subscriber is logged with the same wording as a message whose content cannot be
    // read, so this line alone does not say which of the two went wrong.
    EXPECT_TRUE(log.Contains("Error processing message of type message_created: bad list"));
    EXPECT_TRUE(f.client->SendMessageAsync("c", "connect", Model::ConnectPayload{})
                    .IsCompletedSuccessfully());
}

TEST(ChatClient, ConnectsWithTheBearerHeaderOnce) {
    Engine::LogCapture log;
    Fixture f;
    auto connect =
        f.client->ConnectAsync("wss://chat.test/ws/es?social_id=p1&token=abc.def.ghi", "p1");
    EXPECT_TRUE(connect.IsCompletedSuccessfully());
    ASSERT_EQ(f.socket->connects.size(), 1u);
    // The header is built from the second argument, not from the token in the query string.
    EXPECT_EQ(f.socket->connects[0].headers,
              (ChatTests::FakeWebSocketClient::Headers{{"Authorization", "Bearer p1"}}));
    EXPECT_TRUE(
        log.Contains("ConnectAsync called with URL: wss://chat.test/ws/es?social_id=p1&token=***"));
    // The query token must be masked in the whole captured log, not just in the line checked
    // above.
    EXPECT_FALSE(log.Contains("abc.def.ghi"));

    f.socket->Open();
    // Connecting while open succeeds without asking the socket for a second connection, so the
    // count stays at 1.
    EXPECT_TRUE(f.client->ConnectAsync("wss://chat.test/ws", "p1").IsCompletedSuccessfully());
    EXPECT_EQ(f.socket->connects.size(), 1u);
    EXPECT_TRUE(log.Contains("Already connected."));

    // The socket is open at this point, yet both calls fault: the arguments are checked before the
    // client looks at whether it is already connected.
    for (auto [url, token, param] : {std::tuple{"", "p1", "url"}, {"wss://x", "", "authToken"}}) {
        auto bad = f.client->ConnectAsync(url, token);
        ASSERT_TRUE(bad.IsFaulted());
        try {
            bad.Result();
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), param);
        }
    }
}

TEST(ChatClient, DisposeLetsGoOfTheTransportAndItsQueue) {
    Fixture f;
    f.socket->state = WebSocketState::Connecting;
    f.client->SendMessageAsync("c", "connect", Model::ConnectPayload{}).OnCompleted([] {});
    f.client->Dispose();
    EXPECT_TRUE(f.socket->disposed);
    EXPECT_EQ(f.socket->closes, 1);  // it was connecting
    EXPECT_EQ(f.client->PendingMessageCount(), 0u);
    // Opening after disposal shows that the client no longer listens to the socket: no status is
    // raised, and the message queued earlier is not sent.
    f.socket->Open();
    EXPECT_TRUE(f.statuses.empty());
    EXPECT_TRUE(f.socket->sent.empty());
}
