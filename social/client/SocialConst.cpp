/*
 * Turns the deployment's host settings into complete tables of social addresses, one for
 * production and one for development. The accessors of SocialConst and SocialConstDev go through
 * Of, which loads an environment when it is first asked for and afterwards hands out references
 * into the run's static storage. A load reads four hosts, gives three to SocialEndpoints::Build
 * and forms the report server's address from the fourth. A missing or refused host is logged as an
 * error and does not stop the load.
 */
#include "social/client/SocialConst.h"

#include <optional>
#include <string_view>

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/KestruneThirdPartyIds.h"

namespace KestruneSocial {
namespace {

constexpr std::string_view Tag = "SocialConst";

// A host is the one part of an address the deployment chooses; anything that could carry a
// scheme, a path, a query or credentials into the fixed addresses is refused.
bool IsPlainHost(std::string_view host) {
    // "localhost:8443" passes, since neither ":" nor digits are refused, while "user@localhost"
    // stops at "@". An empty host passes too, so ReadHost tests for that first.
    for (char c : host) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test;
        // the cast keeps them out of it.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@') {
            return false;
        }
    }
    return true;
}

// Gives the configured host, or an empty string after logging why there is none.
std::string ReadHost(const Engine::Runtime& runtime, std::string_view setting,
                     std::string_view variable, std::string_view member) {
    std::string host =
        KestruneSDK::KestruneThirdPartyIds::Lookup(runtime, setting, variable, member);
    if (host.empty()) {
        KestruneSDK::KestruneLog::LogError(Tag,
                                           "No host is configured for " + std::string(setting));
    } else if (!IsPlainHost(host)) {
        // The message names the setting but leaves out the refused value.
        KestruneSDK::KestruneLog::LogError(Tag, "The setting " + std::string(setting) +
                                                    " is not a plain host name; it is not used");
        // From here on a refused host is the same to callers as one that was never configured.
        host.clear();
    }
    return host;
}

struct Environment {
    SocialEndpoints endpoints;
    std::string reportPath;
};

// The suffixes select the environment: for development the API host comes from
// "kestruneSocialApiHostDev", KESTRUNE_SOCIAL_API_HOST_DEV and "socialApiHostDev"; for production
// both suffixes are empty and the base names are used.
Environment Load(const Engine::Runtime& runtime, bool development) {
    const std::string suffix = development ? "Dev" : "";
    const std::string variableSuffix = development ? "_DEV" : "";
    // The joined names are temporaries that live until ReadHost returns, which is long enough for
    // its string_view parameters.
    auto host = [&](const char* setting, const char* variable, const char* member) {
        return ReadHost(runtime, setting + suffix, variable + variableSuffix, member + suffix);
    };
    SocialHosts hosts;
    hosts.api = host("kestruneSocialApiHost", "KESTRUNE_SOCIAL_API_HOST", "socialApiHost");
    hosts.chat = host("kestruneSocialChatHost", "KESTRUNE_SOCIAL_CHAT_HOST", "socialChatHost");
    hosts.report =
        host("kestruneSocialReportHost", "KESTRUNE_SOCIAL_REPORT_HOST", "socialReportHost");
    // Kept apart from SocialHosts because it feeds reportPath, which is not an entry of
    // SocialEndpoints.
    const std::string reportServer =
        host("kestruneReportServerHost", "KESTRUNE_REPORT_SERVER_HOST", "reportServerHost");
    return {SocialEndpoints::Build(hosts), "https://" + reportServer + "/report_server/report"};
}

// Filled on first use in each run, then constant for it.
struct Tables {
    // No value means not loaded yet; the two environments fill independently.
    std::optional<Environment> production;
    std::optional<Environment> development;
};

const Environment& Of(bool development) {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    Tables& tables = runtime.Statics<Tables>();
    std::optional<Environment>& slot = development ? tables.development : tables.production;
    // The slot is filled even when hosts were missing, so a setting corrected later has no effect
    // until the next run.
    if (!slot)
        slot = Load(runtime, development);
    return *slot;
}

}  // namespace

