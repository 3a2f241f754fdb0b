#pragma once
#include <string_view>

#include "engine/Component.h"

namespace Rotamint::Managers {

// The type argument of every haptic request. The numbers are the ones the game was built
// with, repeats included: soft and light are one pulse, warning and failure another.
enum class HapticType {
    Soft = 1,
    Light = 1,
    Medium = 2,
    Heavy = 3,
    Success = 4,
    Warning = 6,
    Failure = 6,
    Selection = 0,
};

// The haptic request point that buttons, upgrades, taps and mini-games call. Gameplay and
// interface requests are accepted and produce no vibration; the one pulse the device plays is
// a light impact when the object wakes with the vibration setting on. Kept across scene loads;
// a second copy removes its component. Main thread only.
class HapticManager final : public Engine::Component {
public:
    static constexpr std::string_view IsVibrationKey = "isVibration";

    static HapticManager* Instance();

    // Callers may call these at any rate and without an instance in the scene.
    static void PlayHaptic(HapticType type);
    static void PlayHapticUI(HapticType type);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::Managers
