// The social backend's answers as the client reads them into its records, and its error
// bodies. The first byte picks the record, the rest is the answer's body.
#include "sdk/services/WebRequest.h"
#include "social/client/HonorWallModels.h"
#include "social/client/InboxModels.h"
#include "social/client/LeaderboardContainer.h"
#include "social/client/Player.h"
#include "social/client/SocialJson.h"
#include "social/client/SocialUtils.h"
#include "social/client/TeamMemberResponse.h"
#include "social/client/TeamResponse.h"
#include "social/client/TournamentModels.h"
#include "social/client/TournamentResponses.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Parses the body as record T and drops the result, since only the way it ends matters. A JSON
// library exception counts as a proper refusal. Any other exception type passes through the catch
// and ends the fuzz run as a finding, so a record's reader has to report bad input through the
// library's own exceptions.
template <typename T>
void Read(std::string_view body) {
    try {
        (void)KestruneSocial::Json::FromText<T>(body);
    } catch (const nlohmann::json::exception&) {
        // refused: not JSON, or not of the record's shape
    }
}

// The error reader takes a finished request instead of text, so one is built by hand and completed
// with status 400 and the fuzzed body. There is no try block here: unlike in Read, an exception of
// any type that leaves the reader ends the run.
void ReadError(std::string_view body) {
    KestruneSDK::WebRequest request("https://social.test/api", "POST");
    request.Complete(KestruneSDK::WebRequestResult::ProtocolError, 400, "HTTP/1.1 400",
                     std::string(body));
    (void)KestruneSocial::SocialUtils::GetTournamentErrorResponse(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLogs();
    // An empty input has no byte to pick a record with, and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    namespace Tournament = KestruneSocial::Tournament;
    const std::string_view body = FuzzSupport::Text(data + 1, size - 1);
    // The remainder maps every byte to a branch: 13 gives 3, the board response, and 19 gives 9,
    // the error body. A new record needs its own case and a larger divisor, or the default branch
    // is no longer reached.
    switch (data[0] % 10) {
        case 0:
            Read<KestruneSocial::Model::Player>(body);
            break;
        case 1:
            Read<KestruneSocial::Leaderboard::LeaderboardContainer>(body);
            break;
        case 2:
            Read<Tournament::TournamentsResponse>(body);
            break;
        case 3:
            Read<Tournament::Model::TournamentBoardResponse>(body);
            break;
        case 4:
            Read<Tournament::Model::TournamentListMatchesResponse>(body);
            break;
        case 5:
            Read<KestruneSocial::Inbox::Model::Response::InboxResponse>(body);
            break;
        case 6:
            Read<KestruneSocial::HonorWall::HonorWallGrantResponse>(body);
            break;
        case 7:
            Read<KestruneSocial::Team::Model::Response::TeamResponse>(body);
            break;
        case 8:
            Read<KestruneSocial::Team::Model::TeamMemberResponse>(body);
            break;
        default:
            ReadError(body);
            break;
    }
    return 0;
}
