/*
 * Runs the opening tutorial as a table of steps and reveals the rest of the HUD when it ends.
 * TutorialPhase shows the step that tutorialPhase points to, moves the hand once and then gets
 * itself started again, so the hint repeats until IncreaseTutorialPhaseValue moves on. Slides
 * repeat after a wait in the routine, pulses from the end of their tween. The running pass is kept
 * in tutorialRoutine so that it can be stopped. Past the last step, FinishTutorial takes over and
 * picks up the saved countdowns for mini-games and the live event.
 */
#include <array>
#include <cmath>
#include <string>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::ScoreManager;

namespace {

constexpr float FirstStepDelay = 0.1f;
// Time for one half of a pulse: growing and shrinking back take 0.4 seconds together.
constexpr float PulseTime = 0.2f;
constexpr float SlideTime = 1.5f;

// The order matters: the value is used as an index into the captions array in PresentTutorialStep.
enum class Caption { Buy, Drag, Click, Merge };
enum class Target { GearButton, FirstSlot, SecondGear };

// One row of the tutorial. The factor is read for pulses and raise for the gear button, so other
// rows hold 1 and 0 there.
struct Step {
    const char* counter;
    Caption caption;
    bool pulse;  // else a slide from the first gear
    float factor;
    Target target;
    float raise;  // of the gear button's point, in screen heights
};

// Indexed by tutorialPhase, which starts at 0: phase 4 is "Tutorial 5/7", a slide from the first
// gear to the second under the merge caption. The counter text must differ from row to row, since
// PresentTutorialStep compares it to tell whether the step is new.
constexpr std::array<Step, UIManager::TutorialFinished> Steps = {{
    {"Tutorial 1/7", Caption::Buy, true, 1.3f, Target::GearButton, 0.035f},
    {"Tutorial 2/7", Caption::Drag, false, 1, Target::FirstSlot, 0},
    {"Tutorial 3/7", Caption::Click, true, 1.2f, Target::FirstSlot, 0},
    {"Tutorial 4/7", Caption::Buy, true, 1.2f, Target::GearButton, 0.03f},
    {"Tutorial 5/7", Caption::Merge, false, 1, Target::SecondGear, 0},
    {"Tutorial 6/7", Caption::Drag, false, 1, Target::FirstSlot, 0},
    {"Tutorial 7/7", Caption::Click, true, 1.2f, Target::FirstSlot, 0},
}};

Engine::Object* Of(const Engine::Ref<Engine::Object>& object) {
    return object.Get();
}

}  // namespace

Engine::Routine UIManager::StartTutorialPhase() {
    co_await Engine::WaitSeconds(FirstStepDelay);
    tutorialRoutine = StartRoutine(TutorialPhase());
}

void UIManager::IncreaseTutorialPhaseValue() {
    if (tutorialPhase > TutorialFinished)
        return;
    tutorialPhase += 1;
    KestruneSDK::Params params;
    const ScoreManager* score = ScoreManager::Instance();
    const double money = score ? score->money : 0;
    params.Set("current_money", NumberText::FormatDouble(std::trunc(money)))
        .Set("current_map", score ? score->currentLevel : 1);
    // Sent after the increase, so leaving the first step reports 1.
    KestruneSDK::Kestrune::Event("tutorial_step_passed", tutorialPhase, params);
    Prefs().SetInt(Keys::TutorialPhase, tutorialPhase);
    // The old pass must stop first, or a slide still waiting would start a second chain of passes
    // beside the new one.
    StopRoutine(tutorialRoutine);
    tutorialRoutine = StartRoutine(TutorialPhase());
}

Engine::Routine UIManager::TutorialPhase() {
    if (tutorialPhase >= TutorialFinished) {
        FinishTutorial();
        co_return;
    }
    // A phase below zero shows the first step. The check above keeps the index below the table's
    // size.
    const int32_t step = tutorialPhase < 0 ? 0 : tutorialPhase;
    PresentTutorialStep(step);
    // A pulse step ends the routine here, as PulseHand starts the next pass when its tween is
    // done. A slide waits and restarts from here.
    if (!Steps[step].pulse)
        co_await Engine::WaitSeconds(tutorialWaitTime);
    if (!Steps[step].pulse)
        tutorialRoutine = StartRoutine(TutorialPhase());
}

