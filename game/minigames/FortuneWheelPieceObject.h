#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/minigames/MiniGameRewards.h"

namespace Engine {
class Animator;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint::FortuneWheel {

// One piece of the fortune wheel: its background, reward icon and amount, filled from its row
// by the shared value rule. Main thread only.
class PieceObject final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Image> backgroundImage;
    Engine::Ref<Engine::UI::Image> rewardIcon;
    Engine::Ref<Engine::UI::Text> rewardAmount;
    MiniGames::RewardEnum rewardCategory = MiniGames::RewardEnum::None;
    int32_t index = 0;
    double rewardValue = 0;

    void SetValues(int32_t k);

    static void Describe(Engine::Fields<PieceObject>& f);
};

// The wheel's fixed pointer: the pin passing under it lights it and names its piece in the
// header. Main thread only.
class Stopper final : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> anim;

    static void Describe(Engine::Fields<Stopper>& f);

protected:
    void OnStart() override;
    void OnContactBegin(const Engine::Contact& contact) override;
    void OnContactExit(const Engine::Contact& contact) override;
};

}  // namespace Rotamint::FortuneWheel
