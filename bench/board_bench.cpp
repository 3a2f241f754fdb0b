// The board's running costs: game seconds simulated per second of wall time on a full map 1
// (every slot holding a gear, every area open, the main gears turning and every turn paying),
// and the cost of one board save (every slot and place key of the flat arrays rewritten). The
// same map with the auto-clicker running measures the coins: its pipe throws at full rate and
// the coins fly, ride the belts and fill the collectors or the ground takes them back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/Coin.h"
#include "game/board/Finger.h"
#include "game/board/LevelHelper.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"

namespace {

using Rotamint::Managers::ScoreManager;

constexpr int Map1Slots = 28;
constexpr int Map1Areas = 4;
constexpr int Map1Lines = 8;

struct QuietLog {
    int sink = Engine::Log::AddSink([](const Engine::LogEntry&) {});
    ~QuietLog() { Engine::Log::RemoveSink(sink); }
};

std::string SaveDir() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rotamint-board-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A player past the tutorial on map 1 with a gear on every slot (no two neighbours equal, so
// nothing would merge) and every area and line of the map open.
void FullMap1(Engine::PreferenceStore& prefs) {
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"}) {
        prefs.SetInt(marker, 1);
    }
    prefs.SetInt("tutorialPhase", 7);
    prefs.SetInt("openLevel", 1);
    prefs.SetString("money", "0");
    for (int i = 0; i < Map1Slots; ++i)
        prefs.SetInt(ScoreManager::IndexedKey("gearLevelsPerParent", i), 1 + i % 20);
    for (int i = 0; i < Map1Areas; ++i)
        prefs.SetInt(ScoreManager::IndexedKey("isLockedAreaUnlocked", i), 1);
    for (int i = 0; i < Map1Lines; ++i)
        prefs.SetInt(ScoreManager::IndexedKey("isMultiplierAreaUnlocked", i), 1);
}

std::unique_ptr<Engine::Runtime> LaunchFullMap1(Engine::PreferenceStore& prefs) {
    FullMap1(prefs);
    Engine::Runtime::Options options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs};
    options.settings["saveDir"] = SaveDir();
    auto rt = std::make_unique<Engine::Runtime>(std::move(options));
    // The whole boot, as a launch makes it: the splash builds the income table on its way.
    rt->LoadSceneNow(0);
    while (rt->ActiveScene()->Name() != "RuvuDudodEruri")
        rt->Frame();
    rt->RunSeconds(1);  // the board is rebuilt and the main gears are up to speed
    return rt;
}

void FullBoardSimulation(benchmark::State& state) {
    QuietLog quiet;
    Engine::PreferenceStore prefs;
    auto rt = LaunchFullMap1(prefs);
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
}
BENCHMARK(FullBoardSimulation)->Unit(benchmark::kMillisecond);

void FullBoardWithCoins(benchmark::State& state) {
    QuietLog quiet;
    Engine::PreferenceStore prefs;
    auto rt = LaunchFullMap1(prefs);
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
    auto rt = LaunchFullMap1(prefs);
    ScoreManager& score = *ScoreManager::Instance();
    for (auto _ : state)
        score.AssignGearLevelsPerParent();
    state.counters["slot_keys"] = static_cast<double>(score.gearLevelsPerParent.size());
}
BENCHMARK(BoardSave)->Unit(benchmark::kMicrosecond);

}  // namespace
