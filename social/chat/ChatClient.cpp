/*
 * Turns socket frames into typed chat events and outgoing payloads into JSON envelopes.
 * HandleMessage tries a direct reader for message envelopes first and otherwise parses the frame
 * with the JSON library and passes it to Dispatch. SendMessageAsync passes a message to
 * SendEnvelopeAsync when the socket is open and otherwise puts it in _pendingMessages, which
 * ProcessPendingMessagesAsync drains after an open. Acknowledgements arrive on the receive path,
 * so SendEnvelopeAsync subscribes to MessageAcknowledged before it sends and matches on channel
 * and message id. Unsubscribe has to run before the client goes away, because the transport's
 * callbacks hold a plain pointer to it.
 */
#include "social/chat/ChatClient.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/async/Awaitables.h"
#include "engine/async/TaskCompletionSource.h"
#include "sdk/services/KestruneLog.h"
#include "social/chat/ChatErrors.h"
#include "social/chat/ChatJson.h"
#include "social/chat/ChatUrl.h"
#include "social/chat/UuidSource.h"

namespace KestruneSocial::Chat::Core {
using Engine::Async::CancellationToken;
using Engine::Async::CancellationTokenSource;
using Engine::Async::OperationCanceledException;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;
using Interface::WebSocketState;
using KestruneSDK::KestruneLog;
using namespace Model;

namespace {

constexpr std::string_view Tag = "ChatClient";
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Whether a log line would reach the console or a crash-report breadcrumb: the lines of every
// message sent and received are built only then.
bool Recording() {
    return KestruneLog::IsLoggingEnabled() || KestruneLog::IsCrashReporterReady();
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7F have where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lower(text) == lower, for a lower-case ASCII `lower`, without making the lowered copy.
bool IsLowered(std::string_view text, std::string_view lower) {
    // Equal sizes are also what makes indexing `lower` with a position from `text` valid in the
    // loop.
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i])
            return false;
    }
    return true;
}

// At most `max` characters (not bytes: a UTF-8 sequence is never split); a longer text keeps
// its first `keep` characters and "...".
std::string Shorten(std::string_view text, size_t max, size_t keep) {
    // Gives the byte offset just after the first `characters` characters, and how many were found.
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are stepped over with their lead
    // byte: for the bytes C3 A9 21, cut(1) gives offset 2 and count 1.
    auto cut = [&](size_t characters) {
        size_t at = 0, seen = 0;
        while (at < text.size() && seen < characters) {
            ++at;
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                ++at;
            ++seen;
        }
        return std::pair(at, seen);
    };
    // Looking for one character more than allowed is enough to know that the text is too long,
    // without walking all of it. With max 50 and keep 47, a text of 50 characters comes back
    // whole, and one of 51 comes back as 47 characters and three dots.
    auto [end, count] = cut(max + 1);
    if (count <= max)
        return std::string(text);
    return std::string(text.substr(0, cut(keep).first)) + "...";
}

// Writes at most the first ten bytes in upper-case hex with dashes between them: a frame that
// begins with {"id gives 7B-22-69-64. Empty input gives an empty string.
std::string HexHead(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < 10; ++i) {
        char digits[4];
        // Without the cast a negative char would be widened to a negative int and print as eight
        // digits, of which the buffer has room for three. A byte takes two digits and the
        // terminator.
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[i]));
        if (i > 0)
            out += '-';
        out += digits;
    }
    return out;
}

// An exception_ptr can only be looked into by throwing it again. The pointer must not be null,
// since rethrowing a null one is undefined.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// ---- Reading the server's records ---------------------------------------------------------
// A member that is absent or null keeps its default; a member of the wrong type or out of
// range fails the whole record with the JSON library's type error.

[[noreturn]] void Fail(const Json& json, const std::string& what) {
    // A type_error derives from nlohmann::json::exception, so the handlers for that base catch
    // these failures together with the library's own parse errors.
    throw Json::type_error::create(302, what, &json);
}

// Accepts integers and whole floating-point numbers that fit the target type, and fails on
// everything else instead of truncating or wrapping. For int32_t, 2147483647 and 3.0 are taken,
// while 2147483648 and 3.5 fail.
template <typename Integer>
Integer ReadInteger(const Json& json) {
    if (json.is_number_integer() || json.is_number_unsigned()) {
        // The library also answers yes to is_number_integer for unsigned numbers, so they are
        // sorted out first. They are compared as uint64_t because a value such as
        // 9223372036854775808 does not fit int64_t and would turn negative there.
        if (json.is_number_unsigned()) {
            const auto value = json.get<uint64_t>();
            if (value > static_cast<uint64_t>(std::numeric_limits<Integer>::max()))
                Fail(json, "number " + json.dump() + " is out of range for its member");
            return static_cast<Integer>(value);
        }
        const auto value = json.get<int64_t>();
        if (value < static_cast<int64_t>(std::numeric_limits<Integer>::min()) ||
            value > static_cast<int64_t>(std::numeric_limits<Integer>::max()))
            Fail(json, "number " + json.dump() + " is out of range for its member");
        return static_cast<Integer>(value);
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (value != std::trunc(value))
            Fail(json, "number " + json.dump() + " is not a whole number");
        // The upper bound is the negated minimum and is exclusive, because the maximum of int64_t
        // has no exact double: it rounds up to 2^63, and a test against it would let 2^63 through
        // to a cast that is undefined. For int32_t the bound is 2147483648, so 2147483647.0 still
        // passes.
        if (value < static_cast<double>(std::numeric_limits<Integer>::min()) ||
            value >= -static_cast<double>(std::numeric_limits<Integer>::min()))
            Fail(json, "number " + json.dump() + " is out of range for its member");
        return static_cast<Integer>(value);
    }
    Fail(json, std::string("type must be number, but is ") + json.type_name());
}

