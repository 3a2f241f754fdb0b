// The HUD buttons revealed after waits (next map, store, mini-games) and the live event's
// visible cycle: first appearance, opening poll and the reset wait between events.
#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/tween/Tweens.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/NotificationManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/LiveEventPopUp.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/shop/IAPManager.h"
#include "sdk/services/Kestrune.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::DateMaster;
using Managers::ScoreManager;

namespace {

constexpr float NextButtonDelay = 0.1f;
constexpr float NextButtonPopTime = 0.5f;
constexpr float StoreRetryTime = 0.5f;
// Taken off a saved counter on each pass, and a pass lasts popUpWaitTime. The counters therefore
// keep pace with real seconds only while that wait is 2 seconds too; change the two together.
constexpr int32_t Step = 2;

// Guards the event index before it is used. With three events, levels 0 to 2 pass and level 3
// means that none is left; a missing BackupManager gives the same answer.
bool EventRemains() {
    const BackupManager* backup = BackupManager::Instance();
    return backup && backup->currentEventLevel >= 0 &&
           static_cast<size_t>(backup->currentEventLevel) < backup->events.size();
}

// Falls back to 0, a valid index, so callers that need a real event ask EventRemains first.
int32_t EventLevel() {
    const BackupManager* backup = BackupManager::Instance();
    return backup ? backup->currentEventLevel : 0;
}

void SendEventEvent(std::string_view type) {
    KestruneSDK::Kestrune::Event(type, EventLevel());
}

bool MoveButtonsHome() {
    const ABManager* ab = ABManager::Instance();
    return ab && ab->isMoveButtonsToHomeMenuOn;
}

LiveEventPopUp* EventPopUp(const Engine::Ref<Engine::Object>& object) {
    return object ? object->GetComponent<LiveEventPopUp>() : nullptr;
}

}  // namespace

// Shows the next-map button after two waits: a short one before the level data is read, then the
// caller's. A level outside either list ends the routine without a retry.
Engine::Routine UIManager::OpenNextLevelButtonInTime(float time) {
    co_await Engine::WaitSeconds(NextButtonDelay);
    const ScoreManager* score = ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    // The negative test must come first, as a negative level cast to size_t turns into a huge
    // number.
    if (!score || !board || score->currentLevel < 0 ||
        static_cast<size_t>(score->currentLevel) >= score->isIndexedLevelUnlocked.size() ||
        static_cast<size_t>(score->currentLevel) >= board->nextLevelCosts.size())
        co_return;
    co_await Engine::WaitSeconds(time);
    Engine::Object* button = nextLevelButton.Get();
    // Fetched anew because the board may have changed during the wait.
    const LevelHelper* map = LevelHelper::Instance();
    if (button)
        button->SetActive(true);
    // The button lays itself out (its scale included) first, so that the pop grows it from
    // nothing to that layout.
    CallWidget(nextLevelButtonSc, "UpdateButton");
    // UpdateButton may have hidden the button again, so its state is read after that call. The pop
    // and the saved key are for map index 1; on other maps the button just appears.
    if (button && button->ActiveSelf() && map && map->levelIndex == 1) {
        // The scale has to be kept before it is zeroed, as it is where the tween ends.
        const Engine::Vector3 scale = button->GetTransform().localScale;
        button->GetTransform().localScale = Engine::Vector3::Zero();
        Prefs().SetInt(Keys::IsNextButtonOpened, 1);
        Engine::Tweens::Scale(*button, scale, NextButtonPopTime);
    }
}

Engine::Routine UIManager::OpenStoreButtonInTime(float time) {
    const ABManager* ab = ABManager::Instance();
    if (ab && (ab->isShopReplacedByHomeButtonOn || ab->isMoveButtonsToHomeMenuOn))
        co_return;
    co_await Engine::WaitSeconds(time);
    const ::IAPManager* store = ::IAPManager::Instance();
    if (store && store->isInitialized) {
        Prefs().SetInt(Keys::IsStoreButtonOpened, 1);
        SetActive(storeButton, true);
    } else {
        // Until the store is initialized, a new routine tries again every half second. It goes
        // through the home-menu flags above once more, so the retries stop if one of them comes
        // on.
        StartRoutine(OpenStoreButtonInTime(StoreRetryTime));
    }
}

