/*
 * Keeps a mini-game's token balance, takes the price of a play and pays out its reward. A derived
 * game is expected to call CheckPrice, then Pay, run its own mechanics, and end in either
 * ShowRewardPopup and GrantReward or in RefundPlay. The local totalGold is the working balance; it
 * is written to the score manager at payment, at refund and at the end of each count. previousGold
 * is where the count on screen starts, so it must be set before totalGold changes. The free
 * functions at the top give fallback values when a manager is absent.
 */
#include "game/minigames/MiniGameController.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::MiniGames {

using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;

namespace {
constexpr std::string_view Tag = "MiniGames";

void SetText(const Engine::Ref<Engine::UI::Text>& text, std::string value) {
    if (Engine::UI::Text* t = text.Get())
        t->text = std::move(value);
}

void SetActive(const Engine::Ref<Engine::Object>& object, bool value) {
    if (Engine::Object* o = object.Get())
        o->SetActive(value);
}

// The not-enough close runs on the screen manager: the game's own object is deactivated by it.
Engine::Routine CloseGameForStore(Engine::Ref<Engine::Object> root, float wait) {
    // The reference is resolved only after the wait, because the game object may be gone by then;
    // the store still opens in that case.
    co_await Engine::WaitSeconds(wait);
    if (Engine::Object* o = root.Get())
        o->SetActive(false);
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        // The same call closes the tab when a game opens, so here it acts as a switch that brings
        // the tab back under the store.
        ui->ChangeActivityOfMiniGamesTabSuddenly();
        ui->ChangeActivityOfStore();
        ui->ChangeStoreTab(static_cast<int32_t>(MiniGameController::NotEnoughStoreTab));
    }
}
}  // namespace

// Without a screen manager the tutorial counts as finished, so callers that block on phases up to
// 4 let the player through.
int32_t MiniGameTutorialPhase() {
    const UI::UIManager* ui = UI::UIManager::Instance();
    return ui ? ui->miniGameTutorialPhase : UI::UIManager::MiniGameTutorialFinished;
}

void AdvanceMiniGameTutorial() {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->IncreaseMiniGameTutorialPhaseValue();
}

bool IsHomePopUpOpen() {
    const UI::UIManager* ui = UI::UIManager::Instance();
    const Engine::Object* popup = ui ? ui->homeTabPopUp.Get() : nullptr;
    return popup && popup->ActiveInHierarchy();
}

int32_t CurrentMap() {
    const ScoreManager* score = ScoreManager::Instance();
    return score ? score->currentLevel : 1;
}

int32_t KestruneLevel() {
    const Managers::StoreManager* store = Managers::StoreManager::Instance();
    return store ? store->kestruneLevel : 1;
}

int DrawInt(int min, int max) {
    return Engine::Runtime::Get().Rand().Range(min, max);
}

// ---- Price and balance ------------------------------------------------------------------------

int32_t MiniGameController::ReadPrice() const {
    // The index is checked for a negative value before the cast to size_t, which would turn -1
    // into a huge number. A failed lookup gives 0, which makes the play free instead of blocking
    // it.
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    if (!ab || gameIndex < 0 ||
        static_cast<size_t>(gameIndex) >= ab->miniGamesPlayCostsArray.size()) {
        Engine::Log::Error(Tag, "no play price for mini-game " + std::to_string(gameIndex));
        return 0;
    }
    return ab->miniGamesPlayCostsArray[static_cast<size_t>(gameIndex)];
}

void MiniGameController::WritePrice() {
    SetText(costText, std::to_string(Price()));
}

// Price() returns a reference to the derived game's own field, so the assignment stores the price
// there. That must come before WritePrice, which shows the field and not the table. Without a
// backup manager gearIcons keeps its content.
void MiniGameController::WakeShared(bool showAtOnce) {
    if (const Managers::BackupManager* backup = Managers::BackupManager::Instance())
        gearIcons = backup->gearSpritesArray;
    Price() = ReadPrice();
    OpenShared(showAtOnce);
    WritePrice();
}

void MiniGameController::OpenShared(bool showAtOnce) {
    const ScoreManager* score = ScoreManager::Instance();
    totalGold = score ? score->token : 0;
    // When not shown at once, previousGold keeps its older value and the text counts from there to
    // the reloaded balance. With it the two are equal and the count stands still.
    if (showAtOnce)
        previousGold = totalGold;
    SetText(totalGoldText, std::to_string(previousGold));
    RunBalanceDisplay();
}

void MiniGameController::RunBalanceDisplay() {
    // An inactive object starts no count, so the text and previousGold stay as the caller left
    // them and nothing is written to the score manager from here.
    if (!GetObject().ActiveInHierarchy())
        return;
    // Two counts running together would write different numbers to the same text, so the old one
    // is stopped first.
    StopRoutine(balanceRoutine);
    balanceRoutine = StartRoutine(BalanceDisplay());
}