void ReadInto(const Json& json, std::string& out) {
    if (!json.is_string())
        Fail(json, std::string("type must be string, but is ") + json.type_name());
    out = json.get<std::string>();
}
void ReadInto(const Json& json, bool& out) {
    if (!json.is_boolean())
        Fail(json, std::string("type must be boolean, but is ") + json.type_name());
    out = json.get<bool>();
}
void ReadInto(const Json& json, int32_t& out) {
    out = ReadInteger<int32_t>(json);
}
void ReadInto(const Json& json, int64_t& out) {
    out = ReadInteger<int64_t>(json);
}
void ReadInto(const Json& json, std::vector<std::string>& out) {
    if (!json.is_array())
        Fail(json, std::string("type must be array, but is ") + json.type_name());
    // The type check comes first, so a value that is not an array leaves the old list untouched.
    out.clear();
    for (const Json& element : json) {
        // Null elements are skipped and do not become empty strings: ["a", null, "b"] gives two
        // entries.
        if (element.is_null())
            continue;
        std::string value;
        ReadInto(element, value);
        out.push_back(std::move(value));
    }
}

// The record readers call this before they look up members. The library's find on a value that is
// not an object just reports nothing found, so a string or number in place of a record would
// otherwise read as a record with every member at its default.
void RequireObject(const Json& json) {
    if (!json.is_object())
        Fail(json, std::string("type must be object, but is ") + json.type_name());
}

// Reads one member through the ReadInto overload that fits T, so a new member type needs an
// overload of its own. The caller must have checked that `object` is an object.
template <typename T>
void Member(const Json& object, const char* name, T& out) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return;
    // Optional members are read into a temporary and stored only once the read has succeeded. That
    // also keeps an absent member apart from a zero or an empty list: "x": 0 gives a set optional
    // holding 0, while a missing "x" leaves it unset.
    if constexpr (std::is_same_v<T, std::optional<std::vector<std::string>>> ||
                  std::is_same_v<T, std::optional<int64_t>>) {
        typename T::value_type value{};
        ReadInto(*it, value);
        out = std::move(value);
    } else {
        ReadInto(*it, out);
    }
}

// Shared by the join_accept, join_reject and kick records, and by member_role_updated for the part
// it has in common with them. A member added here is read for all four.
void ReadTargeted(const Json& json, TargetedActionData& out) {
    RequireObject(json);
    Member(json, "social_id", out.SocialId);
    Member(json, "player_name", out.PlayerName);
    Member(json, "profile_picture", out.ProfilePicture);
    Member(json, "target_social_id", out.TargetSocialId);
    Member(json, "target_player_name", out.TargetPlayerName);
    Member(json, "target_profile_picture", out.TargetProfilePicture);
}

// Counterpart of Member for nested records, with the reading left to `read`. An empty object {}
// gives a set optional with default members, whereas an absent or null one stays unset. When
// `read` throws, `out` is left as it was.
template <typename T, typename Read>
void Optional(const Json& object, const char* name, std::optional<T>& out, Read read) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return;
    T value{};
    read(*it, value);
    out = std::move(value);
}

// Reads whichever sub-records are present without looking at payload_type, so more than one can be
// set at once. Checking that they agree with the type is up to the consumer.
MessagePayload ReadMessagePayload(const Json& json) {
    RequireObject(json);
    MessagePayload out;
    Optional(json, "text_message", out.TextMessage,
             [](const Json& j, std::string& v) { ReadInto(j, v); });
    Optional(json, "help_request", out.HelpRequest, [](const Json& j, HelpRequestData& v) {
        RequireObject(j);
        Member(j, "requested", v.Requested);
        Member(j, "received", v.Received);
        Member(j, "senders", v.Senders);
    });
    Optional(json, "reward", out.Reward, [](const Json& j, RewardData& v) {
        RequireObject(j);
        Member(j, "reward_id", v.RewardId);
        Member(j, "max_receiver", v.MaxReceiver);
        Member(j, "receivers", v.Receivers);
    });
    Optional(json, "join_request", out.JoinRequest, [](const Json& j, JoinRequestData& v) {
        RequireObject(j);
        Member(j, "social_id", v.SocialId);
        Member(j, "player_name", v.PlayerName);
        Member(j, "profile_picture", v.ProfilePicture);
    });
    Optional(json, "join_accept", out.JoinAccept, ReadTargeted);
    Optional(json, "join_reject", out.JoinReject, ReadTargeted);
    Optional(json, "kick", out.Kick, ReadTargeted);
    Optional(json, "member_left", out.MemberLeft, [](const Json& j, MemberLeftData& v) {
        RequireObject(j);
        Member(j, "social_id", v.SocialId);
        Member(j, "player_name", v.PlayerName);
        Member(j, "profile_picture", v.ProfilePicture);
        Member(j, "team_id", v.TeamId);
    });
    Optional(json, "member_role_updated", out.MemberRoleUpdated,
             [](const Json& j, MemberRoleUpdatedData& v) {
                 // Fills the common members through the shared reader, which also checks that the
                 // value is an object, before the role members are added.
                 ReadTargeted(j, v);
                 Member(j, "team_id", v.TeamId);
                 Member(j, "old_role", v.OldRole);
                 Member(j, "new_role", v.NewRole);
             });
    return out;
}

