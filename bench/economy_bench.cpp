// Costs of the boot and of the economy's saved state: a launch from an empty store through
// the SDK's loading scene and the splash to the main scene's first frame (headless, the scenes'
// waits run as fast as frames can be made), the main scene's load of a save in which every
// key of the economy is set, and the game's own load of that save without the scene around it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"

namespace {

using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;

struct QuietLog {
    int sink = Engine::Log::AddSink([](const Engine::LogEntry&) {});
    ~QuietLog() { Engine::Log::RemoveSink(sink); }
};

std::string SaveDir() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rotamint-economy-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::unique_ptr<Engine::Runtime> NewRun(Engine::PreferenceStore& prefs) {
    Engine::Runtime::Options options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs};
    options.settings["saveDir"] = SaveDir();
    return std::make_unique<Engine::Runtime>(std::move(options));
}

// A run past its splash: the boot's tables (the maps' piece counts among them) are built.
std::unique_ptr<Engine::Runtime> AfterSplash(Engine::PreferenceStore& prefs) {
    auto rt = NewRun(prefs);
    rt->LoadSceneNow("Splash");
    rt->Frame();
    return rt;
}

void BootToMainScene(benchmark::State& state) {
    QuietLog quiet;
    int64_t frames = 0;
    for (auto _ : state) {
        Engine::PreferenceStore prefs;
        auto rt = NewRun(prefs);
        rt->LoadSceneNow(0);
        while (rt->ActiveScene()->Name() != "RuvuDudodEruri")
            rt->Frame();
        rt->Frame();
        frames += rt->GetTime().FrameCount();
        benchmark::DoNotOptimize(ScoreManager::Instance());
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
}
BENCHMARK(BootToMainScene)->Unit(benchmark::kMillisecond);

// Every key the economy reads, as a long-played save holds them.
void FillSave(Engine::PreferenceStore& prefs, const BackupManager& boot) {
    const char* amounts[] = {"money",
                             "wealth",
                             "blueDiamond",
                             "blueDiamondWealth",
                             "lastIncomeCost",
                             "lastGearSpeedCost",
                             "lastOfflineEarningCost",
                             "lastLuckCostV2",
                             "lastAutoClickerCostV2",
                             "lastx2IncomeCostV2",
                             "currentCostDifferenceV2",
                             "currentCostDifferenceLiveEvent",
                             "lastBoughtGearCost",
                             "lastBoughtGearCostLiveEvent",
                             "incomeLastSec",
                             "incomeLastSecLiveEventLv",
                             "lastTargetWealth"};
    for (const char* key : amounts)
        prefs.SetString(key, "123456789.125");
    for (const char* key : {"incomeLevel2", "luckLevelV2", "autoClickerUpgradeLevelV2",
                            "x2IncomeLevelV2", "boughtGearLevelV2", "boughtGearLevelLiveEvent"}) {
        prefs.SetString(key, "57");
    }
    const char* counters[] = {"ticket",
                              "token",
                              "tokenGainStreak",
                              "totalMerge",
                              "totalMergeLiveEvent",
                              "totalTapCounter",
                              "totalTapCounterOnLiveEvent",
                              "totalGainedAutoClicker",
                              "totalGainedAutoClickerOnLiveEvent",
                              "totalGainedx2Income",
                              "totalGainedx2IncomeOnLiveEvent",
                              "totalGainedGearByWatchingAd",
                              "totalGainedGearByWatchingAdLiveEvent",
                              "playerPos",
                              "playerPosLiveEvent",
                              "kestruneLevel",
                              "gearSpeedLevel",
                              "offlineEarningLevel",
                              "autoClickerLevel",
                              "gearLevel",
                              "boughtGearsOnStore",
                              "incomeTimer",
                              "autoClickerTimer",
                              "maxGearLevel",
                              "maxGearLevelLv2",
                              "isNextLevelUnlocked"};
    for (const char* key : counters)
        prefs.SetInt(key, 9);
    for (const char* key :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"}) {
        prefs.SetInt(key, 1);
    }
    auto flat = [&](const char* name, int count, int value) {
        for (int i = 0; i < count; ++i)
            prefs.SetInt(ScoreManager::IndexedKey(name, i), value);
    };
    int maps = static_cast<int>(boot.levelGearLengths.size());
    flat("gearLevelsPerParent", BackupManager::Total(boot.levelGearLengths), 12);
    flat("gearLevelsPerParentLiveEvent", 40, 3);
    flat("isLockedAreaUnlocked", BackupManager::Total(boot.levelAreaLengths), 1);
    flat("isMultiplierAreaUnlocked", BackupManager::Total(boot.levelMultiplierParentLengths), 1);
    flat("isTriggerBoxUnlocked", BackupManager::Total(boot.levelTriggerBoxLengths), 1);
    flat("gearsPerLevel_count", 70, 2);
    flat("gearsPerLevelLiveEvent_count", 70, 2);
    flat("isIndexedLevelUnlocked", maps, 1);
    flat("maxGearLevel", maps + 1, 30);
    flat("boughtGearIndex", 9, 25);
    for (int m = 1; m <= maps; ++m) {
        for (int i = 0; i < 6; ++i)
            prefs.SetInt(ScoreManager::PerMapKey(m, "gearLevelsPerPlace", i), 8);
    }
}

// The whole main scene's load of the full save: the scene made from its data (every object,
// the board from its template), the economy's wake, and the board's start, which loads its map
// arrays and puts the saved gears back.
void LoadFullSave(benchmark::State& state) {
    QuietLog quiet;
    Engine::PreferenceStore prefs;
    {
        auto rt = AfterSplash(prefs);
        FillSave(prefs, *BackupManager::Instance());
    }
    state.counters["keys"] = static_cast<double>(prefs.Size());
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = AfterSplash(prefs);
        state.ResumeTiming();
        // The economy's wake, then the board's load of its map arrays in its start.
        rt->LoadSceneNow("RuvuDudodEruri");
        rt->RunFrames(2);
        benchmark::DoNotOptimize(ScoreManager::Instance()->money);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadFullSave)->Unit(benchmark::kMillisecond);

// The game's own load of the same save, without making the scene: a new economy object (a copy
// of the scene's, with its scene data) wakes on the full save and reads every saved value, then
// loads the open map's arrays as the board does at its start. Each iteration loads into a new
// object, so nothing built for one load (its kept keys among them) serves the next.
void LoadFullSaveGameCode(benchmark::State& state) {
    QuietLog quiet;
    Engine::PreferenceStore prefs;
    auto rt = AfterSplash(prefs);
    FillSave(prefs, *BackupManager::Instance());
    rt->LoadSceneNow("RuvuDudodEruri");
    rt->RunFrames(2);
    ScoreManager* live = ScoreManager::Instance();
    const int32_t map = Rotamint::LevelHelper::Instance()->levelIndex;
    state.counters["keys"] = static_cast<double>(prefs.Size());
    for (auto _ : state) {
        // The scene's economy stands aside, as if it had not woken yet.
        Engine::InstanceOf<ScoreManager>() = {};
        Engine::Object& copy = rt->Instantiate(live->GetObject());
        ScoreManager& score = *copy.GetComponent<ScoreManager>();
        score.GetGearsPerLevelAwake(map);
        score.GetLevelLockedAreas();
        score.GetLevelSavedValues();
        benchmark::DoNotOptimize(score.gearLevelsPerParent.data());
        state.PauseTiming();
        rt->Destroy(copy);
        Engine::InstanceOf<ScoreManager>() = live;
        rt->Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadFullSaveGameCode)->Unit(benchmark::kMicrosecond);

}  // namespace
