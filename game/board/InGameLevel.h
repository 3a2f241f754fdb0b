#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint {

class GearRotateParent;

// The two timed offers of one map's board: the keep-it offer (due after a remote interval, it
// opens at the next merge) and the reward gear (a spinner put on an empty slot after another
// interval). Both wait until the best gear reaches a remote level; their counted seconds
// survive a map change through the preference store. One per map template, reached as
// `LevelHelper.levelSc`. Main thread only.
class InGameLevel final : public Engine::Component {
public:
    static constexpr std::string_view KeepItOfferSpentTimeKey = "keepItOfferSpentTime";
    static constexpr std::string_view IsKeepItReadyKey = "isKeepItReady";
    static constexpr std::string_view RewardedGearSpentTimeKey = "rewardedGearSpentTime";
    static constexpr std::string_view IsRewardedGearReadyKey = "isRewardedGearReady";
    static constexpr std::string_view RewardGearTag = "rewardGear";

    int32_t index = 0;                // template: the map's number in the saved keys
    bool isReadyToGiveOffer = false;  // the keep-it offer is due
    std::vector<Engine::Ref<GearRotateParent>> gearParents;  // template: in order of preference
    bool isKeepItOfferStarted = false;
    float keepItCounter = 0;
    bool isRewardedStarted = false;
    float rewardedCounter = 0;
    bool isRewardedGearReady = false;  // a reward gear has been placed

    // The board started: each wait starts once the best gear reached its level.
    void StartMethod();
    // Start the waits; each does nothing while it runs (the reward gear's also while the
    // remote switch is off).
    void StartKeepItOfferTimer();
    void StartRewardedGearTimer();
    // The keep-it offer was shown.
    void KeepItOfferTaken();
    // Saves both waits' counts and flags (before a map change by button).
    void BackUpTimers();
    // The first slot that holds no gear and is not locked, or null.
    GearRotateParent* FirstEmptySlot() const;

    static void Describe(Engine::Fields<InGameLevel>& f);

protected:
    void OnUpdate() override;

private:
    Engine::Routine KeepItOfferWait();
    Engine::Routine RewardedGearWait();
    void PlaceRewardGear();

    // The running waits: a wait may end within its own start, so a flag, not a handle, tells.
    bool keepItWaitRunning = false;
    bool rewardedWaitRunning = false;
};

}  // namespace Rotamint