// One bad member, even deep inside the payload, fails the whole message, so subscribers never see
// a half-read one. A missing id or sender is no failure here and leaves the default.
MessageContentPayload ReadContent(const Json& json) {
    RequireObject(json);
    MessageContentPayload out;
    Member(json, "id", out.Id);
    Member(json, "sender", out.SenderId);
    Member(json, "sender_name", out.SenderName);
    Member(json, "sender_profile_picture", out.SenderProfilePicture);
    Member(json, "sender_status", out.SenderStatus);
    Member(json, "sender_badge", out.SenderBadge);
    Member(json, "sender_level", out.SenderLevel);
    Member(json, "payload_type", out.PayloadType);
    Optional(json, "payload", out.SpecificPayload,
             [](const Json& j, MessagePayload& v) { v = ReadMessagePayload(j); });
    Member(json, "created_at", out.CreatedAt);
    Member(json, "updated_at", out.UpdatedAt);
    Member(json, "version", out.Version);
    Member(json, "deleted_at", out.DeletedAt);
    return out;
}

HistoryDeliveredPayload ReadHistory(const Json& json) {
    RequireObject(json);
    HistoryDeliveredPayload out;
    if (auto it = json.find("messages"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            Fail(*it, std::string("type must be array, but is ") + it->type_name());
        // Null entries are left out, but an entry that cannot be read fails the whole history and
        // not just itself. The order of the server's list is kept.
        for (const Json& element : *it) {
            if (!element.is_null())
                out.Messages.push_back(ReadContent(element));
        }
    }
    Member(json, "has_more", out.HasMore);
    return out;
}

AckPayloadWrapper ReadAck(const Json& json) {
    RequireObject(json);
    AckPayloadWrapper out;
    Member(json, "payload_type", out.PayloadType);
    if (auto it = json.find("payload"); it != json.end() && !it->is_null()) {
        RequireObject(*it);
        // Kept as JSON text and not as a parsed value. Dispatch parses it again once the payload
        // type shows it to be a history.
        out.Payload = it->dump();
    }
    Member(json, "source_event_id", out.SourceEventId);
    return out;
}

// ---- Writing the client's envelopes --------------------------------------------------------

template <typename T>
void Put(OrderedJson& object, const char* name, const std::optional<T>& value) {
    // An unset value leaves its member out altogether; it is not written as null.
    if (value)
        object[name] = *value;
}

// The ordered JSON type keeps members in the order they are put in, and that order must stay the
// same as in WriteEnvelopeDirectly. A new payload member therefore belongs in both functions. A
// payload type without a branch here would be written as an empty object.
OrderedJson WritePayload(const OutgoingPayload& payload) {
    OrderedJson out = OrderedJson::object();
    std::visit(
        [&out](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, NewMessagePayload>) {
                Put(out, "body", p.body);
            } else if constexpr (std::is_same_v<P, RequestHelpPayload>) {
                Put(out, "requested", p.requested);
            } else if constexpr (std::is_same_v<P, GrantRewardPayload>) {
                Put(out, "max_receiver", p.maxReceiver);
                Put(out, "reward_id", p.rewardId);
            } else if constexpr (std::is_same_v<P, TargetMessagePayload>) {
                Put(out, "target_message_id", p.targetMessageId);
            } else if constexpr (std::is_same_v<P, HistoryRequestPayload>) {
                Put(out, "from_message_id", p.fromMessageId);
                Put(out, "limit", p.limit);
                Put(out, "request_id", p.requestId);
            }
        },
        payload);
    return out;
}

