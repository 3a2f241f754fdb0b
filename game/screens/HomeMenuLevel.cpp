/*
 * Runs one tile of the home screen, a map to buy and enter or a live event, with isEvent choosing
 * the path. A delayed start settles whether the tile is unlocked, buyable or out of turn; later
 * checks recolour a map's price frame or choose an event's display. Taps enter through ClickEvent,
 * which buys, travels, shows a notice or leads to the rewarded replay of a past event. The tile
 * shares the current event with BackupManager, and the event's opened and resetting flags with the
 * preferences, so those must agree when an event is reopened.
 */
#include "game/screens/HomeMenuLevel.h"

#include <cstdio>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/ShapeRenderer.h"
#include "engine/physics/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/CameraController.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/NotificationManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/LiveEventClock.h"
#include "game/screens/HomeTabUIManager.h"
#include "game/screens/NextLevelButton.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::DateMaster;
using Managers::ScoreManager;

namespace {

constexpr float StartDelay = 0.2f;
constexpr float TapLockTime = 0.5f;
constexpr float EnterEventDelay = 0.5f;
constexpr float NoticeRise = 3, NoticeTime = 2;
constexpr std::string_view Source = "home_menu_event";

const Engine::Color Transparent{1, 1, 1, 0};

// Gives each tile its own stored entry by adding its index: a prefix "abc" with index 2 becomes
// "abc2".
std::string Key(std::string_view prefix, int32_t index) {
    return std::string(prefix) + std::to_string(index);
}

// False once currentEventLevel has moved past the last event, and also without a BackupManager. A
// true result also proves the index is not negative, which UpdateDateText relies on before it
// casts it.
bool EventRemains() {
    const BackupManager* backup = BackupManager::Instance();
    return backup && backup->currentEventLevel >= 0 &&
           static_cast<size_t>(backup->currentEventLevel) < backup->events.size();
}

// Falls back to event 0 without a BackupManager, so callers that need a real event must also ask
// EventRemains.
int32_t CurrentEvent() {
    const BackupManager* backup = BackupManager::Instance();
    return backup ? backup->currentEventLevel : 0;
}

void SetShown(const Engine::Ref<Engine::SpriteRenderer>& r, bool value) {
    if (Engine::SpriteRenderer* renderer = r.Get())
        renderer->GetObject().SetActive(value);
}

void PlaceText(const Engine::Ref<Engine::UI::Text>& text, float x, float z) {
    if (Engine::UI::Text* t = text.Get()) {
        // Changes x and z through a reference into the transform and keeps the height y as it was.
        Engine::Vector3& p = t->GetObject().GetTransform().localPosition;
        p = {x, p.y, z};
    }
}

void SetText(const Engine::Ref<Engine::UI::Text>& text, const std::string& value) {
    if (Engine::UI::Text* t = text.Get())
        t->text = value;
}

// Prefers the camera held by LevelManager and turns to the main camera only when that is unset.
// The result can be null.
CameraController* MapCamera() {
    if (LevelManager* levels = LevelManager::Instance())
        if (CameraController* c = levels->cam.Get())
            return c;
    Engine::Camera* main = Engine::Camera::Main();
    return main ? main->GetObject().GetComponent<CameraController>() : nullptr;
}

}  // namespace

// Shows the two largest useful units and drops the rest. 93,784 seconds gives "1D 02H", 3,725
// gives "1H 02M" and 125 gives "2M 05S". Whole hours are taken modulo 24, so exactly one day reads
// "1D 00H". A negative span has no positive days or hours and therefore takes the minute form,
// sign included.
std::string HomeMenuLevel::CountdownText(Engine::DateTicks span) {
    const int64_t seconds = span / Engine::DateTicksPerSecond;
    const int64_t days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60,
                  secs = seconds % 60;
    char out[48];
    if (days > 0)
        std::snprintf(out, sizeof out, "%lldD %02lldH", static_cast<long long>(days),
                      static_cast<long long>(hours));
    else if (hours <= 0)
        std::snprintf(out, sizeof out, "%lldM %02lldS", static_cast<long long>(minutes),
                      static_cast<long long>(secs));
    else
        std::snprintf(out, sizeof out, "%lldH %02lldM", static_cast<long long>(hours),
                      static_cast<long long>(minutes));
    return out;
}

