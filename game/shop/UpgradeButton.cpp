/*
 * Drives the upgrade buttons, paid and free, from one UpgradeKind per upgrade. Holding a paid
 * button repeats the kind's step with false, faster the longer it is held. Rewarded taps go
 * through TapRoad and ad results through OutcomeRoad; on both button types these end in
 * RewardedComplete, where GrantFree runs the same step with true. Subclasses supply only Kind(),
 * so the shared code never names a particular upgrade.
 */
#include "game/shop/UpgradeButton.h"

#include <string>

#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/LoadingReward.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

using S = ScoreManager;
// Each kind holds the ScoreManager step, the source names for the paid and the free button, and
// whether the paid button's rewarded tap uses the immediate ticket. The step's argument is true
// for a free grant and false for a paid press.
constexpr UpgradeKind Income{&S::IncreaseIncome, "income_upgrade_button_over",
                             "income_upgrade_button_under", false};
constexpr UpgradeKind Speed{&S::SpeedButtonClick, "gear_speed_upgrade_button_over",
                            "gear_speed_upgrade_button_under", true};
constexpr UpgradeKind Luck{&S::IncreaseLuck, "luck_upgrade_button_over",
                           "luck_upgrade_button_under", false};
constexpr UpgradeKind Offline{&S::OfflineEarningButtonClick, "offline_earning_upgrade_button_over",
                              "offline_earning_upgrade_button_under", true};
constexpr UpgradeKind AutoClicker{&S::IncreaseAutoClicker, "auto_clicker_upgrade_button_over",
                                  "auto_clicker_upgrade_button_under", false};
constexpr UpgradeKind X2Income{&S::Increasex2Income, "x2_income_upgrade_button_over",
                               "x2_income_upgrade_button_under", false};

// The free step, then the count of rewards taken.
void GrantFree(const UpgradeKind& kind, ScoreManager* score) {
    // Without a manager nothing is granted, and so the reward is not counted either.
    if (!score)
        return;
    (score->*kind.step)(true);
    StoreManager::Rewarded();
}

}  // namespace

// ---- Paid button ------------------------------------------------------------------------

void UpgradeButton::OnStart() {
    if (ScoreManager* score = ScoreManager::Instance())
        scoreManager = Engine::Ref<ScoreManager>(score);
}

void UpgradeButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    // Both counters start equal, so the first update after the press already reaches the target
    // and steps at once instead of waiting a full interval.
    isClicking = true;
    currentCounter = StartInterval;
    targetCounter = StartInterval;
}

void UpgradeButton::OnPointerUp(const Engine::UI::PointerEvent&) {
    isClicking = false;
}

// Gaining or losing focus both end the hold, since the release may never reach the button while
// the app is in the background.
void UpgradeButton::OnAppFocus(bool) {
    isClicking = false;
}

void UpgradeButton::OnUpdate() {
    if (!isClicking)
        return;
    currentCounter += GetTime().DeltaTime();
    if (currentCounter < targetCounter)
        return;
    // Time beyond the target is dropped rather than carried over, so a long frame fires one batch,
    // not several.
    currentCounter = 0;
    if (ScoreManager* score = scoreManager.Get()) {
        // Interval exactly at its floor: the hold has reached full speed.
        const int steps = targetCounter == FastInterval ? FastSteps : 1;
        for (int i = 0; i < steps; ++i)
            (score->*Kind().step)(false);
    }
    // The interval shrinks after each firing and may pass below the floor; the next firing then
    // sets it to exactly FastInterval, which the equality test above depends on. For example, with
    // start 0.5, step 0.2 and floor 0.2 the targets run 0.5, 0.3, 0.1, 0.2, and FastSteps applies
    // from the fourth firing on.
    if (targetCounter > FastInterval)
        targetCounter -= IntervalStep;
    else if (targetCounter < FastInterval)
        targetCounter = FastInterval;
}

void UpgradeButton::OnRewardedButtonTapped() {
    if (!scoreManager.Get())
        return;
    const UpgradeKind& kind = Kind();
    // Kinds with the immediate ticket pass no click flag; the others hand over isClicked. The
    // callback holds a Ref instead of this, so if the button is gone when the reward arrives,
    // nothing is granted.
    TapRoad(kind.overSource,
            kind.immediateTicketOnPaid ? TicketVariant::Immediate : TicketVariant::Delayed,
            rewardedIcon.Get(), kind.immediateTicketOnPaid ? nullptr : &isClicked,
            [self = Engine::Ref<UpgradeButton>(this)] {
                if (UpgradeButton* button = self.Get())
                    button->RewardedComplete();
            });
}

// Uses the same source name as the tap, so both ends of the paid button's rewarded road report
// alike.
void UpgradeButton::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, Kind().overSource, [this] { RewardedComplete(); });
}

void UpgradeButton::RewardedComplete() {
    GrantFree(Kind(), scoreManager.Get());
}

