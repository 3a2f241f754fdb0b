// The mini-game tutorial: four steps from the HUD button to the first pull of the slot machine.
#include <array>
#include <cmath>
#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::UI {

namespace {

// Runs the tutorial as a small state machine on miniGameTutorialPhase: 0 to 3 are the visible
// steps, 4 clears everything away, and MiniGameTutorialFinished ends it.
// IncreaseMiniGameTutorialPhaseValue moves to the next step, saves it and calls
// MiniGameTutorialPhase, which sets up captions, parents and the hand. The hand's pulse calls
// MiniGameTutorialPhase again when it ends, so the same step is laid out over and over. The text
// of the step counter tells the first pass of a step from these repeats, which is why one-off work
// there is guarded by it.
constexpr std::array<std::string_view, 4> StepTexts = {"Tutorial 1/4", "Tutorial 2/4",
                                                       "Tutorial 3/4", "Tutorial 4/4"};
// One pulse grows the hand to 1.3 times its size and back, 0.2 s each way, so a full pulse takes
// 0.4 s.
constexpr float HandPulseFactor = 1.3f;
constexpr float HandPulseTime = 0.2f;
constexpr std::string_view EverClaimedTokenKey = "EverClaimedToken";

Engine::Object* ObjectOf(const Engine::Ref<Engine::Object>& ref) {
    return ref.Get();
}

void MoveUnder(const Engine::Ref<Engine::Object>& child,
               const Engine::Ref<Engine::Object>& parent) {
    Engine::Object* c = child.Get();
    Engine::Object* p = parent.Get();
    // Nothing happens when the child is already in place, so this can be called again at every
    // pulse.
    if (c && p && c->Parent() != p)
        c->SetParent(p, true);
}

}  // namespace

Engine::Routine UIManager::StartMiniGameTutorialPhase() {
    co_await Engine::WaitSeconds(0.1f);
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    const Engine::Object* home = homeTabPopUp.Get();
    const bool homeOpen = home && home->ActiveInHierarchy();
    // The tutorial stays away when the buttons live in the home menu, when the home pop-up is
    // open, or once a token has been claimed.
    if ((ab && ab->isMoveButtonsToHomeMenuOn) || homeOpen ||
        Prefs().GetInt(EverClaimedTokenKey, 0) != 0) {
        // The flag was raised for the tutorial that is not coming; the open home pop-up
        // releases it itself when it closes.
        if (!homeOpen)
            ReleaseMenuFlag();
        co_return;
    }
    MiniGameTutorialPhase();
}

void UIManager::IncreaseMiniGameTutorialPhaseValue() {
    // Phase 4 and the finished state cannot be advanced, so a late tap sends no further event.
    if (miniGameTutorialPhase > 3)
        return;
    ++miniGameTutorialPhase;
    KestruneSDK::Params params;
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    const double money = score ? score->money : 0;
    // Sent as text with the fraction cut off, so 12.9 becomes "12".
    params.Set("current_money", std::to_string(static_cast<int64_t>(std::trunc(money))));
    params.Set("current_map", score ? score->currentLevel : 1);
    // The phase has already been raised, so passing the first step reports 1 and the last one 4.
    KestruneSDK::Kestrune::Event("mini_game_tutorial_step_passed", miniGameTutorialPhase, params);
    // Saved before the step is laid out, because on phase 4 the call below saves the finished
    // value over it.
    Prefs().SetInt(Keys::MiniGameTutorialPhase, miniGameTutorialPhase);
    MiniGameTutorialPhase();
}

// Shrinks the panel to nothing, swaps the captions while it cannot be seen, then grows it back.
// Without a panel the swap happens at once.
void UIManager::ChangeMiniGameTutorialCaption(const Engine::Ref<Engine::Object>& from,
                                              const Engine::Ref<Engine::Object>& to) {
    Engine::Object* panel = ObjectOf(tutorialParent);
    if (!panel) {
        SetActive(from, false);
        SetActive(to, true);
        return;
    }
    Engine::Ref<UIManager> self = this;
    Engine::Tweens::Scale(*panel, 0, tutorialFadeTime).OnComplete([self, from, to] {
        SetActive(from, false);
        SetActive(to, true);
        // The captions are swapped even if the manager has gone; growing the panel back needs it.
        if (UIManager* ui = self.Get())
            if (Engine::Object* p = ui->tutorialParent.Get())
                Engine::Tweens::Scale(*p, 1, ui->tutorialFadeTime);
    });
}

