/*
 * Shows the next map's price, sells the map and, once it is bought, takes the player there.
 * UpdateButton hides the button or places it, then picks one of two looks: OpenCost for a map on
 * sale, Purchased for a bought one. A press either travels or tries to buy, and a successful
 * purchase reaches the bought look through the same Purchased. The score manager's current level
 * picks the entry in the flag, cost and menu tile lists, so each lookup is bounds-checked first.
 */
#include "game/screens/NextLevelButton.h"

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Routine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/HomeMenuLevel.h"
#include "game/screens/HomeTabUIManager.h"
#include "game/screens/RisingLabel.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::ScoreManager;

namespace {

constexpr float NoticeRise = 40;
constexpr float NoticeTime = 2;

// The same horizontal place, centred vertically.
Engine::UI::TextAnchor MiddleOf(Engine::UI::TextAnchor a) {
    using A = Engine::UI::TextAnchor;
    // Only the column survives: UpperRight and LowerRight both give MiddleRight, and whatever is
    // neither left nor right falls to MiddleCenter.
    switch (a) {
        case A::UpperLeft:
        case A::MiddleLeft:
        case A::LowerLeft:
            return A::MiddleLeft;
        case A::UpperRight:
        case A::MiddleRight:
        case A::LowerRight:
            return A::MiddleRight;
        default:
            return A::MiddleCenter;
    }
}

// The next map's flag: 1 bought, 0 for sale, -1 when there is no next map.
int32_t NextFlag(const ScoreManager& score) {
    // The current level's number serves directly as the next map's index: on level 1, entry 1 is
    // read and a press travels to level 2. The sign is tested separately below, because a negative
    // level would wrap to a huge index here.
    const auto index = static_cast<size_t>(score.currentLevel);
    if (score.currentLevel < 0 || index >= score.isIndexedLevelUnlocked.size())
        return -1;
    return score.isIndexedLevelUnlocked[index];
}

Engine::Routine LockButtons(float seconds) {
    if (LevelManager* levels = LevelManager::Instance())
        levels->areButtonsClickable = false;
    // The manager is looked up again after the wait, since it may have gone in the meantime.
    co_await Engine::WaitSeconds(seconds);
    if (LevelManager* levels = LevelManager::Instance())
        levels->areButtonsClickable = true;
}

}  // namespace

void NextLevelButton::OnStart() {
    // The laid-out position is kept so that each notice starts from the same place, however far
    // the last one rose.
    if (const Engine::Object* notice = notEnoughMoney.Get())
        notEnoughMoneyPosition = notice->GetTransform().localPosition;
    // Must be read before Purchased overwrites the size with 40, because OpenCost goes back to it.
    if (const Engine::UI::Text* label = nextLevelText.Get())
        nextLevelFontSize = label->fontSize;
}

void NextLevelButton::UpdateButton() {
    const ScoreManager* score = ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    const ABManager* ab = ABManager::Instance();
    // A next map needs both a flag and a cost; when either list is too short the button is hidden,
    // as it is without the managers.
    const bool noNextMap =
        !score || !board || score->currentLevel < 0 ||
        static_cast<size_t>(score->currentLevel) >= score->isIndexedLevelUnlocked.size() ||
        static_cast<size_t>(score->currentLevel) >= board->nextLevelCosts.size();
    if (noNextMap || score->isInEvent || (ab && ab->isMoveButtonsToHomeMenuOn)) {
        GetObject().SetActive(false);
        return;
    }
    Engine::Transform& t = GetObject().GetTransform();
    if (score->currentLevel == 1) {
        t.localScale = level1Scale;
        float y = sortGamePos;
        // With the preference at 0 the height stays sortGamePos. Otherwise two switches decide:
        // live event and mini games give sortAndMiniGamePos, either one alone sortGamePos, neither
        // normalPos. Without an ABManager both count as off.
        if (Prefs().GetInt(UIManager::Keys::OpenLevel, 1) != 0) {
            const bool miniGames = ab && ab->isMiniGameOn;
            if (ab && ab->isLiveEventOn)
                y = miniGames ? sortAndMiniGamePos : sortGamePos;
            else
                y = miniGames ? sortGamePos : normalPos;
        }
        t.localPosition.y = y;
    } else {
        t.localScale = level2Scale;
        t.localPosition = {t.localPosition.x, level2Pos, 0};
    }
    // The bounds were checked above, so NextFlag cannot answer -1 here.
    if (NextFlag(*score) == 1)
        Purchased(false);
    else
        OpenCost();
}

