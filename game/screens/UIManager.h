#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::UI {

// The screen manager, a scene singleton: the economy changes its numbers and then calls these
// refresh operations, which recompute what the HUD shows from ScoreManager, ABManager and the
// board. The operations are virtual so that a layout (or a test) can take them over.
// Main thread only.
class UIManager : public Engine::Component {
public:
    static constexpr int32_t TutorialFinished = 7;

    static UIManager* Instance();

    // An amount shortened by the highest power of a thousand it reaches (below 1000 it is
    // written whole) with one decimal, rounded half away from zero: 1500 is "1.5K", 999960
    // "1000.0K" (the suffix follows the unrounded amount), 1e60 "1000.0Oc". Culture-free.
    static std::string MoneyFormat(double amount);

    // The first-run tutorial's step, 0 to 6 while it runs, 7 once finished; saved under
    // "tutorialPhase".
    int32_t tutorialPhase = 0;
    Engine::Ref<Engine::Object> homeTabPopUp;      // scene data: the home popup
    Engine::Ref<Engine::Object> removeGearPopUp;   // scene data: the trash bin's confirmation
    Engine::Ref<Engine::UI::Text> clickText;       // scene data: the tutorial's tap counter

    virtual void UpdateMoneyText() {}
    virtual void UpdateBlueDiamondMoneyText() {}
    virtual void UpdateTicketText() {}
    virtual void UpdateTokenText() {}
    virtual void UpdateIncrementals() {}
    virtual void ChangeButtonsActivities() {}
    virtual void ChangeActivityOfNextLevelButton(bool isLiveEvent) {}
    virtual void AssignIncomeTextValue() {}
    virtual void AssignUIAccordingToLevel(int32_t level) {}
    virtual void AssignToggleValues() {}
    virtual void BackUpGearLevels() {}
    virtual void GearOfferPopUpOpen(int32_t level) {}
    virtual void OpenExtraSlotsPopUp() {}

    // The price ceiling of every upgrade and boost; the remote maximumCostToBuyAnUpgrade
    // replaces it at wake.
    double maxMoney = 1e60;

    // After an upgrade step: the upgrade menu's rows for each upgrade and the level texts.
    virtual void BoughtIncome() {}
    virtual void BoughtGearSpeed() {}
    virtual void BoughtOfflineEarning() {}
    virtual void BoughtLuck() {}
    virtual void BoughtAutoClicker() {}
    virtual void Boughtx2Income() {}
    virtual void ChangeMenuLevels() {}

    // The boosts' HUD buttons, hidden while their boost runs.
    virtual void ChangeVisibilityOfx2Income(bool value) {}
    virtual void ChangeVisibilityOfAutoClicker(bool value) {}
    virtual void StartOfflineEarningPopUp() {}

    // The wall-clock timers' calls: the bundle cards in the store, the second bundle's start,
    // the live event's end and its almost-over popup.
    virtual void ChangeVisibilityOfBundleOnStore(bool value) {}
    virtual void ChangeVisibilityOfBundle2OnStore(bool value) {}
    virtual void Bundle2Start() {}
    virtual void OpenLiveEventMenu() {}
    virtual void StartResettingLiveEvent() {}
    virtual void ChangeActivitiyOfLiveEventAlmostFinishingPopUp() {}

    // Advances the tutorial one step (nothing past the end), reports and saves it.
    virtual void IncreaseTutorialPhaseValue();
    void ChangeActivityOfRemoveGearPopUp(bool value);

    static void Describe(Engine::Fields<UIManager>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