SocialEndpoints SocialEndpoints::Build(const SocialHosts& hosts) {
    SocialEndpoints e;
    e.Api = "https://" + hosts.api + "/proxy/api/v1";
    e.PlayerApi = e.Api + "/player";
    e.PlayerEp = e.PlayerApi;
    e.PlayerUp = e.PlayerApi + "/save";
    // SocialIdPlayerCache replaces "{socialId}" with the escaped id before it sends the request.
    e.GetPlayerWithSocialIDEp = e.PlayerApi + "/{socialId}/detail";
    e.LeaderboardEp = e.Api + "/leaderboard";
    e.PlayerScoreEp = e.LeaderboardEp + "/{id}/score";
    e.BoardEp = e.LeaderboardEp + "/get_board_ext";
    e.EventGroupEp = e.LeaderboardEp + "/get_group";
    e.UserEp = e.LeaderboardEp + "/get_user";
    e.TournamentEp = e.Api + "/tournament";
    e.TournamentsAll = e.TournamentEp + "/all";
    e.TournamentsMine = e.TournamentEp + "/mine";
    e.TournamentsResult = e.TournamentEp + "/result";
    e.TournamentAddScoreEp = e.TournamentEp + "/score";
    e.TournamentAddScoresEp = e.TournamentEp + "/scores";
    e.TournamentInit = e.TournamentEp + "/init";
    e.TournamentGetBoardEp = e.TournamentEp + "/get_board";
    e.TournamentJoinEp = e.TournamentEp + "/join";
    // Spelled out from TournamentEp, so a change to TournamentsResult does not carry over to it.
    e.TournamentClaimEp = e.TournamentEp + "/result/claim";
    e.TournamentRefreshEp = e.TournamentEp + "/refresh";
    e.TournamentGetStatesEp = e.TournamentEp + "/states";
    e.TournamentAddMatchEp = e.TournamentEp + "/add_match";
    e.TournamentListMatchesEp = e.TournamentEp + "/list_matches";
    e.HonorWallEp = e.Api + "/honorwall";
    e.HonorWallGrantEp = e.HonorWallEp + "/grant";
    // The bare host, without the "/proxy/api/v1" prefix the other API entries share.
    e.HealthCheckEp = "https://" + hosts.api;
    e.TeamEp = e.Api + "/team";
    e.GetTeamsEp = e.TeamEp + "/suggest";
    e.SearchTeamsEp = e.TeamEp + "/search";
    e.GetTeamDetailEp = e.TeamEp + "/detail";
    e.JoinTeamEp = e.TeamEp + "/join";
    e.CreateTeamEp = e.TeamEp + "/create";
    e.UpdateTeamEp = e.TeamEp + "/update";
    e.LeaveTeamEp = e.TeamEp + "/leave";
    e.PromoteTeamMemberEp = e.TeamEp + "/promote_member";
    e.DemoteTeamMemberEp = e.TeamEp + "/demote_member";
    e.KickTeamMemberEp = e.TeamEp + "/kick_member";
    e.AcceptJoinEp = e.TeamEp + "/accept";
    e.RejectJoinEp = e.TeamEp + "/reject";
    e.JoinRequestsEp = e.TeamEp + "/join_requests";
    e.PlayerJoinRequestsEp = e.TeamEp + "/player_join_requests";
    e.ChatEp = "wss://" + hosts.chat + "/chat_server/api/v1";
    e.IncrementStatEp = e.TeamEp + "/stat/increment";
    e.UpdateTeamStatEp = e.TeamEp + "/update_stat";
    e.UpdatePlayerStatEp = e.PlayerApi + "/update_stat";
    e.TeamTopStatEp = e.TeamEp + "/top_stat";
    e.PlayerTopStatEp = e.PlayerApi + "/top_stat";
    e.GetInboxEp = e.Api + "/inbox/get";
    e.InboxReadEp = e.Api + "/inbox/mark_as_read";
    e.TeamCoopEventEp = e.Api + "/team_coop_event";
    e.TeamCoopEventIncrementEp = e.TeamCoopEventEp + "/increment";
    e.TeamCoopEventSetClaimedEp = e.TeamCoopEventEp + "/set_claimed";
    e.TeamCoopEventCheckRewardsEp = e.TeamCoopEventEp + "/check_rewards";
    e.TeamWarEp = e.Api + "/team_war";
    e.TeamWarStateEp = e.TeamWarEp + "/state";
    e.TeamWarRankingEp = e.TeamWarEp + "/ranking";
    e.TeamWarPhaseRankingEp = e.TeamWarEp + "/phase_ranking";
    e.TeamWarAddScoreEp = e.TeamWarEp + "/add_score";
    // Uses the host of the report pages, which is configured separately from the report server
    // behind ReportPath.
    e.ReportURL = "https://" + hosts.report + "/social";
    return e;
}

const SocialEndpoints& SocialConst::Get() {
    return Of(false).endpoints;
}
const std::string& SocialConst::ReportPath() {
    return Of(false).reportPath;
}
const SocialEndpoints& SocialConstDev::Get() {
    return Of(true).endpoints;
}
const std::string& SocialConstDev::ReportPath() {
    return Of(true).reportPath;
}

}  // namespace KestruneSocial