void UpgradeButton::Describe(Engine::Fields<UpgradeButton>& f) {
    f("rewardedGO", &UpgradeButton::rewardedGO)("rewardedIcon", &UpgradeButton::rewardedIcon)(
        "isClicked", &UpgradeButton::isClicked)("isClicking", &UpgradeButton::isClicking)(
        "currentCounter", &UpgradeButton::currentCounter)(
        "targetCounter", &UpgradeButton::targetCounter)("scoreManager",
                                                        &UpgradeButton::scoreManager)
        .Optional("found when it starts");
}

// ---- FREE button ------------------------------------------------------------------------

void UpgradeFreeButton::OnStart() {
    if (ScoreManager* score = ScoreManager::Instance())
        scoreManager = Engine::Ref<ScoreManager>(score);
    const ABManager* ab = ABManager::Instance();
    // A missing ABManager counts as 0. An amount of 3 gives "FREE x3", while 0 or 1 gives the
    // label without a number.
    const int32_t amount = ab ? ab->upgradeScreenRwIncreaseAmount : 0;
    if (Engine::UI::Text* label = text.Get())
        label->text = amount > 1 ? "FREE x" + std::to_string(amount) : "FREE ";
}

void UpgradeFreeButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    // A free button acts on the press itself and has no hold to repeat. While isClicked is set,
    // further presses are ignored.
    if (!isClicked)
        OnRewardedButtonTapped();
}

void UpgradeFreeButton::OnRewardedButtonTapped() {
    // The ticket is delayed for every kind here, because immediateTicketOnPaid concerns only the
    // paid button.
    TapRoad(Kind().underSource, TicketVariant::Delayed, rewardedIcon.Get(), &isClicked,
            [self = Engine::Ref<UpgradeFreeButton>(this)] {
                if (UpgradeFreeButton* button = self.Get())
                    button->RewardedComplete();
            });
}

void UpgradeFreeButton::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, Kind().underSource, [this] { RewardedComplete(); });
}

void UpgradeFreeButton::RewardedComplete() {
    // Looks the manager up when the reward arrives instead of using the reference taken in
    // OnStart, so the grant does not depend on OnStart having found one.
    GrantFree(Kind(), ScoreManager::Instance());
}

void UpgradeFreeButton::Describe(Engine::Fields<UpgradeFreeButton>& f) {
    f("rewardedIcon", &UpgradeFreeButton::rewardedIcon)("isClicked", &UpgradeFreeButton::isClicked)(
        "text", &UpgradeFreeButton::text)("scoreManager", &UpgradeFreeButton::scoreManager)
        .Optional("found when it starts");
}

// ---- The twelve buttons -----------------------------------------------------------------

#define ROTAMINT_UPGRADE_BUTTON_IMPL(Name, Base, KindValue) \
    const UpgradeKind& Name::Kind() const {                 \
        return KindValue;                                   \
    }                                                       \
    void Name::Describe(Engine::Fields<Name>& f) {          \
        f.Inherit<Base>();                                  \
    }                                                       \
    ENGINE_REGISTER_COMPONENT(Name, #Name);

// Six kinds on two bases give the twelve buttons. Each line defines Kind() and Describe() and
// registers the component under its class name, so renaming a class also changes its registered
// name. Base must be the class's real base, since Describe inherits that base's fields.
ROTAMINT_UPGRADE_BUTTON_IMPL(IncomeButton, UpgradeButton, Income)
ROTAMINT_UPGRADE_BUTTON_IMPL(SpeedButton, UpgradeButton, Speed)
ROTAMINT_UPGRADE_BUTTON_IMPL(LuckButton, UpgradeButton, Luck)
ROTAMINT_UPGRADE_BUTTON_IMPL(OfflineEarningButton, UpgradeButton, Offline)
ROTAMINT_UPGRADE_BUTTON_IMPL(AutoClickerUpgradeButton, UpgradeButton, AutoClicker)
ROTAMINT_UPGRADE_BUTTON_IMPL(x2IncomeUpgradeButton, UpgradeButton, X2Income)
ROTAMINT_UPGRADE_BUTTON_IMPL(IncomeFreeButton, UpgradeFreeButton, Income)
ROTAMINT_UPGRADE_BUTTON_IMPL(SpeedFreeButton, UpgradeFreeButton, Speed)
ROTAMINT_UPGRADE_BUTTON_IMPL(LuckFreeButton, UpgradeFreeButton, Luck)
ROTAMINT_UPGRADE_BUTTON_IMPL(OfflineEarningFreeButton, UpgradeFreeButton, Offline)
ROTAMINT_UPGRADE_BUTTON_IMPL(AutoClickerUpgradeFreeButton, UpgradeFreeButton, AutoClicker)
ROTAMINT_UPGRADE_BUTTON_IMPL(x2IncomeUpgradeFreeButton, UpgradeFreeButton, X2Income)

}  // namespace Rotamint

namespace Rotamint {
// The scene binds a control of its own to the paid button's rewarded road.
ENGINE_REGISTER_OPERATION(UpgradeButton, "OnRewardedButtonTapped",
                          &UpgradeButton::OnRewardedButtonTapped);
}  // namespace Rotamint
