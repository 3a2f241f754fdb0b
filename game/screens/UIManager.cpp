#include "game/screens/UIManager.h"

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"

namespace Rotamint::UI {
namespace {
constexpr std::string_view TutorialPhaseKey = "tutorialPhase";
}

UIManager* UIManager::Instance() {
    return Engine::InstanceOf<UIManager>().Get();
}

void UIManager::OnWake() {
    Engine::Ref<UIManager>& instance = Engine::InstanceOf<UIManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
    tutorialPhase = Prefs().GetInt(TutorialPhaseKey, 0);
}

void UIManager::IncreaseTutorialPhaseValue() {
    if (tutorialPhase > TutorialFinished)
        return;
    tutorialPhase += 1;
    Prefs().SetInt(TutorialPhaseKey, tutorialPhase);
}

void UIManager::ChangeActivityOfRemoveGearPopUp(bool value) {
    if (Engine::Object* popUp = removeGearPopUp.Get())
        popUp->SetActive(value);
}

void UIManager::Describe(Engine::Fields<UIManager>& f) {
    using U = UIManager;
    f("homeTabPopUp", &U::homeTabPopUp)("removeGearPopUp", &U::removeGearPopUp)(
        "clickText", &U::clickText);
}

ENGINE_REGISTER_COMPONENT(UIManager, "UIManager");

}  // namespace Rotamint::UI
