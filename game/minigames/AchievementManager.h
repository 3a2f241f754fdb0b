#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Animator;
namespace UI {
class RectTransform;
class Slider;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {
class LiveEventCompleteAllMissionsButton;
class MissionParent;
class MissionParentScObject;
}  // namespace Rotamint

namespace Rotamint::Managers {

// The missions manager, a scene singleton: the economy invokes one of its argument-less events
// after each change it makes, and the missions listening to that event re-evaluate themselves.
// It builds the two mission lists (the classic set and the current live event's), keeps which
// rows are completed and collected, sorts them on screen and opens the complete-all reward.
// Main thread only.
class AchievementManager final : public Engine::Component {
public:
    static AchievementManager* Instance();

    // The pool tag of a mission row.
    static constexpr const char* RowTag = "missionParent";
    // The complete-all reward and the collected count past which the big challenge animates.
    static constexpr int32_t CompleteAllGearLevel = 50;
    static constexpr size_t BigChallengeAfter = 37;

    // ---- The live event's set ----------------------------------------------------------
    std::vector<Engine::Ref<MissionParent>> missionParentsEvent;
    std::vector<Engine::Ref<MissionParent>> collectedMissionParentsEvent;
    std::vector<Engine::Ref<MissionParent>> completedMissionParentsEvent;
    std::vector<Engine::Ref<MissionParent>> uncompletedMissionParentsEvent;
    std::vector<MissionParentScObject*> missionParentScObjectsEvents;  // indexed by id
    Engine::Ref<Engine::Animator> bigChallengeButtonAnimatorEvent;
    Engine::Ref<Engine::UI::RectTransform> content;

    // ---- The classic set ---------------------------------------------------------------
    std::vector<Engine::Ref<MissionParent>> missionParentsClassicGame;
    std::vector<Engine::Ref<MissionParent>> collectedMissionParentsClassicGame;
    std::vector<Engine::Ref<MissionParent>> completedMissionParentsClassicGame;
    std::vector<Engine::Ref<MissionParent>> uncompletedMissionParentsClassicGame;
    std::vector<MissionParentScObject*> missionParentScObjectsClassicGame;  // indexed by id
    Engine::Ref<Engine::Animator> bigChallengeButtonAnimatorClassicGame;
    Engine::Ref<Engine::UI::RectTransform> contentClassicMenu;

    float bgHeight = 0, spaceHeight = 0;  // a row's height and the gap below it

    Engine::Event<> reachGearEvent;
    Engine::Event<> haveXLevelGearEvent;
    Engine::Event<> unlockAreasEvent;
    Engine::Event<> fillAllBoardAndMinimumXEvent;
    Engine::Event<> makeGearTotalEvent;
    Engine::Event<> mergeEvent;
    Engine::Event<> earnTotalEvent;
    Engine::Event<> earnPerSecondEvent;
    Engine::Event<> getAutoClickerEvent;
    Engine::Event<> buyAGearWorthOfEvent;
    Engine::Event<> buyxTimesGearWithEvent;
    Engine::Event<> getGearByWatchingAdEvent;
    Engine::Event<> getXTimesGearByWatchingAdEvent;
    Engine::Event<> tapEvent;
    Engine::Event<> upgradeIncomeXTimesEvent;
    Engine::Event<> upgradeGearSpeedXTimesEvent;
    Engine::Event<> earnXFromASingleGearEvent;
    Engine::Event<> getx2IncomeEvent;

    Engine::Ref<Engine::UI::Slider> missionTotalSliderEvent;
    Engine::Ref<Engine::UI::Text> sliderTextEvent;
    Engine::Ref<LiveEventCompleteAllMissionsButton> completeAllMissionButtonEvent;
    Engine::Ref<Engine::UI::Slider> missionTotalSliderClassicGame;
    Engine::Ref<Engine::UI::Text> sliderTextClassicGame;
    Engine::Ref<LiveEventCompleteAllMissionsButton> completeAllMissionButtonClassicGame;
    bool isSortedFirstTime = false;

    void TriggerReachGearEvent() { reachGearEvent.Invoke(); }
    void TriggerHaveXLevelGearEvent() { haveXLevelGearEvent.Invoke(); }
    void TriggerUnlockAreasEvent() { unlockAreasEvent.Invoke(); }
    void TriggerMergeEvent() { mergeEvent.Invoke(); }
    void TriggerEarnTotalEvent() { earnTotalEvent.Invoke(); }
    void TriggerEarnPerSecondEvent() { earnPerSecondEvent.Invoke(); }
    void TriggerGetAutoClickerEvent() { getAutoClickerEvent.Invoke(); }
    void TriggerGetx2IncomeEvent() { getx2IncomeEvent.Invoke(); }
    void TriggerBuyAGearWorthOfEvent() { buyAGearWorthOfEvent.Invoke(); }
    void TriggerTapEvent() { tapEvent.Invoke(); }
    void TriggerFillAllBoardAndMinimumXEvent() { fillAllBoardAndMinimumXEvent.Invoke(); }
    void TriggerMakeGearTotalEvent() { makeGearTotalEvent.Invoke(); }
    void TriggerGetGearByWatchingAdEvent() { getGearByWatchingAdEvent.Invoke(); }
    void TriggerBuyxTimesGearWithEvent() { buyxTimesGearWithEvent.Invoke(); }
    void TriggerGetXTimesGearByWatchingAdEvent() { getXTimesGearByWatchingAdEvent.Invoke(); }
    void TriggerUpgradeIncomeXTimesEvent() { upgradeIncomeXTimesEvent.Invoke(); }
    void TriggerUpgradeGearSpeedXTimesEvent() { upgradeGearSpeedXTimesEvent.Invoke(); }
    void TriggerEarnXFromASingleGearEvent() { earnXFromASingleGearEvent.Invoke(); }

    // The event a mission id listens to; null for an id outside 0-51.
    Engine::Event<>* EventFor(int32_t id);

    // The first opening of the missions view sorts both sets once, a frame later.
    void SortFirstTime();
    // Sorts both sets at the end of the frame.
    void SortWithDelay();
    // Orders the set's lists by list position and the rows on screen (completed, then open,
    // then collected), refreshes its totals and runs the complete-all check. With isStart
    // both sets are sorted.
    void SortMissions(bool isStart, bool isEvent);
    void AddCompletedTask(MissionParent& row, bool isSort);
    void AddCollectedTask(MissionParent& row, bool isSort);
    void CheckExclamationMark();
    void CheckAllMissionsAreCompleted();
    void CompleteAllMissionsClaimed(bool isEvent);

    size_t RowCount(bool isEvent) const;
    size_t CollectedCount(bool isEvent) const;
    // The saved claim of the set's complete-all reward (the event set's is per event).
    bool IsCompleteAllClaimed(bool isEvent) const;
    static std::string CompleteAllKey(bool isEvent, int32_t event);

    static void Describe(Engine::Fields<AchievementManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    void BuildSet(bool isEvent, const std::vector<int32_t>& ids);
    void SortSet(bool isEvent);
    void StackRow(MissionParent& row, int index) const;
    Engine::Routine SortNextFrame();
    Engine::Routine SortAtEndOfFrame();
    Engine::Routine RaiseUpgradeEventsLater();
};

}  // namespace Rotamint::Managers