void HomeMenuLevel::OnStart() {
    StartRoutine(StartInTime());
}

// Works out the tile's first state after a short wait. The notice's resting position is read
// before the wait, because MoveNotEnoughMoney later resets the notice to it. Both kinds of tile
// share the price step at the end, which is reached only while the tile is still locked.
Engine::Routine HomeMenuLevel::StartInTime() {
    if (const Engine::Object* notice = notEnoughMoney.Get())
        notEnoughMoneyPosition = notice->GetTransform().localPosition;
    _totalWatchedAds = Prefs().GetInt(Key(WatchedAdsKey, index), 0);
    co_await Engine::WaitSeconds(StartDelay);
    const ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!isEvent) {
        SetText(mapText, "Map " + std::to_string(index + 1));
        // Map 1 is every player's from the start and its flag is never written: left locked,
        // its tile would sell the player the map they stand on.
        if (index == 0 || (score && index > 0 &&
                           static_cast<size_t>(index) < score->isIndexedLevelUnlocked.size() &&
                           score->isIndexedLevelUnlocked[static_cast<size_t>(index)] == 1))
            Unlock(true, false);
    } else if (ab && ab->isLiveEventOn) {
        // An event tile has no price, so its money area is hidden. It opens at start only when its
        // own event is the current one and is running.
        SetActive(moneyParent, false);
        if (EventIsOpen() && CurrentEvent() == index)
            Unlock(true, false);
    } else {
        // With live events switched off remotely the event tile hides itself and takes no further
        // part.
        GetObject().SetActive(false);
        co_return;
    }
    if (!isLocked)
        co_return;
    if (ab && index >= 0 && static_cast<size_t>(index) < ab->nextLevelCosts.size())
        cost = static_cast<double>(ab->nextLevelCosts[static_cast<size_t>(index)]);
    if (score && score->unlockedLastLevel < index) {
        SetText(moneyText, "???");
        isCannotBuyable = true;
    } else {
        SetText(moneyText,
                std::string(PriceTextPrefix) + UIManager::MoneyNoDecimalEvenBiggerNumbers(cost));
    }
}

// Needs all the conditions at once: DateMaster says the opening time has come and the end has not,
// the stored opened flag is 1, and an event is left in the list. Any missing manager makes it
// false.
bool HomeMenuLevel::EventIsOpen() const {
    const DateMaster* dates = DateMaster::Instance();
    return dates && !dates->isLiveEventTimeUp && dates->isLiveEventToOpened &&
           Prefs().GetInt(UIManager::Keys::IsLiveEventOpened, 0) == 1 && EventRemains();
}

