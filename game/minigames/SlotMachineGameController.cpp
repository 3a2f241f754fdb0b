/*
 * Runs a pull from the button press to the closed reward popup. CheckResults draws the outcome,
 * takes the price and starts the reels, which read that outcome through NextSlotSelected and
 * NextSlotIndex. OnUpdate then polls the reels until they all rest and compares their slots: equal
 * ones lead to OpenRewardPopup, which grants the reward, and different ones straight to EndPull.
 * ClaimReward later plays the confetti and closes the popup. The controls stay disabled from the
 * pull until EndPull.
 */
#include "game/minigames/SlotMachineGameController.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/SlotMachineColumn.h"
#include "game/screens/UIManager.h"

namespace Rotamint::SlotMachine {

using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;

GameController* GameController::ins() {
    return Engine::InstanceOf<GameController>().Get();
}

void GameController::OnWake() {
    if (!ins())
        Engine::InstanceOf<GameController>() = this;
    WakeShared(false);
    // The configured ratio has to be saved before the tutorial raises it to 100, because
    // OpenRewardPopup restores it from here after a win.
    startChanceRatio = chanceRatio;
    // The tutorial's pull always wins, and the game cannot be left until the tutorial ends.
    if (MiniGames::MiniGameTutorialPhase() <= 3) {
        chanceRatio = 100;
        SetCloseShown(false);
    }
    FillRewardTable();
}

void GameController::OnEnabled() {
    if (!HasWoken())
        return;
    OpenShared(false);
    SetCloseShown(MiniGames::MiniGameTutorialPhase() > 4 || MiniGames::IsHomePopUpOpen());
    SetControls(true);
    SetGlow(false);
    FillRewardTable();
}

// A fixed gear slot pays its rewardValue. A max gear slot pays the higher of the score's
// maxGearLevel and the board's levelIndex, so 12 and 9 give 12. A missing manager counts as 1,
// which keeps this result at 1 or more.
int64_t GameController::GearLevel(const MultiDimensionalArray& slot) const {
    if (!slot.isMaxGear)
        return slot.rewardValue;
    const ScoreManager* score = ScoreManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();
    return std::max<int64_t>(score ? score->maxGearLevel : 1, board ? board->levelIndex : 1);
}

Engine::Sprite GameController::CategoryIcon(const MultiDimensionalArray& slot) const {
    switch (slot.rewardCategory) {
        case RewardEnum::Token:
            return rewardIconToken;
        case RewardEnum::Money:
            return rewardIconMoney;
        case RewardEnum::Skipit:
            return rewardIconSkipit;
        case RewardEnum::Gear: {
            const int64_t level = GearLevel(slot);
            // Levels start at 1 and the icon list at 0, so level 3 takes entry 2. A level beyond
            // the list gives an empty sprite.
            if (level >= 1 && static_cast<size_t>(level) <= rewardIconGears.size())
                return rewardIconGears[static_cast<size_t>(level - 1)];
            return {};
        }
        case RewardEnum::None:
            break;
    }
    return {};
}

// Runs on wake and again on each later enable, since a max gear row shows a level that can have
// risen meanwhile. Rows are paired with slot types by index, and the shorter list ends the loop.
void GameController::FillRewardTable() {
    if (!showRewardListTable)
        return;
    if (Engine::Object* panel = rewardTablePanel.Get())
        panel->SetActive(true);
    for (size_t i = 0; i < SlotTypes.size() && i < RewardListTable.size(); ++i) {
        const MultiDimensionalArray& slot = SlotTypes[i];
        RewarTable& row = RewardListTable[i];
        for (const auto& image : row.rewardImages)
            if (Engine::UI::Image* img = image.Get())
                img->sprite = slot.slotIcon;
        std::string value;
        if (slot.isMaxGear)
            value = std::to_string(GearLevel(slot));
        else if (slot.rewardCategory == RewardEnum::Token)
            value = std::to_string(pullCost);
        else
            value = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(
                static_cast<double>(slot.rewardValue));
        if (Engine::UI::Text* t = row.rewardText.Get())
            t->text = "=" + value;
        if (Engine::UI::Image* icon = row.rewardCurrencyIcon.Get())
            icon->sprite = CategoryIcon(slot);
    }
}

void GameController::SetControls(bool enabled) {
    if (Engine::UI::Button* b = pullButton.Get())
        b->interactable = enabled;
    if (Engine::UI::Button* h = pullHandle.Get())
        h->interactable = enabled;
}

// The outcome is drawn before any reel starts because StartRotating reads it at once to compute
// its steps. The price is checked before the reels and paid after them, so a call made while a
// reel still turns costs nothing.
void GameController::CheckResults() {
    SetCloseShown(false);
    SetControls(false);
    rewardSelected = false;
    if (MiniGames::MiniGameTutorialPhase() == 3)
        MiniGames::AdvanceMiniGameTutorial();

    // With a chanceRatio of 30, a draw of 12 wins and a draw of 30 does not.
    if (MiniGames::DrawInt(0, 100) < chanceRatio) {
        nextSlotSelected = true;
        const float draw = GetRuntime().Rand().Range(0.0f, 100.0f);
        for (size_t i = 0; i < SlotTypes.size(); ++i) {
            // The first threshold that reaches the draw wins, so thresholds have to ascend along
            // the list. With 10, 40 and 100 a draw of 25 picks slot 1, and the three slots have
            // shares of 10, 30 and 60 percent.
            if (SlotTypes[i].rewardChance >= draw) {
                nextSlotIndex = static_cast<int32_t>(i);
                rewardSelected = true;
                break;
            }
        }
    } else {
        // The reels now take random step counts. Three equal symbols can still come up and pay,
        // because OnUpdate judges the resting reels and not this flag.
        nextSlotSelected = false;
    }

    Engine::Object* control = pullButton ? &pullButton->GetObject() : nullptr;
    if (!CheckPrice(control))
        return;
    for (const auto& row : rows)
        if (const Column* c = row.Get(); c && !c->ColumnStopped())
            return;

    hapticsForSpins = {};
    Pay(control);
    // StartRotating clears columnStopped before it returns, so the next update cannot mistake the
    // reels' previous rest for the end of this pull.
    gameStarted = true;
    for (const auto& row : rows)
        if (Column* c = row.Get())
            c->StartRotating();
}

void GameController::OnUpdate() {
    if (!gameStarted)
        return;
    bool allStopped = true;
    for (size_t k = 0; k < rows.size(); ++k) {
        const Column* c = rows[k].Get();
        if (!c)
            continue;
        if (!c->ColumnStopped()) {
            allStopped = false;
            continue;
        }
        // Each of the first three reels gives one haptic when it stops; the flag keeps later
        // updates from repeating it while the others still turn.
        if (k < hapticsForSpins.size() && !hapticsForSpins[k]) {
            HapticManager::PlayHaptic(HapticType::Medium);
            hapticsForSpins[k] = true;
        }
    }
    if (!allStopped)
        return;
    // Cleared before the result is judged, so a pull is settled once and updates stay idle until
    // the next one.
    gameStarted = false;
    HapticManager::PlayHaptic(HapticType::Medium);
    bool equal = !rows.empty();
    // -1 means no reel has been read yet; the first sets the slot the others must match. Slots 4,
    // 4, 4 pay, while 4, 4, 2 or a missing reel end the pull without a reward.
    int32_t slot = -1;
    for (const auto& row : rows) {
        const Column* c = row.Get();
        if (!c) {
            equal = false;
            break;
        }
        if (slot < 0)
            slot = c->currentSlot;
        else if (c->currentSlot != slot)
            equal = false;
    }
    if (equal && slot >= 0 && static_cast<size_t>(slot) < SlotTypes.size())
        StartRoutine(OpenRewardPopup(slot));
    else
        EndPull();
}

// Closes a losing pull directly and a winning one after its reward is granted. The close button
// returns under the same condition as in OnEnabled, so the tutorial keeps it hidden.
void GameController::EndPull() {
    SetGlow(false);
    SetControls(true);
    if (MiniGames::MiniGameTutorialPhase() > 4 || MiniGames::IsHomePopUpOpen())
        SetCloseShown(true);
}

// Pays the win after a short pause. The reward is granted here, when the popup opens, and not in
// ClaimReward. The controls stay disabled through the pause because EndPull comes last.
Engine::Routine GameController::OpenRewardPopup(int32_t index) {
    co_await Engine::WaitSeconds(RewardPopupDelay);
    const MultiDimensionalArray slot = SlotTypes[static_cast<size_t>(index)];
    chanceRatio = startChanceRatio;
    // Kept for ClaimReward, which picks the confetti texture by this slot.
    wonSlotIndex = index;

    double value = static_cast<double>(slot.rewardValue);
    std::string text;
    if (slot.isMaxGear) {
        value = static_cast<double>(GearLevel(slot));
        text = std::to_string(GearLevel(slot));
    } else if (slot.rewardCategory == RewardEnum::Token) {
        value = pullCost;
        text = std::to_string(pullCost);
    } else {
        text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(value);
    }
    // For gear the value is a level. A fixed gear slot gets its rewardValue again, so the amount
    // granted matches the text shown.
    if (slot.rewardCategory == RewardEnum::Gear)
        value = static_cast<double>(GearLevel(slot));
    ShowRewardPopup(CategoryIcon(slot), text, slot.rewardCategory);
    GrantReward(slot.rewardCategory, value,
                "Reward can not be given unless Reward Categorgy selected for this slot... "
                "Here slot index: " +
                    std::to_string(index));
    RunBalanceDisplay();
    EndPull();
}

// Grants nothing: it only dresses and plays the confetti, hides the popup and clears the score
// manager's isPlayingMiniGame. Without a valid won slot, or with a gear level beyond the list, the
// texture is empty.
void GameController::ClaimReward() {
    Engine::Sprite texture;
    if (wonSlotIndex >= 0 && static_cast<size_t>(wonSlotIndex) < SlotTypes.size()) {
        const MultiDimensionalArray& slot = SlotTypes[static_cast<size_t>(wonSlotIndex)];
        switch (slot.rewardCategory) {
            case RewardEnum::Token:
                texture = rewardTextureToken;
                break;
            case RewardEnum::Money:
                texture = rewardTextureMoney;
                break;
            case RewardEnum::Skipit:
                texture = rewardTextureSkipit;
                break;
            case RewardEnum::Gear: {
                const int64_t level = GearLevel(slot);
                if (level >= 1 && static_cast<size_t>(level) <= rewardTextureGears.size())
                    texture = rewardTextureGears[static_cast<size_t>(level - 1)];
                break;
            }
            case RewardEnum::None:
                break;
        }
    }
    if (Engine::ParticleSystem* p = confetiEffect.Get()) {
        p->texture = texture;
        p->Play();
    }
    if (Engine::Object* popup = popupPanel.Get())
        popup->SetActive(false);
    if (ScoreManager* score = ScoreManager::Instance())
        score->isPlayingMiniGame = false;
}

void GameController::MultiDimensionalArray::Describe(Engine::Fields<MultiDimensionalArray>& f) {
    using T = MultiDimensionalArray;
    f("rewardCategory", &T::rewardCategory)("rewardValue", &T::rewardValue)(
        "isMaxGear", &T::isMaxGear)("rewardChance", &T::rewardChance)("slotIcon", &T::slotIcon);
}

void GameController::RewarTable::Describe(Engine::Fields<RewarTable>& f) {
    using T = RewarTable;
    f("rewardImages", &T::rewardImages)("rewardText", &T::rewardText)("rewardCurrencyIcon",
                                                                      &T::rewardCurrencyIcon);
}

void GameController::Describe(Engine::Fields<GameController>& f) {
    using T = GameController;
    // The base class's fields come first, then the configured ones. The state of a running pull,
    // such as nextSlotIndex and gameStarted, is left out.
    f.Inherit<MiniGames::MiniGameController>();
    f("pullCost", &T::pullCost)("chanceRatio", &T::chanceRatio)("rows", &T::rows)(
        "SlotTypes", &T::SlotTypes)("showRewardListTable", &T::showRewardListTable)(
        "rewardTablePanel", &T::rewardTablePanel)("RewardListTable", &T::RewardListTable)(
        "rewardIconToken", &T::rewardIconToken)("rewardIconMoney", &T::rewardIconMoney)(
        "rewardIconSkipit", &T::rewardIconSkipit)("rewardIconGears", &T::rewardIconGears)(
        "rewardTextureToken", &T::rewardTextureToken)("rewardTextureMoney", &T::rewardTextureMoney)(
        "rewardTextureSkipit", &T::rewardTextureSkipit)(
        "rewardTextureGears", &T::rewardTextureGears)("pullButton", &T::pullButton)("pullHandle",
                                                                                    &T::pullHandle);
}

ENGINE_REGISTER_COMPONENT(GameController, "SlotMachine.GameController");
ENGINE_REGISTER_OPERATION(GameController, "CheckResults", &GameController::CheckResults);
ENGINE_REGISTER_OPERATION(GameController, "ClaimReward", &GameController::ClaimReward);

}  // namespace Rotamint::SlotMachine
