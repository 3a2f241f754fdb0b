// The rewarded road of a locked area whose price is zero: a tap pays with a ticket or asks for
// a rewarded ad, and the grant opens the area and saves it.
#include "engine/Object.h"
#include "game/ads/StoreManager.h"
#include "game/board/LockedArea.h"
#include "game/economy/ScoreManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {

namespace {

constexpr std::string_view Source = "area_unlocked";

void SendAreaUnlocked(int32_t index) {
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    KestruneSDK::Params parameters = KestruneSDK::Params::New();
    parameters.Set("isRewarded", "true");
    parameters.Set("current_map", score ? score->currentLevel : 0);
    KestruneSDK::Kestrune::Event("area_unlocked", index, parameters, "");
}

}  // namespace

void LockedArea::OnRewardedButtonTapped() {
    SendRoadEvent(TappedEvent, index, Source);
    if (!HasTicket()) {
        AskForAdvertisement(Source);
        return;
    }
    ShowTicketLabelInGame(GetTransform().Position());
    RewardedComplete();
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->TicketUsed();
}

void LockedArea::OnRewardedComplete(VTRewardedAdResult result) {
    // The area goes only at the end of the frame: a second result within it finds it open.
    if (isUnlocked)
        return;
    OutcomeRoad(
        result, Source,
        [this] {
            SendAreaUnlocked(index);
            RewardedComplete();
        },
        index);
}

void LockedArea::RewardedComplete() {
    Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!score || isUnlocked)
        return;
    score->UnlockArea(this);
    PlayUnlockParticle();
    Unlock();
    Managers::StoreManager::Rewarded();
}

}  // namespace Rotamint
