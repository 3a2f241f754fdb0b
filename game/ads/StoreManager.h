#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Record.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace Rotamint::Managers {

// One attribution milestone's event token (6 lower-case letters and digits).
struct MilestoneToken {
    std::string name;  // "time_spent_8", "total_rw_completed_1", ...
    std::string token;

    static void Describe(Engine::Fields<MilestoneToken>& f);
};

// The attribution account's tokens of the game's own milestones, authored as the record
// "MilestoneTokens" under data/records; a milestone without a usable token sends only its
// analytics-SDK event.
class MilestoneTokens final : public Engine::Record {
public:
    static constexpr std::string_view RecordName = "MilestoneTokens";

    std::vector<MilestoneToken> tokens;

    // The token of a milestone, or empty.
    std::string_view Find(std::string_view milestone) const;

    static void Describe(Engine::Fields<MilestoneTokens>& f);
};

// The game's manager of ad pacing and play statistics, made in the splash scene and kept for
// the run: it offers an interstitial at a fixed period, counts play time in 5-second steps and
// the watched ads, raises the player's analytics level as total earnings pass the configured
// limits, and sends the milestone events to the attribution, analytics and social-network SDKs.
// Every counter is written at each change. Main thread only.
class StoreManager final : public Engine::Component {
public:
    struct Keys {
        static constexpr std::string_view CurrentTime = "currentTime";
        static constexpr std::string_view CurrentTimeInGame = "currentTimeInGame";
        static constexpr std::string_view CurrentTimeInGameAfterFirstTutorial =
            "currentTimeInGameAfterFirstTutorial";
        static constexpr std::string_view TotalWatchedInterstitialCount =
            "totalWatchedInterstitialCount";
        static constexpr std::string_view TotalWatchedRewardCount = "totalWatchedRewardCount";
        static constexpr std::string_view KestruneLevel = "kestruneLevel";
        static constexpr std::string_view KestruneLevelLiveEvent = "kestruneLevelLiveEvent";
        static constexpr std::string_view RewardSystemBoundedWithTimeTotalWatchedCount =
            "rewardSystemBoundedWithTimeTotalWatchedCount";
        static constexpr std::string_view TotalWatchedRewardedUntilFirstInter =
            "totalWatchedRewardedUntilFirstInter";
        static constexpr std::string_view TotalWatchedRewardedAfterFirstInter =
            "totalWatchedRewardedAfterFirstInter";
        static constexpr std::string_view LastTargetWealth = "lastTargetWealth";
        static constexpr std::string_view LastTargetBlueDiamondWealth =
            "lastTargetBlueDiamondWealth";
        static constexpr std::string_view Wealth = "wealth";
        static constexpr std::string_view Money = "money";
        static constexpr std::string_view BlueDiamondWealth = "blueDiamondWealth";
    };
    static constexpr float PlayTimeStep = 5;

    static StoreManager* Instance();

    // ---- Saved counters ---------------------------------------------------------------------
    int32_t currentTime = 0;        // seconds of play since install, in steps of 5
    int32_t currentTimeInGame = 0;  // the same, only while the game screen's UI manager lives
    int32_t currentTimeInGameAfterFirstTutorial = 0;  // the same, after the first-run tutorial
    int32_t totalWatchedInterstitialCount = 0;
    int32_t totalWatchedRewardCount = 0;
    int32_t kestruneLevel = 1;           // the player's analytics level
    int32_t kestruneLevelLiveEvent = 1;  // the same for the live event
    int32_t rewardSystemBoundedWithTimeTotalWatchedCount = 0;
    int32_t totalWatchedRewardedUntilFirstInter = 0;
    int32_t totalWatchedRewardedAfterFirstInter = 0;

    // ---- Scene data and run state -------------------------------------------------------------
    // Earnings needed for each level: entry i is the threshold of level i.
    std::vector<int64_t> kestruneLevelLimits;
    float counter = 0;   // seconds gathered toward the next 5-second step
    float waitTime = 0;  // the interstitial loop's period (interstitialCheckTime), at start
    float currentInterstitialTime = 0;  // seconds since the loop began, with the debug menu on

    // ---- Operations ---------------------------------------------------------------------------
    // After every granted rewarded ad (and every ticket spent in place of one); nothing without
    // the run's store manager.
    static void Rewarded();
    // After every money (blue-diamond) gain: re-evaluates the player level against the saved
    // total earnings; nothing without the run's store manager. A caller that has just saved
    // them passes the amount it wrote, which reads back as the same number.
    static void AssignKestruneLevel(std::optional<double> savedWealth = std::nullopt);
    static void AssignKestruneLevelLiveEvent(std::optional<double> savedWealth = std::nullopt);
    // A new live event starts its player level from the first; the saved key is the caller's.
    static void ResetKestruneLevelLiveEvent();
    // The stage-completed popup before an interstitial; `closeCallback` runs once either way.
    static void StageCompletedPopUpOpen(std::function<void()> closeCallback);
    void InterstitialWatched();
    void OpenRemoveAdsOfferFirst();
    void DoInterstitial();

    // Whether the bundle offer and the subscription offer were opened at start in this run.
    static bool IsStartBundlePopUpShown();
    static void SetStartBundlePopUpShown(bool value);
    static bool IsStartSkipItSubscriptionPopUpShown();
    static void SetStartSkipItSubscriptionPopUpShown(bool value);

    void IncreaseRewardSystemBoundedWithTimeTotalWatchedCount();
    void IncreaseTotalWatchedRewardedUntilFirstInter();
    void ResetTotalWatchedRewardedUntilFirstInter();
    void IncreaseTotalWatchedRewardedAfterFirstInter();
    void ResetTotalWatchedRewardedAfterFirstInter();

    static void Describe(Engine::Fields<StoreManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    enum class Series { TimeSpent, Rewarded, Interstitial, PlayerLevel };

    Engine::Routine InterstitialLoop();
    void RewardedCount();
    void AssignLevel(bool liveEvent, std::optional<double> savedWealth);
    void RaisePlayerRow(bool liveEvent);
    void SendMilestones(Series series, int32_t value);
    void SendPlayReport();
    void LoadSavedState();

    Engine::Ticks gathered = 0;  // exact form of `counter`, so 250 fixed steps make 5 s
};

}  // namespace Rotamint::Managers
