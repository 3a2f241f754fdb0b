#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Sprite.h"
#include "game/minigames/MiniGameController.h"

namespace Engine::UI {
class Button;
}

namespace Rotamint::HitReward {

using RewardEnum = MiniGames::RewardEnum;
class Knife;
class Piece;

// The knife game: a wheel of eight reward pieces turns at constant speed; a paid hit throws
// the knife up into it, the knife sticks in the piece it touches, the wheel slows to a stop
// and that piece pays. Main thread only.
class GameController final : public MiniGames::MiniGameController {
public:
    static constexpr float TurningSpeed = 330;
    static constexpr float SpeedReduction = 40;
    static constexpr float SlowDownStep = 0.3f;
    static constexpr float RewardPopupDelay = 0.1f;
    static constexpr std::string_view NoRewardMessage =
        "There is no reward for this angle, please check angles";

    struct MultiDimensionalArray : MiniGames::RewardRule {
        Engine::Color backgroundColor = Engine::Color::White();
        Engine::Sprite backgroundSprite;
        Engine::Sprite rewardIcon;
        Engine::Sprite confetiIcon;
        static void Describe(Engine::Fields<MultiDimensionalArray>& f);
    };
    struct CategoryIcons {
        RewardEnum category = RewardEnum::None;
        Engine::Sprite rewardIcon;
        static void Describe(Engine::Fields<CategoryIcons>& f);
    };

    static GameController* ins();

    std::vector<Engine::Ref<Piece>> pieces;
    std::vector<MultiDimensionalArray> Rewards;
    bool useCustomBackgrounds = false;
    std::vector<Engine::Sprite> CustomBackgrounds;
    std::vector<CategoryIcons> rewardCategoryIcons;
    Engine::Ref<Engine::Object> pieceTemplate, knifeTemplate;
    Engine::Ref<Engine::Object> knifeContainer, wheelParent;
    int32_t playCost = 0;
    Engine::Ref<Engine::UI::Button> hitButton;
    Engine::Ref<Engine::Object> WheelTable;
    Engine::Ref<Engine::Animator> animationHit;
    Engine::Ref<Engine::Object> knife;
    bool turnWheel = false;
    float turningSpeed = 0;
    int32_t rewardIndex = 0;

    float physicsUnitsPerMeter = 100;  // layout units in one meter of the 2D physics

    int32_t& Price() override { return playCost; }

    void Hit();
    void Claim();
    // The knife touched the wheel: the hit plays and the wheel starts slowing down.
    void KnifeHit();
    Engine::Sprite IconFor(RewardEnum category, double value) const;

    static void Describe(Engine::Fields<GameController>& f);

protected:
    void OnWake() override;
    void OnEnabled() override;
    void OnPhysicsStep() override;

private:
    void BuildWheel();
    void CreateKnife();
    void StartTurning();
    // A fresh knife in the holder and the wheel turning: ready for the next hit.
    void ResetKnife();
    // A thrown knife that touched nothing in time, or stuck in no piece: the play is refunded.
    void EndUnfinishedPlay();
    Engine::Routine WatchFlight(Engine::Ref<Knife> thrown);
    Engine::Routine SlowDown();
    Engine::Routine OpenRewardPopup(int32_t piece);
};

// One piece of the knife game's wheel, filled from its row by the shared value rule.
// Main thread only.
class Piece final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Image> backgroundImage;
    Engine::Ref<Engine::UI::Image> rewardIcon;
    Engine::Ref<Engine::UI::Text> rewardAmount;
    RewardEnum rewardCategory = RewardEnum::None;
    double rewardValue = 0;
    int32_t index = 0;

    void SetValues(int32_t k);

    static void Describe(Engine::Fields<Piece>& f);
};

// The thrown knife: once thrown (its component enabled) it rises by `speed` each physics step
// until its trigger touches the wheel, then stays in the piece it hit. Main thread only.
class Knife final : public Engine::Component {
public:
    float speed = 0.4f;
    bool move = true;

    static void Describe(Engine::Fields<Knife>& f);

protected:
    void OnPhysicsStep() override;
    void OnContactBegin(const Engine::Contact& contact) override;
};

}  // namespace Rotamint::HitReward
