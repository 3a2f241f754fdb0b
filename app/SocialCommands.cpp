// The social client in a run of the game: its start once the SDK core has its open answer, and
// the "social player|tournaments|team|chat TEXT" script commands, which wait for the network's
// answers in real time and print what the client holds.
#include "app/SocialCommands.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ScriptCommands.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneThirdPartyIds.h"
#include "social/chat/ChatMessage.h"
#include "social/chat/TeamChatManager.h"
#include "social/client/Social.h"
#include "social/client/TournamentManager.h"
#include "social/team/Team.h"
#include "social/team/TeamManager.h"

namespace App {
namespace {

using Engine::ScriptContext;
using Engine::ScriptError;
using Args = std::vector<std::string>;
using KestruneSocial::Chat::TeamChat::TeamChatManager;

constexpr std::string_view Tag = "Social";
constexpr const char* Usage = "social player|tournaments|team|chat TEXT";
// The longest a command waits for the network, in seconds of game time; the requests' own
// time-outs (10 to 30 s) end them first.
constexpr double AnswerWaitSeconds = 40;
// How long a sent chat message may take to come back.
constexpr double EchoWaitSeconds = 15;

// What the run knows of its social client.
struct SocialRun {
    // Set once a host is known. While it is false no start is pending, so the commands answer at
    // once instead of waiting.
    bool backend = false;
    // Keeps Init to a single call even if the open result is reported more than once.
    bool initStarted = false;
    std::optional<std::string> initFailure;  // set once Init answered; empty on success
    // Kept apart from tournamentsReady so that a command that ran out of time does not ask again:
    // the next one waits for the same answer.
    bool tournamentsRequested = false;
    bool tournamentsReady = false;
    std::shared_ptr<TeamChatManager> chat;  // the team chat whose messages are collected
    std::vector<std::string> chatLines;     // "sender: text" of each text message seen
    std::vector<std::string> chatErrors;    // "title: message" of each error it raised
};

// The state belongs to the runtime, so the callbacks below capture the runtime and look the state
// up when they fire. It has to be the same object on each call, or the flags they set would be
// lost.
SocialRun& State(Engine::Runtime& runtime) {
    return runtime.Statics<SocialRun>();
}

void InitSocial(Engine::Runtime& runtime) {
    SocialRun& run = State(runtime);
    if (run.initStarted)
        return;
    // Set before Init, so an open result arriving while Init is at work cannot start a second one.
    run.initStarted = true;
    KestruneSocial::Social& social = KestruneSocial::Social::Instance();
    // Both callbacks are in place before Init is called, so an answer given during that call is
    // not missed.
    social.OnInitializeCallback = [&runtime] { State(runtime).initFailure = ""; };
    social.OnInitializeFailedCallback = [&runtime](const std::string& reason) {
        // An empty reason must not be stored as it is, since Initialized would take it for
        // success.
        State(runtime).initFailure = reason.empty() ? std::string("failed") : reason;
    };
    social.Init(KestruneSocial::SocialConfig(KestruneSDK::KestruneEnvironment::Production));
}

// Runs frames until `done` holds or `seconds` of game time went by. The frames are paced to
// the wall clock: the answers come from a real network, and the game-time time-outs of the
// requests must not run out ahead of it.
bool WaitFor(ScriptContext& ctx, const std::function<bool()>& done, double seconds) {
    // No frames run while paused, so the answer and the game-time limit could both stay away for
    // good.
    if (ctx.paused)
        throw ScriptError("the application is paused");
    Engine::Runtime& runtime = ctx.runtime;
    // The limit is in unscaled game time, and the sleep below keeps that from running faster than
    // the wall clock: 40 s here last at least about 40 real seconds unless the answer comes
    // sooner.
    const Engine::Ticks end = runtime.GetTime().UnscaledNow() + Engine::SecondsToTicks(seconds);
    const auto frame = std::chrono::nanoseconds(
        static_cast<int64_t>(Engine::TicksToSeconds(runtime.GetTime().FrameDelta()) * 1e9));
    auto next = std::chrono::steady_clock::now();
    // The condition is tested before the limit, so an answer that is already there costs no frame
    // and one that arrives in the last frame still counts.
    while (!done()) {
        // Quitting and running out of time both give false; a caller that must tell them apart has
        // to look at the runtime.
        if (runtime.HasQuit() || runtime.GetTime().UnscaledNow() >= end)
            return false;
        runtime.Frame();
        next += frame;
        std::this_thread::sleep_until(next);
    }
    return true;
}

// Runs frames until the task ends and returns true only if it succeeded; a time-out, a quit or a
// failed task gives false. Callers read Result() only after true. The task is held by reference,
// which is fine because the wait is over before this returns.
template <typename T>
bool Await(ScriptContext& ctx, const Engine::Async::Task<T>& task, double seconds) {
    return WaitFor(
               ctx, [&task] { return task.IsCompleted(); }, seconds) &&
           task.IsCompletedSuccessfully();
}

// Whether the client is up; prints why not otherwise.
bool Initialized(ScriptContext& ctx, std::string_view command) {
    SocialRun& run = State(ctx.runtime);
    // Checked first because without a backend InitSocial is never subscribed, and the wait below
    // would use up its full 40 s for nothing.
    if (!run.backend) {
        ctx.out << "social: no social backend set\n";
        return false;
    }
    // The result is not needed: initFailure itself tells the three outcomes apart, being unset
    // while Init has not answered, empty on success and a reason otherwise.
    WaitFor(
        ctx, [&run] { return run.initFailure.has_value(); }, AnswerWaitSeconds);
    // Not final: Init is still under way, and a later command waits for it afresh.
    if (!run.initFailure) {
        ctx.out << "social " << command << ": the client is still starting\n";
        return false;
    }
    if (!run.initFailure->empty()) {
        ctx.out << "social " << command << ": the client did not start: " << *run.initFailure
                << "\n";
        return false;
    }
    return true;
}

// Once the client is up, this prints the player it already holds, without a further wait.
void ShowPlayer(ScriptContext& ctx) {
    if (!Initialized(ctx, "player"))
        return;
    const KestruneSocial::Model::Player player = KestruneSocial::Social::Instance().GetPlayer();
    ctx.out << "social player: " << player.socialId.value_or("(no id)") << " "
            << player.playerName.value_or("(no name)") << "\n";
}

void ShowTournaments(ScriptContext& ctx) {
    if (!Initialized(ctx, "tournaments"))
        return;
    using KestruneSocial::Tournament::TournamentManager;
    SocialRun& run = State(ctx.runtime);
    // The first command asks, and later ones share its answer. If the first gave up after 40 s and
    // the answer came in a later frame, the next command finds tournamentsReady set and prints at
    // once.
    if (!run.tournamentsRequested) {
        run.tournamentsRequested = true;
        Engine::Runtime& runtime = ctx.runtime;
        TournamentManager::Init([&runtime] { State(runtime).tournamentsReady = true; });
    }
    if (!WaitFor(
            ctx, [&run] { return run.tournamentsReady; }, AnswerWaitSeconds)) {
        ctx.out << "social tournaments: no answer\n";
        return;
    }
    const auto runs = TournamentManager::GetTournaments();
    // The list may be a null pointer as well as empty; both are reported as no tournaments.
    if (!runs || runs->empty()) {
        ctx.out << "social tournaments: none\n";
        return;
    }
    for (const auto& tournament : *runs) {
        const auto& data = tournament->TournamentData;
        ctx.out << "social tournament " << data.tournamentID << ": schedule " << data.scheduleID
                << ", state " << static_cast<int>(data.tournamentState)
                << (tournament->HasJoined ? ", joined" : "") << "\n";
    }
}

void ShowTeam(ScriptContext& ctx) {
    if (!Initialized(ctx, "team"))
        return;
    using KestruneSocial::Team::TeamManager;
    const Engine::Async::Task<std::string> teamId = TeamManager::GetMyTeamId();
    // A failed lookup, one that ran out of time and an empty id all print "none", so that word
    // does not prove the player has no team.
    if (!Await(ctx, teamId, AnswerWaitSeconds) || teamId.Result().empty()) {
        ctx.out << "social team: none\n";
        return;
    }
    const Engine::Async::Task<TeamManager::TeamPtr> team = TeamManager::GetTeam(teamId.Result());
    // The order matters: Result() is read only after a successful wait, and the pointer is tested
    // before its id. The code below dereferences both.
    if (!Await(ctx, team, AnswerWaitSeconds) || !team.Result() || !team.Result()->id) {
        ctx.out << "social team: " << teamId.Result() << ", no details\n";
        return;
    }
    const KestruneSocial::Team::Team& found = *team.Result();
    ctx.out << "social team: " << *found.id << " " << found.name.value_or("(no name)") << ", "
            << found.GetTeamMembers().size() << " members\n";
}

void SendChat(ScriptContext& ctx, const Args& words) {
    // Joins the words after "chat" with single spaces. The script line was split on white space,
    // so "social chat good   luck" sends "good luck".
    std::string text;
    for (size_t i = 1; i < words.size(); ++i)
        text += (i > 1 ? " " : "") + words[i];
    // Tested before Initialized, so a missing text is reported without waiting for the network.
    if (text.empty())
        throw ScriptError(std::string("usage: ") + Usage);
    if (!Initialized(ctx, "chat"))
        return;
    SocialRun& run = State(ctx.runtime);
    const Engine::Async::Task<std::shared_ptr<TeamChatManager>> made =
        TeamChatManager::GetCurrentTeamChatAsync();
    if (!Await(ctx, made, AnswerWaitSeconds) || !made.Result()) {
        ctx.out << "social chat: no team chat\n";
        return;
    }
    const std::shared_ptr<TeamChatManager>& chat = made.Result();
    // Subscribes once per chat object; doing it for each command would record a message several
    // times over. A different manager replaces the old one here, and the old one's handlers then
    // fail the comparison with state.chat and add nothing.
    if (chat != run.chat) {
        run.chat = chat;
        Engine::Runtime& runtime = ctx.runtime;
        // The handlers are stored in the chat's own events, so a shared_ptr in them would form a
        // cycle and keep the chat alive.
        std::weak_ptr<TeamChatManager> source = chat;
        chat->OnNewMessage.Subscribe([&runtime, source](const TeamChatManager::MessagePtr& m) {
            SocialRun& state = State(runtime);
            // Gives null for other kinds of message, which are left out of chatLines.
            const auto* message =
                dynamic_cast<const KestruneSocial::Chat::Model::TextMessage*>(m.get());
            if (message && state.chat == source.lock())
                state.chatLines.push_back(message->Sender.name.value_or("(no name)") + ": " +
                                          message->Text);
        });
        chat->OnChatError.Subscribe(
            [&runtime, source](const std::string& title, const std::string& message) {
                SocialRun& state = State(runtime);
                if (state.chat == source.lock())
                    state.chatErrors.push_back(title + ": " + message);
            });
    }
    // Both counts are taken before the send, so a message or an error that arrives while it is
    // under way counts as belonging to this command.
    const size_t seen = run.chatLines.size();
    const size_t errors = run.chatErrors.size();
    // The send itself never fails: a refusal or a missing acknowledgement is a chat error.
    const Engine::Async::Task<void> sent = chat->SendTextMessageAsync(text);
    // A send that completes normally may still have been refused, which shows only as a new entry
    // in chatErrors.
    if (!Await(ctx, sent, AnswerWaitSeconds) || run.chatErrors.size() > errors) {
        ctx.out << "social chat: not sent";
        if (run.chatErrors.size() > errors)
            ctx.out << ": " << run.chatErrors.back();
        ctx.out << "\n";
        return;
    }
    ctx.out << "social chat: sent to " << chat->ChannelId() << "\n";
    // The echo is recognised by its ending, whoever sent it. For the text "hi", "P1: hi" matches
    // and "P1: oh hi" does not; the same text from a team mate would match too.
    const std::string mine = ": " + text;
    auto back = [&run, seen, &mine] {
        for (size_t i = seen; i < run.chatLines.size(); ++i) {
            if (run.chatLines[i].ends_with(mine))
                return true;
        }
        return false;
    };
    // Whether it came back is asked again after the printing, so messages from others that arrived
    // meanwhile are shown even when the echo did not.
    WaitFor(ctx, back, EchoWaitSeconds);
    for (size_t i = seen; i < run.chatLines.size(); ++i)
        ctx.out << "social chat: " << run.chatLines[i] << "\n";
    if (!back())
        ctx.out << "social chat: nothing came back\n";
}

// The initializer does the registering; StartSocialClient mentions the constant so that it counts
// as used.
const bool registered =
    Engine::ScriptCommands::Register("social", Usage, [](ScriptContext& ctx, const Args& args) {
        const std::string what = args.empty() ? std::string() : args[0];
        // These three take no further words, so "social team x" is a usage error. "chat" accepts
        // any number, and SendChat rejects an empty text itself.
        if (what == "player" && args.size() == 1) {
            ShowPlayer(ctx);
        } else if (what == "tournaments" && args.size() == 1) {
            ShowTournaments(ctx);
        } else if (what == "team" && args.size() == 1) {
            ShowTeam(ctx);
        } else if (what == "chat") {
            SendChat(ctx, args);
        } else {
            throw ScriptError(std::string("usage: ") + Usage);
        }
    });

}  // namespace

// Prepares the client without starting it: Init waits for the core's open result, and is called
// whether that result is true or false. With no core or no host, backend stays false and the
// commands print that no backend is set.
void StartSocialClient(Engine::Runtime& runtime) {
    (void)registered;
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    if (!core)
        return;
    const std::string host = KestruneSDK::KestruneThirdPartyIds::Lookup(
        runtime, "kestruneSocialApiHost", "KESTRUNE_SOCIAL_API_HOST", "socialApiHost");
    if (host.empty()) {
        Engine::Log::Info(Tag,
                          "No social backend set (kestruneSocialApiHost or "
                          "KESTRUNE_SOCIAL_API_HOST): the social client stays off");
        return;
    }
    State(runtime).backend = true;
    // The open answer brings the remote values the client reads (its time-outs, the chat).
    core->OnOpenResult.Subscribe([&runtime](bool) { InitSocial(runtime); });
}

}  // namespace App
