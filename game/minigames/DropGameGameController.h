#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Sprite.h"
#include "game/minigames/MiniGameController.h"

namespace Engine::UI {
class Button;
}

namespace Rotamint::DropGame {

using RewardEnum = MiniGames::RewardEnum;
class Reward;

// The drop game: a coin slides left and right above five reward slots; a paid drop lets it
// fall under 2D physics and the first slot it lands in pays. Main thread only.
class GameController final : public MiniGames::MiniGameController {
public:
    static constexpr float CoinStep = 10;
    static constexpr std::string_view Left = "Left";
    static constexpr std::string_view Right = "Right";
    // Below this speed (layout units a second) a dropped coin counts as lying still.
    static constexpr float RestSpeed = 1;

    struct MultiDimensionalArray : MiniGames::RewardRule {
        Engine::Ref<Engine::Object> rewardObject;  // the slot's reward object template
        Engine::Sprite confetiIcon;
        static void Describe(Engine::Fields<MultiDimensionalArray>& f);
    };

    static GameController* ins();

    std::vector<Engine::Ref<Reward>> rewards;
    Engine::Sprite rewardIconToken, rewardIconMoney, rewardIconSkipit;
    std::vector<MultiDimensionalArray> RewardSlots;
    std::vector<Engine::Ref<Engine::Object>> rewardSpawnPosition;
    Engine::Ref<Engine::Object> coinTemplate;
    int32_t minXLimit = -300, maxXLimit = 300;
    int32_t dropCost = 0;
    Engine::Ref<Engine::Object> coinContainer;
    Engine::Ref<Engine::UI::Button> dropButton;
    int32_t collectedRewardIndex = -1;
    float coinSpeedTime = 0.02f;
    float waitTime = 0.1f;
    bool isDrop = false;
    std::string moveDirection = std::string(Left);
    Engine::Vector3 coinStartPosition{0, 780, 0};
    Engine::Ref<Engine::Object> coinObject;
    bool slotsLaidOut = false;  // the drop button waits for the whole layout

    float physicsUnitsPerMeter = 100;  // layout units in one meter of the 2D physics

    int32_t& Price() override { return dropCost; }

    void Drop();
    void Claim();
    // The coin's first slot contact: slot 0 to 4.
    void CoinLanded(int32_t slot);
    // One step of the coin's slide.
    void MoveCoinStep();
    // The slot number of a slot trigger's tag, or -1.
    static int32_t SlotOfTag(std::string_view tag);

    static void Describe(Engine::Fields<GameController>& f);

protected:
    void OnWake() override;
    void OnEnabled() override;
    void OnStart() override;

private:
    void CreateCoin();
    void ComputeSlot(int32_t r);
    void StartCoinMovement();
    void SetDropEnabled(bool enabled);
    Engine::Routine LayOutSlots();
    Engine::Routine MoveCoin();
    // Ends the play of a dropped coin that lies still, on a peg or a wall, before any slot.
    Engine::Routine WatchFall(Engine::Ref<Engine::Object> dropped);
    // A fresh coin sliding from the start and the drop button enabled.
    void ResetCoin();
    Engine::RoutineHandle movement;
};

// A slot's reward object: its amount text and icon, filled by the shared value rule.
// Main thread only.
class Reward final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> rewardAmountText;
    Engine::Ref<Engine::UI::Image> rewardAmountIcon;
    double rewardValue = 0;
    RewardEnum rewardCategory = RewardEnum::None;
    int32_t index = 0;

    static void Describe(Engine::Fields<Reward>& f);
};

// The dropped coin: its trigger reports the first reward slot it touches, once.
// Main thread only.
class CoinObject final : public Engine::Component {
public:
    bool isCollected = false;

    static void Describe(Engine::Fields<CoinObject>& f);

protected:
    void OnContactBegin(const Engine::Contact& contact) override;
};

}  // namespace Rotamint::DropGame
