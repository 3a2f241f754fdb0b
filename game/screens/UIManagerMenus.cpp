// The panels the screen manager opens and closes.
#include <string>
#include <utility>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/LiveEventPopUp.h"
#include "game/screens/HomeTabUIManager.h"
#include "game/screens/LeaderBoardManager.h"
#include "game/screens/PreviousLevelButton.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;

namespace {

// Opens and closes the panels of the screen manager. The toggles read the panel itself to learn
// which way to go: its active state, or for the leaderboard its x position. Panels that cover the
// board raise the menu flag before they show and release it when they close, either at once or,
// for animated ones, at the end of CloseMenuInTime, so a new way to open such a panel needs a
// matching release. The home pop-up also switches the HUD around it, and the extra-slot slide
// swaps its plus and minus buttons from tween callbacks.
void RefreshLeaderBoardAmounts() {
    if (LeaderBoardManager* board = LeaderBoardManager::Instance())
        board->UpdateLeaderBoardButtonClick();
}

constexpr std::string_view StoreOpenEvent = "store_open";

void SoftHaptic() {
    HapticManager::PlayHapticUI(HapticType::Soft);
}

// Writes the vector back with its own y and z, so the object moves sideways only. The leaderboard
// is shown and hidden this way while it stays active.
void SetLocalX(Engine::Object& object, float x) {
    Engine::Transform& t = object.GetTransform();
    t.localPosition = {x, t.localPosition.y, t.localPosition.z};
}

}  // namespace

// Plays the out state, waits, then hides the panel and releases the flag. The handles and the
// state name are taken by value because they are used by a routine that outlives the caller's
// statement.
Engine::Routine UIManager::CloseMenuInTime(Engine::Ref<Engine::Object> panel,
                                           Engine::Ref<Engine::Animator> animator,
                                           std::string state, bool toggleAnimator) {
    if (Engine::Animator* a = animator.Get()) {
        // Menus that keep their animator disabled while at rest pass true: it has to run for the
        // out state and is switched off again after the wait.
        if (toggleAnimator)
            a->SetEnabled(true);
        a->Play(state, 0, 0);
    }
    // The panel stays active for this time so that the animation can be seen. The animator is
    // looked up again afterwards, since it may have gone meanwhile.
    co_await Engine::WaitSeconds(menuCloseTime);
    if (Engine::Animator* a = animator.Get(); a && toggleAnimator)
        a->SetEnabled(false);
    SetActive(panel, false);
    // Released last, so the flag still covers the board while the panel is animating out.
    ReleaseMenuFlag();
}

// ---- Store and mini-games tab ------------------------------------------------------------------

void UIManager::ChangeActivityOfStore() {
    SoftHaptic();
    if (ActiveSelf(storeGO)) {
        // The close object goes at once, while the panel itself stays until its animation has run.
        SetActive(storeCloseGO, false);
        StartRoutine(CloseMenuInTime(storeGO, storeAnimator, "StoreOut", false));
        return;
    }
    // From here on it is the opening branch, so the store event below is sent on opening and not
    // on closing.
    RaiseMenuFlag();
    KestruneSDK::Params params;
    const ScoreManager* score = scoreManager.Get();
    // Map 1 is reported when there is no score manager, the same fallback as for the level read
    // from the preferences.
    params.Set("current_map", score ? score->currentLevel : 1);
    KestruneSDK::Kestrune::Event(StoreOpenEvent, Prefs().GetInt(Keys::KestruneLevel, 1), params);
    SetActive(storeGO, true);
    SetActive(storeCloseGO, true);
}

// Hides all tabs, then shows at most one. An index outside the list leaves every tab hidden: with
// three tabs, 0 to 2 show one, while -1 and 3 show none.
void UIManager::ChangeStoreTab(int32_t index) {
    for (const Engine::Ref<Engine::Object>& tab : storeTabs)
        SetActive(tab, false);
    if (index >= 0 && static_cast<size_t>(index) < storeTabs.size())
        SetActive(storeTabs[static_cast<size_t>(index)], true);
}

