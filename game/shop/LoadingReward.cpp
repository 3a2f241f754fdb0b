#include "game/shop/LoadingReward.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/board/ScoreManager.h"

namespace Rotamint {

using Managers::ScoreManager;

void LoadingReward::OnStart() {
    if (ScoreManager* score = ScoreManager::Instance())
        score->loadingRewards.push_back(this);
}

void LoadingReward::OnEnabled() {
    if (GetObject().ActiveInHierarchy())
        StartRoutine(CheckEverySecond());
}

Engine::Routine LoadingReward::CheckEverySecond() {
    while (true) {
        UpdateIconImmediately();
        co_await Engine::WaitSeconds(1.0f);
    }
}

void LoadingReward::UpdateIconImmediately() {
    const ScoreManager* score = ScoreManager::Instance();
    if (score && score->ticket > 0) {
        Show(Look::Ticket);
        return;
    }
    // No advertisement can be shown until the advertising layer reports one ready.
    Show(Look::Loading);
}

void LoadingReward::Show(Look value) {
    look = value;
    if (Engine::Object* o = ticketIcon.Get())
        o->SetActive(value == Look::Ticket);
    if (Engine::Object* o = adIcon.Get())
        o->SetActive(value == Look::Advertisement);
    if (Engine::Object* o = loadingIcon.Get())
        o->SetActive(value == Look::Loading);
}

void LoadingReward::Describe(Engine::Fields<LoadingReward>& f) {
    f("ticketIcon", &LoadingReward::ticketIcon)("adIcon", &LoadingReward::adIcon)(
        "loadingIcon", &LoadingReward::loadingIcon)("isPopUp", &LoadingReward::isPopUp)(
        "isMultiplierParent", &LoadingReward::isMultiplierParent);
}

ENGINE_REGISTER_COMPONENT(LoadingReward, "LoadingReward");

}  // namespace Rotamint
