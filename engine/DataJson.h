#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace Engine {

// Reads the JSON the data files are written in several times faster than nlohmann's parser,
// into the same document: objects, arrays, plain ASCII strings with the short escapes, whole
// numbers (unsigned, or signed when negative) and doubles, true, false and null. It declines
// (returns false, `out` unspecified) everything else - any error, a \u escape, a byte beyond
// ASCII, a number out of range, nesting deeper than 256 - and the caller hands that text to
// nlohmann's parser, which gives the document or the error exactly as it always did.
bool ReadDataJson(std::string_view text, nlohmann::json& out);

}  // namespace Engine