// Can show the store button but never hides it. Both switches that move the shop elsewhere must be
// off and the saved flag must be 1; without an ABManager the button keeps its state.
void UIManager::OpenStore() {
    const ABManager* ab = ABManager::Instance();
    if (ab && !ab->isShopReplacedByHomeButtonOn && !ab->isMoveButtonsToHomeMenuOn &&
        Prefs().GetInt(Keys::IsStoreButtonOpened, 0) == 1)
        SetActive(storeButton, true);
}

void UIManager::ChangeActivityOfMiniGamesTab() {
    SoftHaptic();
    if (ActiveSelf(miniGamesGO)) {
        SetActive(miniGamesCloseGO, false);
        // The mini-games animator uses the same state name as the store's.
        StartRoutine(CloseMenuInTime(miniGamesGO, miniGamesAnimator, "StoreOut", false));
        return;
    }
    RaiseMenuFlag();
    SetActive(miniGamesGO, true);
    SetActive(miniGamesCloseGO, true);
    // The token count is written on opening, so it is current whenever the tab comes up.
    UpdateTokenText();
}

void UIManager::ChangeActivityOfMiniGamesTabSuddenly() {
    SoftHaptic();
    if (ActiveSelf(miniGamesGO)) {
        // Leaves for a mini-game: the board stays covered.
        SetActive(miniGamesCloseGO, false);
        // Unlike ChangeActivityOfMiniGamesTab, no closing routine is started: the panel goes at
        // once, and the flag raised at opening stays raised.
        SetActive(miniGamesGO, false);
        return;
    }
    RaiseMenuFlag();
    SetActive(miniGamesGO, true);
    SetActive(miniGamesCloseGO, true);
    if (Engine::Animator* a = miniGamesAnimator.Get())
        a->Play("Store", 0, 1);
    UpdateTokenText();
}

// ---- Missions and live event -----------------------------------------------------------------

void UIManager::ChangeUpAchievementMenuActivity() {
    SoftHaptic();
    // Tests the whole hierarchy: a menu that is active itself but sits under an inactive parent
    // counts as closed and is opened.
    if (ActiveInHierarchy(achievementMenu)) {
        // The remaining-time widget is told before the menu starts to close; on opening it is
        // called after the menu has been activated.
        CallWidget(achievementRemainedTime, "Closed");
        SetActive(achievementMenuCloseGO, false);
        StartRoutine(CloseMenuInTime(achievementMenu, achievementMenuAnimator, "MenuOut", true));
        return;
    }
    RaiseMenuFlag();
    SetActive(achievementMenu, true);
    CallWidget(achievementRemainedTime, "Opened");
    SetActive(achievementMenuCloseGO, true);
    if (Engine::Animator* a = achievementMenuAnimator.Get()) {
        // CloseMenuInTime leaves this animator disabled, so it must be enabled again before the
        // opening state is played.
        a->SetEnabled(true);
        a->Play("Menu", 0, 0);
    }
}

void UIManager::ChangeActivityOfLiveEventMenu() {
    SoftHaptic();
    if (ActiveInHierarchy(liveEventMenu)) {
        SetActive(liveEventMenu, false);
        // There is no out animation here, so the flag is released in the same call instead of by
        // CloseMenuInTime.
        ReleaseMenuFlag();
        return;
    }
    RaiseMenuFlag();
    SetActive(liveEventMenu, true);
}

void UIManager::OpenLiveEventMenu() {
    // Opens but never closes. Leaving early when the menu is already open or absent keeps the flag
    // from being raised without a panel to release it.
    if (ActiveSelf(liveEventMenu) || !liveEventMenu)
        return;
    RaiseMenuFlag();
    SetActive(liveEventMenu, true);
}

void UIManager::ChangeActivitiyOfLiveEventAlmostFinishingPopUp() {
    SoftHaptic();
    // Works on the same liveEventMenu as the plain toggle; what differs is the extra work after
    // opening.
    if (ActiveSelf(liveEventMenu)) {
        SetActive(liveEventMenu, false);
        ReleaseMenuFlag();
        return;
    }
    RaiseMenuFlag();
    SetActive(liveEventMenu, true);
    const ABManager* ab = ABManager::Instance();
    // A missing ABManager counts as the switch being off, so the button is still told to update.
    if (!(ab && ab->isMoveButtonsToHomeMenuOn))
        CallWidget(liveEventButtonSc, "StartUpdating");
    if (Engine::Object* o = liveEventPopUpSc.Get()) {
        if (LiveEventPopUp* popUp = o->GetComponent<LiveEventPopUp>())
            popUp->StartUpdateText(true, std::string(LiveEventPopUp::AlmostOverDescription));
    }
}

