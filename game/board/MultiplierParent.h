#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/shop/Rewardable.h"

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
class MultiplierParent final : public Abstracts::Rewardable {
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

    // Coins (the coin line: map 1's first line, and each map's own line outside the list).
    Engine::Ref<Engine::Object> coinInstantiatePoint;     // template: where coins appear
    std::vector<std::vector<int32_t>> coinProbabilities;  // [tier][coin kind], taken at wake
    std::vector<int64_t> incomeValues;

    // Re-evaluates whether every slot holds a gear: a full granted line adds its value to each
    // of its gears, an emptied one takes it back.
    void CheckLineIsFull(bool playParticle);
    // Opens the line (a restore passes no particle).
    void Rewarded(bool isParticle);
    void StartRewardedIconShake();
    // A tap on the line, and its rewarded road (MultiplierParentRewarded.cpp).
    void RewardClick();
    void OnRewardedButtonTapped() override;
    // The grant: opens the line and saves it.
    void RewardedComplete();
    // Throws one coin, of a kind drawn for the income of the last second; only the coin line
    // (index 0 or -1) of an opened or granted line does.
    void InstantiateCoin();

    static void Describe(Engine::Fields<MultiplierParent>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    void ResetPipe();
    Engine::Routine CheckAtEndOfFrame();
    Engine::Routine ShakeRewardedIcon();
};

}  // namespace Rotamint