Engine::Routine MiniGameController::BalanceDisplay() {
    double elapsed = 0;
    while (elapsed < BalanceDisplayTime) {
        // A linear blend by elapsed time. From 100 to 60, after 0.25 of the 0.5 seconds, t is 0.5
        // and the text shows 100 + (-40 * 0.5) = 80. Both ends are read anew each frame, so a
        // change of totalGold during the count bends it towards the new value.
        const double t = std::clamp(elapsed / BalanceDisplayTime, 0.0, 1.0);
        const double shown = std::floor(static_cast<double>(previousGold) +
                                        static_cast<double>(totalGold - previousGold) * t);
        SetText(totalGoldText, std::to_string(static_cast<int64_t>(shown)));
        co_await Engine::WaitNextFrame();
        elapsed += GetTime().DeltaTime();
    }
    // The loop can end short of the exact target, so the final value is set here. From now on both
    // fields agree, and the next count starts from this balance.
    previousGold = totalGold;
    if (ScoreManager* score = ScoreManager::Instance())
        score->SetToken(static_cast<int32_t>(totalGold));
    SetText(totalGoldText, std::to_string(totalGold));
}

// ---- Events -------------------------------------------------------------------------------

void MiniGameController::SendGameEvent(std::string_view type, KestruneSDK::Params& params) const {
    params.Set("game_index", gameIndex);
    params.Set("current_map", CurrentMap());
    KestruneSDK::Kestrune::Event(type, KestruneLevel(), params);
}

void MiniGameController::SendGameEvent(std::string_view type) const {
    KestruneSDK::Params params;
    SendGameEvent(type, params);
}

// Levels start at 1 and the table at 0: level 1 reads entry 0, and with 20 icons level 21 gives an
// empty sprite.
Engine::Sprite MiniGameController::GearIcon(int64_t level) const {
    if (level < 1 || static_cast<size_t>(level) > gearIcons.size())
        return {};
    return gearIcons[static_cast<size_t>(level - 1)];
}

// ---- Play ---------------------------------------------------------------------------------

bool MiniGameController::CheckPrice(Engine::Object* playControl) {
    // A balance equal to the price is enough and leaves 0 after Pay.
    if (totalGold >= Price())
        return true;
    SendGameEvent("play_mini_game_not_enough_token");
    RaiseLabel(std::string(NotEnoughTokenText), playControl);
    // The parent is the object that gets hidden, so the whole game goes and not only this
    // controller. It is looked up now and handed over, because the closing routine has no access
    // to the controller.
    Engine::Ref<Engine::Object> root = GetObject().Parent();
    if (UI::UIManager* ui = UI::UIManager::Instance(); ui && ui->GetObject().ActiveInHierarchy())
        ui->StartRoutine(CloseGameForStore(root, notEnoughTextWaitTime));
    else
        StartRoutine(CloseGameForStore(root, notEnoughTextWaitTime));
    return false;
}

// Does not check the balance itself: it relies on CheckPrice having returned true, or totalGold
// would fall below zero.
void MiniGameController::Pay(Engine::Object* playControl) {
    HapticManager::PlayHaptic(HapticType::Medium);
    ScoreManager* score = ScoreManager::Instance();
    if (score) {
        // The mark and the cost are stored together, so that a play broken off by a quit can be
        // refunded by the amount it took. ShowRewardPopup and RefundPlay clear the mark.
        score->isPlayingMiniGame = true;
        score->lastMiniGameCost = Price();
    }
    SendGameEvent("play_mini_game");
    // Remembers what this play took, so that RefundPlay returns that amount even if Price() has
    // changed since.
    paidPrice = Price();
    // Copied before the subtraction so the display counts down from the old balance: with 100
    // tokens and a price of 40 it runs from 100 to 60.
    previousGold = totalGold;
    totalGold -= Price();
    // The payment is booked at once, not when the count ends: a quit in between refunds the
    // price, which must then have been taken.
    if (score)
        score->SetToken(static_cast<int32_t>(totalGold));
    RunBalanceDisplay();
    RaiseLabel("-" + std::to_string(Price()) + " <sprite=0>", playControl);
    SetGlow(true);
    SetCloseShown(false);
}

// Reverses Pay with the stored amount: a balance of 60 and a paidPrice of 40 give 100, counted up
// from 60. paidPrice is zeroed at once, so a second call adds nothing.
void MiniGameController::RefundPlay() {
    ScoreManager* score = ScoreManager::Instance();
    Engine::Log::Info(
        Tag, "a play that could not finish is refunded: " + std::to_string(paidPrice) + " tokens");
    previousGold = totalGold;
    totalGold += paidPrice;
    paidPrice = 0;
    if (score) {
        score->isPlayingMiniGame = false;
        score->SetToken(static_cast<int32_t>(totalGold));
    }
    RunBalanceDisplay();
    SetGlow(false);
    SetCloseShown(true);
}

