/*
 * Pays a periodic token grant from a stored claim time. Enabling loads that time and either puts
 * the button in its ready state or starts a countdown, whose end does the same. A claim pays out,
 * stores a new time, reloads it and starts the next countdown. The ready flag gates the claim, and
 * oldMiniGamesDate is the start point for measuring the wait, so the new time has to be stored and
 * reloaded before a countdown begins.
 */
#include "game/minigames/MiniGamesClaimTokenButton.h"

#include <cmath>
#include <cstdio>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/board/ObjectPool.h"
#include "game/boot/ABManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/MiniGameController.h"
#include "game/minigames/MiniGamesButton.h"
#include "game/minigames/TokenSpawner.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::MiniGames {

using Managers::DateMaster;
using Managers::ScoreManager;

// The handler holds a Ref and not a bare this, so a tap that arrives after the component is gone
// finds null and does nothing.
void MiniGamesClaimTokenButton::OnWake() {
    Engine::Ref<MiniGamesClaimTokenButton> self = this;
    if (Engine::UI::Button* b = button.Get())
        b->onClick.Subscribe([self] {
            if (MiniGamesClaimTokenButton* c = self.Get())
                c->Claim();
        });
}

// The default of 0 makes a player with no saved value count as never having claimed, which skips
// the waiting period.
bool MiniGamesClaimTokenButton::EverClaimed() const {
    return Prefs().GetInt(EverClaimedTokenKey, 0) == 1;
}

// Without an ABManager the period is 0 minutes, so OnEnabled finds the wait already over.
double MiniGamesClaimTokenButton::PeriodMinutes() const {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    return ab ? ab->totalMinutesToGiveFreeMiniGamesToken : 0;
}

std::string MiniGamesClaimTokenButton::RemainingText(double periodMinutes, double elapsedMinutes) {
    // An elapsed time past the period is shown as 00:00:00 and not as a negative time.
    const double remaining = std::max(0.0, periodMinutes - elapsedMinutes);
    // The small addend keeps a product that rounding left just under a whole second from losing
    // that second to floor. A period of 240 with 90.5 elapsed leaves 149.5 minutes, or 8970
    // seconds, written 02:29:30.
    const int64_t totalSeconds = static_cast<int64_t>(std::floor(remaining * 60 + 1e-6));
    char text[32];
    // Hours are taken modulo 24 and days are not written: 1500 minutes remaining reads 01:00:00.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>((totalSeconds / 3600) % 24),
                  static_cast<int>((totalSeconds / 60) % 60), static_cast<int>(totalSeconds % 60));
    return text;
}

void MiniGamesClaimTokenButton::LoadLastClaim() {
    // A missing or unreadable last claim is taken as now, and saved.
    auto last = DateMaster::ParseStamp(DateMaster::GetLastLoginTimeMiniGames());
    if (!last) {
        DateMaster::SetLastLoginTimeMiniGames(DateMaster::StampNow());
        // The stamp is read back through the store and parser, so this session measures from the
        // same value a later load will parse.
        last = DateMaster::ParseStamp(DateMaster::GetLastLoginTimeMiniGames());
    }
    // If even the fresh stamp cannot be parsed, the current time stands in and the wait starts
    // from the beginning.
    oldMiniGamesDate = last ? *last : DateMaster::Now();
    tempMiniGames = static_cast<int64_t>(oldMiniGamesDate);
    differenceMiniGames = DateMaster::Now() - oldMiniGamesDate;
}

void MiniGamesClaimTokenButton::RefreshAmount() {
    if (Engine::UI::Text* t = tokenAmountText.Get())
        if (const ScoreManager* score = ScoreManager::Instance())
            t->text = std::to_string(score->GetCurrentDailyTokenAmount());
}

// Raises the flag that Claim tests together with everything that shows it. The first waiting pass
// of Countdown takes the same things down, so a new visual for the ready state needs a line in
// both.
void MiniGamesClaimTokenButton::SetReady() {
    isReadyToCollect = true;
    if (Engine::UI::Text* t = buttonText.Get())
        t->text = std::string(ClaimText);
    if (Engine::UI::Button* b = button.Get())
        b->interactable = true;
    if (Engine::Animator* a = buttonAnimator.Get())
        a->SetEnabled(true);
    if (Engine::Object* shine = reflectionGO.Get())
        shine->SetActive(true);
    RefreshAmount();
}

void MiniGamesClaimTokenButton::OnEnabled() {
    // A countdown left from an earlier enabling would otherwise run beside the new one, both
    // writing the same text.
    StopAllRoutines();
    LoadLastClaim();
    RefreshAmount();
    // The second test is needed for a new player: LoadLastClaim has just stored the current time
    // for them, so the difference is about zero.
    if (DateMaster::TotalMinutes(differenceMiniGames) >= PeriodMinutes() || !EverClaimed()) {
        SetReady();
    } else {
        isReadyToCollect = false;
        StartRoutine(Countdown());
    }
}