// The envelope written straight into one string, member for member as the JSON library's
// dump of WriteEnvelope's record writes it; nothing when a text is not valid UTF-8.
std::optional<std::string> WriteEnvelopeDirectly(const std::string& id, const std::string& type,
                                                 const std::string& channel,
                                                 const OutgoingPayload& payload) {
    // Room for the whole envelope at once, its texts and the members' names and punctuation.
    size_t texts = 0;
    // Adds up only the string members, since they are the part whose length can vary widely;
    // numbers have to fit in the fixed allowance below.
    std::visit(
        [&texts](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, NewMessagePayload>) {
                texts += p.body ? p.body->size() : 0;
            } else if constexpr (std::is_same_v<P, GrantRewardPayload>) {
                texts += p.rewardId ? p.rewardId->size() : 0;
            } else if constexpr (std::is_same_v<P, TargetMessagePayload>) {
                texts += p.targetMessageId ? p.targetMessageId->size() : 0;
            } else if constexpr (std::is_same_v<P, HistoryRequestPayload>) {
                texts += (p.fromMessageId ? p.fromMessageId->size() : 0) +
                         (p.requestId ? p.requestId->size() : 0);
            }
        },
        payload);
    std::string out;
    // Only a size hint. Escaped characters can make the result longer than this, and the string
    // then grows as usual.
    out.reserve(128 + id.size() + type.size() + channel.size() + texts);
    bool valid = true;
    bool first = true;
    // Member names are plain ASCII without anything to escape.
    auto name = [&](std::string_view member) {
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += member;
        out += "\":";
    };
    auto text = [&](std::string_view member, const std::string& value) {
        name(member);
        // Once a text was refused no later text is appended, though names and punctuation still
        // are. The string is broken from that point on, and the check at the end discards it.
        valid = valid && ChatJson::AppendString(out, value);
    };
    auto put = [&](std::string_view member, const auto& value) {
        if (!value)
            return;
        // Strings are quoted and escaped through `text`; other values are written bare with
        // std::to_string, which is meant for integers.
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::string>) {
            text(member, *value);
        } else {
            name(member);
            out += std::to_string(*value);
        }
    };
    // For id "1", type "t", channel "c" and a new message with the body "hi", the steps below
    // build {"id":"1","type":"t","channel":"c","payload":{"body":"hi"}}.
    out += '{';
    text("id", id);
    text("type", type);
    text("channel", channel);
    name("payload");
    out += '{';
    // The payload object starts a member list of its own. Without the reset its first member would
    // get a comma in front, as in {,"body":"hi"}.
    first = true;
    std::visit(
        [&put](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, NewMessagePayload>) {
                put("body", p.body);
            } else if constexpr (std::is_same_v<P, RequestHelpPayload>) {
                put("requested", p.requested);
            } else if constexpr (std::is_same_v<P, GrantRewardPayload>) {
                put("max_receiver", p.maxReceiver);
                put("reward_id", p.rewardId);
            } else if constexpr (std::is_same_v<P, TargetMessagePayload>) {
                put("target_message_id", p.targetMessageId);
            } else if constexpr (std::is_same_v<P, HistoryRequestPayload>) {
                put("from_message_id", p.fromMessageId);
                put("limit", p.limit);
                put("request_id", p.requestId);
            }
        },
        payload);
    // Closes the payload and then the envelope. With no payload member set, the payload is {}.
    out += "}}";
    if (!valid)
        return std::nullopt;
    return out;
}

// Compact, UTF-8 as it stands; text that is not valid UTF-8 fails with the JSON library's
// type error.
std::string WriteEnvelope(const std::string& id, const std::string& type,
                          const std::string& channel, const OutgoingPayload& payload) {
    // The direct writer gives nothing only when a text is not valid UTF-8. The slower path below
    // then meets the same text, and its dump throws the type error that SendEnvelopeAsync reports
    // as a serialization error.
    if (std::optional<std::string> direct = WriteEnvelopeDirectly(id, type, channel, payload))
        return std::move(*direct);
    OrderedJson envelope = OrderedJson::object();
    envelope["id"] = id;
    envelope["type"] = type;
    envelope["channel"] = channel;
    envelope["payload"] = WritePayload(payload);
    return envelope.dump();
}

bool IsJsonError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const nlohmann::json::exception&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Also true for types derived from E, because it goes by what a catch clause would match. The
// pointer must not be null.
template <typename E>
bool Is(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Common end of the direct reader and of Dispatch, so both raise the same events. What a
// subscriber throws is passed on to HandleMessage, which logs it with the message type.
void DeliverContent(ChatClient& client, bool created, const std::string& channel,
                    MessageContentPayload message) {
    if (created) {
        if (client.MessageCreated.HasSubscribers())
            client.MessageCreated.Invoke({channel, std::move(message)});
    } else if (client.MessageUpdated.HasSubscribers()) {
        client.MessageUpdated.Invoke({channel, std::move(message)});
    }
}

// Picks the event by type, ignoring case. `payload` is null when the envelope had none, and the
// message, deletion and denial types are then dropped silently. Payload errors are thrown to
// HandleMessage. The payload is read before the subscriber check, so a malformed one is logged
// even when nobody listens.
void Dispatch(ChatClient& client, const std::string& type, const std::string& channel,
              const Json* payload) {
    const std::string kind = Lower(type);
    if (kind == "message_created" || kind == "message_updated") {
        if (!payload)
            return;
        DeliverContent(client, kind == "message_created", channel, ReadContent(*payload));
    } else if (kind == "message_deleted") {
        if (!payload)
            return;
        RequireObject(*payload);
        DeletedMessagePayload deleted;
        Member(*payload, "id", deleted.Id);
        if (client.MessageDeleted.HasSubscribers())
            client.MessageDeleted.Invoke({channel, std::move(deleted)});
    } else if (kind == "denied") {
        if (!payload)
            return;
        RequireObject(*payload);
        DeniedPayload denied;
        Member(*payload, "reason", denied.Reason);
        Member(*payload, "source_event_id", denied.SourceEventId);
        if (client.RequestDenied.HasSubscribers())
            client.RequestDenied.Invoke({channel, std::move(denied)});
    } else if (kind == "acked") {
        // An acknowledgement without a payload is still announced, with default members, unlike
        // the other types.
        AckPayloadWrapper ack = payload ? ReadAck(*payload) : AckPayloadWrapper{};
        // A history arrives wrapped in an acknowledgement but is raised only as HistoryReceived.
        // It returns before MessageAcknowledged, so the waits in SendEnvelopeAsync are not
        // completed by it.
        if (Lower(ack.PayloadType) == "history_delivered") {
            if (!ack.Payload)
                return;
            HistoryDeliveredPayload history = ReadHistory(ChatJson::Parse(*ack.Payload));
            if (client.HistoryReceived.HasSubscribers())
                client.HistoryReceived.Invoke({channel, std::move(history)});
            return;
        }
        // Caught here so that a failing subscriber is logged as such and not as an error in the
        // message.
        try {
            client.MessageAcknowledged.Invoke({channel, std::move(ack)});
        } catch (const std::exception& e) {
            KestruneLog::LogError(
                Tag, std::string("Error invoking MessageAcknowledged: ") + e.what(), false);
        }
    } else {
        KestruneLog::Log(Tag, "Received unhandled message type: " + type);
    }
}

}  // namespace