// Shows the tile as open. isStart hides the lock at once instead of animating it, while
// isUnlockedNow marks a fresh unlock, which adds the haptic and, for a map, starts the pipe in
// step and makes the next tile buyable. Both are false when an event tile is merely refreshed.
void HomeMenuLevel::Unlock(bool isStart, bool isUnlockedNow) {
    if (isUnlockedNow)
        Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    isLocked = false;
    if (!isEvent) {
        if (Engine::Renderer* pipe = pipeMeshRenderer.Get())
            pipe->SetSharedMaterial(0, pipeUnlockedMaterial);
        if (Engine::Animator* animator = pipeAnimator.Get()) {
            animator->SetEnabled(true);
            // The pipes of all tiles run in step with the second tile's.
            HomeTabUIManager* home = HomeTabUIManager::Instance();
            if (isUnlockedNow && home && home->homeMenuLevels.size() > 1) {
                const HomeMenuLevel* second = home->homeMenuLevels[1].Get();
                // An animator without a current state has nothing to copy, so the pipe then runs
                // from its own start.
                const Engine::Animator* lead = second ? second->pipeAnimator.Get() : nullptr;
                if (lead && !lead->CurrentState().empty())
                    animator->Play(lead->CurrentState(), -1, lead->NormalizedTime());
            }
        }
        HomeTabUIManager* home = HomeTabUIManager::Instance();
        // The last tile has no successor, and the lower bound keeps a negative index from being
        // cast to a huge one. Buying index 1 makes index 2 buyable.
        if (isUnlockedNow && home && index + 1 >= 1 &&
            static_cast<size_t>(index + 1) < home->homeMenuLevels.size()) {
            if (HomeMenuLevel* next = home->homeMenuLevels[static_cast<size_t>(index + 1)].Get())
                next->SetBuyable();
        }
    }
    if (Engine::Renderer* map = mapMeshRenderer.Get())
        map->SetSharedMaterial(0, mapUnlockedMaterial);
    SetActive(moneyParent, false);
    if (isStart) {
        SetActive(lockIconParent, false);
        return;
    }
    if (!isEvent) {
        if (UIManager* ui = UIManager::Instance())
            CallWidget(ui->nextLevelButtonSc, "UpdateButton");
    }
    // The lock swells to 1.2 times its size in 0.3 s, then shrinks to nothing in 0.2 s and is
    // hidden. Earlier tweens are killed first so that two do not drive the same scale. The
    // callbacks hold a Ref and not a raw pointer, since the icon may be gone by the time they run.
    if (Engine::Object* icon = lockIconParent.Get()) {
        Engine::Tweens::Kill(*icon, false);
        Engine::Ref<Engine::Object> ref = lockIconParent;
        Engine::Tweens::Scale(*icon, lockStartScale * 1.2f, 0.3f).OnComplete([ref] {
            if (Engine::Object* i = ref.Get()) {
                Engine::Tweens::Scale(*i, 0, 0.2f).OnComplete([ref] {
                    if (Engine::Object* hidden = ref.Get())
                        hidden->SetActive(false);
                });
            }
        });
    }
}

// Puts back the locked material and the full-size icon. Killing the tweens comes first, because an
// unlock animation still under way would go on shrinking the icon and hide it at its end.
void HomeMenuLevel::Lock() {
    if (Engine::Renderer* map = mapMeshRenderer.Get())
        map->SetSharedMaterial(0, mapLockedMaterial);
    if (Engine::Object* icon = lockIconParent.Get()) {
        Engine::Tweens::Kill(*icon, false);
        icon->SetActive(true);
        icon->GetTransform().localScale = lockStartScale;
    }
}

// Called on the next tile when a map is bought. The flag must be cleared before the check, which
// returns at once for a tile that cannot be bought. A missing cost entry leaves the earlier cost
// in place.
void HomeMenuLevel::SetBuyable() {
    const ABManager* ab = ABManager::Instance();
    if (ab && index >= 0 && static_cast<size_t>(index) < ab->nextLevelCosts.size())
        cost = static_cast<double>(ab->nextLevelCosts[static_cast<size_t>(index)]);
    SetText(moneyText,
            std::string(PriceTextPrefix) + UIManager::MoneyNoDecimalEvenBiggerNumbers(cost));
    isCannotBuyable = false;
    CheckPlayerCanAffordIt();
}

// Lays out the reward area as plain text for the running or completed event: icon, button and
// restart label are put out of sight, and the text moves to the middle.
void HomeMenuLevel::ShowCurrentEventArea() {
    SetActive(rewardedParent, true);
    if (Engine::SpriteRenderer* icon = rewardedIcon.Get())
        icon->color = Transparent;
    SetShown(rewardedIconButton, false);
    if (Engine::UI::Text* restart = restartText.Get())
        restart->GetObject().SetActive(false);
    PlaceText(rewardedText, 0, 0.14f);
}