// ---- Settings, leaderboard, name, remove-gear ------------------------------------------------

void UIManager::ChangeVisibilityOfSettings() {
    SoftHaptic();
    if (ActiveSelf(settingsParent)) {
        SetActive(settingsParent, false);
        ReleaseMenuFlag();
        return;
    }
    RaiseMenuFlag();
    SetActive(settingsParent, true);
}

void UIManager::ChangeVisibilityOfLeaderBoard() {
    SoftHaptic();
    Engine::Object* board = leaderBoardParent.Get();
    if (!board)
        return;
    // Position is the open state: x is 0 when shown and LeaderBoardAwayX when hidden. The exact
    // comparison holds because SetLocalX writes a literal 0.
    if (board->GetTransform().localPosition.x == 0) {
        SetLocalX(*board, LeaderBoardAwayX);
        ReleaseMenuFlag();
        return;
    }
    RaiseMenuFlag();
    if (Engine::Object* content = leaderBoardContent.Get()) {
        // The rows are 233 high: the player's row comes into view.
        const ScoreManager* score = scoreManager.Get();
        // The event and the classic game keep separate ranks. Without a score manager the list is
        // placed for row 0.
        const int32_t row =
            score ? (score->isInEvent ? score->playerPosLiveEvent : score->playerPos) : 0;
        Engine::Transform& t = content->GetTransform();
        // Only y changes. For row 10 it becomes 2330 less LeaderBoardRowOffset.
        t.localPosition = {t.localPosition.x,
                           LeaderBoardRowHeight * static_cast<float>(row) - LeaderBoardRowOffset,
                           t.localPosition.z};
    }
    // The board comes in after its content has been placed, so the list is not seen jumping.
    SetLocalX(*board, 0);
    RefreshLeaderBoardAmounts();
}

void UIManager::UpdatePlayerRankOnLeaderBoardRankButton(int32_t value) {
    if (Engine::UI::Text* text = leaderBoardButtonRankText.Get())
        text->text = "#" + std::to_string(value);
}

void UIManager::AssignToggleValues() {
    const LevelManager* levels = LevelManager::Instance();
    // Without a level manager the toggles keep what they show.
    if (!levels)
        return;
    if (Engine::UI::Toggle* toggle = audioToggle.Get())
        toggle->SetIsOn(levels->isAudio);
    if (Engine::UI::Toggle* toggle = vibrationToggle.Get())
        toggle->SetIsOn(levels->isVibration);
}

void UIManager::ChangeActivityOfChangeNamePopUp(bool value) {
    SoftHaptic();
    SetActive(changeNamePopUp, value);
    // Runs on closing as well as on opening, so the label follows a name changed while the pop-up
    // was up. This pop-up does not touch the menu flag.
    if (Engine::UI::Text* name = changeNameTabPlayerName.Get(); name && name->text != playerName)
        name->text = playerName;
    RefreshLeaderBoardAmounts();
}

void UIManager::ChangeActivityOfRemoveGearPopUp(bool value) {
    SetActive(removeGearPopUp, value);
    RefreshLeaderBoardAmounts();
}

// ---- Home pop-up ---------------------------------------------------------------------------