ChatClient::ChatClient(std::shared_ptr<Interface::IWebSocketClient> webSocketClient)
    : _webSocketClient(std::move(webSocketClient)) {
    if (!_webSocketClient)
        throw ArgumentException("Value cannot be null.", "webSocketClient");
    // The callbacks capture a plain `this` and do not keep the client alive. The subscription
    // handles are stored so that the destructor or Dispose can remove the callbacks before the
    // pointer goes stale.
    subscriptions.open = _webSocketClient->OnOpen.Subscribe([this] { HandleOpen(); });
    subscriptions.close =
        _webSocketClient->OnClose.Subscribe([this](const std::string& r) { HandleClose(r); });
    subscriptions.error =
        _webSocketClient->OnError.Subscribe([this](const std::string& m) { HandleError(m); });
    subscriptions.message = _webSocketClient->OnMessage.Subscribe(
        [this](const std::vector<uint8_t>& bytes) { HandleMessage(bytes); });
}

// Only lets go of the transport's callbacks: at the end of a run nothing may be logged.
ChatClient::~ChatClient() {
    // Dispose has already removed the callbacks when it ran, so they are not removed a second
    // time.
    if (!_disposed)
        Unsubscribe();
}

void ChatClient::Unsubscribe() {
    _webSocketClient->OnOpen.Unsubscribe(subscriptions.open);
    _webSocketClient->OnClose.Unsubscribe(subscriptions.close);
    _webSocketClient->OnError.Unsubscribe(subscriptions.error);
    _webSocketClient->OnMessage.Unsubscribe(subscriptions.message);
}

WebSocketState ChatClient::ConnectionState() const {
    return _webSocketClient->State();
}

Task<void> ChatClient::ConnectAsync(std::string url, std::string authToken) {
    // Keeps the client alive while the coroutine is suspended, even if the caller drops its last
    // reference meanwhile. It requires the client to be owned by a shared_ptr. The other
    // coroutines here do the same.
    auto self = shared_from_this();
    if (url.empty())
        throw ArgumentException("Value cannot be null or empty.", "url");
    if (authToken.empty())
        throw ArgumentException("Value cannot be null or empty.", "authToken");
    KestruneLog::Log(Tag, "ConnectAsync called with URL: " + ChatUrl::MaskToken(url));
    // Returns without raising a status event, since nothing changed. A socket that is still
    // connecting is not caught by this and goes on to the transport.
    if (ConnectionState() == WebSocketState::Open) {
        KestruneLog::Log(Tag, "Already connected.");
        co_return;
    }
    std::exception_ptr failure;
    try {
        Interface::IWebSocketClient::Headers headers;
        headers.emplace_back("Authorization", "Bearer " + authToken);
        co_await _webSocketClient->ConnectAsync(url, std::move(headers));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failure is logged, raised as an error, raised as a lost connection and then thrown to
        // the caller, in that order. Success raises nothing here; the connected status comes from
        // HandleOpen.
        const std::string message = MessageOf(failure);
        KestruneLog::LogError(Tag, "Connection failed: " + message, false);
        RaiseError("Connection Failed", message);
        RaiseConnectionStatus(false, "Connection Exception");
        std::rethrow_exception(failure);
    }
}

Task<void> ChatClient::DisconnectAsync() {
    auto self = shared_from_this();
    const WebSocketState state = ConnectionState();
    if (state == WebSocketState::Closed || state == WebSocketState::Closing)
        co_return;
    std::exception_ptr failure;
    try {
        co_await _webSocketClient->CloseAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // In contrast to ConnectAsync, the failure is not thrown on. The caller sees a finished
        // disconnect and learns of the problem only through the events.
        const std::string message = MessageOf(failure);
        KestruneLog::LogError(Tag, "Disconnection error - " + message, false);
        RaiseError("Disconnection Error", message);
        RaiseConnectionStatus(false, "Disconnection Exception");
    }
}