void NextLevelButton::OpenCost() {
    const ScoreManager* score = ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    if (Engine::UI::Text* cost = costText.Get()) {
        if (score && board && score->currentLevel >= 0 &&
            static_cast<size_t>(score->currentLevel) < board->nextLevelCosts.size()) {
            const double price = static_cast<double>(
                board->nextLevelCosts[static_cast<size_t>(score->currentLevel)]);
            cost->text = "$" + UIManager::MoneyNoDecimalEvenBiggerNumbers(price);
        }
        // Shown even when no price could be written, because Purchased takes a visible cost label
        // to mean the map is still on sale.
        cost->GetObject().SetActive(true);
    }
    // The HUD refresh makes it pressable once the money suffices.
    if (Engine::UI::Button* b = button.Get())
        b->interactable = false;
    if (Engine::UI::Text* label = nextLevelText.Get())
        label->fontSize = nextLevelFontSize;
    if (Engine::Object* icon = lockedIcon.Get())
        icon->SetActive(true);
}

void NextLevelButton::Purchased(bool isUnlockedNow) {
    Engine::UI::Text* cost = costText.Get();
    // The cost label doubles as the state: once it is hidden the bought look is in place, and a
    // repeated call changes nothing.
    if (!cost || !cost->GetObject().ActiveSelf())
        return;
    if (Engine::UI::Button* b = button.Get())
        b->interactable = true;
    cost->GetObject().SetActive(false);
    if (Engine::UI::Text* label = nextLevelText.Get()) {
        label->fontSize = UnlockedFontSize;
        label->alignment = MiddleOf(label->alignment);
    }
    Engine::Object* icon = lockedIcon.Get();
    // A refresh just hides the icon; the animation and the menu tile below are for the moment of
    // purchase.
    if (!isUnlockedNow) {
        if (icon)
            icon->SetActive(false);
        return;
    }
    if (icon) {
        Engine::Tweens::Kill(*icon, false);
        // The callback holds a Ref, not the raw pointer, as the icon may be destroyed while it
        // grows. Growing for 0.3 and shrinking for 0.2 seconds take 0.5 together, the same as
        // ButtonsLockTime.
        Engine::Ref<Engine::Object> ref = lockedIcon;
        Engine::Tweens::Scale(*icon, lockedIconStartScale * 1.2f, 0.3f).OnComplete([ref] {
            if (Engine::Object* i = ref.Get())
                Engine::Tweens::Scale(*i, 0, 0.2f);
        });
    }
    const ScoreManager* score = ScoreManager::Instance();
    HomeTabUIManager* home = HomeTabUIManager::Instance();
    if (score && home && score->currentLevel >= 0 &&
        static_cast<size_t>(score->currentLevel) < home->homeMenuLevels.size()) {
        if (HomeMenuLevel* tile =
                home->homeMenuLevels[static_cast<size_t>(score->currentLevel)].Get())
            tile->SetBuyable();
    }
}

void NextLevelButton::MoveNotEnoughMoney() {
    RiseAndHide(notEnoughMoney, notEnoughMoneyPosition, NoticeRise, NoticeTime);
}

void NextLevelButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    LevelManager* levels = LevelManager::Instance();
    ScoreManager* score = ScoreManager::Instance();
    if (!levels || !levels->areButtonsClickable || !score)
        return;
    // The button's interactable flag is not consulted, so a press without enough money still gets
    // as far as the purchase attempt and its notice.
    const int32_t flag = NextFlag(*score);
    if (flag == 1) {
        // Buying and travelling take separate presses: the one that buys ends in Purchased, and a
        // later one finds the flag at 1 and comes here.
        levels->PassAnotherLevel(score->currentLevel + 1, true);
        return;
    }
    if (flag != 0)
        return;
    if (!score->UnlockNextLevel()) {
        MoveNotEnoughMoney();
        return;
    }
    if (HomeTabUIManager* home = HomeTabUIManager::Instance())
        home->UnlockMenuLevel(score->currentLevel);
    // Run by the level manager, whose flag it holds. Until the flag returns, the check at the top
    // of this handler turns presses away, so the press that bought the map is not followed at once
    // by travel.
    levels->StartRoutine(LockButtons(ButtonsLockTime));
    Purchased(true);
}

void NextLevelButton::Describe(Engine::Fields<NextLevelButton>& f) {
    using N = NextLevelButton;
    // The notice position and label font size are left out, since OnStart reads them from the
    // laid-out objects.
    f("costText", &N::costText)("nextLevelText", &N::nextLevelText)(
        "notEnoughMoney", &N::notEnoughMoney)("button", &N::button)("lockedIcon", &N::lockedIcon)(
        "lockedIconStartScale", &N::lockedIconStartScale)("level1Scale", &N::level1Scale)(
        "level2Scale", &N::level2Scale)("level2Pos", &N::level2Pos)("sortGamePos", &N::sortGamePos)(
        "sortAndMiniGamePos", &N::sortAndMiniGamePos)("normalPos", &N::normalPos);
}

ENGINE_REGISTER_COMPONENT(NextLevelButton, "NextLevelButton");
ENGINE_REGISTER_OPERATION(NextLevelButton, "UpdateButton", &NextLevelButton::UpdateButton);

}  // namespace Rotamint::UI
