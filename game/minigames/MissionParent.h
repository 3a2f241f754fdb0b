#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"

namespace Engine {
class Object;
namespace UI {
class Image;
class Slider;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {
class MissionCollectButton;
class MissionParentScObject;
namespace Managers {
class AchievementManager;
class ScoreManager;
}  // namespace Managers

// What a mission pays.
enum class RewardType : int32_t { BlueGem = 0, Money = 1, Gear = 2, Skipit = 3 };

// One mission row of the missions view, taken from the pool by the missions manager: it
// listens to its mission's game event while open, tests its goal each time the event fires,
// shows its progress, and pays its reward when the player collects it. Main thread only.
class MissionParent final : public Engine::Component {
public:
    static constexpr int32_t LastId = 51;

    std::string missionText;
    bool isEventMission = false;
    int32_t id = 0;
    int32_t sortId = 0;  // the id's position in its set's list
    double targetAmount = 0;
    bool isCompleted = false, isCollected = false;
    Engine::Ref<Engine::UI::Text> missionTextObj;
    Engine::Ref<MissionCollectButton> collectButton;
    Engine::Ref<Engine::Object> tick, finishParent, icon, value;
    Engine::Ref<Engine::UI::Image> bg;
    Engine::Sprite classicGameBGSprite, classigGameCollectedBGSprite;
    Engine::Ref<Managers::AchievementManager> achievementManager;
    Engine::Ref<Managers::ScoreManager> scoreManager;
    RewardType rewardType = RewardType::BlueGem;
    double rewardAmount = 0;
    Engine::Ref<Engine::UI::Slider> slider;
    Engine::Ref<Engine::UI::Text> sliderText;

    // Saved keys of a mission's state (the event set's are shared by every event).
    static std::string CompletedKey(bool isEvent, int32_t id);
    static std::string CollectedKey(bool isEvent, int32_t id);

    void Initialize(const MissionParentScObject& definition);
    // The row's start: reads its saved state, listens or shows itself done. It runs once,
    // when the row starts or earlier from the manager, whose rows wait in a hidden menu.
    void Begin();
    void CompleteMission();
    // Pays the reward once and shows the done state; the row joins the collected list 0.5 s
    // later.
    Engine::Routine GiveReward();
    void AssignSliderValue();
    // Whether the mission's goal is met now (the economy's counters of the row's set).
    bool IsGoalMet() const;
    bool IsListening() const { return listener != 0; }
    // False while a gear reward would find no place to go: the mission then stays collectable.
    bool CanPayNow() const;

    static void Describe(Engine::Fields<MissionParent>& f);

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    void Listen();
    void StopListening();
    void OnMissionEvent();
    void ShowDone();
    // The current figure the goal is measured by, and the target shown next to it.
    double ProgressValue() const;
    bool begun = false;
    Engine::Event<>* listenedEvent = nullptr;
    Engine::Event<>::Id listener = 0;
};

}  // namespace Rotamint
