#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/core/UIButton.h"

namespace Engine {
class Animator;
class Object;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {
class MissionParent;

// The collect button of a mission row: it shows the reward, collects a completed mission,
// and answers a tap on an open one with a rising "not yet" label. Main thread only.
class MissionCollectButton final : public Core::UI::UIButton {
public:
    static constexpr float PopScale = 1.1f;
    static constexpr float PopTime = 0.2f;
    static constexpr float LabelRise = 20;
    static constexpr float LabelRiseTime = 1.5f;

    Engine::Ref<MissionParent> missionParent;
    Engine::Ref<Engine::Object> floatingTextGO;
    Engine::Ref<Engine::Object> moneyIcon, blueGemIcon, skipItIcon, gearIcons;
    Engine::Ref<Engine::UI::Image> rewardIcon;
    Engine::Ref<Engine::Object> rewardIconBG;
    Engine::Ref<Engine::UI::Text> rewardText;
    Engine::Ref<Engine::Object> button;  // what pops at a collect
    Engine::Vector3 buttonStartScale{1, 1, 1}, iconParentStartScale{1, 1, 1};
    Engine::Ref<Engine::Animator> buttonAnimator;
    Engine::Vector3 floatingTextStartPos;  // taken when the button starts

    // Animates the button exactly when the row can be collected. The button itself takes taps
    // until the row is collected: an open mission answers with the "not yet" label.
    void SetCollectable(bool value);
    // A collected row's button takes no more taps.
    void SetCollected();

    static void Describe(Engine::Fields<MissionCollectButton>& f);

protected:
    void OnStart() override;
    void DoAction() override;

private:
    void PlayNotYet();
};

}  // namespace Rotamint
