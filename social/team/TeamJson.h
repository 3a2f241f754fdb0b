#pragma once
// The social client's JSON forms plus the team layer's own: StatOp as text. Brings in the JSON
// library: include only from .cpp files, and before anything that writes a record holding a
// StatOp.
#include <optional>
#include <string>

#include "social/client/SocialJson.h"
#include "social/team/StatOpJsonConverter.h"

namespace KestruneSocial::Json {

template <>
struct Converter<Team::Model::Enum::StatOp> {
    static Out Write(const Team::Model::Enum::StatOp& value) {
        return Out(std::string(Team::Model::Enum::StatOpJsonConverter::Write(value)));
    }
    static Team::Model::Enum::StatOp Read(const In& json) {
        return Team::Model::Enum::StatOpJsonConverter::Read(
            json.is_string() ? std::optional<std::string>(json.get<std::string>()) : std::nullopt);
    }
};

}  // namespace KestruneSocial::Json
