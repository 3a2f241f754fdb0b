#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace Engine {

// Reads a data file's JSON through the engine's direct reader (JsonReader, nesting up to 256
// deep) into the same document nlohmann's parser gives. It declines (returns false, `out`
// unspecified) what the reader cannot take with certainty - any error among them - and the
// caller hands that text to nlohmann's parser, which gives the document or the error exactly
// as it always did.
bool ReadDataJson(std::string_view text, nlohmann::json& out);

}  // namespace Engine