// Called on every pass, but the caption is changed just when the counter text differs from the
// step's. The hand is placed again each time, because gears and slots may have moved.
void UIManager::PresentTutorialStep(int32_t step) {
    const Step& s = Steps[step];
    const std::array<Engine::Ref<Engine::Object>*, 4> captions = {&buyParent, &dragParent,
                                                                  &clickParent, &mergeParent};
    // A copy of the reference, since the callback below outlives this function's locals.
    Engine::Ref<Engine::Object> caption = *captions[static_cast<size_t>(s.caption)];
    Engine::UI::Text* counter = tutorialStepCounter.Get();
    Engine::Object* panel = Of(tutorialParent);
    if (!counter || counter->text != s.counter) {
        if (counter)
            counter->text = s.counter;
        // The first step has no caption to replace, so the panel grows from nothing. Later steps
        // shrink it first and swap captions at zero size, where the change can't be seen.
        if (step == 0) {
            for (Engine::Ref<Engine::Object>* other : captions)
                SetActive(*other, *other == caption);
            if (panel) {
                Engine::Tweens::Kill(*panel);
                panel->GetTransform().localScale = Engine::Vector3::Zero();
                Engine::Tweens::Scale(*panel, 1, tutorialFadeTime * 2);
            }
            if (Engine::UI::Text* price = gearCostText.Get())
                price->text = "FREE";
        } else if (panel) {
            Engine::Tweens::Kill(*panel);
            Engine::Tweens::Scale(*panel, 0, tutorialFadeTime).OnComplete([this, caption] {
                // The members are listed again because the captions array is gone by the time this
                // runs.
                for (Engine::Ref<Engine::Object>* other :
                     {&buyParent, &dragParent, &clickParent, &mergeParent})
                    SetActive(*other, *other == caption);
                if (Engine::Object* p = Of(tutorialParent))
                    Engine::Tweens::Scale(*p, 1, tutorialFadeTime);
            });
        } else {
            for (Engine::Ref<Engine::Object>* other : captions)
                SetActive(*other, *other == caption);
        }
    }
    if (step == 1)
        UpdateIncrementals();

    SetActive(handUI, true);
    const Engine::Camera* camera = cam.Get() ? cam.Get() : Engine::Camera::Main();
    // Turns a world position into a screen point and drops the depth; a missing object or camera
    // gives the zero point.
    auto screenPoint = [camera](const Engine::Object* object) {
        if (!object || !camera)
            return Engine::Vector3::Zero();
        Engine::Vector3 p = camera->WorldToScreenPoint(object->GetTransform().Position());
        return Engine::Vector3{p.x, p.y, 0};
    };
    const ScoreManager* score = ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    // Gives null for a gear that isn't there, which screenPoint then turns into the zero point.
    auto gearObject = [score](size_t i) -> const Engine::Object* {
        if (!score || score->gears.size() <= i || !score->gears[i].Get())
            return nullptr;
        return &score->gears[i]->GetObject();
    };
    Engine::Vector3 target = Engine::Vector3::Zero();
    switch (s.target) {
        case Target::GearButton:
            if (const Engine::UI::Button* button = gearButton.Get()) {
                // The button's position is used as a screen point directly, without the camera.
                // The raise scales with the screen: 0.035 on a height of 1920 lifts the hand by
                // 67.2.
                target = button->GetObject().GetTransform().Position();
                const Engine::Runtime* rt = Engine::Runtime::Current();
                const float height =
                    rt ? static_cast<float>(
                             Engine::Input::Of(*Engine::Runtime::Current()).ScreenHeight())
                       : 0;
                target.y += s.raise * height;
            }
            break;
        case Target::FirstSlot:
            if (board && !board->gearParents.empty())
                target = screenPoint(board->gearParents[0].Get());
            break;
        case Target::SecondGear:
            target = screenPoint(gearObject(1));
            break;
    }
    if (s.pulse) {
        PulseHand(target, s.factor);
        return;
    }
    if (Engine::Object* hand = Of(handUI)) {
        Engine::Tweens::Kill(*hand);
        Engine::Vector3 from = screenPoint(gearObject(0));
        // Both ends take the hand's own depth, so it slides within its plane.
        from.z = target.z = hand->GetTransform().Position().z;
        hand->GetTransform().SetPosition(from);
        Engine::Tweens::Move(*hand, target, SlideTime);
    }
}

