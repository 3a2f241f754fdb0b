#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Animator;
class Material;
class MeshRenderer;
class ParticleSystem;
class SplineComputer;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

class GearRotateParent;
class OutsideGear;

// A motor of the machine: it turns in every physics step at a speed that follows the gear-speed
// upgrade, screen presses, the tap bar's boost and the auto-clicker, and each gear its teeth
// touch starts a turn that spreads through the board and pays. A contact also drives the
// machine's decor and, on maps 3, 11 and 12, spawns a coin. On maps 4 and 5 some main gears
// stay locked until the gears on their own slots reach a summed level. Main thread only.
class MainGear final : public Engine::Component {
public:
    static constexpr std::string_view HapticTypeKey = "hapticType";
    static constexpr float CoinSpawnGuard = 0.5f;  // the hit routine's span

    // ---- Identity and speed ------------------------------------------------------------
    int32_t levelIndex = 0;  // template: the map of the gear
    int32_t index_ = 0;      // template: its place among its map's lockable gears (0: none)
    int32_t tip = 0;         // template
    float rotateSpeed = 0;   // template at first, then rewritten by the speed rule
    float startSpeed = 0;
    float currentSpeed = 0;  // degrees per second, applied in the physics step
    float notClickingSpeed = 0;
    int32_t maxSpeed = 500, maxSpeedPressed = 700;
    float gearSpeedLevelMultiplier = 1;
    bool IsBoostActive = false;
    bool isAutoClicking = false;
    bool pressedScreen = false;
    int32_t hapticType = 0;  // template value is the remote value's default
    bool willNotSpawnCoin = false;

    // ---- Decor (template) ----------------------------------------------------------------
    Engine::Ref<Engine::Animator> pipeMainAnimator, pipeMainAnimatorSecond;
    Engine::Ref<Engine::Animator> pipeMainAnimatorCoverAB, pipeMainAnimatorSecondCoverAB,
        pipeMainAnimatorMachineAB;

    // ---- Lock ---------------------------------------------------------------------------
    bool isLocked = false;
    int32_t neededLevelsToUnlock = 0;
    std::vector<Engine::Ref<GearRotateParent>> gearParents;  // template: the slots that count
    Engine::Ref<Engine::UI::Text> levelFourthText;
    std::vector<Engine::Ref<Engine::MeshRenderer>> meshRenderers;
    Engine::Material* lockedMaterial = nullptr;
    Engine::Material* unlockedMaterial = nullptr;

    // ---- Fast look (template) ----------------------------------------------------------
    Engine::Color defaultColor = Engine::Color::White();
    Engine::Color defaultColorLocked = Engine::Color::White();
    Engine::Color speedModeColor = Engine::Color::White();
    Engine::Ref<Engine::ParticleSystem> smokeParticle;

    // ---- Followers -----------------------------------------------------------------------
    bool level2LockedOnes = false;  // template: copies the board's first main gear
    bool connectRotationToAnotherMainGear = false;
    Engine::Ref<MainGear> connectedMainGear;
    float rotationOffsetToConnectedMainGear = 2;
    Engine::Quaternion pseudoRotation;

    // ---- Contacts ------------------------------------------------------------------------
    Engine::Ref<OutsideGear> lastHitOutsideGear;
    bool lastHitTimerStart = false;
    float lastHitTimer = 0;
    float lastHitDuration = 0.2f;  // a gear is started once per contact streak
    bool isHitRecently = false;

    // ---- Coins ---------------------------------------------------------------------------
    std::vector<std::vector<int32_t>> coinProbabilities;  // [tier][coin kind]
    std::vector<int64_t> incomeValues;
    Engine::Ref<Engine::SplineComputer> splineComputer;  // template

    // The speed rule, every frame.
    void CalculateSpeed();
    // The map's gearing and speed caps, taken from levelIndex when the gear wakes.
    void AssignSpeedCaps();
    // Recomputes the lock of a lockable gear of map 4 or 5.
    void CheckLockedLevel();
    // A locked area that covered the gear opened.
    void Unlock();
    void EnterVisualFastMode();
    void ExitVisualFastMode();
    Engine::Quaternion GetPseudoRotation() const { return pseudoRotation; }
    void InstantiateCoin();
    // The coin kind drawn for a tier: a running sum over the tier's row until it reaches a
    // whole number drawn from 0 to 100.
    int32_t GetGemFromProbabilityArray(int32_t tier) const;
    // The tier of an income of the last second, or -1 below the first threshold.
    int32_t CoinTier(double incomeLastSecond) const;
    Engine::Routine HitGear();
    void Rotate();

    static void Describe(Engine::Fields<MainGear>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnContactBegin(const Engine::Contact& contact) override;
    void OnDestroyed() override;

private:
    Engine::Routine StartSequence();
    void PlayPipe();
    void KeepLabelUpright();
    void SetRenderersMaterial(Engine::Material* material);
    bool HomePopUpShown() const;

    Engine::Event<bool>::Id pressSubscription = 0;
};

}  // namespace Rotamint