// Refreshes the tile. A map only has its frame recoloured; an event tile is compared with the
// current event index and shown as completed, past, current or still to come.
void HomeMenuLevel::CheckPlayerCanAffordIt() {
    if (!isEvent) {
        if (isCannotBuyable)
            return;
        const ScoreManager* score = ScoreManager::Instance();
        Engine::ShapeRenderer* frame = rectangleShape.Get();
        if (!score || !frame)
            return;
        // Money equal to the cost counts as enough. The colour is written only when it differs, so
        // repeated checks leave an unchanged frame alone.
        const Engine::Color wanted = score->money < cost ? defaultColor : unlockableColor;
        if (!(frame->color == wanted))
            frame->color = wanted;
        return;
    }
    const int32_t n = CurrentEvent();
    // Completion is tested before the index, so a finished event reads "Completed" whether it is
    // past or current.
    if (Prefs().GetInt(Key("isLiveEventCollectedAllMissions", index), 0) == 1) {
        if (Engine::Animator* animator = pipeAnimator.Get(); animator && !animator->IsEnabled()) {
            animator->SetEnabled(true);
            if (Engine::Renderer* pipe = pipeMeshRenderer.Get())
                pipe->SetSharedMaterial(0, pipeUnlockedMaterial);
        }
        ShowCurrentEventArea();
        SetText(rewardedText, "Completed");
    } else if (index < n) {
        SetActive(rewardedParent, true);
        UpdateRewardedText();
        if (Engine::SpriteRenderer* icon = rewardedIcon.Get())
            icon->color = Engine::Color::White();
        SetShown(rewardedIconButton, true);
        if (Engine::UI::Text* restart = restartText.Get())
            restart->GetObject().SetActive(true);
        PlaceText(rewardedText, 0.65f, -0.31f);
    } else if (index == n) {
        ShowCurrentEventArea();
        StartUpdating();
    } else {
        // An event still to come has nothing to count, so a countdown left from an earlier state
        // is stopped.
        StopAllRoutines();
        SetActive(rewardedParent, false);
    }
    if (EventIsOpen() && n == index)
        Unlock(false, false);
    else
        Lock();
}

// Shows progress towards reopening, such as "2/5" after two of five advertisements.
void HomeMenuLevel::UpdateRewardedText() {
    const ABManager* ab = ABManager::Instance();
    SetText(rewardedText, std::to_string(_totalWatchedAds) + "/" +
                              std::to_string(ab ? ab->totalNeededAdsToReturnAnEvent : 0));
}

// Stops the earlier countdown before starting another, so repeated refreshes do not leave several
// loops writing one text. An inactive tile starts none.
void HomeMenuLevel::StartUpdating() {
    StopAllRoutines();
    if (GetObject().ActiveInHierarchy())
        countdown = StartRoutine(UpdateDateText());
}

