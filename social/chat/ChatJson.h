#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "social/chat/ChatPayloads.h"

namespace KestruneSocial::Chat::Core::ChatJson {

// Objects and arrays nested deeper than this are left to the JSON library.
constexpr int MaxDepth = 128;

// The value nlohmann::json::parse gives for `text`, and its parse error for a text that is
// not JSON. Every frame of the chat is one such text, so it is read by the engine's direct
// reader; whatever that declines goes to the library, which then decides it exactly as it
// always did.
nlohmann::json Parse(std::string_view text);

// The direct reader alone: the same value as the library's, or nothing where it leaves the
// text to the library (malformed JSON, whole numbers beyond 64 bits, doubles beyond range,
// nesting deeper than MaxDepth).
std::optional<nlohmann::json> TryParse(std::string_view text);

// An envelope whose payload is one chat message ("message_created", "message_updated").
struct ContentEnvelope {
    std::string type;     // as sent
    std::string channel;  // never empty
    Model::MessageContentPayload message;
};

// Reads such an envelope straight into its record, giving what reading the library's value of
// the text member by member gives: an absent or null member keeps its default. Only the common
// shape is taken: the envelope's "id", "type", "channel" and "payload", the message's own
// members, a text message as its payload, each member once, strings, whole numbers in range.
// Anything else (another member, a repeated or mistyped one, an empty type or channel, a
// malformed text) gives false, and the caller reads the text through the library as before,
// with its defaults and errors.
bool TryReadContentEnvelope(std::string_view text, ContentEnvelope& out);

// Appends `text` as a JSON string the way the library's compact dump writes it (UTF-8 kept as
// it is; quote, backslash and control characters escaped). False, with nothing appended, for a
// text that is not well-formed UTF-8, on which the library's dump fails.
bool AppendString(std::string& out, std::string_view text);

}  // namespace KestruneSocial::Chat::Core::ChatJson
