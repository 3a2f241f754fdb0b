// The rewarded road of a trigger box: a tap pays with a ticket or asks for a rewarded ad, and
// the grant unlocks the box and saves it.
#include "engine/Object.h"
#include "game/ads/StoreManager.h"
#include "game/board/TriggerBox.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {

namespace {
// The tap is counted under one name, the ad and its outcome under another.
constexpr std::string_view TapSource = "trigger_box_area";
constexpr std::string_view AdSource = "trigger_box";
}  // namespace

void TriggerBox::RewardClick() {
    OnRewardedButtonTapped();
}

void TriggerBox::OnRewardedButtonTapped() {
    SendRoadEvent(TappedEvent, 0, TapSource);
    if (!HasTicket()) {
        AskForAdvertisement(AdSource);
        return;
    }
    RewardedComplete();
    ShowTicketLabelInGame(GetTransform().Position() + Engine::Vector3{0, 0, -2});
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->TicketUsed();
}

void TriggerBox::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, AdSource, [this] { RewardedComplete(); });
}

void TriggerBox::RewardedComplete() {
    Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!score)
        return;
    Rewarded(true);
    score->UnlockTriggerBox(this);
    Managers::StoreManager::Rewarded();
}

}  // namespace Rotamint
