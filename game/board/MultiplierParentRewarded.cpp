// The rewarded road of a multiplier line: a tap pays with a ticket or asks for a rewarded ad,
// and the grant opens the line and saves it.
#include "engine/Object.h"
#include "game/ads/StoreManager.h"
#include "game/board/MultiplierParent.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {

namespace {
constexpr std::string_view Source = "multiplier_area";
}

void MultiplierParent::RewardClick() {
    OnRewardedButtonTapped();
}

void MultiplierParent::OnRewardedButtonTapped() {
    SendRoadEvent(TappedEvent, 0, Source);
    if (!HasTicket()) {
        AskForAdvertisement(Source);
        return;
    }
    RewardedComplete();
    // The label floats in front of the line, towards the camera.
    ShowTicketLabelInGame(GetTransform().Position() + Engine::Vector3{0, 0, -2});
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->TicketUsed();
}

void MultiplierParent::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, Source, [this] { RewardedComplete(); });
}

void MultiplierParent::RewardedComplete() {
    Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!score)
        return;
    Rewarded(true);
    score->UnlockMultiplierArea(this);
    Managers::StoreManager::Rewarded();
}

}  // namespace Rotamint
