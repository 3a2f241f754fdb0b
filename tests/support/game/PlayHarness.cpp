/*
 * Lets tests play and observe the game: it swaps in a recording HUD, logs mission events, reads
 * queued analytics, writes a ready-made save and feeds pointer input. SeedSave touches only the
 * preference store and needs no runtime, while the input helpers advance the given runtime frame
 * by frame, so the game reacts before they return.
 */
#include "tests/support/game/PlayHarness.h"

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/physics/Camera.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneRequest.h"
#include "tests/support/TempDir.h"

namespace TestSupport {

using Rotamint::Managers::ScoreManager;

int HudRecorder::Count(std::string_view call) const {
    int n = 0;
    for (const std::string& c : calls)
        n += c == call ? 1 : 0;
    return n;
}

void HudRecorder::OnWake() {
    // A reference to the shared slot, so the assignment below replaces the instance that later
    // lookups find. The scene's own manager has to be read first, because the slot no longer leads
    // to it afterwards; if there is none, the copied fields keep their defaults.
    Engine::Ref<UIManager>& slot = Engine::InstanceOf<UIManager>();
    if (UIManager* scene = slot.Get()) {
        homeTabPopUp = scene->homeTabPopUp;
        removeGearPopUp = scene->removeGearPopUp;
        clickText = scene->clickText;
    }
    slot = this;
    tutorialPhase = Prefs().GetInt("tutorialPhase", 0);
}

HudRecorder& InstallHud(Engine::Runtime& runtime) {
    return runtime.CreateObject("HudRecorder").AddComponent<HudRecorder>();
}

void MissionLog::Attach(Rotamint::Managers::AchievementManager& missions) {
    // Builds one handler per event that appends its name. The handlers hold a pointer to this log,
    // so it must live as long as the events can fire; the names are literals and need no copy.
    auto note = [this](const char* name) { return [this, name] { events.emplace_back(name); }; };
    missions.mergeEvent.Subscribe(note("merge"));
    missions.haveXLevelGearEvent.Subscribe(note("haveXLevelGear"));
    missions.fillAllBoardAndMinimumXEvent.Subscribe(note("fillAllBoard"));
    missions.unlockAreasEvent.Subscribe(note("unlockAreas"));
    missions.makeGearTotalEvent.Subscribe(note("makeGearTotal"));
    missions.reachGearEvent.Subscribe(note("reachGear"));
    missions.earnXFromASingleGearEvent.Subscribe(note("earnXFromASingleGear"));
    missions.tapEvent.Subscribe(note("tap"));
    missions.buyxTimesGearWithEvent.Subscribe(note("buyxTimesGear"));
    missions.buyAGearWorthOfEvent.Subscribe(note("buyAGearWorthOf"));
    missions.getXTimesGearByWatchingAdEvent.Subscribe(note("getXTimesGearByWatchingAd"));
    missions.getGearByWatchingAdEvent.Subscribe(note("getGearByWatchingAd"));
}

KestruneSDK::KestruneCore& AddAnalytics(Engine::Runtime& runtime) {
    // The core keeps files in the save folder; a folder of the test process, never the cwd.
    static TempDir saveDir;
    // Set before the component is created, so that the core finds the folder from its start. The
    // folder is shared by all calls in this process.
    runtime.SetSetting("saveDir", saveDir.Path().string());
    return runtime.CreateObject("KestruneCore").AddComponent<KestruneSDK::KestruneCore>();
}

// Reads the requests still in the core's queue, in queue order, and keeps those of the given type.
std::vector<SentEvent> SentEvents(const KestruneSDK::KestruneCore& core, std::string_view type) {
    std::vector<SentEvent> out;
    for (const KestruneSDK::KestruneRequest& request : core.Queue()) {
        nlohmann::json j = nlohmann::json::parse(request.data);
        if (j.value("type", "") != type)
            continue;
        SentEvent e{std::string(type), j.value("level", 0), {}};
        for (const char* kind : {"string", "int", "double"}) {
            // Parameters lie in numbered pairs: key_int2 "cost" with value_int2 5 becomes
            // params["cost"] = "5". Unused numbers are skipped without ending the search, so gaps
            // do no harm.
            for (int i = 1; i <= 8; ++i) {
                std::string key = "key_" + std::string(kind) + std::to_string(i);
                std::string value = "value_" + std::string(kind) + std::to_string(i);
                if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
                    continue;
                // Text is taken without its JSON quotes, other values as their JSON text; a key
                // whose value is absent gives "null".
                e.params[j[key].get<std::string>()] =
                    j[value].is_string() ? j[value].get<std::string>() : j[value].dump();
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

void SeedSave(Engine::PreferenceStore& prefs, const SavedBoard& board) {
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"}) {
        prefs.SetInt(marker, 1);
    }
    prefs.SetInt("tutorialPhase", 7);
    prefs.SetInt("openLevel", board.map);
    prefs.SetString("money", Rotamint::NumberText::FormatDouble(board.money));
    const int32_t offset = board.slotOffset;
    // Counts the gears of each level over slots and places together, so that the saved totals
    // agree with the saved board. Level n is kept at index n - 1: one level 3 gear in a slot and
    // one on a place give counts[2] = 2.
    std::vector<int32_t> counts(70, 0);
    for (const auto& [slot, level] : board.slots) {
        // Slots are stored from the board's offset on: with offset 10, slot 2 is written at index
        // 12.
        prefs.SetInt(ScoreManager::IndexedKey("gearLevelsPerParent", offset + slot), level);
        // A level outside 1 to 70, such as 0, is saved as it is but not counted, which also keeps
        // the index within the array.
        if (level >= 1 && level <= 70)
            counts[static_cast<size_t>(level - 1)] += 1;
    }
    for (size_t i = 0; i < board.places.size(); ++i) {
        prefs.SetInt(ScoreManager::PerMapKey(board.map, "gearLevelsPerPlace", static_cast<int>(i)),
                     board.places[i]);
        int32_t level = board.places[i];
        if (level >= 1 && level <= 70)
            counts[static_cast<size_t>(level - 1)] += 1;
    }
    // Zeros are written too, so totals from an earlier seeding of the same store do not remain.
    for (size_t i = 0; i < counts.size(); ++i)
        prefs.SetInt(ScoreManager::IndexedKey("gearsPerLevel_count", static_cast<int64_t>(i)),
                     counts[i]);
}

Engine::Vector2 ScreenPoint(const Engine::Object& object) {
    // A main camera must exist, so the scene that holds it has to be loaded first.
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::Vector3 p = camera->WorldToScreenPoint(object.GetTransform().Position());
    return {p.x, p.y};
}

// Takes steps + 2 frames. The press has a frame to itself so that the game sees it before any
// movement.
void Drag(Engine::Runtime& runtime, Engine::Vector2 from, Engine::Vector2 to, int steps) {
    Engine::Input& input = Engine::Input::Of(runtime);
    input.Press(from);
    runtime.Frame();
    for (int step = 1; step <= steps; ++step) {
        // Equal parts of the way: from x = 0 to 8 in 4 steps the pointer stops at 2, 4, 6 and 8,
        // so it is already at the target one frame before the release.
        input.Move(from + (to - from) * (static_cast<float>(step) / static_cast<float>(steps)));
        runtime.Frame();
    }
    input.Release(to);
    runtime.Frame();
}

// Press and release fall in separate frames, so the game sees the pointer down before it goes up.
void Tap(Engine::Runtime& runtime, Engine::Vector2 at) {
    Engine::Input& input = Engine::Input::Of(runtime);
    input.Press(at);
    runtime.Frame();
    input.Release(at);
    runtime.Frame();
}

}  // namespace TestSupport
