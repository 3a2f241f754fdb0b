/*
 * Picks the icon of a rewarded button from the player's tickets and the state of the ads, and
 * spins it while neither is ready. Starting or re-enabling the component restarts a poll that
 * decides, waits and then starts its successor; UpdateIconImmediately makes the same decision
 * between polls. Both go through Decide, which writes the sprite and replaces the running spin.
 */
#include "game/shop/LoadingReward.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/ads/AdManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {

using Managers::AdManager;
using Managers::ScoreManager;

void LoadingReward::OnStart() {
    started = true;
    scoreManager = ScoreManager::Instance();
    // Registering here is what lets ScoreManager reach the icon when a ticket is spent.
    if (ScoreManager* score = scoreManager.Get())
        score->loadingRewards.push_back(this);
    RestartPoll();
}

void LoadingReward::OnEnabled() {
    // The first enable comes before the start, which begins the poll itself.
    if (started)
        RestartPoll();
}

void LoadingReward::RestartPoll() {
    // The old poll is stopped first, so that enabling the object again does not leave two polls
    // running.
    StopRoutine(poll);
    poll = StartRoutine(Poll());
}

Engine::Routine LoadingReward::Poll() {
    Decide(PollSpin);
    co_await Engine::WaitSeconds(waitTime);
    // Each round is a new routine, and its handle replaces the old one so that RestartPoll stops
    // the round now waiting. A changed waitTime applies from the next round.
    poll = StartRoutine(Poll());
}

void LoadingReward::UpdateIconImmediately() {
    Decide(ImmediateSpin);
}

void LoadingReward::Decide(float spinDegrees) {
    const ScoreManager* score = scoreManager.Get();
    // Tickets are checked first, so a player holding one sees the ticket icon even when an ad is
    // ready.
    if (score && score->ticket >= 1) {
        look = Look::Ticket;
    } else if (AdManager::State().isSdkInitialized && AdManager::IsRewardedAvailable()) {
        look = Look::Advertisement;
    } else {
        look = Look::Loading;
    }
    const Engine::Sprite& wanted = look == Look::Ticket          ? ticketIcon
                                   : look == Look::Advertisement ? rewardIcon
                                                                 : loadingIcon;

    if (Engine::SpriteRenderer* renderer = spriteRenderer.Get();
        renderer && renderer->sprite != wanted) {
        renderer->sprite = wanted;
        // The button changes only together with the sprite, so a round that finds the same look
        // leaves it alone.
        if (Engine::Object* button = multiplierParentButton.Get(); button && isMultiplierParent)
            button->SetActive(look != Look::Loading);
    } else if (Engine::UI::Image* icon = image.Get(); icon && icon->sprite != wanted) {
        icon->sprite = wanted;
    }

    Engine::Object& self = GetObject();
    // A spin started on every decision would add up with the ones still running, turning the
    // icon ever faster; each decision replaces the last.
    Engine::Tweens::Kill(self);
    if (look == Look::Loading) {
        // The turn is relative to the current angle. From the poll it is -72000 degrees in 300
        // seconds, or 240 degrees a second; from UpdateIconImmediately it is 36000, or 120 a
        // second the other way.
        Engine::Tweens::LocalRotate(self, {0, 0, spinDegrees}, SpinTime,
                                    Engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Engine::Ease::Linear);
        return;
    }
    // Killing the spin leaves the icon at whatever angle it had reached, so the resting angle is
    // set outright.
    self.GetTransform().SetLocalEulerAngles(isPopUp ? Engine::Vector3{0, 0, RestAngle}
                                                    : Engine::Vector3::Zero());
}

void LoadingReward::Describe(Engine::Fields<LoadingReward>& f) {
    using L = LoadingReward;
    f("spriteRenderer", &L::spriteRenderer)
        .Optional("an icon of the interface has an image instead")("image", &L::image)
        .Optional("an icon in the world has a sprite renderer instead")(
            "rewardIcon", &L::rewardIcon)("loadingIcon", &L::loadingIcon)(
            "ticketIcon", &L::ticketIcon)("waitTime", &L::waitTime)("isPopUp", &L::isPopUp)(
            "isMultiplierParent", &L::isMultiplierParent)("multiplierParentButton",
                                                          &L::multiplierParentButton)
        .Optional("only the icon of a multiplier line shows and hides a button");
}

ENGINE_REGISTER_COMPONENT(LoadingReward, "LoadingReward");

}  // namespace Rotamint
