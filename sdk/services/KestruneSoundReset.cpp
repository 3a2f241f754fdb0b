#include "sdk/services/Kestrune.h"
#include "sdk/services/RemoteConfig.h"

namespace KestruneSDK {

Engine::Routine Kestrune::ResetSoundWithDelay() {
    if (!RemoteConfig::GetInstance().GetBool("sound_fix_enabled", false))
        co_return;
    co_await Engine::WaitSeconds(3.0f);
    // Some networks leave the audio output muted after a full-screen ad; the headless engine
    // has no output device, so there is nothing to re-open with its configuration.
}

}  // namespace KestruneSDK
