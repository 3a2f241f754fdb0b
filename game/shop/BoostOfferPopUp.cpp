/*
 * Drives the two popups that offer a timed boost: opening, claiming by ad or ticket, and
 * declining. Open marks the game as in a menu, and both ways out, GrantAndClose and
 * NoThanksPressed, call ReleaseMenu before hiding the window. A ticket claim arrives as
 * RewardedComplete(false) and closes after a delay, while an ad claim arrives as
 * RewardedComplete(true) and closes at once. The subclasses supply the text, the grant and the HUD
 * button to reveal.
 */
#include "game/shop/BoostOfferPopUp.h"

#include <fmt/format.h>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/BoostButton.h"
#include "game/shop/LoadingReward.h"

namespace Rotamint {

using Managers::AchievementManager;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

void SoftHaptic() {
    HapticManager::PlayHapticUI(HapticType::Soft);
}

// The counterpart of the isInMenu flag set in Open. A path that hides the window without it would
// leave the game marked as in a menu.
void ReleaseMenu() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
}

}  // namespace

// The window to show or hide is the grandparent of this object, so moving the component in the
// hierarchy changes what is switched. Null if either level is missing, which callers check.
Engine::Object* BoostOfferPopUp::Root() const {
    Engine::Object* parent = GetObject().Parent();
    return parent && parent->Parent() ? parent->Parent() : nullptr;
}

void BoostOfferPopUp::OnStart() {
    UpdateText();
}

void BoostOfferPopUp::UpdateText() {
    if (Engine::UI::Text* text = offerText.Get())
        text->text = OfferText();
}

void BoostOfferPopUp::Open() {
    // Saved on opening, not on claiming, so a declined offer counts as shown too.
    Prefs().SetInt(ShownKey(), 1);
    if (LevelManager* levels = LevelManager::Instance())
        levels->isInMenu = true;
    if (Engine::Object* root = Root())
        root->SetActive(true);
}

void BoostOfferPopUp::OnPointerDown(const Engine::UI::PointerEvent&) {
    // True while CloseAfterTicket waits, so a second press cannot start another claim in that
    // time.
    if (isClicked)
        return;
    SoftHaptic();
    OnRewardedButtonTapped();
}

void BoostOfferPopUp::OnRewardedButtonTapped() {
    // No click flag is handed over here, unlike in BoostButton, because CloseAfterTicket sets and
    // clears isClicked itself.
    TapRoad(Source(), TicketVariant::Immediate, rewardedIcon.Get(), nullptr,
            [self = Engine::Ref<BoostOfferPopUp>(this)] {
                if (BoostOfferPopUp* popup = self.Get())
                    popup->RewardedComplete(false);
            });
}

void BoostOfferPopUp::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, Source(), [this] { RewardedComplete(true); });
}

// After an ad the boost is granted before Rewarded is called. After a ticket the grant waits for
// the routine's delay, so Rewarded comes first.
void BoostOfferPopUp::RewardedComplete(bool closeSuddenly) {
    OnClaimPressed(closeSuddenly);
    StoreManager::Rewarded();
}

void BoostOfferPopUp::OnClaimPressed(bool closeSuddenly) {
    if (closeSuddenly)
        GrantAndClose();
    else
        StartRoutine(CloseAfterTicket());
}

// Hiding comes last because this object sits below the root and is switched off with it.
void BoostOfferPopUp::GrantAndClose() {
    Grant();
    ReleaseMenu();
    if (Engine::Object* root = Root())
        root->SetActive(false);
}

Engine::Routine BoostOfferPopUp::CloseAfterTicket() {
    // The claim is blocked and the close control hidden for the whole wait, so the paid offer
    // cannot be claimed again or closed through that control before the grant.
    isClicked = true;
    if (Engine::Object* close = closeGO.Get())
        close->SetActive(false);
    co_await Engine::WaitSeconds(TicketCloseDelay);
    // Both are restored before the window is hidden; otherwise the next Open would show a popup
    // that ignores presses and has no close control.
    isClicked = false;
    if (Engine::Object* close = closeGO.Get())
        close->SetActive(true);
    GrantAndClose();
}

// Declining grants nothing but reveals the HUD button, so the same boost can still be taken from
// there.
void BoostOfferPopUp::NoThanksPressed() {
    RevealHudButton();
    ReleaseMenu();
    if (Engine::Object* root = Root())
        root->SetActive(false);
}

// ---- The auto-clicker offer -------------------------------------------------------------

std::string AutoClickerOfferPopUp::OfferText() const {
    // Uses the same length as the HUD button, so the two agree: 37.5 gives "Gain Auto Clicker For
    // 37.5Sec".
    return fmt::format("Gain Auto Clicker For {}Sec", BoostButton::AutoClickerLength());
}

