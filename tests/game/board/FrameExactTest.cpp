// Ten game minutes of a full board, each reduced to one number: every contact the physics world
// delivered (the physics step, the phase and both objects' paths, in delivery order), then the
// money and the board as the `board` command prints them. Work on the engine's speed must leave
// these numbers exactly as they are: the same contacts in the same order, the same money.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "engine/physics/Collider.h"
#include "engine/physics/World.h"
#include "game/board/BoardCommands.h"
#include "game/board/Finger.h"
#include "game/board/LevelHelper.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "tests/support/TempDir.h"

namespace {

using Rotamint::Managers::BackupManager;
using Rotamint::Managers::ScoreManager;

constexpr const char* MainScene = "RuvuDudodEruri";
constexpr double RunSeconds = 600;

// FNV-1a over bytes: stable across builds and platforms.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void Add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            value ^= c;
            value *= 1099511628211ull;
        }
        Add('\n');
    }
    void Add(char c) {
        value ^= static_cast<unsigned char>(c);
        value *= 1099511628211ull;
    }
};

// The piece counts of every classic map, as the splash counts them.
struct PieceCounts {
    std::vector<int32_t> slots, areas, lines, boxes;
};

Engine::Runtime::Options Launch(Engine::PreferenceStore& prefs, const TestSupport::TempDir& dir) {
    Engine::Runtime::Options options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs, .seed = 11};
    options.wallClockStart = Engine::FromCivil({2026, 3, 2, 9, 30, 0});
    options.settings["saveDir"] = dir.Path().string();
    return options;
}

PieceCounts CountPieces() {
    TestSupport::TempDir dir;
    Engine::PreferenceStore prefs;
    Engine::Runtime rt(Launch(prefs, dir));
    EXPECT_TRUE(rt.LoadSceneNow("Splash"));
    rt.Frame();
    const BackupManager& boot = *BackupManager::Instance();
    return {boot.levelGearLengths, boot.levelAreaLengths, boot.levelMultiplierParentLengths,
            boot.levelTriggerBoxLengths};
}

int32_t Offset(const std::vector<int32_t>& counts, int32_t map) {
    return BackupManager::SumOfFirst(counts, static_cast<size_t>(map - 1));
}

// A player past the tutorial and the migrations who bought every map and opened every area,
// line and trigger box of `map`, with a gear on each of its slots (no two neighbours alike).
void SeedFullSave(Engine::PreferenceStore& prefs, const PieceCounts& counts, int32_t map) {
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
    std::vector<int32_t> perLevel(70, 0);
    const size_t at = static_cast<size_t>(map - 1);
    for (int32_t i = 0; i < counts.slots[at]; ++i) {
        const int32_t level = 1 + i % 20;
        prefs.SetInt(ScoreManager::IndexedKey("gearLevelsPerParent", Offset(counts.slots, map) + i),
                     level);
        perLevel[static_cast<size_t>(level - 1)] += 1;
    }
    for (size_t i = 0; i < perLevel.size(); ++i) {
        prefs.SetInt(ScoreManager::IndexedKey("gearsPerLevel_count", static_cast<int64_t>(i)),
                     perLevel[i]);
    }
    auto open = [&](const char* key, const std::vector<int32_t>& list) {
        for (int32_t i = 0; i < list[at]; ++i)
            prefs.SetInt(ScoreManager::IndexedKey(key, Offset(list, map) + i), 1);
    };
    open("isLockedAreaUnlocked", counts.areas);
    open("isMultiplierAreaUnlocked", counts.lines);
    open("isTriggerBoxUnlocked", counts.boxes);
}

struct RunDigests {
    uint64_t contacts = 0;
    uint64_t endState = 0;
    size_t contactCount = 0;
    std::string board;
};

// Boots the game on the full save of `map` as a launch does (the SDK's scene, the splash, the
// main scene), then runs ten game minutes; `halfway` runs after five.
RunDigests RunFullBoard(int32_t map, void (*halfway)()) {
    const PieceCounts counts = CountPieces();
    TestSupport::TempDir dir;
    Engine::PreferenceStore prefs;
    SeedFullSave(prefs, counts, map);
    Engine::Runtime rt(Launch(prefs, dir));
    rt.Clock().SetFixedOffsetMinutes(0);
    rt.LoadSceneNow(0);
    while (rt.ActiveScene()->Name() != MainScene && rt.GetTime().FrameCount() < 10'000)
        rt.Frame();
    EXPECT_EQ(rt.ActiveScene()->Name(), MainScene);

    RunDigests out;
    Digest contacts;
    auto* world = rt.GetModule<Engine::Physics::World>();
    EXPECT_NE(world, nullptr);
    if (!world)
        return out;
    world->SetContactTrace([&](const Engine::Physics::Collider& a,
                               const Engine::Physics::Collider& b, Engine::ContactPhase phase) {
        ++out.contactCount;
        contacts.Add(std::to_string(rt.GetTime().FrameCount()) + " " +
                     std::to_string(static_cast<int>(phase)));
        contacts.Add(a.GetObject().Path());
        contacts.Add(b.GetObject().Path());
    });
    rt.RunSeconds(RunSeconds / 2);
    if (halfway)
        halfway();
    rt.RunSeconds(RunSeconds / 2);
    world->SetContactTrace({});

    std::ostringstream board;
    Rotamint::BoardCommands::PrintBoard(board);
    const ScoreManager& score = *ScoreManager::Instance();
    board << "wealth " << Rotamint::NumberText::FormatDouble(score.wealth) << "\n"
          << "income " << Rotamint::NumberText::FormatDouble(score.incomeLastSec) << "\n"
          << "turning " << score.rotatingGears.size() << "\n";
    out.board = board.str();
    Digest end;
    end.Add(out.board);
    out.contacts = contacts.value;
    out.endState = end.value;
    return out;
}

void StartAutoClickerHand() {
    Rotamint::LevelHelper* board = Rotamint::LevelHelper::Instance();
    Rotamint::Finger* hand = board ? board->finger.Get() : nullptr;
    ASSERT_NE(hand, nullptr);
    hand->StartAnimation(120);
}

}  // namespace

// Map 1 carries the coin machine: halfway the auto-clicker's hand starts, so the pipe throws at
// full rate and coins fly, ride and land for the rest of the run.
TEST(FrameExact, FullMap1ForTenMinutes) {
    const RunDigests run = RunFullBoard(1, &StartAutoClickerHand);
    SCOPED_TRACE(run.board);
    EXPECT_EQ(run.contactCount, 258270u);
    EXPECT_EQ(run.contacts, 14176993073352860245u);
    EXPECT_EQ(run.endState, 4027116378005356723u);
}

TEST(FrameExact, FullMap16ForTenMinutes) {
    const RunDigests run = RunFullBoard(16, nullptr);
    SCOPED_TRACE(run.board);
    EXPECT_EQ(run.contactCount, 292878u);
    EXPECT_EQ(run.contacts, 6685056616348834435u);
    EXPECT_EQ(run.endState, 17169495025875888085u);
}
