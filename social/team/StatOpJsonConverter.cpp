/*
 * Maps StatOp to its wire text and back, strictly when writing and leniently when reading.
 */
#include "social/team/StatOpJsonConverter.h"

#include <cstdint>
#include <stdexcept>

namespace KestruneSocial::Team::Model::Enum {

std::string_view StatOpJsonConverter::Write(StatOp value) {
    switch (value) {
        case StatOp::Set:
            return "set";
        case StatOp::Incr:
            return "incr";
    }
    // Reached only by a number cast to StatOp that matches no case.
    throw std::out_of_range(
        "Specified argument was out of the range of valid values. "
        "(Parameter 'value') Actual value was " +
        std::to_string(static_cast<int32_t>(value)) + ".");
}

StatOp StatOpJsonConverter::Read(const std::optional<std::string>& text) {
    // Presence is tested first, so an absent text is not dereferenced.
    return text && *text == "set" ? StatOp::Set : StatOp::Incr;
}

}  // namespace KestruneSocial::Team::Model::Enum
