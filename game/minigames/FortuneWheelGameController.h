#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Sprite.h"
#include "game/minigames/MiniGameController.h"

namespace Engine::UI {
class Button;
}

namespace Rotamint::FortuneWheel {

using RewardEnum = MiniGames::RewardEnum;
class PieceObject;

// The fortune wheel: a turn picks one of eight pieces before the wheel moves (uniformly or by
// the chance table), then eases the wheel through five to seven turns in 5 s to stop with that
// piece under the pointer, whose reward is paid. Main thread only.
class GameController final : public MiniGames::MiniGameController {
public:
    static constexpr float RewardPopupDelay = 0.1f;
    static constexpr int32_t PieceCount = 8;
    static constexpr std::string_view NoRewardMessage =
        "There is no reward for this angle, please check angles";

    struct PieceFeatures : MiniGames::RewardRule {
        Engine::Color backgroundColor = Engine::Color::White();
        Engine::Sprite backgroundSprite;
        Engine::Sprite rewardIcon;  // replaced by the category's icon when the wheel is built
        float rewardChance = 0;     // cumulative threshold on 0-100
        Engine::Sprite confetiIcon;
        static void Describe(Engine::Fields<PieceFeatures>& f);
    };
    struct CategoryIcons {
        RewardEnum category = RewardEnum::None;
        Engine::Sprite rewardIcon;
        static void Describe(Engine::Fields<CategoryIcons>& f);
    };

    static GameController* ins();

    std::vector<Engine::Ref<PieceObject>> pieceObjects;
    std::vector<PieceFeatures> PiecesOfWheel;
    Engine::Ref<Engine::Object> wheelParent;
    Engine::Ref<Engine::Object> pieceTemplate;
    std::vector<Engine::Sprite> CustomBackgrounds;
    std::vector<CategoryIcons> categoryIcons;
    int32_t turnCost = 0;
    bool controlResultReward = false;
    bool useCustomBackgrounds = false;
    Engine::Ref<Engine::UI::Button> turnButton;
    Engine::Ref<Engine::UI::Image> rewardImageHeader;
    Engine::Ref<Engine::UI::Text> rewardTextHeader;

    std::array<float, 8> sectorsAngles = {-90, -135, -180, -225, -270, -315, -360, -45};
    float startAngle = 0;
    float finalAngle = 0;
    float currentLerpRotationTime = 0;
    float maxLerpRotationTime = 5;
    float currentAngle = 0;  // the wheel's z angle as last set, unwrapped
    int32_t rewardIndex = 0;
    int32_t randomChange = 0;
    int32_t selectedRewardIndex = 0;
    bool isStarted = false;
    bool firstSpin = true;
    bool rewardSelected = false;

    int32_t& Price() override { return turnCost; }

    void Turn();
    void Claim();
    // The chance choice over the rows' cumulative thresholds for a draw in [0, 100).
    int32_t ChooseByChance(int32_t draw);
    // The eased share of the spin at t in [0, 1].
    static float Eased(int32_t randomChange, float t);
    // The piece standing under the pointer at a rest angle, or -1.
    static int32_t PieceAtAngle(int32_t angle);
    // The icon of a category from the table; a gear shows the gear of its level.
    Engine::Sprite IconFor(RewardEnum category, double value) const;

    static void Describe(Engine::Fields<GameController>& f);

protected:
    void OnWake() override;
    void OnEnabled() override;
    void OnPhysicsStep() override;

private:
    void BuildWheel();
    void SetWheelAngle(float angle);
    void FinishSpin();
    Engine::Routine OpenRewardPopup(int32_t piece);
};

}  // namespace Rotamint::FortuneWheel
