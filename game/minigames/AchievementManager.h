#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Rotamint::Managers {

// The missions manager, a scene singleton: the economy invokes one of its argument-less events
// after each change it makes, and the missions listening to that event re-evaluate themselves.
// Main thread only.
class AchievementManager final : public Engine::Component {
public:
    static AchievementManager* Instance();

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

    void TriggerHaveXLevelGearEvent() { haveXLevelGearEvent.Invoke(); }
    void TriggerEarnPerSecondEvent() { earnPerSecondEvent.Invoke(); }

protected:
    void OnWake() override;
};

}  // namespace Rotamint::Managers
