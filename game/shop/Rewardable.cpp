/*
 * Carries a reward request from the tap to the grant. TapRoad reports the tap and then looks for a
 * ticket: without one it asks for an ad, whose result comes back through OnRewardedComplete, and
 * OutcomeRoad turns such a result into an event and possibly the grant. With a ticket the grant
 * runs within the tap or in GrantAfterTicket, and ScoreManager is then told that the ticket was
 * used. The ticket count lives in ScoreManager, so it is read afresh at each decision.
 */
#include "game/shop/Rewardable.h"

#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "game/ads/AdManager.h"
#include "game/board/ObjectPool.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/LoadingReward.h"
#include "game/shop/TicketUsed.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::Abstracts {

using Managers::AdManager;
using Managers::ScoreManager;
using VantorGames::Advertisements::VTRewardedAdResult;

namespace {

// Null without a UIManager; the ticket label then simply stays under the icon.
Engine::Object* HudCanvas() {
    const UI::UIManager* ui = UI::UIManager::Instance();
    return ui ? ui->canvasGO.Get() : nullptr;
}

}  // namespace

// Without a ScoreManager the event is still sent, with "current_map" as 0.
void Rewardable::SendRoadEvent(std::string_view event, int32_t level, std::string_view source) {
    const ScoreManager* score = ScoreManager::Instance();
    KestruneSDK::Params parameters = KestruneSDK::Params::New();
    parameters.Set("source", source);
    parameters.Set("current_map", score ? score->currentLevel : 0);
    KestruneSDK::Kestrune::Event(event, level, parameters, "");
}

bool Rewardable::HasTicket() {
    const ScoreManager* score = ScoreManager::Instance();
    return score && score->ticket >= 1;
}

bool Rewardable::AskForAdvertisement(std::string_view source) {
    // The receiver outlives nothing: an object gone by the time the ad ends hears no outcome.
    Engine::Ref<Rewardable> self(this);
    return AdManager::DisplayRewarded(source, [self](VTRewardedAdResult result) {
        if (Rewardable* receiver = self.Get())
            receiver->OnRewardedComplete(result);
    });
}

void Rewardable::TapRoad(std::string_view source, TicketVariant variant,
                         LoadingReward* rewardedIcon, bool* isClicked, std::function<void()> grant,
                         int32_t level) {
    // Sent before the ticket check, so a tap is reported whichever way it is paid.
    SendRoadEvent(TappedEvent, level, source);
    if (!HasTicket()) {
        // The result is not used: when no ad can be shown, TapRoad ends here with nothing granted.
        AskForAdvertisement(source);
        return;
    }
    if (variant == TicketVariant::Delayed) {
        // The pointer is kept across the wait, so it must refer to storage that still exists when
        // the routine clears it, such as a field of the button.
        if (isClicked)
            *isClicked = true;
        ShowTicketLabel(rewardedIcon);
        // The routine takes the grant by value, so the callable lives in the coroutine's own frame
        // after TapRoad has returned. The ticket is not spent here; the routine does that after
        // the wait.
        StartRoutine(GrantAfterTicket(isClicked, std::move(grant)));
        return;
    }
    // The grant runs before the ticket is spent, so code inside it still sees the ticket count
    // from before the payment.
    if (grant)
        grant();
    ShowTicketLabel(rewardedIcon);
    if (ScoreManager* score = ScoreManager::Instance())
        score->TicketUsed();
}

Engine::Routine Rewardable::GrantAfterTicket(bool* isClicked, std::function<void()> grant) {
    co_await Engine::WaitSeconds(TicketGrantDelay);
    // Cleared ahead of the ticket check, so the early return below also frees the button for
    // another press.
    if (isClicked)
        *isClicked = false;
    // Another button may have spent the same ticket within the half second; a second grant
    // would pay with a ticket the player no longer has.
    if (!HasTicket()) {
        Engine::Log::Warning(LogTag, "The ticket was spent meanwhile: nothing is granted");
        co_return;
    }
    if (grant)
        grant();
    if (ScoreManager* score = ScoreManager::Instance())
        score->TicketUsed();
}

// Reports the result first and runs the grant second, within the same call, which is why a
// reference to the callable is enough here. An empty grant still sends the completed event.
void Rewardable::OutcomeRoad(VTRewardedAdResult result, std::string_view source,
                             const std::function<void()>& grant, int32_t level) {
    switch (result) {
        case VTRewardedAdResult::Finished:
            SendRoadEvent(CompletedEvent, level, source);
            if (grant)
                grant();
            return;
        case VTRewardedAdResult::Skipped:
            SendRoadEvent(SkippedEvent, level, source);
            return;
        case VTRewardedAdResult::Failed:
            SendRoadEvent(FailedEvent, level, source);
            return;
    }
}

void Rewardable::ShowTicketLabel(LoadingReward* rewardedIcon) {
    ObjectPool* pool = ObjectPool::instance();
    // A missing icon costs only the label; TapRoad grants and spends the ticket all the same.
    if (!pool || !rewardedIcon)
        return;
    Engine::Object& icon = rewardedIcon->GetObject();
    Engine::Object* label = pool->GetPoolObject(TicketLabelTag, icon.GetTransform().Position(),
                                                Engine::Quaternion::Identity());
    if (!label)
        return;
    // The label goes under the icon first so that a zero local position means the icon's own
    // place, and so that any earlier position or scale of the pooled object is replaced. Doing
    // this after the move to the canvas would place it relative to the canvas instead.
    label->SetParent(&icon);
    label->GetTransform().localPosition = Engine::Vector3::Zero();
    label->GetTransform().localScale = Engine::Vector3::One();
    // Under the HUD canvas the label stays on screen when the button's panel closes.
    if (Engine::Object* canvas = HudCanvas())
        label->SetParent(canvas, true);
    if (TicketUsed* used = label->GetComponent<TicketUsed>())
        used->StartDisappear();
}

// The board label gets no new parent: it stays where the pool placed it, at the given position.
void Rewardable::ShowTicketLabelInGame(Engine::Vector3 position) {
    ObjectPool* pool = ObjectPool::instance();
    if (!pool)
        return;
    Engine::Object* label =
        pool->GetPoolObject(TicketLabelInGameTag, position, Engine::Quaternion::Identity());
    if (!label)
        return;
    if (TicketUsed* used = label->GetComponent<TicketUsed>())
        used->StartDisappearInGame();
}

}  // namespace Rotamint::Abstracts