// Rewrites the current event's label every updateTextWaitTime seconds and reads flags and managers
// afresh on each pass, so changes made elsewhere show on the next one. It moves between "Starts
// in" and "Ends in" and adjusts the lock to match.
Engine::Routine HomeMenuLevel::UpdateDateText() {
    for (;;) {
        const int32_t n = CurrentEvent();
        // The current event has moved on, so this tile's loop ends and the home screen is asked to
        // refresh the event tiles.
        if (n != index) {
            if (HomeTabUIManager* home = HomeTabUIManager::Instance())
                home->UpdateAllEvents();
            co_return;
        }
        Engine::PreferenceStore& prefs = Prefs();
        const bool resetting = prefs.GetInt(UIManager::Keys::IsLiveEventResetting, 0) == 1;
        const bool opened = prefs.GetInt(UIManager::Keys::IsLiveEventOpened, 0) == 1;
        if (!resetting && prefs.GetInt(UIManager::Keys::IsLiveEventShowed, 0) != 0)
            ShowCurrentEventArea();
        else
            SetActive(rewardedParent, false);
        const ABManager* ab = ABManager::Instance();
        const DateMaster* dates = DateMaster::Instance();
        const DateMaster::Shared& spans = DateMaster::Statics();
        const auto listValue = [n](const std::vector<int32_t>& list) -> int64_t {
            return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)]
                                                                  : 0;
        };
        if (!opened && EventRemains() && !resetting) {
            if (!isLocked)
                Lock();
            const int64_t open = ab ? listValue(ab->totalSecondsToOpenLiveEventList) : 0;
            // Dividing and multiplying by the ticks of a second drops the fraction of the elapsed
            // time, and one second is added. Opening after 3,600 seconds with 100.7 gone gives
            // 3,600 - 100 + 1 = 3,501 seconds, shown as "58M 21S".
            const Engine::DateTicks left = open * Engine::DateTicksPerSecond -
                                           spans.differenceToOpenLiveEvent /
                                               Engine::DateTicksPerSecond *
                                               Engine::DateTicksPerSecond +
                                           Engine::DateTicksPerSecond;
            SetText(rewardedText, "Starts in:\n" + CountdownText(left));
        } else if (dates && !dates->isLiveEventTimeUp && !resetting && opened && EventRemains()) {
            if (isLocked)
                Unlock(false, false);
            // The same span as the event's own clock, to the second: whole minutes of the
            // elapsed time would hold the seconds at 00.
            const bool listed =
                ab && static_cast<size_t>(n) < ab->totalMinutesToRemoveLiveEventList.size();
            // An event without an entry in the minutes list is given no time, so what is left is
            // minus the elapsed time.
            const Engine::DateTicks left =
                listed ? LiveEventTimeLeft(static_cast<size_t>(n)) : -spans.differenceLiveEvent;
            SetText(rewardedText, "Ends in:\n" + CountdownText(left));
        } else if (!(resetting || (dates && dates->isLiveEventTimeUp))) {
            // Nothing is left to count, so the loop ends. While the event is resetting or its time
            // is up, it keeps polling with the text unchanged.
            co_return;
        }
        co_await Engine::WaitSeconds(updateTextWaitTime);
    }
}

// Handles both tap areas. The reward area is dealt with first and always returns; the rest works
// only while the home pop-up is open, and tries purchase, travel to a map, entry to the event and
// closing the pop-up, in that order.
void HomeMenuLevel::ClickEvent(bool isClickingRewardedArea) {
    Engine::PreferenceStore& prefs = Prefs();
    const ABManager* ab = ABManager::Instance();
    if (isClickingRewardedArea) {
        // A replay is refused for a completed event, and for any past event while another is open.
        if (prefs.GetInt(Key("isLiveEventCollectedAllMissions", index), 0) == 1)
            MoveNotEnoughMoney("You have already completed this event.");
        else if (prefs.GetInt(UIManager::Keys::IsLiveEventOpened, 0) == 1)
            MoveNotEnoughMoney(
                "You cannot go back to previous events while there is an active event.");
        else if (_totalWatchedAds < (ab ? ab->totalNeededAdsToReturnAnEvent : 0))
            OnRewardedButtonTapped();
        return;
    }
    UIManager* ui = UIManager::Instance();
    if (!ui || !ActiveInHierarchy(ui->homeTabPopUp))
        return;
    ScoreManager* score = ScoreManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    if (isLocked) {
        // The order matters: UnlockSpecifiedLevel is reached only for a map tile whose turn has
        // come. A successful purchase does not travel; that takes another tap.
        if (isEvent || isCannotBuyable || !score || !score->UnlockSpecifiedLevel(index)) {
            MoveNotEnoughMoney();
            return;
        }
        StartRoutine(PassInTime());
        Unlock(false, true);
        return;
    }
    const bool inEventMap = score && score->isInEvent;
    // Tiles count from 0 and maps from 1, so index 2 travels to map 3. The current map is also
    // entered this way when the player is inside an event.
    if (!isEvent && score && (index + 1 != score->currentLevel || inEventMap)) {
        if (levels)
            levels->PassAnotherLevel(index + 1, true);
        return;
    }
    if (isEvent && !inEventMap) {
        const DateMaster* dates = DateMaster::Instance();
        if (prefs.GetInt(UIManager::Keys::IsLiveEventOpened, 0) == 1 && dates &&
            !dates->isLiveEventTimeUp) {
            if (BackupManager* backup = BackupManager::Instance())
                backup->UpdateEventIndexes();
            // Stores the map level held at the moment of leaving for the event, or 1 without a
            // board.
            prefs.SetInt("lastLevelWhenClickEventButton", board ? board->levelIndex : 1);
            // The routine is started on LevelManager, so this tile's StopAllRoutines does not cut
            // the passage short.
            if (levels)
                levels->StartRoutine(levels->PassLiveEvent(0, true, 0));
        }
        return;
    }
    // Reached when the player already stands on the chosen map or in the event: only the pop-up is
    // toggled and the map camera control turned off.
    ui->ChangeActivityOfHomePopUp();
    if (CameraController* camera = MapCamera())
        camera->SetActivityOfMapCameraController(false);
}