bool UIManager::ChangeActivityOfHomePopUp() {
    const ScoreManager* score = scoreManager.Get();
    if (!ActiveInHierarchy(homeTabPopUp)) {
        RaiseMenuFlag();
        SetActive(liveEventMenu, true);
        SetActive(homeTabPopUp, true);
        SetActive(speedBarSc, false);
        // Scaled to zero instead of deactivated, so the object stays active while unseen; closing
        // sets the scale back to one.
        if (Engine::Object* o = objectToCloseInHomeTab.Get())
            o->GetTransform().localScale = Engine::Vector3::Zero();
        SetActive(canvasGameplay, false);
        // The popup always opens on its map tab, with the middle tab button chosen.
        if (HomeTabUIManager* tabs = HomeTabUIManager::Instance())
            tabs->ChangeTab(HomeTabUIManager::MapTab, 2);
        return true;
    }
    SetActive(speedBarSc, true);
    SetActive(liveEventMenu, false);
    ReleaseMenuFlag();
    SetActive(previousLevelButtonSc, true);
    // Shown, then hidden again where it leads nowhere (map 1 of the classic game).
    if (Engine::Object* previous = previousLevelButtonSc.Get()) {
        // The argument is true in an event; without a score manager it is false, as in the classic
        // game.
        if (PreviousLevelButton* button = previous->GetComponent<PreviousLevelButton>())
            button->UpdateButton(score && score->isInEvent);
    }
    SetActive(homeTabPopUp, false);
    // Activated first, then updated, so UpdateButton has the last word on how the button looks.
    SetActive(nextLevelButton, true);
    CallWidget(nextLevelButtonSc, "UpdateButton");
    AssignUIAccordingToLevel(score ? score->currentLevel : 1);
    if (Engine::Object* o = objectToCloseInHomeTab.Get())
        o->GetTransform().localScale = Engine::Vector3::One();
    SetActive(canvasGameplay, true);
    return false;
}

void UIManager::AssignUIAccordingToLevel(int32_t level) {
    const ScoreManager* score = scoreManager ? scoreManager.Get() : ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    if (!score || !board)
        return;
    // True when level is not a valid index. With five unlock flags and four costs, level 3 passes
    // both tests and hides the button, while level 4 fails the cost test and shows it; a negative
    // level shows it too.
    const auto lastMap = [level](size_t count) {
        return level < 0 || static_cast<size_t>(level) >= count;
    };
    SetActive(fakeNextLevelButton, lastMap(score->isIndexedLevelUnlocked.size()) ||
                                       lastMap(board->nextLevelCosts.size()));
}

void UIManager::BackUpGearLevels() {
    CallWidget(gearButtonSc, "SaveLevel");
    CallWidget(freeGearButtonSc, "SaveLevel");
}

void UIManager::ChangeVisibilityOfHomeButtonExclamationMarks(bool value) {
    for (const Engine::Ref<Engine::Object>& mark : homeButtonExclamationMarks)
        SetActive(mark, value);
}

// ---- Extra-slot slide and particles -----------------------------------------------------------

void UIManager::AssignButtonsParentPositionsInTime(bool isOpen) {
    Engine::UI::RectTransform* column = buttonsParent.Get();
    LevelHelper* board = LevelHelper::Instance();
    Engine::Ref<UIManager> self = this;
    if (isOpen) {
        SetActive(extraSlotsPlusObject, false);
        // The slots appear before the slide when opening and disappear after it when closing, so
        // they are present while the column moves.
        if (board)
            board->ChangeActivityOfExtraSlotsParent(true);
        if (!column)
            return;
        Engine::Tweens::AnchorPos(*column, ButtonsParentLowered, ButtonsParentSlideTime)
            .SetEase(Engine::Ease::Linear)
            .OnComplete([self] {
                // The callback holds a handle instead of this, because the manager may be gone by
                // the time the tween ends.
                if (UIManager* ui = self.Get())
                    SetActive(ui->extraSlotsMinusObject, true);
            });
        return;
    }
    SetActive(extraSlotsMinusObject, false);
    if (!column)
        return;
    Engine::Tweens::AnchorPos(*column, ButtonsParentRaised, ButtonsParentSlideTime)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self] {
            UIManager* ui = self.Get();
            if (!ui)
                return;
            SetActive(ui->extraSlotsPlusObject, true);
            // Looked up anew at the end of the slide, not captured from its start.
            if (LevelHelper* map = LevelHelper::Instance())
                map->ChangeActivityOfExtraSlotsParent(false);
        });
}

Engine::Routine UIManager::StopParticleInTime(Engine::ParticleSystem* particle) {
    // The raw pointer is turned into a handle before the wait, so a particle system destroyed
    // within that second is skipped.
    Engine::Ref<Engine::ParticleSystem> ref = particle;
    co_await Engine::WaitSeconds(1);
    if (Engine::ParticleSystem* p = ref.Get())
        p->GetObject().SetActive(false);
}

}  // namespace Rotamint::UI
