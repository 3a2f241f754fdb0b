/*
 * Turns the body of a failed request into a tournament error value; standard exceptions from the
 * reading become code -1 instead of reaching the caller.
 */
#include "social/client/SocialUtils.h"

#include <exception>
#include <string>

#include "sdk/services/WebRequest.h"
#include "social/client/SocialJson.h"

namespace KestruneSocial {

Tournament::Model::TournamentErrorResponse SocialUtils::GetTournamentErrorResponse(
    const KestruneSDK::WebRequest& request) {
    try {
        const std::string text = request.DownloadText().value_or(std::string());
        std::optional<Tournament::Model::TournamentErrorResponse> parsed;
        // A body of nothing but blanks or line breaks skips the reader, so it ends as code 0 and
        // not -1.
        if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
            parsed = Json::FromText<Tournament::Model::TournamentErrorResponse>(text);
        }
        if (parsed)
            return *parsed;
        return {0, std::string("Error code is null")};
    } catch (const std::exception& e) {
        return {-1, std::string("Error parsing response, error: ") + e.what()};
    }
}

}  // namespace KestruneSocial
