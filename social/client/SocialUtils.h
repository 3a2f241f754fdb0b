#pragma once
#include "social/client/TournamentErrorResponse.h"

namespace KestruneSDK {
class WebRequest;
}

namespace KestruneSocial {

// Reads the error body of a failed social request.
class SocialUtils final {
public:
    // The parsed {"error_code", "msg"}; (0, "Error code is null") for an empty body or a JSON
    // null; (-1, "Error parsing response, error: " + the reader's message) for a body that is
    // not such an object.
    static Tournament::Model::TournamentErrorResponse GetTournamentErrorResponse(
        const KestruneSDK::WebRequest& request);
};

}  // namespace KestruneSocial
