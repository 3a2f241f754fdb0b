/*
 * Runs a board's two offer waits as independent routines and keeps their progress in the
 * preference store, under keys built from a name and the map's index. A wait takes up its saved
 * seconds and sleeps for the rest of its interval, while OnUpdate adds the same time to its
 * counter so that it can be saved. The keep-it wait ends by raising a flag; the reward wait ends
 * by placing a spinner, or by starting over when it can't. BackUpTimers writes the counters and
 * flags that the next start of a wait reads.
 */
#include "game/board/InGameLevel.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "game/ads/AdManager.h"
#include "game/board/GearRotateParent.h"
#include "game/board/ObjectPool.h"
#include "game/board/RewardGear.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::ScoreManager;

namespace {

std::string Key(std::string_view name, int32_t index) {
    return ScoreManager::IndexedKey(name, index);
}

// Whole seconds of a counter as saved; a count that is not a number saves as nothing spent.
int32_t WholeSeconds(float counter) {
    // Tested before the cast, since converting NaN or infinity to an integer is undefined. A
    // counter of 45.8 saves as 45.
    if (!std::isfinite(counter) || counter <= 0)
        return 0;
    return static_cast<int32_t>(counter);
}

}  // namespace

void InGameLevel::OnUpdate() {
    // These counters never end a wait, which WaitSeconds does; they only hold the progress to
    // save.
    const float dt = GetTime().DeltaTime();
    if (isKeepItOfferStarted)
        keepItCounter += dt;
    if (isRewardedStarted)
        rewardedCounter += dt;
}

void InGameLevel::StartMethod() {
    const ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!score || !ab)
        return;
    // The two levels are tested separately, so one wait can start without the other.
    if (score->maxGearLevel >= ab->newKeepItOfferStartLevel)
        StartKeepItOfferTimer();
    if (score->maxGearLevel >= ab->rwSpinnerOfferStartLevel)
        StartRewardedGearTimer();
}

void InGameLevel::StartKeepItOfferTimer() {
    if (keepItWaitRunning)
        return;
    // Raised before the routine starts: a body that runs to its end inside StartRoutine lowers the
    // flag again, and raising it afterwards would block later starts.
    keepItWaitRunning = true;
    StartRoutine(KeepItOfferWait());
}

void InGameLevel::StartRewardedGearTimer() {
    const ABManager* ab = ABManager::Instance();
    if (rewardedWaitRunning || !ab || !ab->isRwSpinnerOfferActive)
        return;
    rewardedWaitRunning = true;
    StartRoutine(RewardedGearWait());
}

Engine::Routine InGameLevel::KeepItOfferWait() {
    Engine::PreferenceStore& prefs = Prefs();
    const int32_t spent = prefs.GetInt(Key(KeepItOfferSpentTimeKey, index), 0);
    if (spent != 0)
        keepItCounter = static_cast<float>(spent);
    if (prefs.GetInt(Key(IsKeepItReadyKey, index), 0) == 0) {
        isKeepItOfferStarted = true;
        const ABManager* ab = ABManager::Instance();
        const float interval = ab ? static_cast<float>(ab->newKeepItOfferTimeInterval) : 0;
        // With an interval of 300 and 120 seconds already spent, 180 are waited. Without an
        // ABManager the interval counts as 0.
        co_await Engine::WaitSeconds(interval - keepItCounter);
        keepItCounter = 0;
        Prefs().SetInt(Key(KeepItOfferSpentTimeKey, index), 0);
        keepItWaitRunning = false;
    } else {
        // The offer was already due when saved, so it is due again at once. The saved ready flag
        // stays set until KeepItOfferTaken clears it.
        prefs.SetInt(Key(KeepItOfferSpentTimeKey, index), 0);
        keepItWaitRunning = false;
        keepItCounter = 0;
    }
    isReadyToGiveOffer = true;
    isKeepItOfferStarted = false;
}

