/*
 * Works out the money earned during an absence and pays it once, either as it is or tripled.
 * OfflineEarningPopUpOpen computes the hours, the hourly rate and the sum, then shows the popup or
 * credits a small sum at once. From the popup, the free button leads to GetOnlyAmount, and the
 * triple press leads through a ticket or a rewarded ad to OnClaimPressed. Both set the same paid
 * flag and restart the absence clock, so whichever comes first closes the other.
 */
#include "game/shop/OfflineEarningPopUp.h"

#include <algorithm>
#include <cstdio>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/LoadingReward.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::DateMaster;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;
using Managers::StoreManager;

std::string OfflineEarningPopUp::HoursText(double hours) {
    // The 15-significant-digit decimal form, rounded at its first decimal.
    char text[64];
    // Fourteen decimals hide the binary error of a double. 0.15 is stored slightly below its
    // value, yet prints as 0.15000000000000, so the 5 is seen and the result is 0.2 where a direct
    // one-decimal format would give 0.1.
    std::snprintf(text, sizeof text, "%.14f", std::max(hours, 0.0));
    std::string digits(text);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    int tenth = digits[point + 1] - '0';
    // Rounding up a 9 carries into the whole hours: 2.96 has tenth 9 and next digit 6, so it
    // becomes "3.0h / 3h".
    if (digits[point + 2] >= '5' && ++tenth == 10) {
        tenth = 0;
        whole = std::to_string(std::stoll(whole) + 1);
    }
    return whole + "." + std::to_string(tenth) + "h / 3h";
}

// Null unless both levels above exist, so callers check it before switching the popup on or off.
Engine::Object* OfflineEarningPopUp::Root() const {
    Engine::Object* parent = GetObject().Parent();
    return parent && parent->Parent() ? parent->Parent() : nullptr;
}

void OfflineEarningPopUp::SwitchClosing(bool on) {
    for (const auto& image : closingImagesOnPress)
        if (Engine::UI::Image* i = image.Get())
            i->SetEnabled(on);
    for (const auto& text : closingTextsOnPress)
        if (Engine::UI::Text* t = text.Get())
            t->SetEnabled(on);
}

void OfflineEarningPopUp::OfflineEarningPopUpOpen() {
    // Each opening is a new payment; without this reset, a popup used before would refuse to pay
    // again.
    paid = false;
    const double away = DateMaster::TotalSeconds(DateMaster::GetDifference());
    // A clock set back gives a negative absence, which counts as zero. Anything beyond three hours
    // earns no more.
    const double hours = std::min(std::max(away, 0.0) / 3600, MaxHours);
    if (Engine::UI::Slider* slider = progressTimeSlider.Get())
        slider->SetValue(static_cast<float>(hours / MaxHours));
    if (Engine::UI::Text* text = sliderTextValue.Get())
        text->text = HoursText(hours);

    const ABManager* ab = ABManager::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    double rate = 0;
    if (ab && score && ab->isNewOfflineEarningActive) {
        // The level adds a percentage to the base. With an increase of 10, level 2 and a base of
        // 600, the bracket is 1.2 * 600 = 720; an income of 5 a second then gives 3600 an hour.
        const float bracket = (ab->offlineEarningLevelIncrease *
                                   static_cast<float>(score->offlineEarningLevel) / 100 +
                               1) *
                              static_cast<float>(ab->offlineEarningIncomeSecondHR);
        rate = score->incomeLastSec * bracket;
    } else if (score) {
        const LevelHelper* board = LevelHelper::Instance();
        // Clamped before the cast, since a negative level would turn into a huge index. A level
        // beyond the table earns nothing.
        const auto level = static_cast<size_t>(std::max(score->maxGearLevelAmongAllLevels, 0));
        const double income = board && level < board->gearIncomesPerLevel.size()
                                  ? static_cast<double>(board->gearIncomesPerLevel[level])
                                  : 0;
        // The share of the best gear's income grows with each level and stops at 30 percent. With
        // 2 per level at level 4 it is 10 percent, so an hour pays 360 times that gear's income.
        const double percent = std::min(static_cast<double>(score->offlineEarningIncreasePerLevel) *
                                            (score->offlineEarningLevel + 1),
                                        30.0);
        rate = percent * 3600 / 100 * income;
    }
    amount = hours * rate;
    intAmount = amount + 0.5;
    if (Engine::UI::Text* text = earningsAmountText.Get())
        text->text = "$" + UI::UIManager::MoneyFormat(intAmount);
    if (Engine::Object* anim = earnedAmountAnimGO.Get())
        anim->SetActive(false);

    const double minutes = std::max(away, 0.0) / 60;
    // The sum and the time away must both reach their minimum. The uncapped absence is used here,
    // so the limit in minutes may lie beyond three hours.
    if (intAmount >= MinShownAmount && ab && minutes >= ab->offlineEarningMinShowUpTime) {
        if (LevelManager* levels = LevelManager::Instance())
            levels->isInMenu = true;
        // RewardAnimation switches these parts off, so each showing has to switch them back on.
        SwitchClosing(true);
        if (Engine::Object* close = closeIcon.Get())
            close->SetActive(true);
        if (Engine::Object* root = Root())
            root->SetActive(true);
        return;
    }
    // Nothing is shown, but the money is still credited and the clock restarted.
    GetOnlyAmount(true);
}

