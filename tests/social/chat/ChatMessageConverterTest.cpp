/*
 * Checks how chat message payloads and pending team requesters become typed chat messages. The
 * first three tests build a payload with Content, pass it through Convert, and then compare fields
 * or cast the result to the kind it should have. The type string picks the kind, and the specific
 * payload must hold the member that this type names, otherwise the result is null. The last test
 * needs a running runtime, because a join request made from a team member takes its id and times
 * from the runtime's clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "social/chat/ChatMessage.h"
#include "social/chat/ChatMessageConverter.h"
#include "social/chat/ChatPayloads.h"
#include "tests/social/client/SocialTestRun.h"

using namespace KestruneSocial::Chat::Model;

namespace {

// Default for both id sets, naming no message as helped or claimed.
const std::unordered_set<std::string> None;

// The id comes last with a default because just the flag tests change it. The two times differ, so
// a converter that swapped them would fail the common checks.
MessageContentPayload Content(std::string type, MessagePayload payload, std::string id = "m1") {
    MessageContentPayload p;
    p.Id = std::move(id);
    p.SenderId = "s1";
    p.SenderName = "Sam";
    p.SenderProfilePicture = "pic.png";
    p.PayloadType = std::move(type);
    p.SpecificPayload = std::move(payload);
    p.CreatedAt = 100;
    p.UpdatedAt = 200;
    return p;
}

// Uses one fixed channel, which the common checks expect back. It takes a reference, so the null
// payload case has to call the converter directly.
std::shared_ptr<ChatMessage> Convert(const MessageContentPayload& p,
                                     const std::unordered_set<std::string>& helped = None,
                                     const std::unordered_set<std::string>& claimed = None) {
    return ChatMessageConverter::Convert(&p, "team_t7", helped, claimed);
}

}  // namespace

TEST(ChatMessageConverter, EachPayloadTypeMakesItsKindWithTheCommonFields) {
    // One payload carries the members for all the cases at once. The kind of the result can then
    // come from the type string alone, not from which member happens to be set.
    MessagePayload all;
    all.TextMessage = "hi";
    all.HelpRequest = HelpRequestData{5, 2, std::vector<std::string>{"a", "b"}};
    all.Reward = RewardData{"chest", 3, std::nullopt};
    all.JoinRequest = JoinRequestData{"r1", "Rita", "r.png"};
    // The first three strings describe the acting player and the last three the target: the checks
    // below expect "n1" and "n.png" as the target's id and picture.
    all.JoinAccept = JoinAcceptData{{"l1", "Lea", "l.png", "n1", "Nia", "n.png"}};
    all.JoinReject = JoinRejectData{{"l1", "Lea", "l.png", "n2", "Nat", "n2.png"}};
    all.Kick = KickData{{"l1", "Lea", "l.png", "k1", "Kim", "k.png"}};
    all.MemberLeft = MemberLeftData{"x1", "Xia", "x.png", "t7"};
    MemberRoleUpdatedData role;
    // Assigning through the base reference fills the six shared strings in one step and leaves the
    // role's own three fields to be set by name.
    static_cast<TargetedActionData&>(role) = {"l1", "Lea", "l.png", "c1", "Cai", "c.png"};
    role.TeamId = "t7";
    role.OldRole = 1;
    role.NewRole = 2;
    all.MemberRoleUpdated = role;

    struct Case {
        const char* type;
        ChatMessageType kind;
    };
    // "REWARD" and "Join_Accept" are spelled in mixed case to pin that the type is matched without
    // regard to case; the lower-case forms further down must give the same kinds.
    const Case cases[] = {
        {"text", ChatMessageType::TEXT},
        {"help_request", ChatMessageType::HELP},
        {"REWARD", ChatMessageType::REWARD},
        {"join_request", ChatMessageType::JOIN_REQUEST},
        {"Join_Accept", ChatMessageType::JOIN_ACCEPT},
        {"join_reject", ChatMessageType::JOIN_REJECT},
        {"kick", ChatMessageType::KICK},
        {"member_left", ChatMessageType::MEMBER_LEFT},
        {"member_role_updated", ChatMessageType::MEMBER_ROLE_UPDATED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto m = Convert(Content(c.type, all));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Type, c.kind);
        EXPECT_EQ(m->ID, "m1");
        EXPECT_EQ(m->Channel, "team_t7");
        EXPECT_EQ(m->Sender.id, "s1");
        EXPECT_EQ(m->Sender.name, "Sam");
        EXPECT_EQ(m->Sender.profilePicture, "pic.png");
        EXPECT_EQ(m->CreatedAt, 100);
        EXPECT_EQ(m->UpdatedAt, 200);
    }

    auto help = std::dynamic_pointer_cast<HelpMessage>(Convert(Content("help_request", all)));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->Max, 5);
    EXPECT_EQ(help->Received, 2);
    EXPECT_EQ(help->Senders, (std::vector<std::string>{"a", "b"}));
    auto reward = std::dynamic_pointer_cast<RewardMessage>(Convert(Content("reward", all)));
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->RewardId, "chest");
    EXPECT_EQ(reward->MaxReceiver, 3);
    // The reward was built without a receiver list, and that comes out as an empty list.
    EXPECT_TRUE(reward->Receivers.empty());
    auto accept =
        std::dynamic_pointer_cast<JoinAcceptMessage>(Convert(Content("join_accept", all)));
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->TargetSocialId, "n1");
    EXPECT_EQ(accept->TargetProfilePicture, "n.png");
    EXPECT_FALSE(accept->AutoAccepted());
    auto updated = std::dynamic_pointer_cast<MemberRoleUpdatedMessage>(
        Convert(Content("member_role_updated", all)));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->TargetSocialId, "c1");
    EXPECT_EQ(updated->TeamId, "t7");
    EXPECT_EQ(updated->OldRole, 1);
    EXPECT_EQ(updated->NewRole, 2);
    auto left = std::dynamic_pointer_cast<MemberLeftMessage>(Convert(Content("member_left", all)));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->SocialId, "x1");
    EXPECT_EQ(left->TeamId, "t7");
    auto request =
        std::dynamic_pointer_cast<JoinRequestMessage>(Convert(Content("join_request", all)));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->RequestingPlayerName, "Rita");
}

TEST(ChatMessageConverter, UnknownTypesAndMissingMembersGiveNone) {
    MessagePayload text;
    text.TextMessage = "hi";
    MessagePayload empty;
    // The payload holds a valid text, yet an unknown type still gives null: the kind is not
    // inferred from the member that is present.
    EXPECT_FALSE(Convert(Content("team_updates", text)));
    EXPECT_FALSE(Convert(Content("", text)));
    EXPECT_FALSE(Convert(Content("text", empty)));  // no "text_message"
    EXPECT_FALSE(Convert(Content("kick", text)));   // the member the type names is missing
    MessageContentPayload noPayload = Content("text", text);
    // Content always sets the specific payload, so it is removed here. This differs from the empty
    // payload above, which is present but has no members.
    noPayload.SpecificPayload.reset();
    EXPECT_FALSE(Convert(noPayload));
    EXPECT_FALSE(ChatMessageConverter::Convert(nullptr, "team_t7", None, None));
}

TEST(ChatMessageConverter, SenderNamesAndTheHelpAndClaimFlags) {
    MessagePayload text;
    text.TextMessage = "hi";
    MessageContentPayload admin = Content("text", text);
    // For the two admin ids the id itself becomes the displayed name, even though Content set the
    // name to "Sam".
    admin.SenderId = "system-admin";
    EXPECT_EQ(Convert(admin)->Sender.name, "system-admin");
    admin.SenderId = "dashboard-admin";
    EXPECT_EQ(Convert(admin)->Sender.name, "dashboard-admin");
    MessageContentPayload nameless = Content("text", text);
    nameless.SenderName.clear();
    EXPECT_EQ(Convert(nameless)->Sender.name, "Unknown");

    MessagePayload both;
    both.HelpRequest = HelpRequestData{3, 0, std::nullopt};
    both.Reward = RewardData{"r", 2, std::nullopt};
    // Serves as the helped set and then as the claimed set. It holds "m1", the default id, so a
    // message with id "m2" must stay unflagged.
    const std::unordered_set<std::string> mine{"m1"};
    // The static cast is unchecked and relies on "help_request" making a HelpMessage, which the
    // first test proves with a dynamic cast.
    auto helped =
        std::static_pointer_cast<HelpMessage>(Convert(Content("help_request", both), mine));
    EXPECT_TRUE(helped->IsHelpedByMe);
    EXPECT_TRUE(helped->Senders.empty());
    auto notHelped =
        std::static_pointer_cast<HelpMessage>(Convert(Content("help_request", both, "m2"), mine));
    EXPECT_FALSE(notHelped->IsHelpedByMe);
    auto claimed =
        std::static_pointer_cast<RewardMessage>(Convert(Content("reward", both), None, mine));
    EXPECT_TRUE(claimed->IsClaimedByMe);

    JoinAcceptMessage automatic;
    EXPECT_TRUE(automatic.AutoAccepted());
}

TEST(ChatMessageConverter, PendingRequestersBecomeJoinRequestsStampedInTicks) {
    SocialTest::Run run;
    KestruneSocial::Team::TeamMember r;
    r.id = "r1";
    r.name = "Rita";
    r.profilePicture = "r.png";
    // The clock stands still between frames, so the time read here is the one the converter puts
    // into the id and both time fields.
    const int64_t now = run.runtime->Clock().UtcNow();
    auto first = ChatMessageConverter::FromJoinRequest(r, true);
    EXPECT_EQ(first->ID, "join_request_r1_" + std::to_string(now));
    EXPECT_EQ(first->Type, ChatMessageType::JOIN_REQUEST);
    EXPECT_EQ(first->CreatedAt, now);
    EXPECT_EQ(first->UpdatedAt, now);
    EXPECT_TRUE(first->Channel.empty());
    EXPECT_EQ(first->RequestingSocialId, "r1");
    EXPECT_EQ(first->RequestingProfilePicture, "r.png");
    EXPECT_EQ(first->Sender.name, "Rita");
    EXPECT_EQ(first->Sender.profilePicture, "r.png");

    // One frame moves the clock on. Without it both requests for "r1" would get the same id, since
    // the id is made of the requester and the time.
    run.runtime->RunFrames(1);
    auto second = ChatMessageConverter::FromJoinRequest(r, false);
    EXPECT_NE(second->ID, first->ID);
    // The flag decides whether the sender carries the picture: true copied "r.png" above, false
    // leaves it unset.
    EXPECT_FALSE(second->Sender.profilePicture.has_value());
    EXPECT_EQ(second->Sender.id, "r1");
}
