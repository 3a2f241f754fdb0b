#include "game/board/HapticManager.h"

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "platform/HapticFeedback.h"

namespace Rotamint::Managers {

HapticManager* HapticManager::Instance() {
    return Engine::InstanceOf<HapticManager>().Get();
}

// Per-event pulses are switched off; the entry points stay so that every
// caller keeps its request and the switch stays in one place.
void HapticManager::PlayHaptic(HapticType) {}

void HapticManager::PlayHapticUI(HapticType) {}

void HapticManager::OnWake() {
    Engine::Ref<HapticManager>& instance = Engine::InstanceOf<HapticManager>();
    if (!instance) {
        instance = this;
        GetRuntime().KeepAcrossLoads(GetObject());
    } else if (instance.Get() != this) {
        Engine::Destroy(*this);
    }
    // A removed second copy still greets the player with its pulse, as the kept one did.
    // The read default differs from the settings buttons' (1): a player who never touched
    // the switch gets no pulse here.
    if (Prefs().GetInt(IsVibrationKey, 0) == 1)
        Platform::HapticFeedback::Instance().TriggerLightImpact();
}

ENGINE_REGISTER_COMPONENT(HapticManager, "HapticManager");

}  // namespace Rotamint::Managers
