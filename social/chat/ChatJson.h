#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace KestruneSocial::Chat::Core::ChatJson {

// Objects and arrays nested deeper than this are left to the JSON library.
constexpr int MaxDepth = 128;

// The value nlohmann::json::parse gives for `text`, and its parse error for a text that is
// not JSON. Every frame of the chat is one such text, so the shapes the server sends (objects,
// arrays, strings, whole numbers, literals) are read directly; whatever the direct reader
// declines goes to the library, which then decides it exactly as it always did.
nlohmann::json Parse(std::string_view text);

// The direct reader alone: the same value as the library's, or nothing where it leaves the
// text to the library (malformed JSON, fractions and exponents, whole numbers of more than 18
// digits, nesting deeper than MaxDepth).
std::optional<nlohmann::json> TryParse(std::string_view text);

// Appends `text` as a JSON string the way the library's compact dump writes it (UTF-8 kept as
// it is; quote, backslash and control characters escaped). False, with nothing appended, for a
// text that is not well-formed UTF-8, on which the library's dump fails.
bool AppendString(std::string& out, std::string_view text);

}  // namespace KestruneSocial::Chat::Core::ChatJson