// Floats a notice up from its resting place. An empty text picks a message, with the out-of-turn
// case ahead of the event and money cases.
void HomeMenuLevel::MoveNotEnoughMoney(const std::string& textValue) {
    std::string message = textValue;
    if (message.empty())
        message = isCannotBuyable ? "Unlock previous levels first"
                  : isEvent       ? "Event is not available"
                                  : "Not enough money";
    SetText(notEnoughMoneyText, message);
    Engine::Object* notice = notEnoughMoney.Get();
    if (!notice)
        return;
    notice->SetActive(true);
    // Killing the running tween and resetting the position lets a repeated tap start again from
    // the same spot instead of climbing further. From z = 1 the notice rises to 4 in 2 s and is
    // then hidden.
    Engine::Tweens::Kill(*notice, false);
    notice->GetTransform().localPosition = notEnoughMoneyPosition;
    Engine::Ref<Engine::Object> ref = notEnoughMoney;
    Engine::Tweens::LocalMoveZ(*notice, notEnoughMoneyPosition.z + NoticeRise, NoticeTime)
        .OnComplete([ref] {
            if (Engine::Object* shown = ref.Get())
                shown->SetActive(false);
        });
}

// With a ticket the reward is given at once and the ticket counted as used afterwards; without one
// an advertisement is requested and nothing is granted here.
void HomeMenuLevel::OnRewardedButtonTapped() {
    SendRoadEvent(TappedEvent, index, Source);
    if (!HasTicket()) {
        AskForAdvertisement(Source);
        return;
    }
    ShowTicketLabelInGame(GetObject().GetTransform().Position());
    RewardedComplete();
    if (ScoreManager* score = ScoreManager::Instance())
        score->TicketUsed();
}

// Passes RewardedComplete on as the callback, so an advertisement and a ticket share one reward
// path.
void HomeMenuLevel::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(
        result, Source, [this] { RewardedComplete(); }, index);
}