// Counts down in passes, each starting the next. The remainder is saved every time, so closing the
// game doesn't restart the wait. From 5 it goes to 3, 1 and -1, and the third pass reveals the
// button.
Engine::Routine UIManager::ShowMiniGamesButtonInTime() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    Engine::PreferenceStore& prefs = Prefs();
    miniGamesButtonRemainedTime -= Step;
    prefs.SetInt(Keys::MiniGamesButtonRemainedTime, miniGamesButtonRemainedTime);
    if (miniGamesButtonRemainedTime > 0) {
        StartRoutine(ShowMiniGamesButtonInTime());
        co_return;
    }
    if (prefs.GetInt(Keys::IsMiniGamesButtonShowed, 0) != 0)
        co_return;
    // Saved before the tutorial starts, so the reveal below happens once even if the countdown is
    // run again.
    prefs.SetInt(Keys::IsMiniGamesButtonShowed, 1);
    CallWidget(miniGamesButton, "UpdateButton");
    const ABManager* ab = ABManager::Instance();
    // With the tutorial off, its phase is saved as finished at once. With it on, phases up to 3
    // start it and later ones are left alone.
    if (!(ab && ab->isMiniGameTutorialOn)) {
        miniGameTutorialPhase = MiniGameTutorialFinished;
        prefs.SetInt(Keys::MiniGameTutorialPhase, miniGameTutorialPhase);
    } else if (miniGameTutorialPhase <= 3) {
        // The menu flag keeps the board from taking the taps meant for the tutorial.
        if (LevelManager* levels = LevelManager::Instance())
            levels->isInMenu = true;
        StartRoutine(StartMiniGameTutorialPhase());
    }
}

// The same saved countdown as for the mini-games. At its end the event's button appears, and the
// wait for the event to open begins.
Engine::Routine UIManager::ShowLiveEventButtonInTime() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    Engine::PreferenceStore& prefs = Prefs();
    showLiveEventRemainedTime -= Step;
    prefs.SetInt(Keys::ShowLiveEventRemainedTime, showLiveEventRemainedTime);
    if (showLiveEventRemainedTime > 0) {
        StartRoutine(ShowLiveEventButtonInTime());
        co_return;
    }
    if (prefs.GetInt(Keys::IsLiveEventShowed, 0) != 0)
        co_return;
    prefs.SetInt(Keys::IsLiveEventShowed, 1);
    SendEventEvent("live_event_button_showed");
    // With the buttons moved to the home menu this one stays hidden, but the timers below run all
    // the same.
    if (!MoveButtonsHome())
        SetActive(liveEventButton, true);
    // The stamp marks the start of the wait and is set before the timer that counts it.
    DateMaster::SetLastLoginTimeLiveEventToOpen(DateMaster::StampNow());
    if (DateMaster* dates = DateMaster::Instance())
        dates->StartLiveEventTimerToOpen();
    StartRoutine(OpenLiveEventButtonInTime());
    if (Managers::NotificationManager* notes = Managers::NotificationManager::Instance())
        notes->SetEventStartingNotification();
}

// Polls once per popUpWaitTime until the wait for the current event is over, then opens the event
// and starts its own timer.
Engine::Routine UIManager::OpenLiveEventButtonInTime() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    if (!EventRemains())
        co_return;
    Engine::PreferenceStore& prefs = Prefs();
    const ABManager* ab = ABManager::Instance();
    const size_t n = static_cast<size_t>(EventLevel());
    // An event with no entry in the list gets a wait of 0, which has already run out on the first
    // poll.
    const int64_t open = ab && n < ab->totalSecondsToOpenLiveEventList.size()
                             ? ab->totalSecondsToOpenLiveEventList[n]
                             : 0;
    // Ticks become whole seconds, fractions dropped. With a wait of 3600 and 3590 elapsed, 10
    // remain and the poll goes on.
    const int64_t elapsed =
        DateMaster::Statics().differenceToOpenLiveEvent / Engine::DateTicksPerSecond;
    // The saved key keeps the opening steps to one run per event; StartResettingLiveEvent clears
    // it for the next.
    if (open - elapsed <= 0 && prefs.GetInt(Keys::IsLiveEventOpened, 0) == 0) {
        prefs.SetInt(Keys::IsLiveEventOpened, 1);
        SetActive(liveEventButtonExclamationMark, true);
        SendEventEvent("live_event_timer_to_start_event_started");
        // Skipped while the menu is already up, so the player isn't interrupted there.
        if (!ActiveInHierarchy(liveEventMenu) && ab && ab->isShowPopUpOnEventStart) {
            SendEventEvent("live_event_start_pop_up_showed");
            ChangeActivityOfLiveEventMenu();
        }
        if (!MoveButtonsHome())
            CallWidget(liveEventButtonSc, "StartUpdating");
        if (LiveEventPopUp* popUp = EventPopUp(liveEventPopUpSc))
            popUp->StartUpdateText(true, std::string(LiveEventPopUp::OpeningDescription));
        DateMaster::SetLastLoginTimeLiveEvent(DateMaster::StampNow());
        if (DateMaster* dates = DateMaster::Instance())
            dates->StartLiveEventTimer();
        if (Managers::NotificationManager* notes = Managers::NotificationManager::Instance())
            notes->SetEventEndingNotification();
        co_return;
    }
    if (elapsed > 0)
        StartRoutine(OpenLiveEventButtonInTime());
}

