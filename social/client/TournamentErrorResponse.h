/*
 * Carries the numeric code and the optional text of a failed call, with one Members list that ties
 * both to their JSON names.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace KestruneSocial::Tournament::Model {

// The error body of the social API: {"error_code", "msg"}.
struct TournamentErrorResponse {
    TournamentErrorResponse() = default;
    TournamentErrorResponse(int64_t errorCode, std::optional<std::string> message)
        : ErrorCode(errorCode), Message(std::move(message)) {}

    int64_t ErrorCode = 0;
    std::optional<std::string> Message;

    // Self can be const or mutable, so the same list can serve writing and reading.
    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("error_code", self.ErrorCode);
        visit("msg", self.Message);
    }
};

}  // namespace KestruneSocial::Tournament::Model
