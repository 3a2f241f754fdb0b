#pragma once
#include <string>

namespace Engine {
class Runtime;
}

namespace KestruneSocial {

// The hosts of one environment, plain host names (a port may follow after ":"), read from the
// deployment settings; the schemes and paths are fixed.
struct SocialHosts {
    std::string api;     // the social REST API
    std::string chat;    // the chat web socket
    std::string report;  // the report web pages
};

// Every address of one environment. Each entry is a whole address or an earlier entry with a
// fixed suffix; "{socialId}" and "{id}" are placeholders the caller replaces.
struct SocialEndpoints {
    std::string Api;
    std::string PlayerApi;
    std::string PlayerEp;
    std::string PlayerUp;
    std::string GetPlayerWithSocialIDEp;
    std::string LeaderboardEp;
    std::string PlayerScoreEp;
    std::string BoardEp;
    std::string EventGroupEp;
    std::string UserEp;
    std::string TournamentEp;
    std::string TournamentsAll;
    std::string TournamentsMine;
    std::string TournamentsResult;
    std::string TournamentAddScoreEp;
    std::string TournamentAddScoresEp;
    std::string TournamentInit;
    std::string TournamentGetBoardEp;
    std::string TournamentJoinEp;
    std::string TournamentClaimEp;
    std::string TournamentRefreshEp;
    std::string TournamentGetStatesEp;
    std::string TournamentAddMatchEp;
    std::string TournamentListMatchesEp;
    std::string HonorWallEp;
    std::string HonorWallGrantEp;
    std::string HealthCheckEp;
    std::string TeamEp;
    std::string GetTeamsEp;
    std::string SearchTeamsEp;
    std::string GetTeamDetailEp;
    std::string JoinTeamEp;
    std::string CreateTeamEp;
    std::string UpdateTeamEp;
    std::string LeaveTeamEp;
    std::string PromoteTeamMemberEp;
    std::string DemoteTeamMemberEp;
    std::string KickTeamMemberEp;
    std::string AcceptJoinEp;
    std::string RejectJoinEp;
    std::string JoinRequestsEp;
    std::string PlayerJoinRequestsEp;
    std::string ChatEp;
    std::string IncrementStatEp;
    std::string UpdateTeamStatEp;
    std::string UpdatePlayerStatEp;
    std::string TeamTopStatEp;
    std::string PlayerTopStatEp;
    std::string GetInboxEp;
    std::string InboxReadEp;
    std::string TeamCoopEventEp;
    std::string TeamCoopEventIncrementEp;
    std::string TeamCoopEventSetClaimedEp;
    std::string TeamCoopEventCheckRewardsEp;
    std::string TeamWarEp;
    std::string TeamWarStateEp;
    std::string TeamWarRankingEp;
    std::string TeamWarPhaseRankingEp;
    std::string TeamWarAddScoreEp;
    std::string ReportURL;

    static SocialEndpoints Build(const SocialHosts& hosts);
};

// The production endpoint table, built once per run from the deployment settings
// "kestruneSocialApiHost", "kestruneSocialChatHost" and "kestruneSocialReportHost" (launch
// settings, then the variables KESTRUNE_SOCIAL_API_HOST, KESTRUNE_SOCIAL_CHAT_HOST and
// KESTRUNE_SOCIAL_REPORT_HOST, then the members "socialApiHost", "socialChatHost" and
// "socialReportHost" of the SDK's settings file). Main thread only.
class SocialConst final {
public:
    static const SocialEndpoints& Get();
    // The report server of ReportManager: "https://" + host + "/report_server/report", the host
    // from "kestruneReportServerHost" / KESTRUNE_REPORT_SERVER_HOST / "reportServerHost".
    static const std::string& ReportPath();
};

// The development table: the same entries from the settings of the same names followed by
// "Dev" (variables followed by "_DEV"). Main thread only.
class SocialConstDev final {
public:
    static const SocialEndpoints& Get();
    static const std::string& ReportPath();
};

}  // namespace KestruneSocial