// Both the price and the not-enough message use this one label, so a new text has to take over
// from one still rising. Without a control the label rises from where it stands.
void MiniGameController::RaiseLabel(const std::string& text, Engine::Object* playControl) {
    Engine::UI::Text* label = notEnoughText.Get();
    if (!label)
        return;
    Engine::Object& o = label->GetObject();
    Engine::Tweens::Kill(o);
    label->text = text;
    o.SetActive(true);
    if (playControl)
        o.GetTransform().SetPosition(playControl->GetTransform().Position());
    // A twentieth of the screen height, in whole pixels: 1920 gives 96. The move is relative, so
    // it starts from the position just set.
    const int rise = Engine::Input::Of(GetRuntime()).ScreenHeight() / 20;
    // Each raise gets its own number, and the completion hides the label only if no later raise
    // has happened. Otherwise the end of an old move could hide a newer text. The references also
    // cover a label or controller destroyed before the move ends.
    const uint64_t serial = ++labelSerial;
    Engine::Ref<Engine::Object> ref = &o;
    Engine::Ref<MiniGameController> self = this;
    Engine::Tweens::LocalMoveY(o, static_cast<float>(rise), notEnoughTextWaitTime)
        .SetRelative()
        .OnComplete([ref, self, serial] {
            MiniGameController* c = self.Get();
            if (Engine::Object* obj = ref.Get(); obj && c && c->labelSerial == serial)
                obj->SetActive(false);
        });
}

// ---- Reward -------------------------------------------------------------------------------

void MiniGameController::ShowRewardPopup(const Engine::Sprite& icon, const std::string& text,
                                         RewardEnum category) {
    HapticManager::PlayHaptic(HapticType::Soft);
    if (Engine::UI::Image* image = rewardImagePopup.Get())
        image->sprite = icon;
    SetText(rewardTextPopup, text);
    SetActive(popupPanel, true);
    // Only a gear reward uses the shifted text position and the icon's animator. Both are set on
    // every call, since the popup is reused and would otherwise keep the state of the previous
    // reward.
    const bool gear = category == RewardEnum::Gear;
    if (Engine::UI::Text* t = rewardTextPopup.Get())
        t->GetTransform().localPosition = gear ? GearPopupTextPosition : PopupTextPosition;
    if (Engine::Animator* a = rewardIconAnimator.Get())
        a->SetEnabled(gear);
    if (ScoreManager* score = ScoreManager::Instance())
        score->isPlayingMiniGame = false;
    // The play has reached its reward, so nothing is left to refund; a RefundPlay after this would
    // add 0.
    paidPrice = 0;
}

namespace {
// The value's default text form: whole numbers without a fraction.
std::string ValueText(double value) {
    // The limit of 1e15 keeps the cast well inside the 64-bit range and within the whole numbers a
    // double holds exactly.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<int64_t>(value));
    std::string s = std::to_string(value);
    return s;
}

// Converting an out-of-range double to an integer is undefined in C++, so the value is clamped
// first; NaN and infinities give 0. The fraction is dropped: 3.9 becomes 3.
int32_t ToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}
}  // namespace

// The event is sent before the score manager is looked up, so it goes out even when nothing can be
// granted. The popup and the balance display are left to the caller.
void MiniGameController::GrantReward(RewardEnum category, double value,
                                     const std::string& unknownMessage) {
    KestruneSDK::Params params;
    params.Set("reward_category", RewardName(category));
    params.Set("amount", ValueText(value));
    SendGameEvent("mini_game_rewarded", params);
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    switch (category) {
        case RewardEnum::Token:
            score->AddToken(ToInt(value));
            // Takes the new total back into the local balance. Without this, the end of the next
            // count would write the old totalGold over the tokens just granted.
            totalGold = score->token;
            break;
        case RewardEnum::Money:
            score->ChangeMoneyValue(value);
            break;
        case RewardEnum::Gear:
            score->AddNewGear(true, ToInt(value), false, false);
            break;
        case RewardEnum::Skipit:
            score->AddTicket(ToInt(value));
            break;
        case RewardEnum::None:
            Engine::Log::Info(Tag, unknownMessage);
            break;
    }
}

// Puts the screen back into its state before Pay: no glow and the close button shown. It grants
// nothing.
void MiniGameController::PlayClaimVisuals(const Engine::Sprite& confetti) {
    if (Engine::ParticleSystem* p = confetiEffect.Get()) {
        p->texture = confetti;
        p->Play();
    }
    SetActive(popupPanel, false);
    SetGlow(false);
    SetCloseShown(true);
}

void MiniGameController::SetGlow(bool on) {
    SetActive(effectRays, on);
}

void MiniGameController::SetCloseShown(bool shown) {
    SetActive(closeIcon, shown);
}

// Lists the fields set from outside. The balances, gear icons, paid price and label serial are
// absent, as they are filled while the game runs.
void MiniGameController::Describe(Engine::Fields<MiniGameController>& f) {
    using T = MiniGameController;
    f("gameIndex", &T::gameIndex)("totalGoldText", &T::totalGoldText)("costText", &T::costText)(
        "closeIcon", &T::closeIcon)("notEnoughText", &T::notEnoughText)(
        "notEnoughTextWaitTime", &T::notEnoughTextWaitTime)("effectRays", &T::effectRays)(
        "confetiEffect", &T::confetiEffect)("popupPanel", &T::popupPanel)(
        "rewardImagePopup", &T::rewardImagePopup)("rewardTextPopup", &T::rewardTextPopup)(
        "rewardIconAnimator", &T::rewardIconAnimator);
}

}  // namespace Rotamint::MiniGames
