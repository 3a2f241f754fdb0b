#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/screens/UIManager.h"

namespace KestruneSDK {
class KestruneCore;
}
namespace Rotamint::Managers {
class AchievementManager;
}

namespace TestSupport {

// Takes the screen manager's place and records, in order, what the board asks of it. It reads
// the tutorial step from the store as the scene's does and takes over its scene references.
class HudRecorder final : public Rotamint::UI::UIManager {
public:
    std::vector<std::string> calls;

    int Count(std::string_view call) const;

    void UpdateMoneyText() override { calls.emplace_back("UpdateMoneyText"); }
    void UpdateIncrementals() override { calls.emplace_back("UpdateIncrementals"); }
    void ChangeButtonsActivities() override { calls.emplace_back("ChangeButtonsActivities"); }
    void AssignIncomeTextValue() override { calls.emplace_back("AssignIncomeTextValue"); }
    void AssignUIAccordingToLevel(int32_t level) override {
        calls.push_back("AssignUIAccordingToLevel " + std::to_string(level));
    }
    void GearOfferPopUpOpen() override { calls.emplace_back("GearOfferPopUpOpen"); }
    void GearOfferPopUpOpen(int32_t level) override {
        calls.push_back("GearOfferPopUpOpen " + std::to_string(level));
    }
    void BackUpGearLevels() override { calls.emplace_back("BackUpGearLevels"); }
    void OpenExtraSlotsPopUp() override { calls.emplace_back("OpenExtraSlotsPopUp"); }
    void IncreaseTutorialPhaseValue() override {
        calls.emplace_back("IncreaseTutorialPhaseValue");
        UIManager::IncreaseTutorialPhaseValue();
    }

protected:
    void OnWake() override;
};

// Puts a recorder in place of the scene's screen manager (after the scene has woken).
HudRecorder& InstallHud(Engine::Runtime& runtime);

// The missions' events in the order the economy raised them.
class MissionLog {
public:
    void Attach(Rotamint::Managers::AchievementManager& missions);
    std::vector<std::string> events;
};

// An analytics event as the SDK queued it: type, level and parameters as text.
struct SentEvent {
    std::string type;
    int32_t level = 0;
    std::map<std::string, std::string> params;
};
// A core on an object of its own, so that analytics events are queued (and can be read).
KestruneSDK::KestruneCore& AddAnalytics(Engine::Runtime& runtime);
std::vector<SentEvent> SentEvents(const KestruneSDK::KestruneCore& core, std::string_view type);

// A save of a player past the first-run tutorial, with the one-time migrations done, whose
// map `map` holds the given slot levels (by the slot's index on that map) and place levels.
struct SavedBoard {
    int32_t map = 1;
    int32_t slotOffset = 0;  // flat index of the map's first slot (0 for map 1)
    std::map<int32_t, int32_t> slots;
    std::vector<int32_t> places;
    double money = 1000;
};
void SeedSave(Engine::PreferenceStore& prefs, const SavedBoard& board);

// Where an object stands on the screen, seen through the main camera.
Engine::Vector2 ScreenPoint(const Engine::Object& object);
// Finger 0 presses at `from`, moves to `to` over `steps` frames and lifts there (a frame each).
void Drag(Engine::Runtime& runtime, Engine::Vector2 from, Engine::Vector2 to, int steps = 10);
void Tap(Engine::Runtime& runtime, Engine::Vector2 at);

}  // namespace TestSupport
