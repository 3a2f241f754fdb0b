/*
 * Starts the game for tests on a store they control, and reads back the analytics it queued. The
 * order matters: the store is seeded, the runtime is built on it, remote values are handed over,
 * the splash scene runs, then the game scene. Game packs that order into its constructor, and its
 * static accessors dereference the game's singletons, so they are for use once the scenes have
 * made them. Queued works apart from this, on the SDK core's request queue.
 */
#include "tests/support/game/ScreensHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/RemoteConfig.h"
#include "tests/support/TempDir.h"

namespace TestSupport {

// The runtime gets the address of the store, so the store has to outlive the launch; Game declares
// prefs before launch, which destroys them in the right order. The seed is fixed, so each launch
// starts from the same one. Without remote values the RemoteConfig singleton is not touched here.
ScreensLaunch::ScreensLaunch(Engine::PreferenceStore& prefs, const Remote& remote) {
    runtime = std::make_unique<Engine::Runtime>(
        Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs, .seed = 7});
    if (remote.empty())
        return;
    // Two parallel arrays, matched by index: the pairs (a, 1) and (b, 2) become keys [a, b] and
    // values ["1", "2"].
    nlohmann::json keys = nlohmann::json::array(), values = nlohmann::json::array();
    for (const auto& [k, v] : remote) {
        keys.push_back(k);
        values.push_back(v);
    }
    KestruneSDK::RemoteConfig::GetInstance().Init(
        nlohmann::json{{"tag", "test"}, {"data", {{"keys", keys}, {"values", values}}}}.dump());
}

ScreensLaunch::~ScreensLaunch() = default;

void ScreensLaunch::Splash() {
    // A failing ASSERT returns from this function alone; the caller runs on with the failure
    // recorded.
    ASSERT_TRUE(runtime->LoadSceneNow("Splash"));
    // The splash builds the income table a moment after it starts.
    runtime->RunSeconds(0.2);
}

void ScreensLaunch::EnterMain() {
    ASSERT_TRUE(runtime->LoadSceneNow("RuvuDudodEruri"));
    // The map manager makes the board in the first frame, the board starts in the next.
    runtime->RunFrames(2);
}

Game::Game(int map, double money, bool returning, const std::function<void()>& beforeMain) {
    // For a fresh install the money is not written, and the map counts just for the event branch
    // below.
    if (returning)
        SeedReturningPlayer(prefs, map, money);
    launch = std::make_unique<ScreensLaunch>(prefs);
    launch->Splash();
    // A cold start leaves the live event for the last map; the event board is entered again,
    // its template answering to map 0.
    if (map == 0) {
        prefs.SetInt("openLevel", 0);
        Rotamint::Managers::BackupManager::Instance()->UpdateEventIndexes();
    }
    if (beforeMain)
        beforeMain();
    launch->EnterMain();
}

Rotamint::UI::UIManager& Game::Ui() {
    return *Rotamint::UI::UIManager::Instance();
}
Rotamint::Managers::ScoreManager& Game::Score() {
    return *Rotamint::Managers::ScoreManager::Instance();
}
Rotamint::Managers::ABManager& Game::Ab() {
    return *Rotamint::Managers::ABManager::Instance();
}
Rotamint::Managers::BackupManager& Game::Backup() {
    return *Rotamint::Managers::BackupManager::Instance();
}
Rotamint::LevelHelper& Game::Board() {
    return *Rotamint::LevelHelper::Instance();
}
Rotamint::LevelManager& Game::Levels() {
    return *Rotamint::LevelManager::Instance();
}

Engine::Object& ScreensLaunch::Find(const std::string& path) {
    Engine::Object* object = runtime->Find(path);
    EXPECT_NE(object, nullptr) << path;
    // The function returns a reference, so ASSERT cannot be used here; the throw stops the caller
    // after EXPECT has logged the path.
    if (!object)
        throw std::runtime_error("no object at " + path);
    return *object;
}

void SeedReturningPlayer(Engine::PreferenceStore& prefs, int map, double money) {
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"})
        prefs.SetInt(marker, 1);
    prefs.SetInt("tutorialPhase", 7);
    prefs.SetInt("openLevel", map);
    // The store holds money as text, hence the formatter in place of a numeric setter.
    prefs.SetString("money", Rotamint::NumberText::FormatDouble(money));
}

// Parameters come out grouped by kind, strings first, then ints, then doubles, each by slot
// number, whatever order the event was filled in.
std::vector<QueuedEvent> Queued(const KestruneSDK::KestruneCore& core, const std::string& type) {
    std::vector<QueuedEvent> out;
    for (const KestruneSDK::KestruneRequest& request : core.Queue()) {
        const nlohmann::json j = nlohmann::json::parse(request.data);
        if (j.value("type", "") != type)
            continue;
        QueuedEvent e{j.value("level", 0), {}};
        for (const char* kind : {"string", "int", "double"}) {
            for (int i = 1; i <= 8; ++i) {
                const std::string key = "key_" + std::string(kind) + std::to_string(i);
                const std::string value = "value_" + std::string(kind) + std::to_string(i);
                // A slot whose key is absent, not text or empty counts as unused and is skipped;
                // later slots are still looked at.
                if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
                    continue;
                // Text is taken as it is, since dump() would put quotes round it; a number 5
                // becomes "5". The document is const, so a named key must come with its value:
                // operator[] cannot add a missing one.
                e.params.emplace_back(j[key].get<std::string>(), j[value].is_string()
                                                                     ? j[value].get<std::string>()
                                                                     : j[value].dump());
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace TestSupport