void UIManager::MiniGameTutorialPhase() {
    const int32_t phase = miniGameTutorialPhase;
    if (phase >= MiniGameTutorialFinished)
        return;
    Engine::UI::Text* counter = tutorialStepCounter.Get();
    if (phase == 4) {
        // The panel is faded out only if step 4 was the one on display.
        if (counter && counter->text == StepTexts[3]) {
            if (Engine::Object* panel = ObjectOf(tutorialParent)) {
                Engine::Ref<Engine::Object> caption = miniGamesTapButtonParent;
                Engine::Tweens::Scale(*panel, 0, tutorialFadeTime).OnComplete([caption] {
                    SetActive(caption, false);
                });
            } else {
                SetActive(miniGamesTapButtonParent, false);
            }
        }
        if (Engine::Object* hand = ObjectOf(handUI)) {
            // The pulse is stopped before the hand is hidden, so it does not go on scaling a
            // hidden object.
            Engine::Tweens::Kill(*hand);
            hand->SetActive(false);
        }
        if (counter)
            counter->GetObject().SetActive(false);
        // Saved as finished, after which the check at the top ends every further call.
        miniGameTutorialPhase = MiniGameTutorialFinished;
        Prefs().SetInt(Keys::MiniGameTutorialPhase, miniGameTutorialPhase);
        return;
    }

    // True on the first pass of a step, false when a pulse comes back to it. With no counter there
    // is nothing to compare, so each call counts as fresh.
    const bool fresh = !counter || counter->text != StepTexts[static_cast<size_t>(phase)];
    if (fresh && counter) {
        counter->text = std::string(StepTexts[static_cast<size_t>(phase)]);
        counter->GetObject().SetActive(true);
    }
    Engine::Object* target = nullptr;
    switch (phase) {
        case 0:
            target = miniGamesButton.Get();
            if (fresh) {
                SetActive(miniGamesClickWinButtonParent, true);
                if (Engine::Object* panel = ObjectOf(tutorialParent)) {
                    panel->GetTransform().localScale = Engine::Vector3::Zero();
                    Engine::Ref<UIManager> self = this;
                    // The button joins the panel only once the panel has grown to full size.
                    Engine::Tweens::Scale(*panel, 1, tutorialFadeTime).OnComplete([self] {
                        if (UIManager* ui = self.Get())
                            MoveUnder(ui->miniGamesButton, ui->tutorialParent);
                    });
                }
            }
            break;
        case 1:
            // Not limited to the first pass: if the player is quicker than the fade of step 0, its
            // callback puts the button under the panel late, and the next pulse brings it back
            // here.
            MoveUnder(miniGamesButton, miniGamesButtonParent);
            target = miniGamesClaimButton.Get();
            if (fresh)
                ChangeMiniGameTutorialCaption(miniGamesClickWinButtonParent,
                                              miniGamesClaimDailyTokenParent);
            break;
        case 2:
            target = miniGamesSlotMachinePlayItButton.Get();
            if (fresh)
                ChangeMiniGameTutorialCaption(miniGamesClaimDailyTokenParent,
                                              miniGamesPlayItParent);
            break;
        default:
            target = miniGamesSlotMachineStartButton.Get();
            if (fresh) {
                // The hand and the panel move over to the slot machine before the caption changes,
                // so the last step is shown there.
                MoveUnder(handUI, miniGamesSlotMachineParent);
                MoveUnder(tutorialParent, miniGamesSlotMachineParent);
                ChangeMiniGameTutorialCaption(miniGamesPlayItParent, miniGamesTapButtonParent);
            }
            break;
    }
    // Must come before the pulse, which gives up when the hand is not active.
    SetActive(handUI, true);
    PulseTutorialHand(target);
}

void UIManager::PulseTutorialHand(Engine::Object* target) {
    Engine::Object* hand = ObjectOf(handUI);
    if (!hand || !hand->ActiveInHierarchy())
        return;
    Engine::Tweens::Kill(*hand);
    // Without a target the hand pulses where it already is.
    if (target)
        hand->GetTransform().SetPosition(target->GetTransform().Position());
    const Engine::Vector3 scale = hand->GetTransform().localScale;
    Engine::Ref<UIManager> self = this;
    Engine::Ref<Engine::Object> handRef = hand;
    // Remembered so that the end of the pulse can tell whether the step is still the same.
    const int32_t phase = miniGameTutorialPhase;
    Engine::Tweens::Scale(*hand, scale * HandPulseFactor, HandPulseTime)
        .OnComplete([self, handRef, scale, phase] {
            Engine::Object* h = handRef.Get();
            if (!h)
                return;
            Engine::Tweens::Scale(*h, scale, HandPulseTime).OnComplete([self, phase] {
                UIManager* ui = self.Get();
                // A pulse of a step that has passed ends with it; the new step pulses anew.
                if (ui && ui->miniGameTutorialPhase == phase)
                    ui->MiniGameTutorialPhase();
            });
        });
}

void UIManager::DescribeMiniGameTutorial(Engine::Fields<UIManager>& f) {
    using U = UIManager;
    f("miniGamesClickWinButtonParent", &U::miniGamesClickWinButtonParent)(
        "miniGamesClaimDailyTokenParent", &U::miniGamesClaimDailyTokenParent)(
        "miniGamesPlayItParent", &U::miniGamesPlayItParent)(
        "miniGamesTapButtonParent", &U::miniGamesTapButtonParent)("miniGamesButtonParent",
                                                                  &U::miniGamesButtonParent)(
        "miniGamesClaimButton", &U::miniGamesClaimButton)("miniGamesSlotMachinePlayItButton",
                                                          &U::miniGamesSlotMachinePlayItButton)(
        "miniGamesSlotMachineStartButton", &U::miniGamesSlotMachineStartButton)(
        "miniGamesSlotMachineParent", &U::miniGamesSlotMachineParent);
}

}  // namespace Rotamint::UI
