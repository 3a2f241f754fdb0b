#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "social/client/StatOp.h"

namespace KestruneSocial::Team::Model::Enum {

// The text form of StatOp on the wire: "set" or "incr". Reading is lenient: only the exact text
// "set" means Set; everything else (other texts, other JSON values, null) means Incr. Used by the
// team layer's JSON reader and writer; any thread.
class StatOpJsonConverter final {
public:
    // Throws std::out_of_range naming the parameter "value" for a number that is neither.
    static std::string_view Write(StatOp value);
    // `text` is the JSON value when it is a text, none for any other JSON value.
    static StatOp Read(const std::optional<std::string>& text);
};

}  // namespace KestruneSocial::Team::Model::Enum