void UIManager::StartResettingLiveEvent() {
    // An event that ended while the game was closed is found ended twice as the scene starts
    // (by the timers and by the screen's start); one wait serves both.
    if (!EventRemains() || isResetLiveEventCounting)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    // Cleared so that OpenLiveEventButtonInTime can open the next event.
    prefs.SetInt(Keys::IsLiveEventOpened, 0);
    SendEventEvent("live_event_reset");
    const ABManager* ab = ABManager::Instance();
    const size_t n = static_cast<size_t>(EventLevel());
    const int32_t full = ab && n < ab->totalSecondsToShowLiveEventList.size()
                             ? ab->totalSecondsToShowLiveEventList[n]
                             : 0;
    // A saved remainder is taken up where there is one; otherwise the wait starts at the event's
    // full length.
    resetLiveEventRemainedTime = prefs.GetInt(Keys::ResetLiveEventRemainedTime, full);
    if (!MoveButtonsHome())
        CallWidget(liveEventButtonSc, "StartUpdating");
    if (LiveEventPopUp* popUp = EventPopUp(liveEventPopUpSc))
        popUp->StartUpdateText(false, {});
    // Set before the routine starts, so a second call finds it and turns back at the top.
    isResetLiveEventCounting = true;
    StartRoutine(ResetLiveEventButtonInTime());
}

Engine::Routine UIManager::ResetLiveEventButtonInTime() {
    co_await Engine::WaitSeconds(popUpWaitTime);
    Engine::PreferenceStore& prefs = Prefs();
    resetLiveEventRemainedTime -= Step;
    prefs.SetInt(Keys::ResetLiveEventRemainedTime, resetLiveEventRemainedTime);
    if (resetLiveEventRemainedTime > 0) {
        StartRoutine(ResetLiveEventButtonInTime());
        co_return;
    }
    // The count is over whatever follows, so the flag is dropped before the early return and a
    // later reset can start.
    isResetLiveEventCounting = false;
    // The resetting key has to be 1 for the next event to be lined up; it goes back to 0 just
    // below, so one reset leads to one new start.
    if (prefs.GetInt(Keys::IsLiveEventResetting, 0) != 1 || !EventRemains())
        co_return;
    prefs.SetInt(Keys::IsLiveEventResetting, 0);
    SendEventEvent("live_event_timer_to_start_event_started");
    DateMaster* dates = DateMaster::Instance();
    // The time-up mark of the last event is taken off before the timer for the next one starts.
    if (dates)
        dates->isLiveEventTimeUp = false;
    DateMaster::SetLastLoginTimeLiveEventToOpen(DateMaster::StampNow());
    if (dates)
        dates->StartLiveEventTimerToOpen();
    if (LiveEventPopUp* popUp = EventPopUp(liveEventPopUpSc))
        popUp->StartUpdateText(false, {});
    // Closes the cycle: from here the poll opens the next event as it did the first.
    StartRoutine(OpenLiveEventButtonInTime());
    if (Managers::NotificationManager* notes = Managers::NotificationManager::Instance())
        notes->SetEventStartingNotification();
}

}  // namespace Rotamint::UI
