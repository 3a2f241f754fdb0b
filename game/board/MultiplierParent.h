#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Animator;
class Material;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

class GearRotateParent;

// A multiplier line of a map: a row of slots whose gears earn more once the line is opened and
// full. Its place in the map's `LevelHelper.multiplierParents` is its place in the saved flags.
// The board opens the saved lines; the bookkeeping rechecks fullness after every move.
// Main thread only.
class MultiplierParent final : public Engine::Component {
public:
    int32_t levelIndex = 0;     // template: the map of the line
    int32_t index_ = 0;         // position in the flat array of all maps' lines
    float multiplierValue = 1;  // template
    std::vector<Engine::Ref<GearRotateParent>> gearParents;  // template: the slots of the line
    bool isNotLock = false;                                  // template at first: the line is open
    bool isRewarded = false;                                 // granted: only then it checks
    bool isFull = false;

    // Looks (template).
    Engine::Ref<Engine::UI::Text> multiplierText, multiplierTextOnArea;
    Engine::Ref<Engine::Object> lockedIcon, rewardedIcon;
    Engine::Ref<Engine::Animator> rewardedIconAnim;
    Engine::Ref<Engine::ParticleSystem> rewardReadyParticle, fullParticle;
    Engine::Ref<Engine::MeshRenderer> boxMeshRenderer, boxMeshRenderer2;
    Engine::Material* fullMaterial = nullptr;
    Engine::Material* emptyMaterial = nullptr;
    Engine::Ref<Engine::Object> pipe_;
    Engine::Ref<Engine::SkinnedMeshRenderer> pipeSkinnedMeshRenderer;
    Engine::Material* pipeFullMaterial = nullptr;
    Engine::Material* pipeEmptyMaterial = nullptr;
    Engine::Vector3 pipeLastPosition, pipeLastScale = Engine::Vector3::One();
    Engine::Color defaultColor = Engine::Color::White(), activeColor = Engine::Color::White();

    // Re-evaluates whether every slot holds a gear: a full granted line adds its value to each
    // of its gears, an emptied one takes it back.
    void CheckLineIsFull(bool playParticle);
    // Opens the line (a restore passes no particle).
    void Rewarded(bool isParticle);
    void StartRewardedIconShake();

    static void Describe(Engine::Fields<MultiplierParent>& f);

protected:
    void OnStart() override;

private:
    void ResetPipe();
    Engine::Routine CheckAtEndOfFrame();
    Engine::Routine ShakeRewardedIcon();
};

}  // namespace Rotamint