Engine::Routine MiniGamesClaimTokenButton::Countdown() {
    for (;;) {
        // Each pass measures again from the clock and does not subtract the wait, so a late or
        // long pause cannot make the countdown drift.
        differenceMiniGames = DateMaster::Now() - oldMiniGamesDate;
        const double elapsed = DateMaster::TotalMinutes(differenceMiniGames);
        if (elapsed >= PeriodMinutes() || !EverClaimed())
            break;
        if (Engine::UI::Text* t = buttonText.Get())
            t->text = RemainingText(PeriodMinutes(), elapsed);
        // The ready look is taken down only on a pass that finds the button interactable; the
        // passes after it change just the text.
        Engine::UI::Button* b = button.Get();
        if (b && b->interactable) {
            isReadyToCollect = false;
            b->interactable = false;
            if (Engine::Animator* a = buttonAnimator.Get())
                a->SetEnabled(false);
            if (Engine::Object* shine = reflectionGO.Get())
                shine->SetActive(false);
            RefreshAmount();
        }
        co_await Engine::WaitSeconds(countdownWait);
    }
    const Engine::UI::Button* b = button.Get();
    if (!b || !b->interactable)
        SetReady();
}

void MiniGamesClaimTokenButton::Claim() {
    if (!isReadyToCollect)
        return;
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    // Read once, before DailyTokenGained runs, so the event, the payment and the flying tokens all
    // use one number.
    const int32_t amount = score->GetCurrentDailyTokenAmount();
    KestruneSDK::Params params;
    params.Set("amount", amount);
    // The streak is reported as it will stand with this claim counted: a tokenGainStreak of 2 is
    // sent as "3".
    params.Set("back_to_back_day", std::to_string(score->tokenGainStreak + 1));
    params.Set("current_map", score->currentLevel);
    KestruneSDK::Kestrune::Event("token_claim", KestruneLevel(), params);

    // Must be saved before the countdown starts, because its loop ends at once while EverClaimed
    // is false.
    Prefs().SetInt(EverClaimedTokenKey, 1);
    score->AddToken(amount);
    isReadyToCollect = false;
    // The stamp is stored first because LoadLastClaim takes oldMiniGamesDate from the store, and
    // the countdown measures from that field.
    DateMaster::SetLastLoginTimeMiniGames(DateMaster::StampNow());
    LoadLastClaim();

    // The balance was raised above, so a missing pool or spawner costs only this step and not the
    // tokens.
    if (ObjectPool* pool = ObjectPool::instance())
        if (Engine::Object* spawner = pool->GetPoolObject("tokenSpawner", GetTransform().Position(),
                                                          Engine::Quaternion{}))
            if (TokenSpawner* s = spawner->GetComponent<TokenSpawner>())
                s->StartCreateTokens(amount, &GetObject());

    score->DailyTokenGained();
    RefreshAmount();
    UI::UIManager* ui = UI::UIManager::Instance();
    // Comes after the tokens are added and the new time is stored, so the mark is judged on the
    // state after the claim.
    if (ui)
        if (Engine::Object* hud = ui->miniGamesButton.Get())
            if (auto* m = hud->GetComponentInChildren<MiniGamesButton>(true))
                m->CheckExclamationMark();
    // A claim made with the home pop-up open ends the tutorial and saves that; otherwise only a
    // tutorial in phase 1 moves on.
    if (IsHomePopUpOpen()) {
        if (ui) {
            ui->miniGameTutorialPhase = UI::UIManager::MiniGameTutorialFinished;
            Prefs().SetInt(UI::UIManager::Keys::MiniGameTutorialPhase,
                           UI::UIManager::MiniGameTutorialFinished);
        }
    } else if (MiniGameTutorialPhase() == 1) {
        AdvanceMiniGameTutorial();
    }
    // No older countdown is running here: this class raises the ready flag only after the loop has
    // ended, or in OnEnabled after all routines were stopped.
    StartRoutine(Countdown());
}

// The dates and the ready flag are left out, since OnEnabled works them out again.
void MiniGamesClaimTokenButton::Describe(Engine::Fields<MiniGamesClaimTokenButton>& f) {
    using T = MiniGamesClaimTokenButton;
    f("buttonText", &T::buttonText)("tokenAmountText", &T::tokenAmountText)(
        "buttonAnimator", &T::buttonAnimator)("button", &T::button)(
        "reflectionGO", &T::reflectionGO)("countdownWait", &T::countdownWait);
}

ENGINE_REGISTER_COMPONENT(MiniGamesClaimTokenButton, "MiniGamesClaimTokenButton");
// Claim can thus be reached by name as well as by the tap handler; the ready flag turns away a
// second call for the same period.
ENGINE_REGISTER_OPERATION(MiniGamesClaimTokenButton, "Claim", &MiniGamesClaimTokenButton::Claim);

}  // namespace Rotamint::MiniGames
