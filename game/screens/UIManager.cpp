#include "game/screens/UIManager.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace Rotamint::UI {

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
}

ENGINE_REGISTER_COMPONENT(UIManager, "UIManager");

}  // namespace Rotamint::UI