// Counts one advertisement or ticket and stores it straight away, so progress lasts between
// sessions. When the needed number is reached it makes this past event the current one and enters
// it.
void HomeMenuLevel::RewardedComplete() {
    if (!ScoreManager::Instance())
        return;
    Engine::PreferenceStore& prefs = Prefs();
    _totalWatchedAds += 1;
    prefs.SetInt(Key(WatchedAdsKey, index), _totalWatchedAds);
    UpdateRewardedText();
    Managers::StoreManager::Rewarded();
    const ABManager* ab = ABManager::Instance();
    // With three needed, the first two calls stop here and the third goes on. Without an ABManager
    // the need is zero, so the first is enough.
    if (_totalWatchedAds < (ab ? ab->totalNeededAdsToReturnAnEvent : 0))
        return;
    Unlock(false, true);
    // Both the member and the stored count return to zero, so the next replay must be earned anew.
    _totalWatchedAds = 0;
    prefs.SetInt(Key(WatchedAdsKey, index), 0);
    prefs.SetInt(UIManager::Keys::IsLiveEventResetting, 0);
    prefs.SetInt(UIManager::Keys::IsLiveEventOpened, 1);
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    if (BackupManager* backup = BackupManager::Instance()) {
        // The index is set in memory and in the preferences before UpdateEventIndexes is called.
        backup->currentEventLevel = index;
        prefs.SetInt("currentEventLevel", index);
        backup->UpdateEventIndexes();
    }
    const LevelHelper* board = LevelHelper::Instance();
    prefs.SetInt("lastLevelWhenClickEventButton", board ? board->levelIndex : 1);
    KestruneSDK::Kestrune::Event("live_event_entered_with_rewarded_button_on_map", index);
    if (DateMaster* dates = DateMaster::Instance()) {
        // The time-up flag is cleared and a new start stamp written before the timer starts, so
        // the replay is timed from now and not from its first run.
        dates->isLiveEventTimeUp = false;
        DateMaster::SetLastLoginTimeLiveEvent(DateMaster::StampNow());
        dates->StartLiveEventTimer();
    }
    prefs.SetInt("isLiveLevel" + std::to_string(index) + "PlayedBefore", 0);
    if (Managers::NotificationManager* notes = Managers::NotificationManager::Instance())
        notes->SetEventEndingNotification();
    StartRoutine(PassInTime());
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartRoutine(levels->PassLiveEvent(0, true, EnterEventDelay));
}

// Blocks buttons for half a second after an unlock. LevelManager is fetched again after the wait,
// because a pointer kept across it might no longer be valid.
Engine::Routine HomeMenuLevel::PassInTime() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->areButtonsClickable = false;
    co_await Engine::WaitSeconds(TapLockTime);
    if (LevelManager* levels = LevelManager::Instance())
        levels->areButtonsClickable = true;
}

// Lists the tile's configurable and state fields by name. Values filled at run time, such as the
// watched count, the notice's resting position and the countdown handle, are left out.
void HomeMenuLevel::Describe(Engine::Fields<HomeMenuLevel>& f) {
    using H = HomeMenuLevel;
    f("isLocked", &H::isLocked)("index", &H::index)("isEvent", &H::isEvent)(
        "lockIconParent", &H::lockIconParent)("lockStartScale", &H::lockStartScale)(
        "mapText", &H::mapText)("moneyText", &H::moneyText)("moneyParent", &H::moneyParent)(
        "pipeUnlockedMaterial", &H::pipeUnlockedMaterial)("pipeMeshRenderer", &H::pipeMeshRenderer)(
        "pipeAnimator", &H::pipeAnimator)("rectangleShape", &H::rectangleShape)(
        "unlockableColor", &H::unlockableColor)("defaultColor", &H::defaultColor)(
        "isCannotBuyable", &H::isCannotBuyable)("cost", &H::cost)(
        "notEnoughMoney", &H::notEnoughMoney)("notEnoughMoneyText", &H::notEnoughMoneyText)(
        "mapMeshRenderer", &H::mapMeshRenderer)("mapUnlockedMaterial", &H::mapUnlockedMaterial)(
        "mapLockedMaterial", &H::mapLockedMaterial)("rewardedParent", &H::rewardedParent)(
        "rewardedIcon", &H::rewardedIcon)("rewardedIconButton", &H::rewardedIconButton)(
        "rewardedText", &H::rewardedText)("restartText", &H::restartText)("updateTextWaitTime",
                                                                          &H::updateTextWaitTime);
}

ENGINE_REGISTER_COMPONENT(HomeMenuLevel, "HomeMenuLevel");

}  // namespace Rotamint::UI
