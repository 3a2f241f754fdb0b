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

    // Advances the tutorial one step (nothing past the end), reports and saves it.
    virtual void IncreaseTutorialPhaseValue();
    void ChangeActivityOfRemoveGearPopUp(bool value);

    static void Describe(Engine::Fields<UIManager>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
