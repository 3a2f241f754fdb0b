// The board's running costs: game seconds simulated per second of wall time on a full map
// (every slot holding a gear, every area, line and trigger box open, the main gears turning and
// every turn paying) with the sizes of the per-frame lists, the cost of one board save (every
// slot and place key of the flat arrays rewritten), and the memory of a day of play. The same
// map 1 with the auto-clicker running measures the coins: its pipe throws at full rate and the
// coins fly, ride the belts and fill the collectors or the ground takes them back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/Coin.h"
#include "game/board/Finger.h"
#include "game/board/LevelHelper.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"

namespace {

using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;

struct QuietLog {
    int sink = Engine::Log::AddSink([](const Engine::LogEntry&) {});
    ~QuietLog() { Engine::Log::RemoveSink(sink); }
};

std::string SaveDir() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rotamint-board-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::unique_ptr<Engine::Runtime> NewRun(Engine::PreferenceStore& prefs) {
    Engine::Runtime::Options options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs};
    options.settings["saveDir"] = SaveDir();
    return std::make_unique<Engine::Runtime>(std::move(options));
}

// The piece counts of every classic map, as the splash counts them.
struct PieceCounts {
    std::vector<int32_t> slots, areas, lines, boxes;
};

PieceCounts CountPieces() {
    Engine::PreferenceStore prefs;
    auto rt = NewRun(prefs);
    rt->LoadSceneNow("Splash");
    rt->Frame();
    const BackupManager& boot = *BackupManager::Instance();
    return {boot.levelGearLengths, boot.levelAreaLengths, boot.levelMultiplierParentLengths,
            boot.levelTriggerBoxLengths};
}

// A player past the tutorial who bought every map and opened every area, line and trigger box
// of `map`, with a gear on each of its slots (no two neighbours equal, so nothing would merge).
void FullMap(Engine::PreferenceStore& prefs, int32_t map) {
    const PieceCounts counts = CountPieces();
    const size_t at = static_cast<size_t>(map - 1);
    auto offset = [&](const std::vector<int32_t>& list) {
        return BackupManager::SumOfFirst(list, at);
    };
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"}) {
        prefs.SetInt(marker, 1);
    }
    prefs.SetInt("tutorialPhase", 7);
    prefs.SetInt("openLevel", map);
    prefs.SetString("money", "0");
    prefs.SetInt("isNextLevelUnlocked", 1);
    for (size_t m = 0; m < counts.slots.size(); ++m)
        prefs.SetInt(ScoreManager::IndexedKey("isIndexedLevelUnlocked", static_cast<int64_t>(m)),
                     1);
    for (int32_t i = 0; i < counts.slots[at]; ++i) {
        prefs.SetInt(ScoreManager::IndexedKey("gearLevelsPerParent", offset(counts.slots) + i),
                     1 + i % 20);
    }
    auto open = [&](const char* key, const std::vector<int32_t>& list) {
        for (int32_t i = 0; i < list[at]; ++i)
            prefs.SetInt(ScoreManager::IndexedKey(key, offset(list) + i), 1);
    };
    open("isLockedAreaUnlocked", counts.areas);
    open("isMultiplierAreaUnlocked", counts.lines);
    open("isTriggerBoxUnlocked", counts.boxes);
}

std::unique_ptr<Engine::Runtime> LaunchFullMap(Engine::PreferenceStore& prefs, int32_t map) {
    FullMap(prefs, map);
    auto rt = NewRun(prefs);
    // The whole boot, as a launch makes it: the splash builds the income table on its way.
    rt->LoadSceneNow(0);
    while (rt->ActiveScene()->Name() != "RuvuDudodEruri")
        rt->Frame();
    rt->RunSeconds(1);  // the board is rebuilt and the main gears are up to speed
    return rt;
}

// The argument is the map.
void FullBoardSimulation(benchmark::State& state) {
    QuietLog quiet;
    Engine::PreferenceStore prefs;
    auto rt = LaunchFullMap(prefs, static_cast<int32_t>(state.range(0)));
    const double moneyBefore = ScoreManager::Instance()->money;
    double gameSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rt->RunSeconds(10);
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += 10;
    }
    if (ScoreManager::Instance()->money <= moneyBefore)
        state.SkipWithError("the full board paid nothing");
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["gears"] = static_cast<double>(ScoreManager::Instance()->gears.size());
    state.counters["turning"] = static_cast<double>(ScoreManager::Instance()->rotatingGears.size());
    const Engine::Runtime::FrameListSizes lists = rt->FrameLists();
    state.counters["update_list"] = static_cast<double>(lists.update);
    state.counters["late_update_list"] = static_cast<double>(lists.lateUpdate);
    state.counters["physics_list"] = static_cast<double>(lists.physicsStep);
}
BENCHMARK(FullBoardSimulation)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void FullBoardWithCoins(benchmark::State& state) {
    QuietLog quiet;
    Engine::PreferenceStore prefs;
    auto rt = LaunchFullMap(prefs, 1);
    Rotamint::Finger* hand = Rotamint::LevelHelper::Instance()->finger.Get();
    if (!hand) {
        state.SkipWithError("map 1 has no auto-clicker hand");
        return;
    }
    hand->StartAnimation(1e6f);
    rt->RunSeconds(10);  // the hand is at work and coins are on their way everywhere
    double gameSeconds = 0, wallSeconds = 0, inPlay = 0, samples = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rt->RunSeconds(10);
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += 10;
        state.PauseTiming();
        for (const Rotamint::Coin* coin : rt->FindAll<Rotamint::Coin>())
            inPlay += coin->isInGame ? 1 : 0;
        samples += 1;
        state.ResumeTiming();
    }
    if (inPlay == 0)
        state.SkipWithError("no coin was in play");
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["coins_in_play"] = inPlay / samples;
    state.counters["coins_made"] = static_cast<double>(rt->FindAll<Rotamint::Coin>(true).size());
}
BENCHMARK(FullBoardWithCoins)->Unit(benchmark::kMillisecond);

void BoardSave(benchmark::State& state) {
    QuietLog quiet;
    Engine::PreferenceStore prefs;
    auto rt = LaunchFullMap(prefs, 1);
    ScoreManager& score = *ScoreManager::Instance();
    for (auto _ : state)
        score.AssignGearLevelsPerParent();
    state.counters["slot_keys"] = static_cast<double>(score.gearLevelsPerParent.size());
}
BENCHMARK(BoardSave)->Unit(benchmark::kMicrosecond);

// Resident memory in megabytes, as the system counts it.
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// A day of play on the full map 1: what the run holds after 8 and after 24 game hours. Once
// everything of the game is made, memory should stand still.
void DayOfPlayMemory(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        Engine::PreferenceStore prefs;
        auto rt = LaunchFullMap(prefs, 1);
        rt->RunSeconds(8 * 3600.0);
        const double at8 = ResidentMegabytes();
        rt->RunSeconds(16 * 3600.0);
        const double at24 = ResidentMegabytes();
        state.counters["rss_8h_MB"] = at8;
        state.counters["rss_24h_MB"] = at24;
        state.counters["growth_MB"] = at24 - at8;
    }
}
BENCHMARK(DayOfPlayMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
