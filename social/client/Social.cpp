/*
 * Forwards the public calls to SocialInternal, and adds two things of its own: creating the single
 * instance on first use and starting a chat after a successful initialisation. On success
 * StartChat runs before the application's callback; on failure no chat is started.
 */
#include "social/client/Social.h"

#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "social/client/SocialInternal.h"
#include "social/client/SocialLinks.h"

namespace KestruneSocial {
namespace {

struct Slot {
    std::unique_ptr<Social> instance;
};

void StartChat() {
    KestruneSDK::RemoteConfig& config = KestruneSDK::RemoteConfig::GetInstance();
    // The team chat switch wins: with both switches on only the team chat is considered, and if
    // its start function is absent an error is logged with no fallback to the plain chat.
    if (config.GetBool("kestrune_team_chat_enabled", false)) {
        if (SocialLinks::StartFn start = SocialLinks::StartTeamChat()) {
            start();
        } else {
            KestruneSDK::KestruneLog::LogError("Social", "The team chat is not part of this build");
        }
    } else if (config.GetBool("kestrune_chat_enabled", false)) {
        if (SocialLinks::StartFn connect = SocialLinks::ConnectChat()) {
            connect();
        } else {
            KestruneSDK::KestruneLog::LogError("Social", "The chat is not part of this build");
        }
    }
}

}  // namespace

Social::Social() : internal(std::make_unique<SocialInternal>()) {}
// Defined here because destroying the unique_ptr needs the complete SocialInternal, which the
// header only declares.
Social::~Social() = default;

Social& Social::Instance() {
    Slot& slot = Engine::Runtime::Get().Statics<Slot>();
    if (!slot.instance)
        slot.instance.reset(new Social());
    return *slot.instance;
}

const SocialConfig& Social::GetSocialConfig() const {
    return internal->socialConfig;
}

void Social::Init(const SocialConfig& socialConfig) {
    // Both lambdas capture this and look at the callback members only when they run, so a callback
    // assigned after Init but before the outcome is still called. An unset one is skipped.
    internal->Init(
        socialConfig,
        [this] {
            StartChat();
            if (OnInitializeCallback)
                OnInitializeCallback();
        },
        [this](const std::string& reason) {
            if (OnInitializeFailedCallback)
                OnInitializeFailedCallback(reason);
        });
}

Model::Player Social::GetPlayer() {
    return internal->GetPlayer();
}

void Social::UpdatePlayer(const Model::Player& newPlayer, std::function<void()> onSuccess,
                          ErrorCallback onFailed, ErrorCallback onError) {
    internal->UpdatePlayer(newPlayer, std::move(onSuccess), std::move(onFailed),
                           std::move(onError));
}

void Social::GetPlayer(const std::string& socialId,
                       std::function<void(const std::optional<Model::Player>&)> response,
                       ErrorCallback onFailed, ErrorCallback onError, bool forceRefresh) {
    internal->GetPlayer(socialId, std::move(response), std::move(onFailed), std::move(onError),
                        forceRefresh);
}

}  // namespace KestruneSocial
