/*
 * Drives the button that opens the mini-games tab: whether it is visible, tappable, shaking or
 * marked. A stored preference, read by IsShowed, tells whether the button is unlocked, and the
 * token balance decides whether it shakes. OnStart hides it or sets its first state, UpdateButton
 * follows a later unlock, and OnTap either opens the tab or raises the locked text. shakeRoutine
 * holds the one current shake cycle, which renews itself while some game is affordable.
 */
#include "game/minigames/MiniGamesButton.h"

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/boot/ABManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/MiniGameController.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::MiniGames {

using Managers::ABManager;
using Managers::DateMaster;
using Managers::ScoreManager;

namespace {
void SendMapEvent(std::string_view type) {
    KestruneSDK::Params params;
    params.Set("current_map", CurrentMap());
    KestruneSDK::Kestrune::Event(type, KestruneLevel(), params);
}
}  // namespace

void MiniGamesButton::OnWake() {
    // The click handler holds a reference and not the bare pointer, so a click after this
    // component is gone does nothing.
    Engine::Ref<MiniGamesButton> self = this;
    if (Engine::UI::Button* b = button.Get())
        b->onClick.Subscribe([self] {
            if (MiniGamesButton* m = self.Get())
                m->OnTap();
        });
}

bool MiniGamesButton::IsShowed() const {
    return Prefs().GetInt(UI::UIManager::Keys::IsMiniGamesButtonShowed, 0) == 1;
}

void MiniGamesButton::OnStart() {
    // The resting place is stored before any tap can move the label; OnTap returns to it each
    // time.
    if (const Engine::Object* label = floatingText.Get())
        floatingTextStartPos = label->GetTransform().localPosition;
    const ABManager* ab = ABManager::Instance();
    const bool off = !ab || !ab->isMiniGameOn || ab->isMoveButtonsToHomeMenuOn ||
                     Prefs().GetInt(UI::UIManager::Keys::OpenLevel, 1) == 0;
    // The parent is hidden when there is one, so what surrounds the button goes too. The return
    // leaves the shake and the mark untouched.
    if (off) {
        if (Engine::Object* parent = GetObject().Parent())
            parent->SetActive(false);
        else
            GetObject().SetActive(false);
        return;
    }
    if (IsShowed() && CheckIsPlayable())
        RestartShake();
    CheckExclamationMark();
}

// One affordable game is enough: 30 tokens against costs of 50 and 25 give true. An empty cost
// table gives false.
bool MiniGamesButton::CheckIsPlayable() const {
    const ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!score || !ab)
        return false;
    for (int32_t cost : ab->miniGamesPlayCostsArray)
        if (score->token >= cost)
            return true;
    return false;
}

void MiniGamesButton::CheckExclamationMark() {
    bool show = false;
    const ABManager* ab = ABManager::Instance();
    if (IsShowed() && ab) {
        // A stamp that cannot be parsed leaves the mark hidden. Otherwise it appears once the full
        // wait has passed: with a limit of 120 minutes it is hidden at 119 and shown at 120.
        if (auto last = DateMaster::ParseStamp(DateMaster::GetLastLoginTimeMiniGames()))
            show = DateMaster::TotalMinutes(DateMaster::Now() - *last) >=
                   ab->totalMinutesToGiveFreeMiniGamesToken;
    }
    if (Engine::Object* mark = exclamationMark.Get())
        mark->SetActive(show);
}

// Acts only when the state differs from the preference. A repeated call on an unlocked button must
// not restart the shake, or frequent calls would keep resetting the wait and it would never come.
void MiniGamesButton::UpdateButton() {
    Engine::UI::Button* b = button.Get();
    if (!b)
        return;
    if (IsShowed()) {
        if (!b->interactable) {
            b->interactable = true;
            RestartShake();
        }
    } else if (b->interactable) {
        b->interactable = false;
    }
}

// Stops the current cycle before starting another, so two never shake the button at once. If no
// game is affordable the handle stays empty and the button rests.
void MiniGamesButton::RestartShake() {
    StopRoutine(shakeRoutine);
    shakeRoutine = {};
    if (CheckIsPlayable() && GetObject().ActiveInHierarchy())
        shakeRoutine = StartRoutine(ShakeLoop());
}

// One run is one wait and one shake, after which a fresh run is started. The handle is replaced
// each time, so RestartShake can stop the cycle at any point. Once the tokens no longer suffice
// the chain ends, and only RestartShake begins it again.
Engine::Routine MiniGamesButton::ShakeLoop() {
    co_await Engine::WaitSeconds(ShakeWait);
    Engine::Tweens::ShakePosition(GetObject(), ShakeTime, static_cast<float>(strength), vibrato,
                                  static_cast<float>(randomness), false, true);
    co_await Engine::WaitSeconds(ShakeTime);
    if (CheckIsPlayable() && GetObject().ActiveInHierarchy())
        shakeRoutine = StartRoutine(ShakeLoop());
}

void MiniGamesButton::OnTap() {
    const ABManager* ab = ABManager::Instance();
    // Missing settings count as locked, the same as the feature being off.
    if (!ab || !ab->isMiniGameOn || !IsShowed()) {
        SendMapEvent("win_button_tap_locked");
        Engine::Object* label = floatingText.Get();
        if (!label)
            return;
        // A tap during an earlier rise ends that move first, and the label then goes back to its
        // start. Otherwise two moves would pull at it, or the new one would begin partway up.
        Engine::Tweens::Kill(*label);
        label->SetActive(true);
        if (Engine::Object* h = header.Get())
            h->SetActive(false);
        label->GetTransform().localPosition = floatingTextStartPos;
        Engine::Ref<Engine::Object> labelRef = label, headerRef = header;
        // The target is an absolute height above the stored start, so repeated taps do not carry
        // the label higher. The header is hidden for the length of the rise and comes back when it
        // completes.
        Engine::Tweens::LocalMoveY(*label, floatingTextStartPos.y + LockedRise, LockedRiseTime)
            .OnComplete([labelRef, headerRef] {
                if (Engine::Object* l = labelRef.Get())
                    l->SetActive(false);
                if (Engine::Object* h = headerRef.Get())
                    h->SetActive(true);
            });
        return;
    }
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityOfMiniGamesTab();
    SendMapEvent("win_button_tap");
    // Only the first tutorial step waits for this tap; later phases are advanced elsewhere.
    if (MiniGameTutorialPhase() == 0)
        AdvanceMiniGameTutorial();
    // Begins a new wait, so the button does not shake right after being tapped.
    RestartShake();
}

void MiniGamesButton::Describe(Engine::Fields<MiniGamesButton>& f) {
    using T = MiniGamesButton;
    f("floatingText", &T::floatingText)("button", &T::button)("header", &T::header)(
        "exclamationMark", &T::exclamationMark)("strength", &T::strength)("vibrato", &T::vibrato)(
        "randomness", &T::randomness);
}

ENGINE_REGISTER_COMPONENT(MiniGamesButton, "MiniGamesButton");
// These two methods are also registered by name, so they can be run without a direct call from
// this class.
ENGINE_REGISTER_OPERATION(MiniGamesButton, "UpdateButton", &MiniGamesButton::UpdateButton);
ENGINE_REGISTER_OPERATION(MiniGamesButton, "CheckExclamationMark",
                          &MiniGamesButton::CheckExclamationMark);

}  // namespace Rotamint::MiniGames