// Not a coroutine of its own: a message that goes out is the envelope's task itself, so every
// message costs one routine fewer. A refusal and the queued case give completed tasks.
Task<std::optional<AckPayloadWrapper>> ChatClient::SendMessageAsync(
    std::string channelId, std::string messageType, std::optional<OutgoingPayload> payload,
    bool waitForAck, CancellationToken cancellationToken) {
    using Result = Task<std::optional<AckPayloadWrapper>>;
    // Everything thrown below becomes a failed task, so callers handle refused arguments in the
    // same place as a failed send.
    try {
        if (channelId.empty())
            throw ArgumentException("Value cannot be null or empty.", "channelId");
        if (messageType.empty())
            throw ArgumentException("Value cannot be null or empty.", "messageType");
        if (!payload)
            throw ArgumentException("Value cannot be null.", "payload");

        std::string id = Platform::UuidSource::Next();
        const WebSocketState state = ConnectionState();
        if (state != WebSocketState::Open) {
            // waitForAck and the cancellation token are not kept with the entry. A queued message
            // is later sent without an acknowledgement wait, and the caller can no longer cancel
            // it.
            _pendingMessages.push_back({channelId, messageType, *payload, id});
            KestruneLog::Log(
                Tag, "WebSocket not open, message queued: " + messageType + " to " + channelId);
            // Only reports the size; entries are neither refused nor dropped here.
            if (_pendingMessages.size() > LargeQueue) {
                KestruneLog::Log(Tag, fmt::format("Pending messages queue is large: {0} messages",
                                                  _pendingMessages.size()));
            }
            // Only a closed socket raises an error to subscribers. While it is connecting or
            // closing, the message is queued with just a log line.
            if (state == WebSocketState::Closed) {
                RaiseError("Send Error",
                           "Not connected to the server. Message queued for delivery after "
                           "reconnection.");
            }
            // An empty result means that the message was queued. A send without waitForAck also
            // gives an empty result, so the caller cannot tell the two apart from the result.
            return Result::FromResult(std::optional<AckPayloadWrapper>());
        }
        return SendEnvelopeAsync(std::move(channelId), std::move(messageType), std::move(*payload),
                                 std::move(id), waitForAck, std::move(cancellationToken), true);
    } catch (...) {
        return Result::FromException(std::current_exception());
    }
}

