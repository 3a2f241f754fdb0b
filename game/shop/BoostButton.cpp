/*
 * Works out how long the two timed boosts last, shows that on their HUD buttons, sets the buttons'
 * height and hands out the boost. A tap goes from OnPointerClick to TapRoad; its callback and the
 * ad outcome passed through OutcomeRoad both lead to the subclass's RewardedComplete. That method
 * applies the boost through ScoreManager and then calls StoreManager::Rewarded. The static length
 * functions also serve the offer popups, so a change there alters both places.
 */
#include "game/shop/BoostButton.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "game/shop/LoadingReward.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::AchievementManager;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

// A saved upgrade level, counted only with the new upgrade menu; unreadable text counts 0.
int64_t UpgradeLevel(std::string_view key) {
    const ABManager* ab = ABManager::Instance();
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!ab || !ab->isNewUpgradeMenuOn || !runtime)
        return 0;
    // The level is stored as text. A missing key reads as "0", and with the new menu off a saved
    // level is ignored, not erased.
    return NumberText::ParseInt64(runtime->Prefs().GetString(key, "0")).value_or(0);
}

}  // namespace

float BoostButton::AutoClickerLength() {
    const ABManager* ab = ABManager::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    if (!ab)
        return 0;
    // Boosts past the third add nothing. With a start of 30, an increment of 2.5 and
    // autoClickerLevel 5, the length is 30 + 2.5 * 3 = 37.5; an upgrade level of 4 makes it 41.5.
    const int32_t boosts = std::min(score ? score->autoClickerLevel : 0, 3);
    return ab->autoClickerStartValue +
           ab->autoClickerIncrementalValue * static_cast<float>(boosts) +
           static_cast<float>(UpgradeLevel("autoClickerUpgradeLevelV2"));
}

float BoostButton::X2IncomeLength() {
    const ABManager* ab = ABManager::Instance();
    return (ab ? ab->incomeOfferTime : 0) + static_cast<float>(UpgradeLevel("x2IncomeLevelV2"));
}

int64_t BoostButton::X2IncomeWholeSeconds() {
    const ABManager* ab = ABManager::Instance();
    // Only the offer time is cut, as the level is already whole: 30.5 and level 4 give 34, while
    // X2IncomeLength gives 34.5. Both functions must keep the same terms.
    return static_cast<int64_t>(ab ? ab->incomeOfferTime : 0) + UpgradeLevel("x2IncomeLevelV2");
}

std::string BoostButton::LengthText(float seconds) {
    return fmt::format("FOR {} SEC", seconds);
}

// Runs at start and through the "UpdateText" operation, so the label can follow an upgrade bought
// later. Length() comes from the subclass.
void BoostButton::UpdateText() {
    if (Engine::UI::Text* text = valueText.Get())
        text->text = LengthText(Length());
}

void BoostButton::OnStart() {
    UpdateText();
    Place();
}

void BoostButton::Place() {
    const ABManager* ab = ABManager::Instance();
    Engine::Object* parent = GetObject().Parent();
    if (!ab || !parent)
        return;
    // The first matching switch wins: the home menu layout, then a saved openLevel of 0 (a missing
    // value counts as 1), then the live event, then the rest. For example, a live event without
    // the mini game uses sortGamePos, and so does the mini game without a live event.
    const Engine::Vector3* chosen = nullptr;
    if (ab->isMoveButtonsToHomeMenuOn)
        chosen = ab->isShopReplacedByHomeButtonOn ? &normalPos : &allButtonsRemovedPos;
    else if (Prefs().GetInt("openLevel", 1) == 0)
        chosen = &sortGamePos;
    else if (ab->isLiveEventOn)
        chosen = ab->isMiniGameOn ? &sortAndMiniGamePos : &sortGamePos;
    else
        chosen = ab->isMiniGameOn ? &sortGamePos : &normalPos;
    // Only the parent's y changes; x and z keep their values from the scene.
    Engine::Vector3 position = parent->GetTransform().localPosition;
    position.y = chosen->y;
    parent->GetTransform().localPosition = position;
}

void BoostButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    // The flag is only read here; TapRoad receives its address below. Calling
    // OnRewardedButtonTapped directly skips this check.
    if (isClicked)
        return;
    if (HapticOnClick())
        HapticManager::PlayHapticUI(HapticType::Soft);
    OnRewardedButtonTapped();
}

void BoostButton::OnRewardedButtonTapped() {
    // The callback holds a Ref, so if the button is destroyed before it runs, nothing is granted.
    TapRoad(Source(), TicketVariant::Delayed, rewardedIcon.Get(), &isClicked,
            [self = Engine::Ref<BoostButton>(this)] {
                if (BoostButton* button = self.Get())
                    button->RewardedComplete();
            });
}

void BoostButton::OnRewardedComplete(VTRewardedAdResult result) {
    // This callback holds a plain `this`, so it has to run while the button is alive.
    OutcomeRoad(result, Source(), [this] { RewardedComplete(); });
}

void AutoClickerButton::RewardedComplete() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    // Without a ScoreManager the method has already returned, so Rewarded is not reported for a
    // boost that was not given.
    score->AutoClickerButton();
    StoreManager::Rewarded();
}

void x2IncomeButton::RewardedComplete() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    // One gain goes into one total: during an event only the event's count rises, and it is saved
    // at once under its own key.
    if (score->isInEvent) {
        score->totalGainedx2IncomeOnLiveEvent += 1;
        Prefs().SetInt(ScoreManager::Keys::TotalGainedx2IncomeOnLiveEvent,
                       score->totalGainedx2IncomeOnLiveEvent);
    } else {
        score->totalGainedx2Income += 1;
        Prefs().SetInt(ScoreManager::Keys::TotalGainedx2Income, score->totalGainedx2Income);
    }
    if (AchievementManager* missions = AchievementManager::Instance())
        missions->TriggerGetx2IncomeEvent();
    // Grants whole seconds, so the time given can be a fraction shorter than the label.
    score->X2IncomeOfferGained(X2IncomeWholeSeconds());
    StoreManager::Rewarded();
}

void BoostButton::Describe(Engine::Fields<BoostButton>& f) {
    f("valueText", &BoostButton::valueText)("rewardedIcon", &BoostButton::rewardedIcon)(
        "isClicked", &BoostButton::isClicked)("sortGamePos", &BoostButton::sortGamePos)(
        "normalPos", &BoostButton::normalPos)(
        "sortAndMiniGamePos", &BoostButton::sortAndMiniGamePos)("allButtonsRemovedPos",
                                                                &BoostButton::allButtonsRemovedPos);
}

// The subclass adds no fields of its own; Inherit brings in those of BoostButton.
void AutoClickerButton::Describe(Engine::Fields<AutoClickerButton>& f) {
    f.Inherit<BoostButton>();
}
void x2IncomeButton::Describe(Engine::Fields<x2IncomeButton>& f) {
    f.Inherit<BoostButton>();
}

ENGINE_REGISTER_COMPONENT(AutoClickerButton, "AutoClickerButton");
ENGINE_REGISTER_COMPONENT(x2IncomeButton, "x2IncomeButton");
// Registered on the base class with a method that calls the virtual Length(), so one entry suits
// both buttons. UIManager calls it by this exact name.
ENGINE_REGISTER_OPERATION(BoostButton, "UpdateText", &BoostButton::UpdateText);

}  // namespace Rotamint
