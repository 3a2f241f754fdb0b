#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ui/Sprite.h"
#include "game/minigames/MiniGameController.h"

namespace Engine::UI {
class Button;
}

namespace Rotamint::SlotMachine {

using RewardEnum = MiniGames::RewardEnum;
class Column;

// The slot machine, mini-game 0 and the game of the mini-game tutorial: a pull decides before
// the reels move whether it wins and on which symbol, then steps each of the three reels far
// enough to stop there; three equal symbols pay that symbol's reward. Main thread only.
class GameController final : public MiniGames::MiniGameController {
public:
    static constexpr float RewardPopupDelay = 0.5f;

    // One symbol of the reels, slot type i standing at reel position i.
    struct MultiDimensionalArray {
        RewardEnum rewardCategory = RewardEnum::None;
        int64_t rewardValue = 0;
        bool isMaxGear = false;
        float rewardChance = 0;  // cumulative threshold on 0-100
        Engine::Sprite slotIcon;
        static void Describe(Engine::Fields<MultiDimensionalArray>& f);
    };
    // A row of the reward table.
    struct RewarTable {
        std::vector<Engine::Ref<Engine::UI::Image>> rewardImages;
        Engine::Ref<Engine::UI::Text> rewardText;
        Engine::Ref<Engine::UI::Image> rewardCurrencyIcon;
        static void Describe(Engine::Fields<RewarTable>& f);
    };

    static GameController* ins();

    int32_t pullCost = 0;
    int32_t chanceRatio = 0, startChanceRatio = 0;
    std::vector<Engine::Ref<Column>> rows;
    std::vector<MultiDimensionalArray> SlotTypes;
    bool showRewardListTable = false;
    Engine::Ref<Engine::Object> rewardTablePanel;
    std::vector<RewarTable> RewardListTable;
    Engine::Sprite rewardIconToken, rewardIconMoney, rewardIconSkipit;
    std::vector<Engine::Sprite> rewardIconGears;
    Engine::Sprite rewardTextureToken, rewardTextureMoney, rewardTextureSkipit;
    std::vector<Engine::Sprite> rewardTextureGears;
    Engine::Ref<Engine::UI::Button> pullButton, pullHandle;

    int32_t nextSlotIndex = 0;
    bool nextSlotSelected = false;
    bool rewardSelected = false;
    bool gameStarted = false;
    std::array<bool, 3> hapticsForSpins{};
    int32_t wonSlotIndex = -1;  // the slot type of the open popup

    int32_t& Price() override { return pullCost; }
    int32_t NextSlotIndex() const { return nextSlotIndex; }
    bool NextSlotSelected() const { return nextSlotSelected; }

    void CheckResults();
    void ClaimReward();
    // The gear level a slot type pays.
    int64_t GearLevel(const MultiDimensionalArray& slot) const;

    static void Describe(Engine::Fields<GameController>& f);

protected:
    void OnWake() override;
    void OnEnabled() override;
    void OnUpdate() override;

private:
    void FillRewardTable();
    void EndPull();
    void SetControls(bool enabled);
    Engine::Routine OpenRewardPopup(int32_t slot);
    Engine::Sprite CategoryIcon(const MultiDimensionalArray& slot) const;
};

}  // namespace Rotamint::SlotMachine