// Puts the hand at the point, grows it by the factor and shrinks it back, then starts the next
// pass. With a scale of 1 and a factor of 1.3 it goes from 1 to 1.3 and back.
void UIManager::PulseHand(Engine::Vector3 screenPoint, float factor) {
    Engine::Object* hand = Of(handUI);
    if (!hand) {
        return;
    }
    Engine::Tweens::Kill(*hand);
    screenPoint.z = hand->GetTransform().Position().z;
    hand->GetTransform().SetPosition(screenPoint);
    const Engine::Vector3 rest = hand->GetTransform().localScale;
    // The callbacks go through this reference and test it, as the screen may be gone before the
    // tween ends.
    Engine::Ref<UIManager> self(this);
    Engine::Tweens::Scale(*hand, rest * factor, PulseTime).OnComplete([self, rest] {
        UIManager* ui = self.Get();
        Engine::Object* h = ui ? ui->handUI.Get() : nullptr;
        if (!h)
            return;
        Engine::Tweens::Scale(*h, rest, PulseTime).OnComplete([self] {
            if (UIManager* again = self.Get())
                again->tutorialRoutine = again->StartRoutine(again->TutorialPhase());
        });
    });
}

// The up button serves as the mark that this has run: it is turned on below, and a later call
// returns at once.
void UIManager::FinishTutorial() {
    if (ActiveSelf(upButton))
        return;  // revealed already
    const ABManager* ab = ABManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    Engine::PreferenceStore& prefs = Prefs();
    Engine::UI::Text* counter = tutorialStepCounter.Get();
    // The counter shows the last step's text if the player has just finished it. When it doesn't,
    // there is no panel to shrink away.
    if (counter && counter->text == Steps.back().counter) {
        if (Engine::Object* panel = Of(tutorialParent)) {
            Engine::Tweens::Kill(*panel);
            Engine::Ref<UIManager> self(this);
            // The caption goes off after the shrink, so it stays visible while the panel closes.
            Engine::Tweens::Scale(*panel, 0, tutorialFadeTime).OnComplete([self] {
                if (UIManager* ui = self.Get())
                    SetActive(ui->clickParent, false);
            });
        } else {
            SetActive(clickParent, false);
        }
    }
    StartRoutine(OpenNextLevelButtonInTime(ab ? ab->nextLevelUnlockWaitTime : 0));
    StartRoutine(OpenStoreButtonInTime(0));
    if (ab && ab->isHomeMenuOn)
        SetActive(ab->isShopReplacedByHomeButtonOn ? homeButtonInPlaceOfStore : homeButton, true);
    SetActive(trashBinParent, true);
    SetActive(upButton, true);
    SetActive(leaderBoardButton, true);
    SetActive(freeGearButton, true);
    if (Engine::Object* hand = Of(handUI)) {
        Engine::Tweens::Kill(*hand);
        hand->SetActive(false);
    }
    CallWidget(freeGearButtonSc ? freeGearButtonSc : freeGearButton, "StartChangeLevel");
    if (counter)
        counter->GetObject().SetActive(false);

    const bool moveButtonsHome = ab && ab->isMoveButtonsToHomeMenuOn;
    if (prefs.GetInt(Keys::IsMiniGamesButtonShowed, 0) == 0 && ab && ab->isMiniGameOn &&
        !moveButtonsHome) {
        SetActive(miniGamesButton, true);
        CallWidget(miniGamesButton, "UpdateButton");
        // Takes up a countdown left from an earlier session, or starts with the wait for new
        // users.
        miniGamesButtonRemainedTime =
            prefs.GetInt(Keys::MiniGamesButtonRemainedTime, ab->miniGameButtonShowTimeNewUser);
        StartRoutine(ShowMiniGamesButtonInTime());
    }
    // Without a BackupManager the purchase counts as not made, and the button shows.
    SetActive(noAdsButton, !(backup && backup->isBoughtRemoveAds));

    // Resumes the event where the saved keys left it: not yet shown, it counts down to the button;
    // shown but not opened, it polls for the opening; opened, it needs just the button. With
    // buttons moved to the home menu the button stays hidden, but countdown and poll still run.
    if (!(ab && ab->isLiveEventOn)) {
        SetActive(liveEventButton, false);
    } else if (prefs.GetInt(Keys::IsLiveEventShowed, 0) == 0) {
        SetActive(liveEventButton, false);
        showLiveEventRemainedTime =
            prefs.GetInt(Keys::ShowLiveEventRemainedTime, ab->totalSecondsToShowLiveEvent1);
        StartRoutine(ShowLiveEventButtonInTime());
    } else if (prefs.GetInt(Keys::IsLiveEventOpened, 0) == 0) {
        SetActive(liveEventButton, !moveButtonsHome);
        StartRoutine(OpenLiveEventButtonInTime());
    } else {
        SetActive(liveEventButton, !moveButtonsHome);
    }
}

}  // namespace Rotamint::UI
