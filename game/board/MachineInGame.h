#pragma once
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Engine {
class Animator;
class ParticleSystem;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

// The coin machine of map 1 (when the remote switch shows it): every coin that falls into its
// trigger fills a meter shown in percent, and a full meter pays a multiple of the income per
// second and starts again. The fill is saved after every coin and payout. Past half full it
// takes a fast look, unless the HUD's speed bar drives the look. A scene singleton.
// Main thread only.
class MachineInGame final : public Engine::Component {
public:
    static constexpr std::string_view CurrentVolumeKey = "machineInGameCurrentVolume";

    static MachineInGame* Instance();

    Engine::Ref<Engine::UI::Text> progressText, rewardFloatingText;
    float maxVolume = 100;  // template: the fill that pays
    float currentVolume = 0;
    std::vector<Engine::Ref<Engine::Object>> hitCoins;  // being swallowed
    float multiplierForIncome = 0;                      // template: payout in seconds of income
    std::vector<Engine::Ref<Engine::ParticleSystem>> fastModeParticles, generalParticles;
    Engine::Ref<Engine::Animator> myAnimator;
    Engine::Ref<Engine::Object> mainMachine;  // the body that pulses on every coin
    Engine::Vector3 _rewardFloatingTextStartPoint, _startScale, _mainMachineStartScale;

    void EnterFastMode();
    void ExitFastMode();
    // Shows the fill, clamped to the maximum, as "%" and its whole part.
    void UpdateText();
    void CheckVolumeProgress();
    void CheckSpeedMode();
    void GiveReward();
    void MainMachineScale();

    static void Describe(Engine::Fields<MachineInGame>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnContactBegin(const Engine::Contact& contact) override;

private:
    void Save();
    // The coin's life next to each entry: one whose swallowing was cut short (it went back to
    // the pool by another way) must not keep its next life out.
    std::vector<uint32_t> hitLives;
};

}  // namespace Rotamint