// isStart tells the silent credit at opening from a press on the free button; only the press
// closes the menu state.
void OfflineEarningPopUp::GetOnlyAmount(bool isStart) {
    if (paid)
        return;
    paid = true;
    if (ScoreManager* score = ScoreManager::Instance())
        score->ChangeMoneyValue(intAmount);
    // Restarting the absence from now keeps the same hours from being paid at the next opening.
    DateMaster::SetLastLoginTime(DateMaster::StampNow());
    Engine::Object* root = Root();
    if (root && root->ActiveSelf()) {
        if (!isStart)
            if (LevelManager* levels = LevelManager::Instance())
                levels->StartCloseInMenu();
        root->SetActive(false);
    }
}

void OfflineEarningPopUp::OnPointerDown(const Engine::UI::PointerEvent&) {
    if (paid)
        return;
    // The sum is fixed at the press, because the reward arrives later and is paid and displayed
    // from this copy.
    lastIntAmount = intAmount;
    HapticManager::PlayHapticUI(HapticType::Soft);
    OnRewardedButtonTapped();
}

void OfflineEarningPopUp::OnRewardedButtonTapped() {
    // The callback holds a Ref and not a bare pointer, since the popup may be gone by the time the
    // reward comes.
    TapRoad("offline_earning_x3_claim", TicketVariant::Immediate, rewardedIcon.Get(), nullptr,
            [self = Engine::Ref<OfflineEarningPopUp>(this)] {
                if (OfflineEarningPopUp* popup = self.Get())
                    popup->RewardedComplete();
            });
}

// Ends in the same RewardedComplete as the tap's callback; the paid flag lets only the first of
// them pay.
void OfflineEarningPopUp::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, "offline_earning_x3_claim", [this] { RewardedComplete(); });
}

void OfflineEarningPopUp::RewardedComplete() {
    if (paid)
        return;
    OnClaimPressed();
    StoreManager::Rewarded();
}

void OfflineEarningPopUp::OnClaimPressed() {
    if (paid)
        return;
    paid = true;
    // Credited before the animation starts, so closing the scene during it loses only the show.
    if (ScoreManager* score = ScoreManager::Instance())
        score->ChangeMoneyValue(lastIntAmount * 3);
    DateMaster::SetLastLoginTime(DateMaster::StampNow());
    StartRoutine(RewardAnimation());
}

// Runs for two seconds: one for the box to open, one for the rising amount. The menu state is
// released only after that, just before the popup is hidden.
Engine::Routine OfflineEarningPopUp::RewardAnimation() {
    if (Engine::Animator* animator = lootBoxAnimator.Get())
        animator->Play("Loot Box Open");
    SwitchClosing(false);
    if (Engine::Object* close = closeIcon.Get())
        close->SetActive(false);
    co_await Engine::WaitSeconds(1);
    if (Engine::Object* anim = earnedAmountAnimGO.Get())
        anim->SetActive(true);
    if (Engine::UI::Text* text = earnedAmountAnimText.Get())
        text->text = "+$" + UI::UIManager::MoneyFormat(lastIntAmount * 3);
    co_await Engine::WaitSeconds(1);
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
    if (Engine::Object* root = Root())
        root->SetActive(false);
}

void OfflineEarningGetOnlyButton::AssignValue(int value) {
    if (Engine::UI::Text* text = earningsAmountText.Get())
        text->text = "GET ONLY $" + UI::UIManager::MoneyFormat(value);
}

void OfflineEarningGetOnlyButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    HapticManager::PlayHapticUI(HapticType::Soft);
    // False marks this as a player's press, so the menu state is closed along with the popup.
    if (OfflineEarningPopUp* popup = offlineEarningPopUp.Get())
        popup->GetOnlyAmount(false);
}

void OfflineEarningPopUp::Describe(Engine::Fields<OfflineEarningPopUp>& f) {
    using P = OfflineEarningPopUp;
    f("earningsAmountText", &P::earningsAmountText)("lootBoxAnimator", &P::lootBoxAnimator)(
        "closingImagesOnPress", &P::closingImagesOnPress)(
        "closingTextsOnPress", &P::closingTextsOnPress)("closeIcon", &P::closeIcon)(
        "progressTimeSlider", &P::progressTimeSlider)("sliderTextValue", &P::sliderTextValue)(
        "rewardedIcon", &P::rewardedIcon)("earnedAmountAnimGO", &P::earnedAmountAnimGO)(
        "earnedAmountAnimText", &P::earnedAmountAnimText);
}

void OfflineEarningGetOnlyButton::Describe(Engine::Fields<OfflineEarningGetOnlyButton>& f) {
    f("earningsAmountText", &OfflineEarningGetOnlyButton::earningsAmountText)(
        "offlineEarningPopUp", &OfflineEarningGetOnlyButton::offlineEarningPopUp);
}

ENGINE_REGISTER_COMPONENT(OfflineEarningPopUp, "OfflineEarningPopUp");
ENGINE_REGISTER_COMPONENT(OfflineEarningGetOnlyButton, "OfflineEarningGetOnlyButton");
// The name is what other code uses to open the popup without including its type, so it has to
// match the callers' string.
ENGINE_REGISTER_OPERATION(OfflineEarningPopUp, "OfflineEarningPopUpOpen",
                          &OfflineEarningPopUp::OfflineEarningPopUpOpen);

}  // namespace Rotamint
