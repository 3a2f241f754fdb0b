/*
 * Offers the team operations as awaitables with uniform errors, raises the team events and
 * converts server records into Team objects. An operation wraps its TeamApi call in a lambda and
 * gives it to Guarded or GuardedVoid, which starts and awaits it, then logs and wraps what goes
 * wrong; Guarded also converts the answer. The team id lookup and the health check log standard
 * exceptions and return a fallback instead. Joining and leaving raise their events only once the
 * guarded part has succeeded. The events sit in storage held by the runtime, shared by the
 * accessors and the Trigger methods.
 */
#include "social/team/TeamService.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"
#include "social/client/KestruneSocialException.h"
#include "social/team/Team.h"
#include "social/team/TeamApi.h"
#include "social/team/TeamMember.h"

namespace KestruneSocial::Team {

using KestruneSocial::Core::TeamOperationException;
namespace Response = Model::Response;
namespace CoopResponse = CoopEvent::Model::Response;
namespace WarResponse = War::Model::Response;

namespace {

constexpr std::string_view Tag = "TeamService";

// Events without a type argument only signal that something happened; the other three hand a
// shared message to their handlers.
struct Events {
    TeamEvent<> onTeamJoined;
    TeamEvent<> onPlayerKicked;
    TeamEvent<> onDispose;
    TeamEvent<TeamService::JoinAcceptMessagePtr> onMemberJoined;
    TeamEvent<TeamService::MemberLeftMessagePtr> onMemberLeft;
    TeamEvent<TeamService::MemberRoleUpdatedMessagePtr> onMemberRoleUpdated;
};

// Subscribers and raisers both come through here and so meet on the same objects. The runtime is
// asked on each call and no reference is kept, so the events belong to whichever runtime is
// current.
Events& TheEvents() {
    return Engine::Runtime::Get().Statics<Events>();
}

// Rethrows the stored exception because its text can be reached only through a handler. The
// pointer must not be null: rethrowing a null one is undefined. The guards meet this by storing an
// exception before they call it.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Meant for messages and result lists, where an absent value may read as empty. The requests
// themselves keep the optional, so an absent id still reaches TeamApi as absent.
std::string Text(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

// Whether a team failure of the request layer reaches the caller as it is (its server details
// intact) or is wrapped like any other failure.
enum class TeamFailures { Wrap, Pass };

// Awaits one TeamApi call and converts its answer. A failure is logged as `logText` and its
// message, and replaced by a TeamOperationException(`wrap`) with the failure inside.
template <typename In, typename Out>
Engine::Async::Task<Out> Guarded(std::function<Engine::Async::Task<In>()> start,
                                 std::function<Out(In)> convert, std::string logText,
                                 std::string wrap, TeamFailures teamFailures) {
    // The exception is kept outside the try block so that both handlers share one logging and
    // wrapping step below. The parameters are taken by value for the coroutine's sake: start and
    // the values captured in it stay alive in the frame until the answer has arrived.
    std::exception_ptr failure;
    try {
        // The call is made inside the try block too, so an exception thrown before any task is
        // returned is treated like a failed await.
        In answer = co_await start();
        // Conversion is part of the guarded work: a missing record that makes convert throw is
        // logged and wrapped like a network failure. When Out is void, co_return accepts the void
        // call, which is how Drop fits in here.
        co_return convert(std::move(answer));
    } catch (const TeamOperationException&) {
        // The bare throw passes on the original exception object with its error code, status and
        // body. Nothing is logged on this path, so reporting is left to the caller.
        if (teamFailures == TeamFailures::Pass)
            throw;
        failure = std::current_exception();
    } catch (const std::exception&) {
        // Takes in other standard exceptions whatever teamFailures says, so Pass spares only team
        // failures. An exception of a type outside std::exception is not caught and reaches the
        // awaiting code unchanged.
        failure = std::current_exception();
    }
    // For a join of team "t7" that timed out, the log reads "Error joining team t7: " plus the
    // failure's own message, while the caller sees "Failed to join team t7" with the original
    // exception inside.
    KestruneSDK::KestruneLog::LogError(Tag, logText + MessageOf(failure));
    throw TeamOperationException(wrap, failure);
}

// The counterpart of Guarded for calls that bring no answer, with the same handling of failures.
// An optional follow-up step takes the place of the conversion.
Engine::Async::Task<void> GuardedVoid(std::function<Engine::Async::Task<void>()> start,
                                      std::function<void()> then, std::string logText,
                                      std::string wrap, TeamFailures teamFailures) {
    std::exception_ptr failure;
    try {
        co_await start();
        // An empty function has to be skipped, since calling one throws std::bad_function_call. A
        // step that is given runs inside the guard, so its failure counts as the operation's.
        if (then)
            then();
        co_return;
    } catch (const TeamOperationException&) {
        if (teamFailures == TeamFailures::Pass)
            throw;
        failure = std::current_exception();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // Reached only with failure set, because the success path has returned and a passed team
    // failure has been rethrown.
    KestruneSDK::KestruneLog::LogError(Tag, logText + MessageOf(failure));
    throw TeamOperationException(wrap, failure);
}

// The conversion for answers handed on untouched: an absent answer stays absent, and the caller
// has to test for it.
template <typename T>
T Same(T value) {
    return value;
}

// The conversion for operations where success is all that counts. Even an absent answer passes,
// because nothing looks at it.
template <typename T>
void Drop(T) {}

// Turns an absent answer into a default value, for the lists an empty one. The caller then cannot
// tell "nothing found" from "no body sent".
template <typename T>
T OrEmpty(std::optional<T> value) {
    return value ? std::move(*value) : T();
}

// The strict alternative to OrEmpty: an absent answer is an error with `what` as its text. The
// result refers into the argument, so the optional must outlive its use; the callers here pass a
// named parameter and meet that.
template <typename T>
const T& Required(const std::optional<T>& value, const char* what) {
    if (!value)
        throw std::invalid_argument(what);
    return *value;
}

// Raised once the operation has succeeded, outside its guard: a failing handler is the
// handler's fault, logged here, and never turns the success into the operation's failure.
void RaiseAfterSuccess(const TeamEvent<>& event, const char* name) {
    try {
        event.Invoke();
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(
            Tag, std::string("A handler of ") + name + " failed: " + e.what());
    } catch (...) {
        KestruneSDK::KestruneLog::LogError(Tag, std::string("A handler of ") + name + " failed");
    }
}

// Inside a guard these texts end up in the log and in the wrapped exception. From the conversions
// at the end they reach the caller directly as a std::invalid_argument.
constexpr const char* NoTeamRecord = "The answer carries no team";
constexpr const char* NoList = "The answer carries no list";

}  // namespace

// ---- Events ---------------------------------------------------------------------------------

TeamEvent<>& TeamService::OnTeamJoined() {
    // Gives out the shared event itself, not a copy, so a handler added through it is seen by
    // TriggerTeamJoined and by JoinTeamAsync. The other accessors work the same way.
    return TheEvents().onTeamJoined;
}
TeamEvent<>& TeamService::OnPlayerKicked() {
    return TheEvents().onPlayerKicked;
}
TeamEvent<>& TeamService::OnDispose() {
    return TheEvents().onDispose;
}
TeamEvent<TeamService::JoinAcceptMessagePtr>& TeamService::OnMemberJoined() {
    return TheEvents().onMemberJoined;
}
TeamEvent<TeamService::MemberLeftMessagePtr>& TeamService::OnMemberLeft() {
    return TheEvents().onMemberLeft;
}
TeamEvent<TeamService::MemberRoleUpdatedMessagePtr>& TeamService::OnMemberRoleUpdated() {
    return TheEvents().onMemberRoleUpdated;
}

// Raises the event without the protection of RaiseAfterSuccess: an exception that comes out of
// Invoke goes on to whoever called the trigger.
void TeamService::TriggerTeamJoined() {
    OnTeamJoined().Invoke();
}
void TeamService::TriggerPlayerKicked() {
    OnPlayerKicked().Invoke();
}
// Raises the same event as a successful LeaveTeamAsync, so handlers cannot tell from the event
// which of the two caused it.
void TeamService::TriggerDispose() {
    OnDispose().Invoke();
}
// A null message is dropped without raising anything, so handlers reached through this trigger can
// use the message without a null check. The two triggers below keep the same rule.
void TeamService::TriggerMemberJoined(const JoinAcceptMessagePtr& message) {
    if (message)
        OnMemberJoined().Invoke(message);
}
void TeamService::TriggerMemberLeft(const MemberLeftMessagePtr& message) {
    if (message)
        OnMemberLeft().Invoke(message);
}
void TeamService::TriggerMemberRoleUpdated(const MemberRoleUpdatedMessagePtr& message) {
    if (message)
        OnMemberRoleUpdated().Invoke(message);
}

// ---- Operations -----------------------------------------------------------------------------

TeamService::Task<std::optional<TeamService::Player>> TeamService::GetPlayerAsync() {
    // An answer without a player is no failure here: it comes back as an empty optional. Only a
    // failed request throws.
    return Guarded<std::optional<Player>, std::optional<Player>>(
        [] { return TeamApi::Instance().GetPlayerAsync(); }, Same<std::optional<Player>>,
        "Error getting my team: ", "Failed to retrieve team information", TeamFailures::Wrap);
}

// Gives an empty string both when the player has no team and when the request failed. The log
// alone tells the two apart, so the result should not be taken as proof of being without a team.
TeamService::Task<std::string> TeamService::GetMyTeamIdAsync() {
    try {
        std::optional<Player> player = co_await TeamApi::Instance().GetPlayerAsync();
        // Each level may be missing: the answer itself, the team within the player, and the id
        // within the team. The order matters, as each test makes the next access valid.
        if (player && player->team && player->team->TeamId)
            co_return *player->team->TeamId;
        co_return std::string();
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(Tag,
                                           std::string("Error getting my team ID: ") + e.what());
    }
    co_return std::string();
}

TeamService::Task<Response::TeamsListResponse> TeamService::GetTeamsAsync(
    std::optional<std::string> searchTerm) {
    // An absent answer becomes an empty list, so callers can loop over the result without a test.
    // GetJoinRequestsAsync is stricter and fails in that case.
    return Guarded<std::optional<Response::TeamsListResponse>, Response::TeamsListResponse>(
        [searchTerm] { return TeamApi::Instance().ListTeamsAsync(searchTerm); },
        OrEmpty<Response::TeamsListResponse>,
        "Error getting teams: ", "Failed to retrieve teams list", TeamFailures::Wrap);
}

TeamService::Task<std::optional<Response::TeamResponse>> TeamService::GetTeamAsync(
    std::optional<std::string> teamId) {
    using Answer = std::optional<Response::TeamResponse>;
    // The messages are put together before the request starts, from the id as it was passed in. An
    // absent id leaves its place in them empty but is still sent on as absent.
    return Guarded<Answer, Answer>([teamId] { return TeamApi::Instance().GetTeamAsync(teamId); },
                                   Same<Answer>, "Error getting team " + Text(teamId) + ": ",
                                   "Failed to retrieve team " + Text(teamId), TeamFailures::Wrap);
}

TeamService::Task<std::optional<Response::TeamResponse>> TeamService::CreateTeamAsync(
    std::optional<std::string> name, int32_t capacity, int32_t requiredLevel, int32_t teamType,
    int32_t badge, std::optional<std::string> description) {
    using Answer = std::optional<Response::TeamResponse>;
    // Team failures pass through unchanged, so the caller can read the server's error code and
    // explain why the team was refused. Everything else is wrapped as usual.
    return Guarded<Answer, Answer>(
        [=] {
            // The order differs from this method's own parameters: the description moves up to
            // second place and the badge goes last. Four of the arguments are plain integers, so
            // the compiler would not notice a swap among them.
            return TeamApi::Instance().CreateTeamAsync(name, description, capacity, requiredLevel,
                                                       teamType, badge);
        },
        Same<Answer>, "Error creating team: ", "Failed to create team", TeamFailures::Pass);
}

TeamService::Task<Response::TeamResponse> TeamService::JoinTeamAsync(
    std::optional<std::string> teamId) {
    using Answer = std::optional<Response::TeamResponse>;
    // The guard ends with the answer's conversion, and the event is raised after it. Were the
    // event part of the guarded work, a failing handler would be reported as a failed join.
    Task<Response::TeamResponse> joining = Guarded<Answer, Response::TeamResponse>(
        [teamId] { return TeamApi::Instance().JoinTeamAsync(teamId); },
        [](Answer answer) {
            // Checked before the move below, which needs a value. The record is indispensable,
            // because its team type decides whether the player has really joined.
            Required(answer, NoTeamRecord);
            return std::move(*answer);
        },
        "Error joining team " + Text(teamId) + ": ", "Failed to join team " + Text(teamId),
        TeamFailures::Wrap);
    Response::TeamResponse team = co_await joining;
    // A closed team only took a join request: nothing was joined yet.
    if (team.TeamType == static_cast<int32_t>(Model::Enum::TeamType::OPEN))
        RaiseAfterSuccess(OnTeamJoined(), "OnTeamJoined");
    // Returned for a closed team as well, so getting a record does not prove membership; the
    // caller has to look at TeamType.
    co_return team;
}

TeamService::Task<void> TeamService::LeaveTeamAsync() {
    using Answer = std::optional<Response::TeamResponse>;
    // The returned record is ignored, so leaving succeeds even if the server sends no body.
    Task<void> leaving =
        Guarded<Answer, void>([] { return TeamApi::Instance().LeaveTeamAsync(); }, Drop<Answer>,
                              "Error leaving team: ", "Failed to leave team", TeamFailures::Wrap);
    // A failed leave throws here, so the event below is not raised and listeners keep their team
    // state.
    co_await leaving;
    RaiseAfterSuccess(OnDispose(), "OnDispose");
}

TeamService::Task<std::optional<Response::TeamResponse>> TeamService::UpdateTeamAsync(
    std::optional<std::string> name, int32_t capacity, int32_t requiredLevel, int32_t teamType,
    std::optional<std::string> description, int32_t badge) {
    using Answer = std::optional<Response::TeamResponse>;
    // As with creating, the server's reason for a refusal reaches the caller intact.
    return Guarded<Answer, Answer>(
        [=] {
            // Here the description comes before the badge, the reverse of CreateTeamAsync's
            // parameters. Each value is passed on as given, so unchanged ones must be supplied
            // along with the new ones.
            return TeamApi::Instance().UpdateTeamAsync(name, capacity, requiredLevel, teamType,
                                                       description, badge);
        },
        Same<Answer>, "Error updating team: ", "Failed to update team", TeamFailures::Pass);
}

TeamService::Task<void> TeamService::PromoteMemberAsync(std::optional<std::string> targetSocialId) {
    using Answer = std::optional<Response::TeamResponse>;
    // The team record in the answer is not handed on, so a caller that shows roles has to fetch
    // the team again or change its own copy. Demoting and kicking behave the same way.
    return Guarded<Answer, void>(
        [targetSocialId] { return TeamApi::Instance().PromoteMemberAsync(targetSocialId); },
        Drop<Answer>, "Error promoting member: ", "Failed to promote team member",
        TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::DemoteMemberAsync(std::optional<std::string> targetSocialId) {
    using Answer = std::optional<Response::TeamResponse>;
    return Guarded<Answer, void>(
        [targetSocialId] { return TeamApi::Instance().DemoteMemberAsync(targetSocialId); },
        Drop<Answer>, "Error demoting member: ", "Failed to demote team member",
        TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::KickMemberAsync(std::optional<std::string> targetSocialId) {
    using Answer = std::optional<Response::TeamResponse>;
    return Guarded<Answer, void>(
        [targetSocialId] { return TeamApi::Instance().KickMemberAsync(targetSocialId); },
        Drop<Answer>, "Error kicking member: ", "Failed to kick team member", TeamFailures::Wrap);
}

TeamService::Task<std::vector<TeamMember>> TeamService::GetJoinRequestsAsync() {
    using Answer = std::optional<Response::JoinRequestsResponse>;
    // An empty list from the server gives an empty vector, while an answer without a list is a
    // failure.
    return Guarded<Answer, std::vector<TeamMember>>(
        [] { return TeamApi::Instance().GetJoinRequestsAsync(); },
        [](Answer answer) {
            std::vector<TeamMember> requests;
            // The loop runs over the list inside `answer`, which as the lambda's parameter lives
            // until the conversion is done.
            for (const Model::TeamMemberResponse& record : Required(answer, NoList))
                requests.push_back(TeamMember::FromServerModel(record));
            return requests;
        },
        "Error getting join requests: ", "Failed to get team join requests", TeamFailures::Wrap);
}

TeamService::Task<std::vector<std::string>> TeamService::GetPlayerJoinRequestsAsync() {
    using Answer = std::optional<Model::PlayerJoinRequestsResponse>;
    return Guarded<Answer, std::vector<std::string>>(
        [] { return TeamApi::Instance().GetPlayerJoinRequestsAsync(); },
        [](Answer answer) {
            std::vector<std::string> teamIds;
            // A record without a team id adds an empty string and is not skipped, so the result
            // has as many entries as the server's list, in the same order.
            for (const Model::TeamMemberResponse& record : Required(answer, NoList))
                teamIds.push_back(Text(record.TeamId));
            return teamIds;
        },
        "Error getting player join requests: ", "Failed to get team join requests",
        TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::AcceptJoinRequestAsync(
    std::optional<std::string> targetSocialId) {
    // Nothing is to be done after success, hence the null follow-up step. A caller that shows the
    // open requests has to remove this one or fetch the list again.
    return GuardedVoid(
        [targetSocialId] { return TeamApi::Instance().AcceptJoinRequestAsync(targetSocialId); },
        nullptr, "Error accepting join request: ", "Failed to accept join request",
        TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::RejectJoinRequestAsync(
    std::optional<std::string> targetSocialId) {
    return GuardedVoid(
        [targetSocialId] { return TeamApi::Instance().RejectJoinRequestAsync(targetSocialId); },
        nullptr, "Error rejecting join request: ", "Failed to reject join request",
        TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::IncrementStatAsync(int32_t incrementValue,
                                                        std::optional<std::string> statId) {
    // Team failures pass through with their details, as in the two stat updates below; most other
    // operations replace them with a general message.
    return GuardedVoid([=] { return TeamApi::Instance().IncrementStat(incrementValue, statId); },
                       nullptr, "Error incrementing objective: ", "Failed to increment objective",
                       TeamFailures::Pass);
}

TeamService::Task<void> TeamService::UpdateTeamStatAsync(std::optional<std::string> statMetaId,
                                                         Model::Enum::StatOp op, int64_t val) {
    // Whether `val` is added or replaces the old value depends on `op` alone: with Incr a value of
    // 5 is a step, with the set operation it is the new total.
    return GuardedVoid([=] { return TeamApi::Instance().UpdateTeamStat(statMetaId, op, val); },
                       nullptr, "Error updating team stat: ", "Failed to update team stat",
                       TeamFailures::Pass);
}

TeamService::Task<void> TeamService::UpdatePlayerStatAsync(std::optional<std::string> statMetaId,
                                                           Model::Enum::StatOp op, int64_t val) {
    return GuardedVoid([=] { return TeamApi::Instance().UpdatePlayerStat(statMetaId, op, val); },
                       nullptr, "Error updating player stat: ", "Failed to update player stat",
                       TeamFailures::Pass);
}

TeamService::Task<Response::TeamTopStatResponse> TeamService::GetTeamTopStatAsync(
    std::optional<std::string> statMetaId, int32_t limit) {
    using Answer = std::optional<Response::TeamTopStatResponse>;
    // Having no ranking yet is treated as an ordinary case: an absent answer gives an empty list.
    // The limit is passed on unchecked.
    return Guarded<Answer, Response::TeamTopStatResponse>(
        [=] { return TeamApi::Instance().GetTeamTopStatAsync(statMetaId, limit); },
        OrEmpty<Response::TeamTopStatResponse>,
        "Error getting team top stat for " + Text(statMetaId) + ": ",
        "Failed to retrieve team top stat", TeamFailures::Wrap);
}

TeamService::Task<Response::PlayerTopStatResponse> TeamService::GetPlayerTopStatAsync(
    std::optional<std::string> statMetaId, int32_t limit) {
    using Answer = std::optional<Response::PlayerTopStatResponse>;
    return Guarded<Answer, Response::PlayerTopStatResponse>(
        [=] { return TeamApi::Instance().GetPlayerTopStatAsync(statMetaId, limit); },
        OrEmpty<Response::PlayerTopStatResponse>,
        "Error getting player top stat for " + Text(statMetaId) + ": ",
        "Failed to retrieve player top stat", TeamFailures::Wrap);
}

// A last catch for standard exceptions that escape the lower layers, so that a caller can branch
// on the result alone. False therefore means "not confirmed", not that the server is known to be
// down.
TeamService::Task<bool> TeamService::IsServerHealthyAsync() {
    try {
        co_return co_await TeamApi::Instance().IsServerHealthyAsync();
    } catch (const std::exception& e) {
        KestruneSDK::KestruneLog::LogError(
            Tag, std::string("Error checking server health: ") + e.what());
    }
    co_return false;
}

// ---- Cooperative events and team wars -------------------------------------------------------

TeamService::Task<std::optional<CoopResponse::TeamCoopEventResponse>>
TeamService::GetTeamCoopEventAsync(int32_t coopEventId) {
    using Answer = std::optional<CoopResponse::TeamCoopEventResponse>;
    // An absent answer is passed on as an empty optional and not logged, so the caller has to
    // handle an event without a record.
    return Guarded<Answer, Answer>(
        [=] { return TeamApi::Instance().GetTeamCoopEventAsync(coopEventId); }, Same<Answer>,
        "Error getting Coop Event" + std::to_string(coopEventId) + ": ",
        "Failed to get team coop_event", TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::IncrementTeamCoopEventAsync(int32_t coopEventId,
                                                                 int32_t score) {
    // Brings back no new score; GetTeamCoopEventAsync has to be called for the updated state.
    return GuardedVoid(
        [=] { return TeamApi::Instance().IncrementTeamCoopEventAsync(coopEventId, score); },
        nullptr, "Error incrementing Coop Event" + std::to_string(coopEventId) + ": ",
        "Failed to increment team coop_event", TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::SetTeamCoopEventClaimedAsync(int32_t coopEventId,
                                                                  int32_t rewardId,
                                                                  int32_t scheduleId) {
    return GuardedVoid(
        [=] {
            // Three integers in a row: event, reward, schedule. A swap would compile and claim
            // something else, so keep the order in line with the signature.
            return TeamApi::Instance().SetTeamCoopEventClaimedAsync(coopEventId, rewardId,
                                                                    scheduleId);
        },
        nullptr,
        "Error claiming Coop Event" + std::to_string(coopEventId) + " reward " +
            std::to_string(rewardId) + ": ",
        "Failed to claim team Coop Eventreward", TeamFailures::Wrap);
}

TeamService::Task<std::optional<CoopResponse::TeamCoopEventResponse>>
TeamService::CheckTeamCoopEventRewardsAsync() {
    using Answer = std::optional<CoopResponse::TeamCoopEventResponse>;
    return Guarded<Answer, Answer>(
        [] { return TeamApi::Instance().CheckTeamCoopEventRewardsAsync(); }, Same<Answer>,
        "Error checking rewards Coop Event: ", "Failed to check team coop_event rewards",
        TeamFailures::Wrap);
}

TeamService::Task<std::optional<WarResponse::WarState>> TeamService::GetWarStateAsync(
    std::optional<std::string> teamWarId) {
    using Answer = std::optional<WarResponse::TeamWarStateResponse>;
    // Unwraps the state from its envelope. An absent answer and an answer without a state both
    // give an empty optional, so the caller sees one case for "no state".
    return Guarded<Answer, std::optional<WarResponse::WarState>>(
        [teamWarId] { return TeamApi::Instance().GetWarStateAsync(teamWarId); },
        [](Answer answer) {
            return answer ? std::move(answer->State) : std::optional<WarResponse::WarState>();
        },
        "Error getting team war state: ", "Failed to get team war state", TeamFailures::Wrap);
}

TeamService::Task<std::optional<WarResponse::WarRanking>> TeamService::GetWarRankingAsync(
    std::optional<std::string> teamWarId, std::optional<std::string> teamId) {
    using Answer = std::optional<WarResponse::TeamWarRankingResponse>;
    // Same unwrapping as for the war state, so an empty result means that no ranking came and is
    // not an error.
    return Guarded<Answer, std::optional<WarResponse::WarRanking>>(
        [=] { return TeamApi::Instance().GetWarRankingAsync(teamWarId, teamId); },
        [](Answer answer) {
            return answer ? std::move(answer->Ranking) : std::optional<WarResponse::WarRanking>();
        },
        "Error getting team war ranking: ", "Failed to get team war ranking", TeamFailures::Wrap);
}

TeamService::Task<std::optional<WarResponse::WarRanking>> TeamService::GetWarPhaseRankingAsync(
    std::optional<std::string> teamWarId, int32_t phase, std::optional<std::string> teamId) {
    using Answer = std::optional<WarResponse::TeamWarRankingResponse>;
    // Differs from GetWarRankingAsync in the phase sent along; the answer has the same shape and
    // is unwrapped in the same way. The phase is not checked here.
    return Guarded<Answer, std::optional<WarResponse::WarRanking>>(
        [=] { return TeamApi::Instance().GetWarPhaseRankingAsync(teamWarId, phase, teamId); },
        [](Answer answer) {
            return answer ? std::move(answer->Ranking) : std::optional<WarResponse::WarRanking>();
        },
        "Error getting team war phase ranking: ", "Failed to get team war phase ranking",
        TeamFailures::Wrap);
}

TeamService::Task<void> TeamService::AddWarScoreAsync(std::optional<std::string> teamWarId,
                                                      int64_t score, int32_t phase) {
    // The score comes before the phase. Both are integers that convert into each other, so the
    // compiler would accept them the wrong way round.
    return GuardedVoid(
        [=] { return TeamApi::Instance().AddWarScoreAsync(teamWarId, score, phase); }, nullptr,
        "Error adding team war score: ", "Failed to add team war score", TeamFailures::Wrap);
}

// ---- Conversions ----------------------------------------------------------------------------

std::shared_ptr<Team> TeamService::FromTeamResponse(const Response::TeamResponse& r) {
    // Builds a new object on each call, so two conversions of one record give two independent
    // teams. Use UpdateFromResponse to refresh a team that others already hold.
    auto team = std::make_shared<Team>();
    team->id = r.TeamId;
    team->name = r.Name;
    team->size = r.Size;
    team->description = r.Description;
    // The answer's capacity, even when it left it out (0): a team from the server is what the
    // server says.
    team->capacity = r.Capacity;
    // The cast keeps the number as it came, even if no enumerator has that value, so a switch over
    // the type needs a default branch.
    team->type = static_cast<Model::Enum::TeamType>(r.TeamType);
    team->badgeId = r.Badge;
    team->requiredLevel = r.RequiredLevel;
    // Takes the number of members online, not the number in the team; that one is size.
    team->count = r.OnlineCount;
    team->country = r.Country;
    team->TeamStat = r.TeamStat;
    // Without a member list the team keeps an empty one, even if size says otherwise, so
    // members.size() is no substitute for size.
    if (r.TeamMembers) {
        for (const Model::TeamMemberResponse& member : *r.TeamMembers)
            team->members.push_back(TeamMember::FromServerModel(member));
    }
    return team;
}

std::shared_ptr<Team> TeamService::FromTeamResponse(
    const std::optional<Response::TeamResponse>& r) {
    // Outside any guard, so an absent record reaches the caller as a plain std::invalid_argument,
    // neither logged nor wrapped.
    return FromTeamResponse(Required(r, NoTeamRecord));
}

// Changes the given object in place, so everyone who shares it sees the new values. The id, the
// online count, the country and TeamStat are not touched and keep what they held before.
void TeamService::UpdateFromResponse(const Response::TeamResponse& r, Team& team) {
    team.name = r.Name;
    team.description = r.Description;
    team.capacity = r.Capacity;
    team.size = r.Size;
    team.requiredLevel = r.RequiredLevel;
    team.type = static_cast<Model::Enum::TeamType>(r.TeamType);
    team.badgeId = r.Badge;
    // Cleared first because the answer's list replaces the old one: 3 old and 4 new members would
    // otherwise add up to 7. An answer without a list leaves the team with no members.
    team.members.clear();
    if (r.TeamMembers) {
        for (const Model::TeamMemberResponse& member : *r.TeamMembers)
            team.members.push_back(TeamMember::FromServerModel(member));
    }
}

void TeamService::UpdateFromResponse(const std::optional<Response::TeamResponse>& r, Team& team) {
    // The record is checked before anything is written, so an absent one throws and leaves the
    // team as it was.
    UpdateFromResponse(Required(r, NoTeamRecord), team);
}

}  // namespace KestruneSocial::Team