// Writes the envelope, sends it and, if asked, waits for the matching acknowledgement. Whatever
// fails on the way is stored in `failure`, so the cleanup and the reporting after the try block
// happen in one place. The result is set only when an acknowledgement was awaited and arrived.
Task<std::optional<AckPayloadWrapper>> ChatClient::SendEnvelopeAsync(
    std::string channelId, std::string messageType, OutgoingPayload payload, std::string id,
    bool waitForAck, CancellationToken cancellationToken, bool queueOnFailure) {
    auto self = shared_from_this();
    std::optional<TaskCompletionSource<AckPayloadWrapper>> acknowledged;
    if (waitForAck)
        acknowledged.emplace();
    std::optional<uint64_t> ackHandler;
    std::optional<AckPayloadWrapper> result;
    std::exception_ptr failure;
    try {
        std::string json = WriteEnvelope(id, messageType, channelId, payload);
        if (Recording())
            KestruneLog::Log(Tag,
                             "Sending " + messageType + " to " + channelId + " with ID: " + id);
        if (waitForAck) {
            // Subscribed before the send, because the acknowledgement may arrive while the send is
            // still suspended and would then be missed. The handler holds copies of what it
            // compares, so it does not depend on this coroutine's locals.
            ackHandler = MessageAcknowledged.Subscribe([channelId, id, source = *acknowledged](
                                                           const MessageAcknowledgedEventArgs& e) {
                try {
                    KestruneLog::Log(Tag, "Received ack for channel " + e.ChannelId +
                                              ", client message ID: " + e.AckInfo.SourceEventId +
                                              ", message ID: " + id);
                    // Each waiting send hears every acknowledgement, so both channel and id have
                    // to match. With two sends waiting in one channel, an answer to the second
                    // one's id leaves the first waiting.
                    if (e.ChannelId == channelId && e.AckInfo.SourceEventId == id)
                        source.TrySetResult(e.AckInfo);
                } catch (const std::exception& error) {
                    KestruneLog::LogError(Tag, std::string("Error in ack handler: ") + error.what(),
                                          false);
                }
            });
        }
        co_await _webSocketClient->SendTextAsync(std::move(json));

        if (waitForAck) {
            // Game time: a paused game does not run the wait out.
            auto timeout = CancellationTokenSource::CreateLinkedTokenSource({cancellationToken});
            // The linked source ends the wait when the caller cancels or when this timer runs out.
            // The timer starts only after the send has finished, so a slow send does not use up
            // the acknowledgement time.
            timeout.CancelAfter(AckTimeoutSeconds);
            std::exception_ptr waitFailure;
            try {
                Task<AckPayloadWrapper> answer = acknowledged->Task();
                CancellationToken wait = timeout.Token();
                result =
                    co_await Engine::Async::WithCancellation(std::move(answer), std::move(wait));
            } catch (...) {
                waitFailure = std::current_exception();
            }
            if (waitFailure) {
                // Both endings arrive as the same cancellation exception. If the caller's token
                // was not cancelled, it was the timer, and the exception is turned into a
                // TimeoutException, which the outer catch stores and the reporting below treats as
                // its own case.
                if (Is<OperationCanceledException>(waitFailure) &&
                    !cancellationToken.IsCancellationRequested()) {
                    KestruneLog::LogError(Tag, "Acknowledgment timed out for message ID: " + id,
                                          false);
                    throw TimeoutException("Server acknowledgment timed out");
                }
                std::rethrow_exception(waitFailure);
            }
            KestruneLog::Log(Tag, "Successfully received ack for message ID: " + id);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached on success and on failure alike. Without it each acknowledged send would leave a
    // handler behind that runs for every later acknowledgement.
    if (ackHandler)
        MessageAcknowledged.Unsubscribe(*ackHandler);
    if (!failure)
        co_return result;

    const std::string message = MessageOf(failure);
    // A text that cannot be written would fail the same way on each try, so such a message is
    // reported but not queued.
    if (IsJsonError(failure)) {
        KestruneLog::LogError(Tag, "JSON Serialization Error - " + message, false);
        RaiseError("Serialization Error", message);
    } else if (Is<TimeoutException>(failure)) {
        // The message went out; only its acknowledgement is missing, so it is not queued.
        KestruneLog::LogError(Tag, "Timeout waiting for acknowledgment for message ID: " + id,
                              false);
    } else {
        KestruneLog::LogError(Tag, "Failed to send message - " + message, false);
        RaiseError("Send Error", message);
        // A send the caller cancelled is not queued, as it is no longer wanted. Resends pass false
        // for queueOnFailure because their entry is still at the front of the queue, and another
        // push would double it.
        if (queueOnFailure && !Is<OperationCanceledException>(failure))
            _pendingMessages.push_back({channelId, messageType, std::move(payload), id});
    }
    // Thrown even when the message was just queued, so a failed task does not mean that the
    // message will never go out. A caller that sends again by itself can deliver it twice.
    std::rethrow_exception(failure);
}

Task<void> ChatClient::ProcessPendingMessagesAsync() {
    auto self = shared_from_this();
    // Only one drain runs at a time. A second open during a suspended drain returns here, and the
    // running loop carries on. The flag is set before the first suspension, so no other call can
    // slip in between.
    if (_processingPendingMessages)
        co_return;
    _processingPendingMessages = true;
    // Resends go out directly, not through SendMessageAsync: that would queue a copy on every
    // failure and, while the socket is closed, take and queue the same entries again and
    // again. An entry leaves the queue once it was sent or given up; while the socket is not
    // open the drain stops and the next open goes on from the same entry.
    while (!_pendingMessages.empty() && !_disposed && ConnectionState() == WebSocketState::Open) {
        // A copy, not a reference: the loop suspends several times below, and Dispose can clear
        // the queue in the meantime.
        const PendingMessage entry = _pendingMessages.front();
        bool sent = false;
        bool interrupted = false;
        int failures = 0;
        for (int attempt = 1; attempt <= SendAttempts; ++attempt) {
            // Checked before each attempt because the send and the wait both suspend, and the
            // socket may have closed since. An interrupted entry stays at the front and starts
            // again with the full number of attempts.
            if (_disposed || ConnectionState() != WebSocketState::Open) {
                interrupted = true;
                break;
            }
            KestruneLog::Log(Tag, fmt::format("Attempt {0}: Sending queued message: {1} to {2}",
                                              attempt, entry.messageType, entry.channelId));
            std::exception_ptr failure;
            try {
                std::string channelId = entry.channelId;
                std::string messageType = entry.messageType;
                Model::OutgoingPayload payload = entry.payload;
                // Each attempt goes out under a new id, so an acknowledgement for a resent message
                // carries the id of that attempt and not the one made when it was queued.
                std::string id = Platform::UuidSource::Next();
                Engine::Async::CancellationToken none;
                co_await SendEnvelopeAsync(std::move(channelId), std::move(messageType),
                                           std::move(payload), std::move(id), false,
                                           std::move(none), false);
                sent = true;
            } catch (...) {
                failure = std::current_exception();
            }
            if (sent)
                break;
            ++failures;
            KestruneLog::LogError(
                Tag, fmt::format("Retry {0} failed: {1}", failures, MessageOf(failure)), false);
            std::exception_ptr waitFailure;
            try {
                // The wait doubles with each failure of the same entry: 2 seconds after the first,
                // 4 after the second, 8 after the third. The count starts afresh with the next
                // entry.
                co_await Engine::Async::Delay(std::pow(2.0, failures));
            } catch (...) {
                waitFailure = std::current_exception();
            }
        }
        if (interrupted)
            break;
        // The queue can be empty here if the client was disposed during a wait, and pop_front on
        // an empty queue is undefined. Otherwise the front is still this entry, since new ones are
        // added at the back.
        if (!_pendingMessages.empty())
            _pendingMessages.pop_front();
        if (!sent) {
            KestruneLog::LogError(Tag, "Message dropped after 3 retries: " + entry.messageType,
                                  false);
            RaiseError("Send Error", "Failed to send message after multiple retries.");
        }
        // Spaces out the entries so that a long queue is not sent in one burst after a reconnect.
        co_await Engine::Async::Delay(DrainGapSeconds);
    }
    _processingPendingMessages = false;
}

void ChatClient::HandleOpen() {
    // Raised before the drain starts, so subscribers hear of the connection before the results of
    // queued messages. Messages they send from the handler find the socket open and go out
    // directly, ahead of the queued ones.
    RaiseConnectionStatus(true, "");
    // The task is dropped on purpose, as nothing here can wait for it; failed sends are logged and
    // raised inside the drain.
    static_cast<void>(ProcessPendingMessagesAsync());
}

void ChatClient::HandleClose(const std::string& reason) {
    RaiseConnectionStatus(false, reason);
}

void ChatClient::HandleError(const std::string& message) {
    RaiseError("WebSocket Error", message);
    const WebSocketState state = ConnectionState();
    // A socket that is closed or closing gets no status from here, because HandleClose raises one
    // with the reason for the close.
    if (state != WebSocketState::Closed && state != WebSocketState::Closing)
        RaiseConnectionStatus(false, "WebSocket Error Occurred");
}

void ChatClient::HandleMessage(const std::vector<uint8_t>& bytes) {
    // The checks of the first and last character below are undefined on an empty view, so this has
    // to come before them.
    if (bytes.empty()) {
        KestruneLog::LogError(Tag, "Received empty message", false);
        return;
    }
    try {
        // A view of the caller's bytes without a copy, valid only during this call. Whatever is
        // kept has to be copied out of it.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const bool recording = Recording();
        if (recording)
            KestruneLog::Log(Tag, "Received message bytes (first 10): " + HexHead(text));
        // A cheap test of the two outer bytes before any parsing. An array such as [1] is turned
        // away, and so is an object followed by a line break.
        if (text.front() != '{' || text.back() != '}') {
            KestruneLog::LogError(Tag, "Received non-JSON message: " + Shorten(text, 50, 47),
                                  false);
            return;
        }
        // Message bodies stay out of crash-report breadcrumbs.
        if (recording)
            KestruneLog::LogBody(Tag, "Received: ", Shorten(text, 200, 197));

        // Messages, nearly every frame of the chat, are read without building the library's
        // value; any other envelope, and any message of a shape the direct reader does not
        // take, is read through the library.
        ChatJson::ContentEnvelope direct;
        // A frame the direct reader took but whose type is neither of the two falls through to the
        // library. `direct.message` is moved from only inside the branch that returns.
        if (ChatJson::TryReadContentEnvelope(text, direct)) {
            const bool created = IsLowered(direct.type, "message_created");
            if (created || IsLowered(direct.type, "message_updated")) {
                try {
                    // Errors of subscribers are caught right here and only logged, the same as on
                    // the library path, so they do not show up as parse errors.
                    DeliverContent(*this, created, direct.channel, std::move(direct.message));
                } catch (const std::exception& e) {
                    KestruneLog::LogError(
                        Tag, "Error processing message of type " + direct.type + ": " + e.what(),
                        false);
                }
                return;
            }
        }

        const Json envelope = ChatJson::Parse(text);
        if (!envelope.is_object()) {
            KestruneLog::LogError(Tag, "Received message with invalid format", false);
            return;
        }
        std::string id, type, channel;
        Member(envelope, "id", id);
        Member(envelope, "type", type);
        Member(envelope, "channel", channel);
        // Points into `envelope`, which has to outlive the Dispatch call. It stays null when the
        // payload is absent or JSON null; any other value that is not an object fails the frame.
        const Json* payload = nullptr;
        if (auto it = envelope.find("payload"); it != envelope.end() && !it->is_null()) {
            RequireObject(*it);
            payload = &*it;
        }
        if (type.empty()) {
            KestruneLog::LogError(Tag, "Received message with missing type", false);
            return;
        }
        if (channel.empty()) {
            KestruneLog::LogError(Tag, "Received message with missing channel", false);
            return;
        }
        try {
            // Two levels of handling meet here. A failure in the payload or in a subscriber is
            // only logged, while a broken envelope reaches the outer handlers and is also raised
            // through ErrorOccurred.
            Dispatch(*this, type, channel, payload);
        } catch (const std::exception& e) {
            KestruneLog::LogError(Tag, "Error processing message of type " + type + ": " + e.what(),
                                  false);
        }
    } catch (const nlohmann::json::exception& e) {
        // The library's exception derives from std::exception, so its handler has to stand before
        // the general one or it would never be reached.
        KestruneLog::LogError(Tag, std::string("JSON Deserialization Error - ") + e.what(), false);
        RaiseError("Message Parse Error", e.what());
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("Error handling received message - ") + e.what(),
                              false);
        RaiseError("Message Handling Error", e.what());
    }
}

void ChatClient::RaiseConnectionStatus(bool connected, std::string reason) {
    if (!ConnectionStatusChanged.HasSubscribers())
        return;
    // A throwing subscriber is logged and goes no further. Callers such as ConnectAsync rely on
    // this to reach their own rethrow with the original failure.
    try {
        ConnectionStatusChanged.Invoke({connected, std::move(reason)});
    } catch (const std::exception& e) {
        KestruneLog::LogError(
            Tag, std::string("Error in ConnectionStatusChanged handler: ") + e.what(), false);
    }
}

void ChatClient::RaiseError(std::string title, std::string message) {
    if (!ErrorOccurred.HasSubscribers())
        return;
    // A failure in an error subscriber is only logged. Raising it as another error would call the
    // same subscriber again and could go on without end.
    try {
        ErrorOccurred.Invoke({std::move(title), std::move(message)});
    } catch (const std::exception& e) {
        KestruneLog::LogError(Tag, std::string("Error in ErrorOccurred handler: ") + e.what(),
                              false);
    }
}

void ChatClient::Dispose() {
    if (_disposed)
        return;
    // Comes first so that the close below can no longer call back into this client. Subscribers
    // therefore get no disconnected status from a Dispose.
    Unsubscribe();
    const WebSocketState state = ConnectionState();
    // The close is started but not waited for, and the transport is disposed right after it.
    if (state == WebSocketState::Open || state == WebSocketState::Connecting)
        static_cast<void>(_webSocketClient->CloseAsync());
    _webSocketClient->Dispose();
    // A suspended drain copes with this: it works on its own copy of the entry, checks for an
    // empty queue before removing anything, and stops once it sees _disposed.
    _pendingMessages.clear();
    _disposed = true;
}

}  // namespace KestruneSocial::Chat::Core