void AutoClickerOfferPopUp::Grant() {
    if (ScoreManager* score = ScoreManager::Instance())
        score->AutoClickerButton();
}

void AutoClickerOfferPopUp::RevealHudButton() {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeVisibilityOfAutoClicker(true);
}

// ---- The doubled-income offer -----------------------------------------------------------

std::string IncomeOfferPopUp::OfferText() const {
    return fmt::format("Earn x2 Money For {}Sec", BoostButton::X2IncomeLength());
}

// Counts the gain and then lets the base class claim and close. The totals are therefore saved
// before a ticket's delay has passed. The counting mirrors x2IncomeButton::RewardedComplete, and
// the two should change together, but here a missing ScoreManager does not stop the popup from
// closing.
void IncomeOfferPopUp::RewardedComplete(bool closeSuddenly) {
    if (ScoreManager* score = ScoreManager::Instance()) {
        // An event gain raises only the event total: with totals of 4 and 10, a claim during an
        // event leaves 5 and 10.
        if (score->isInEvent) {
            score->totalGainedx2IncomeOnLiveEvent += 1;
            Prefs().SetInt(ScoreManager::Keys::TotalGainedx2IncomeOnLiveEvent,
                           score->totalGainedx2IncomeOnLiveEvent);
        } else {
            score->totalGainedx2Income += 1;
            Prefs().SetInt(ScoreManager::Keys::TotalGainedx2Income, score->totalGainedx2Income);
        }
    }
    if (AchievementManager* missions = AchievementManager::Instance())
        missions->TriggerGetx2IncomeEvent();
    BoostOfferPopUp::RewardedComplete(closeSuddenly);
}

void IncomeOfferPopUp::Grant() {
    // Whole seconds are granted though the text shows the uncut length: an offer reading 34.5
    // gives 34.
    if (ScoreManager* score = ScoreManager::Instance())
        score->X2IncomeOfferGained(BoostButton::X2IncomeWholeSeconds());
}

void IncomeOfferPopUp::RevealHudButton() {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeVisibilityOfx2Income(true);
}

// ---- Decline controls -------------------------------------------------------------------

void AutoClickerOfferNoThanksButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    // The control only gives feedback and forwards; revealing, releasing and hiding stay in
    // NoThanksPressed, shared by both offers.
    SoftHaptic();
    if (AutoClickerOfferPopUp* popup = autoClickerOfferPopUp.Get())
        popup->NoThanksPressed();
}

void IncomeOfferNoThanksButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    if (IncomeOfferPopUp* popup = incomeOfferPopUp.Get())
        popup->NoThanksPressed();
}

void BoostOfferPopUp::Describe(Engine::Fields<BoostOfferPopUp>& f) {
    f("offerText", &BoostOfferPopUp::offerText)("rewardedIcon", &BoostOfferPopUp::rewardedIcon)(
        "isClicked", &BoostOfferPopUp::isClicked)("closeGO", &BoostOfferPopUp::closeGO);
}
// The popups add no described fields, so the base list, including closeGO and isClicked, serves
// both.
void AutoClickerOfferPopUp::Describe(Engine::Fields<AutoClickerOfferPopUp>& f) {
    f.Inherit<BoostOfferPopUp>();
}
void IncomeOfferPopUp::Describe(Engine::Fields<IncomeOfferPopUp>& f) {
    f.Inherit<BoostOfferPopUp>();
}
void AutoClickerOfferNoThanksButton::Describe(Engine::Fields<AutoClickerOfferNoThanksButton>& f) {
    f("autoClickerOfferPopUp", &AutoClickerOfferNoThanksButton::autoClickerOfferPopUp);
}
void IncomeOfferNoThanksButton::Describe(Engine::Fields<IncomeOfferNoThanksButton>& f) {
    f("incomeOfferPopUp", &IncomeOfferNoThanksButton::incomeOfferPopUp);
}

ENGINE_REGISTER_COMPONENT(AutoClickerOfferPopUp, "AutoClickerOfferPopUp");
ENGINE_REGISTER_COMPONENT(IncomeOfferPopUp, "IncomeOfferPopUp");
ENGINE_REGISTER_COMPONENT(AutoClickerOfferNoThanksButton, "AutoClickerOfferNoThanksButton");
ENGINE_REGISTER_COMPONENT(IncomeOfferNoThanksButton, "IncomeOfferNoThanksButton");
// Each popup has its own operation name, so a caller can open one offer without addressing the
// other.
ENGINE_REGISTER_OPERATION(AutoClickerOfferPopUp, "AutoClickerOfferPopUpOpen",
                          &AutoClickerOfferPopUp::AutoClickerOfferPopUpOpen);
ENGINE_REGISTER_OPERATION(IncomeOfferPopUp, "IncomeOfferPopUpOpen",
                          &IncomeOfferPopUp::IncomeOfferPopUpOpen);

}  // namespace Rotamint
