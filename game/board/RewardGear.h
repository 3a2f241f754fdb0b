#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/shop/Rewardable.h"

namespace Engine {
class Material;
class MeshRenderer;
class SpriteRenderer;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint {

class GearRotateParent;
class LevelHelper;
namespace Managers {
class ScoreManager;
}

// The spinner gear offered on an empty board slot: it shows a gear level that changes at a
// remote pace while a bar runs out; a tap locks the level in, and a finished rewarded ad (or a
// ticket) makes a gear of that level on the slot. Pooled under "rewardGear"; the map's
// `InGameLevel` puts it down and is told when it goes. Main thread only.
class RewardGear final : public Abstracts::Rewardable {
public:
    static constexpr std::string_view PoolTag = "rewardGear";
    static constexpr std::string_view Source = "spinner_gear_rw";

    std::vector<Engine::Material*> targetMaterials;  // template: the looks it cycles through
    int32_t currentMaterialIndex = 0;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;  // template
    Engine::Ref<Engine::UI::Text> levelText;         // template
    Engine::Ref<Engine::Object> keepObject;          // template: the label above it, also tapped
    Engine::Ref<Engine::SpriteRenderer> progressSprite;  // template: the bar that runs out
    Engine::Ref<GearRotateParent> myRotateParent;        // the slot under the spinner
    int32_t inGameLevel = 0;                             // the slot's map number
    int32_t currentLevel = 0;                            // the level on offer
    int32_t clickLevel = 0;                              // the level locked in by the tap
    float waitTime = 0;                                  // seconds between two offers
    bool rewardGiven = false;  // taken or over: taps are ignored and the offer stands still
    Engine::Ref<Managers::ScoreManager> scoreManager;
    Engine::Ref<LevelHelper> levelHelper;

    // Prepares a spinner just put on a slot and starts its offer and its timeout.
    void OnGetPool();
    void OnRewardedButtonTapped() override;
    // Makes the gear locked in on the slot (in the inventory when the slot cannot take it).
    void RewardedComplete();
    // Takes the spinner off its slot and back to the pool; the map schedules the next one.
    void ReturnToPool();

    static void Describe(Engine::Fields<RewardGear>& f);

protected:
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    void FetchReferences();
    int32_t DrawLevel();
    Engine::Routine ChangeLevel();
    Engine::Routine Timeout();
    // The outcome of the ad asked for by offer `tapped`, which locked in `level`.
    void OnOfferResult(uint64_t tapped, int32_t level, VTRewardedAdResult result);
    // A finished ad whose offer is gone: the gear goes to a free inventory place, if any.
    static void GrantToInventory(int32_t level);
    bool hasWaitTime = false;
    // Each time the spinner is put on a slot it makes a new offer; an ad result names the one
    // it was asked for, so that a late result never lands on the slot of a later offer.
    uint64_t offer = 0;
    bool isOffered = false;
};

}  // namespace Rotamint
