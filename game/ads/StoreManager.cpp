/*
 * Counts play time, watched ads and the player's level, keeps them in the preference store and
 * reports chosen values to outside services. OnWake settles which copy stays and loads the saved
 * counts before anything adds to them; OnStart then starts the timed loop that asks AdManager for
 * interstitials. AdManager reports back here when one is displayed, and both sides use the
 * last-show time in AdManager's Statics, which a rewarded ad can move. Counted values meet in
 * SendMilestones, which compares them with fixed lists. Without an instance, the static calls for
 * rewards and levels do nothing.
 */
#include "game/ads/StoreManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/ads/AdManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/LeaderBoardManager.h"
#include "game/screens/UIManager.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/SocialNetworkSdk.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Params.h"

namespace Rotamint::Managers {
namespace {

// SendMilestones fetches this record by the same name; without it no attribution event goes out,
// while the analytics and social-network events still do.
ENGINE_NEEDS_RESOURCE(Record, std::string(MilestoneTokens::RecordName),
                      "the play milestones' attribution events");

using K = StoreManager::Keys;
constexpr std::string_view Tag = "StoreManager";
constexpr int32_t TutorialDone = 6;  // phases above it: the first-run tutorial is over

// Which values of a series send an attribution (A) and a social-network (S) event.
struct Milestones {
    std::string_view prefix;
    // Matched by equality, so a value the caller steps over is not made up for later. Play time is
    // listed in seconds, although its event names carry minutes.
    std::vector<int32_t> attribution;
    std::vector<int32_t> social;
};

// The series serves directly as the index, so the rows must stand in the order of the Series
// values; adding a series means adding its row at the same place.
const Milestones& MilestonesOf(int series) {
    static const std::array<Milestones, 4> table = {{
        {"time_spent_", {480, 720, 1800, 2400, 3600}, {300, 600, 900, 1200, 1500}},
        {"total_rw_completed_",
         {1, 3, 5, 8, 10, 15, 20, 30, 40, 50, 60, 70, 80, 100, 125, 150},
         {1, 2, 3, 5, 8, 10, 15, 20, 30, 40, 50, 60, 70, 80, 100, 125, 150}},
        {"total_interstitial_completed_", {4, 8, 12, 20}, {3, 5, 7, 10}},
        {"level_started_",
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
         {5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 150}},
    }};
    return table[static_cast<size_t>(series)];
}

bool Contains(const std::vector<int32_t>& values, int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Exactly six characters, each a lower-case letter or a digit; an empty token therefore fails too.
// The cast is needed because the character tests are undefined for negative char values.
bool IsToken(std::string_view token) {
    return token.size() == 6 && std::all_of(token.begin(), token.end(), [](char c) {
               return std::islower(static_cast<unsigned char>(c)) ||
                      std::isdigit(static_cast<unsigned char>(c));
           });
}

// A saved amount (decimal text); nothing when it is missing or not a number.
std::optional<double> ReadAmount(Engine::PreferenceStore& prefs, std::string_view key) {
    if (!prefs.HasKey(key))
        return std::nullopt;
    return NumberText::ParseDouble(prefs.GetString(key, ""));
}

// A missing key is normal on a new save and gives the default silently; a key that is there but
// does not parse gives it too, with an error logged.
double ReadAmountOr(Engine::PreferenceStore& prefs, std::string_view key, double def) {
    if (!prefs.HasKey(key))
        return def;
    if (std::optional<double> v = ReadAmount(prefs, key))
        return *v;
    KestruneSDK::KestruneLog::LogError(Tag, "saved \"" + std::string(key) +
                                                "\" is not a number; reading it as " +
                                                NumberText::FormatDouble(def));
    return def;
}

bool BoughtRemoveAds() {
    const BackupManager* backup = BackupManager::Instance();
    return backup && backup->isBoughtRemoveAds;
}

// Kept in the run context and not in the preferences, so both flags start false with each run and
// can be used without a StoreManager instance.
struct RunFlags {
    bool isStartBundlePopUpShown = false;
    bool isStartSkipItSubscriptionPopUpShown = false;
};

RunFlags& Flags() {
    return Engine::Runtime::Get().Statics<RunFlags>();
}

}  // namespace

// ---- Milestone tokens --------------------------------------------------------------------------

std::string_view MilestoneTokens::Find(std::string_view milestone) const {
    // The first entry with the name wins. An unknown milestone gives an empty view, which
    // SendMilestones rejects through IsToken.
    for (const MilestoneToken& t : tokens) {
        if (t.name == milestone)
            return t.token;
    }
    return {};
}

void MilestoneToken::Describe(Engine::Fields<MilestoneToken>& f) {
    f("name", &MilestoneToken::name)("token", &MilestoneToken::token);
}

void MilestoneTokens::Describe(Engine::Fields<MilestoneTokens>& f) {
    f("tokens", &MilestoneTokens::tokens);
}

// ---- Life cycle --------------------------------------------------------------------------------

StoreManager* StoreManager::Instance() {
    return Engine::InstanceOf<StoreManager>().Get();
}

void StoreManager::OnWake() {
    Engine::Ref<StoreManager>& instance = Engine::InstanceOf<StoreManager>();
    // A later copy leaves before it loads or keeps anything, so the first one's counts go on
    // undisturbed.
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
    GetRuntime().KeepAcrossLoads(GetObject());
    LoadSavedState();
}

void StoreManager::LoadSavedState() {
    Engine::PreferenceStore& prefs = Prefs();
    // Counts start at 0 and the two levels at 1 when nothing is saved. Each count is written back
    // as it changes, so none of them depends on a save at exit.
    currentTime = prefs.GetInt(K::CurrentTime, 0);
    currentTimeInGame = prefs.GetInt(K::CurrentTimeInGame, 0);
    currentTimeInGameAfterFirstTutorial = prefs.GetInt(K::CurrentTimeInGameAfterFirstTutorial, 0);
    totalWatchedInterstitialCount = prefs.GetInt(K::TotalWatchedInterstitialCount, 0);
    totalWatchedRewardCount = prefs.GetInt(K::TotalWatchedRewardCount, 0);
    kestruneLevel = prefs.GetInt(K::KestruneLevel, 1);
    kestruneLevelLiveEvent = prefs.GetInt(K::KestruneLevelLiveEvent, 1);
    rewardSystemBoundedWithTimeTotalWatchedCount =
        prefs.GetInt(K::RewardSystemBoundedWithTimeTotalWatchedCount, 0);
    totalWatchedRewardedUntilFirstInter = prefs.GetInt(K::TotalWatchedRewardedUntilFirstInter, 0);
    totalWatchedRewardedAfterFirstInter = prefs.GetInt(K::TotalWatchedRewardedAfterFirstInter, 0);
    // A level below 0 cannot index the limits; such a save reads as the first level and is
    // rewritten at the next rise.
    for (int32_t* level : {&kestruneLevel, &kestruneLevelLiveEvent}) {
        if (*level < 0) {
            KestruneSDK::KestruneLog::LogError(Tag, "saved player level " + std::to_string(*level) +
                                                        " is below 0; reading it as 1");
            *level = 1;
        }
    }
}

void StoreManager::OnStart() {
    // A copy turned away in OnWake must not start a second interstitial loop.
    if (Instance() != this)
        return;
    const ABManager* ab = ABManager::Instance();
    // Read once here: the loop keeps this pause for the whole run, even if the remote value
    // changes later.
    waitTime = ab ? ab->interstitialCheckTime : 0;
    // The purchase is checked here only to spare the loop. One made later is caught by
    // AdManager::DisplayInterstitial, which checks it again at every occasion.
    if (ab && ab->isInterstitial && !BoughtRemoveAds())
        StartRoutine(InterstitialLoop());
}

Engine::Routine StoreManager::InterstitialLoop() {
    while (true) {
        const ABManager* ab = ABManager::Instance();
        // A first time of 0 means there is no value to wait for yet, so the loop looks again each
        // second. The manager is fetched anew each round because it may appear after this
        // component starts.
        if (!ab || ab->firstInterstitialTime == 0) {
            co_await Engine::WaitSeconds(1.0f);
            continue;
        }
        currentInterstitialTime = 0;
        co_await Engine::WaitSeconds(ab->firstInterstitialTime);
        break;
    }
    DoInterstitial();
    while (true) {
        // This is only how often the loop asks. Whether an ad is due is judged by AdManager
        // against its last-show time, so a short pause here does not make ads more frequent than
        // the interval.
        co_await Engine::WaitSeconds(waitTime);
        DoInterstitial();
    }
}

void StoreManager::DoInterstitial() {
    // The loop has nothing to resume after the ad, so it passes no close callback.
    AdManager::DisplayInterstitial("interval_interstitial", nullptr);
}

void StoreManager::OnUpdate() {
    const ABManager* ab = ABManager::Instance();
    // The loop itself does not read this clock; it advances only while the debug menu is switched
    // on.
    if (ab && ab->isShowDebugMenu)
        currentInterstitialTime += GetTime().DeltaTime();
}

void StoreManager::OnPhysicsStep() {
    constexpr Engine::Ticks Step = Engine::TicksPerSecond * 5;
    // Time is gathered in engine ticks until five seconds are full, so the preferences are written
    // once per period and not at every physics step. The counter field only mirrors the sum in
    // seconds.
    gathered += Engine::FixedStep;
    counter = static_cast<float>(Engine::TicksToSeconds(gathered));
    if (gathered < Step)
        return;
    gathered = 0;
    counter = 0;
    Engine::PreferenceStore& prefs = Prefs();
    currentTime += static_cast<int32_t>(PlayTimeStep);
    prefs.SetInt(K::CurrentTime, currentTime);
    // Three nested clocks: the first runs always, the second only while a UIManager exists, the
    // third only when its tutorial phase is also past 6, so 7 counts and 6 does not.
    if (const UI::UIManager* ui = UI::UIManager::Instance()) {
        currentTimeInGame += static_cast<int32_t>(PlayTimeStep);
        prefs.SetInt(K::CurrentTimeInGame, currentTimeInGame);
        if (ui->tutorialPhase > TutorialDone) {
            currentTimeInGameAfterFirstTutorial += static_cast<int32_t>(PlayTimeStep);
            prefs.SetInt(K::CurrentTimeInGameAfterFirstTutorial,
                         currentTimeInGameAfterFirstTutorial);
        }
    }
    // Both tests need the total to land exactly on a multiple: 480 passes both, 540 only the
    // first. The milestone list is in seconds and holds multiples of 60 for the same reason.
    if (currentTime != 0 && currentTime % 60 == 0)
        SendMilestones(Series::TimeSpent, currentTime);
    if (currentTime != 0 && currentTime % 120 == 0)
        SendPlayReport();
}

void StoreManager::SendPlayReport() {
    const ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    // Both amounts come from the saved text, and a missing or unreadable one counts as 0.
    const double wealth = ReadAmountOr(prefs, K::Wealth, 0);
    const double money = ReadAmountOr(prefs, K::Money, 0);
    KestruneSDK::Params parameters = KestruneSDK::Params::New();
    parameters.Set("minute", currentTime / 60);
    parameters.Set("total_earn", wealth);
    // Spending is not counted anywhere here; it is what was earned less what is left. With 500
    // earned and 120 in hand, 380 is reported.
    parameters.Set("total_spend", wealth - money);
    parameters.Set("current_money", money);
    parameters.Set("current_map", score->currentLevel);
    KestruneSDK::Kestrune::Event("play_transaction", kestruneLevel, parameters);
}

// ---- Watched ads -------------------------------------------------------------------------------

void StoreManager::Rewarded() {
    if (StoreManager* store = Instance())
        store->RewardedCount();
}

void StoreManager::RewardedCount() {
    totalWatchedRewardCount += 1;
    Prefs().SetInt(K::TotalWatchedRewardCount, totalWatchedRewardCount);
    SendMilestones(Series::Rewarded, totalWatchedRewardCount);

    const ABManager* ab = ABManager::Instance();
    // With the reset switch on, AdManager::DisplayRewarded has already set the clock to the
    // present when the ad was started, so nothing is added here.
    if (!ab || ab->isRwResetInterstitalTime)
        return;
    AdManager::Statics& ads = AdManager::State();
    const float interval =
        ads.isWillWatchFirstInterstitial ? ab->firstInterstitialTime : ab->interstitialIntervalTime;
    const float now = static_cast<float>(GetTime().TimeSeconds());
    // Ensures that at least the increment is left of the chosen interval, without ever shortening
    // the wait. Last show at 100, interval 60 and now 150 leave 10; an increment of 30 moves the
    // last show to 120, so the interval ends at 180, 30 from now. Had 40 been left, nothing would
    // change.
    const float remaining = ads._lastInterstitialShowTime + interval - now;
    if (ab->rwIncrementInterstitalTime > remaining)
        ads._lastInterstitialShowTime += ab->rwIncrementInterstitalTime - remaining;
}

void StoreManager::InterstitialWatched() {
    totalWatchedInterstitialCount += 1;
    Prefs().SetInt(K::TotalWatchedInterstitialCount, totalWatchedInterstitialCount);
    SendMilestones(Series::Interstitial, totalWatchedInterstitialCount);
}

void StoreManager::StageCompletedPopUpOpen(std::function<void()> closeCallback) {
    // The callback is handed over to the popup, so this method must not call it as well: AdManager
    // promises its caller a single answer.
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        ui->StageCompletedPopUpOpen(std::move(closeCallback));
        return;
    }
    // Without the game screen there is no popup to close; the caller still hears the end.
    if (closeCallback)
        closeCallback();
}

void StoreManager::OpenRemoveAdsOfferFirst() {
    // The routine is started on the UIManager, not on this component.
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->StartRoutine(ui->OpenRemoveAdsInTime());
}

// ---- Player level ------------------------------------------------------------------------------

void StoreManager::AssignKestruneLevel(std::optional<double> savedWealth) {
    if (StoreManager* store = Instance())
        store->AssignLevel(false, savedWealth);
}

void StoreManager::AssignKestruneLevelLiveEvent(std::optional<double> savedWealth) {
    if (StoreManager* store = Instance())
        store->AssignLevel(true, savedWealth);
}

void StoreManager::ResetKestruneLevelLiveEvent() {
    if (StoreManager* store = Instance())
        store->kestruneLevelLiveEvent = 1;
}

// Works in two stages. Below the last limit the level climbs through the table; from the last
// limit on the level stands still and a saved target, growing by a tenth each time, moves the
// leaderboard row. The live event uses its own level, keys and amounts but shares the limits.
void StoreManager::AssignLevel(bool liveEvent, std::optional<double> savedWealth) {
    const std::vector<int64_t>& limits = kestruneLevelLimits;
    if (limits.empty())
        return;
    const int32_t last = static_cast<int32_t>(limits.size()) - 1;
    Engine::PreferenceStore& prefs = Prefs();
    int32_t& level = liveEvent ? kestruneLevelLiveEvent : kestruneLevel;
    const std::string_view levelKey = liveEvent ? K::KestruneLevelLiveEvent : K::KestruneLevel;

    if (level < last) {
        // Every gain asks: the amount its caller just wrote spares parsing it back.
        const double earned =
            savedWealth && std::isfinite(*savedWealth)
                ? *savedWealth
                : ReadAmountOr(prefs, liveEvent ? K::BlueDiamondWealth : K::Wealth, 0);
        const int32_t before = level;
        // Limits must ascend, as the climb stops at the first one not reached. With limits 0, 100,
        // 500, 2000 and level 1, earning 600 passes 500 and ends at level 2. Stopping at the last
        // index keeps level + 1 inside the table; each level gained moves the row once.
        while (level < last && earned >= static_cast<double>(limits[level + 1])) {
            level += 1;
            RaisePlayerRow(liveEvent);
            prefs.SetInt(levelKey, level);
        }
        // Levels passed on the way within one call send nothing; only where it ends counts.
        if (level != before && !liveEvent)
            SendMilestones(Series::PlayerLevel, level);
        return;
    }

    // Past the last limit, each call may move the row once, each time 10% further on.
    const std::string_view targetKey =
        liveEvent ? K::LastTargetBlueDiamondWealth : K::LastTargetWealth;
    // A missing or unreadable target starts afresh at 110% of the last limit: a limit of 2000
    // gives 2200.
    std::optional<double> target = ReadAmount(prefs, targetKey);
    if (!target) {
        target = static_cast<double>(limits[last]) * 1.1;
        prefs.SetString(targetKey, NumberText::FormatDouble(*target));
    }
    const ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    // This stage reads the live amount from ScoreManager; the amount passed in by the caller is
    // used only in the climb above.
    const double earned = liveEvent ? score->blueDiamondWealth : score->wealth;
    // The next target grows from the old target, not from the amount earned. Earning 5000 against
    // 2200 moves one row and stores 2420; the following call compares with that.
    if (*target < earned) {
        RaisePlayerRow(liveEvent);
        prefs.SetString(targetKey, NumberText::FormatDouble(*target * 1.1));
    }
}

void StoreManager::RaisePlayerRow(bool liveEvent) {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    // A moved row refreshes the leaderboard of the game screen; the top row moves no further.
    if (!score->IncreasePlayerPos(liveEvent))
        return;
    // Without a leaderboard the row has still moved in ScoreManager; only the refresh is left out.
    if (UI::LeaderBoardManager* board = UI::LeaderBoardManager::Instance())
        board->StartRoutine(board->UpdateLeaderBoard());
}

void StoreManager::SendMilestones(Series series, int32_t value) {
    const Milestones& m = MilestonesOf(static_cast<int>(series));
    // Only the name uses minutes; the lists are still compared with the seconds. Thus 1800 is
    // looked up as it is and sent as "time_spent_30".
    const int32_t shown = series == Series::TimeSpent ? value / 60 : value;
    const std::string name = std::string(m.prefix) + std::to_string(shown);
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    // The two lists are independent: a second rewarded ad is only in the social one, while the
    // first is in both and goes to all three services.
    if (Contains(m.attribution, value)) {
        const auto* record =
            GetRuntime().GetResources().GetRecord<MilestoneTokens>(MilestoneTokens::RecordName);
        const std::string_view token = record ? record->Find(name) : std::string_view{};
        // An unusable token holds back the attribution event alone. The error is logged even when
        // no service core exists, so a gap in the record shows up there too.
        if (!IsToken(token)) {
            KestruneSDK::KestruneLog::LogError(
                Tag, "no usable attribution token for \"" + name + "\": the event is not sent");
        } else if (core && core->Attribution()) {
            core->Attribution()->TrackAttributionEvent(token);
        }
        // Analytics has no list of its own: it follows the attribution list and needs no token.
        if (core && core->Analytics())
            core->Analytics()->LogEvent(name, {});
    }
    if (Contains(m.social, value) && core && core->SocialNetwork())
        core->SocialNetwork()->LogAppEvent(name);
}

// ---- Run flags and counters --------------------------------------------------------------------

bool StoreManager::IsStartBundlePopUpShown() {
    return Flags().isStartBundlePopUpShown;
}
void StoreManager::SetStartBundlePopUpShown(bool value) {
    Flags().isStartBundlePopUpShown = value;
}
bool StoreManager::IsStartSkipItSubscriptionPopUpShown() {
    return Flags().isStartSkipItSubscriptionPopUpShown;
}
void StoreManager::SetStartSkipItSubscriptionPopUpShown(bool value) {
    Flags().isStartSkipItSubscriptionPopUpShown = value;
}

void StoreManager::IncreaseRewardSystemBoundedWithTimeTotalWatchedCount() {
    rewardSystemBoundedWithTimeTotalWatchedCount += 1;
    Prefs().SetInt(K::RewardSystemBoundedWithTimeTotalWatchedCount,
                   rewardSystemBoundedWithTimeTotalWatchedCount);
}
void StoreManager::IncreaseTotalWatchedRewardedUntilFirstInter() {
    totalWatchedRewardedUntilFirstInter += 1;
    Prefs().SetInt(K::TotalWatchedRewardedUntilFirstInter, totalWatchedRewardedUntilFirstInter);
}
void StoreManager::ResetTotalWatchedRewardedUntilFirstInter() {
    // The zero is saved as well, or the old count would return at the next load.
    totalWatchedRewardedUntilFirstInter = 0;
    Prefs().SetInt(K::TotalWatchedRewardedUntilFirstInter, 0);
}
void StoreManager::IncreaseTotalWatchedRewardedAfterFirstInter() {
    totalWatchedRewardedAfterFirstInter += 1;
    Prefs().SetInt(K::TotalWatchedRewardedAfterFirstInter, totalWatchedRewardedAfterFirstInter);
}
void StoreManager::ResetTotalWatchedRewardedAfterFirstInter() {
    totalWatchedRewardedAfterFirstInter = 0;
    Prefs().SetInt(K::TotalWatchedRewardedAfterFirstInter, 0);
}

void StoreManager::Describe(Engine::Fields<StoreManager>& f) {
    // Only the limits come from scene data; the counts and levels come from the preferences. While
    // the limits are empty, AssignLevel does nothing.
    f("kestruneLevelLimits", &StoreManager::kestruneLevelLimits);
}

ENGINE_REGISTER_COMPONENT(StoreManager, "StoreManager");
ENGINE_REGISTER_RECORD(MilestoneTokens, "MilestoneTokens");

}  // namespace Rotamint::Managers