void InGameLevel::KeepItOfferTaken() {
    Engine::PreferenceStore& prefs = Prefs();
    // With the saved flag cleared, the next start of the wait counts an interval instead of
    // finding the offer due.
    prefs.SetInt(Key(IsKeepItReadyKey, index), 0);
    prefs.SetInt(Key(KeepItOfferSpentTimeKey, index), 0);
    isReadyToGiveOffer = false;
}

Engine::Routine InGameLevel::RewardedGearWait() {
    Engine::PreferenceStore& prefs = Prefs();
    const int32_t spent = prefs.GetInt(Key(RewardedGearSpentTimeKey, index), 0);
    if (spent != 0)
        rewardedCounter = static_cast<float>(spent);
    if (prefs.GetInt(Key(IsRewardedGearReadyKey, index), 0) == 0) {
        isRewardedGearReady = false;
        isRewardedStarted = true;
        const ABManager* ab = ABManager::Instance();
        const float interval = ab ? static_cast<float>(ab->rwSpinnerOfferTimeInterval) : 0;
        co_await Engine::WaitSeconds(interval - rewardedCounter);
        Prefs().SetInt(Key(RewardedGearSpentTimeKey, index), 0);
    } else {
        prefs.SetInt(Key(RewardedGearSpentTimeKey, index), 0);
        // A saved ready spinner skips the wait, and its flag is used up here.
        prefs.SetInt(Key(IsRewardedGearReadyKey, index), 0);
    }
    isRewardedStarted = false;
    rewardedCounter = 0;
    // Lowered before PlaceRewardGear, which may start the timer again: with the flag still up,
    // that start would be refused and no further try would follow.
    rewardedWaitRunning = false;
    PlaceRewardGear();
}

GearRotateParent* InGameLevel::FirstEmptySlot() const {
    for (const Engine::Ref<GearRotateParent>& ref : gearParents) {
        GearRotateParent* slot = ref.Get();
        if (slot && !slot->GetGear() && !slot->isLocked && !slot->isLockedWithLevel)
            return slot;
    }
    return nullptr;
}

void InGameLevel::PlaceRewardGear() {
    GearRotateParent* slot = FirstEmptySlot();
    const bool adReady =
        Managers::AdManager::State().isSdkInitialized && Managers::AdManager::IsRewardedAvailable();
    ObjectPool* pool = ObjectPool::instance();
    Engine::Object* made = nullptr;
    // The pool is asked only when a slot and a rewarded ad are both there, so a try that fails for
    // either takes no object out.
    if (slot && !slot->isLocked && adReady && pool) {
        made = pool->GetPoolObject(RewardGearTag, slot->GetTransform().Position(),
                                   Engine::Quaternion::Identity());
    }
    RewardGear* spinner = made ? made->GetComponent<RewardGear>() : nullptr;
    if (!spinner) {
        // Nowhere to put one (or nothing to show it with): a full interval, then another try.
        if (made)
            pool->ReleaseObject(RewardGearTag, *made, false);
        StartRewardedGearTimer();
        return;
    }
    // The slot can't be null here: an object is made only when one was found.
    made->SetParent(&slot->GetObject());
    spinner->OnGetPool();
    isRewardedGearReady = true;
}

void InGameLevel::BackUpTimers() {
    Engine::PreferenceStore& prefs = Prefs();
    prefs.SetInt(Key(KeepItOfferSpentTimeKey, index), WholeSeconds(keepItCounter));
    prefs.SetInt(Key(RewardedGearSpentTimeKey, index), WholeSeconds(rewardedCounter));
    prefs.SetInt(Key(IsKeepItReadyKey, index), isReadyToGiveOffer ? 1 : 0);
    prefs.SetInt(Key(IsRewardedGearReadyKey, index), isRewardedGearReady ? 1 : 0);
}

void InGameLevel::Describe(Engine::Fields<InGameLevel>& f) {
    using I = InGameLevel;
    f("index", &I::index)("gearParents", &I::gearParents);
}

ENGINE_REGISTER_COMPONENT(InGameLevel, "InGameLevel");

}  // namespace Rotamint
