#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/shop/Rewardable.h"

namespace Engine {
class Material;
class MeshRenderer;
class ParticleSystem;
class ShapeRenderer;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

class GearRotateParent;
class LevelManager;
class TriggerBoxButtonGear;

// A trigger box of a map: a relay beside a few slots. Every turn of a gear in those slots steps
// its visible gear; once unlocked (a rewarded ad or a ticket, saved; or a line sum on live
// event 3, not saved) its button gear moves as well and starts the gears it touches. Its place
// in the map's `LevelHelper.triggerBoxes` is its place in the saved flags. Main thread only.
class TriggerBox final : public Abstracts::Rewardable {
public:
    Engine::Ref<Engine::Object> rotateGear;        // template: stepped on every drive
    Engine::Ref<TriggerBoxButtonGear> buttonGear;  // template
    Engine::Ref<Engine::MeshRenderer> rotateGearMeshRenderer;
    std::vector<Engine::Ref<Engine::MeshRenderer>> buttonGearMeshRenderers;
    Engine::Material* rotateGearUnlockedMaterial = nullptr;
    Engine::Material* buttonGearUnlockedMaterial = nullptr;
    Engine::Material* rotateGearLockedMaterial = nullptr;
    Engine::Material* buttonGearLockedMaterial = nullptr;
    bool isRotating = false;  // a step is running
    bool rotatePositive = false;
    Engine::Ref<Engine::ParticleSystem> unlockParticle;
    Engine::Ref<LevelManager> levelManager;  // taken when the box starts
    float rotateTime = 0;                    // template: seconds of one step
    Engine::Ref<Engine::Object> rewardedIcon;
    bool isRewarded = false;     // unlocked
    bool isAssignRotate = true;  // a drive in the other direction turns the box round
    bool rotateCompletely = false;
    float rotateCompletelyRotateTime = 0;
    bool isLockedWithLineLevel = false;                      // template: opened by a line sum
    std::vector<Engine::Ref<GearRotateParent>> gearParents;  // template: the summed line
    bool isLockedNow = false;
    int32_t neededLevelsToUnlock = 0;  // template
    Engine::Ref<Engine::UI::Text> neededLevelsText;
    Engine::Ref<Engine::ShapeRenderer> progressRectangle;
    Engine::Color progressRectangleActivatedColor = Engine::Color::White();
    Engine::Color progressRectangleDeactivatedColor = Engine::Color::White();
    Engine::Vector3 _rotateGearStartRotation;

    // A gear beside the box turned; the box steps in `rotatePositiveValue` when it follows the
    // drive. Ignored while a step runs.
    void StartRotate(bool rotatePositiveValue);
    // The unlocked look (the board's restore passes no particle); Lock the locked one.
    void Rewarded(bool isParticle);
    void Lock();
    // Recomputes a line-sum box from the levels on its line.
    void CheckLockedLevel();

    // A tap on the box, and its rewarded road (TriggerBoxRewarded.cpp).
    void RewardClick();
    void OnRewardedButtonTapped() override;
    // The grant: unlocks the box and saves it.
    void RewardedComplete();

    static void Describe(Engine::Fields<TriggerBox>& f);

protected:
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    void RotateAction();
    int lockedLayer = -1;  // the tap layer the box left when it opened; -1 until then
};

// The button gear of a trigger box: while its box is unlocked, a gear it touches starts turning
// in the direction the box hands it. Main thread only.
class TriggerBoxButtonGear final : public Engine::Component {
public:
    Engine::Ref<TriggerBox> triggerBoxParent;  // template
    bool rotatePositive = false;               // set by the box on every drive

    static void Describe(Engine::Fields<TriggerBoxButtonGear>& f);

protected:
    void OnContactBegin(const Engine::Contact& contact) override;
};

}  // namespace Rotamint
