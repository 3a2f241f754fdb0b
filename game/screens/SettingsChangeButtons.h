#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// Saves the sound and vibration switches of the settings panel when their toggles change, and
// has the map manager read them back. Bound to the toggles in scene data. Main thread only.
class SettingsChangeButtons : public Engine::Component {
public:
    static constexpr std::string_view IsAudioKey = "isAudio";
    static constexpr std::string_view IsVibrationKey = "isVibration";

    void ChangeAudio();
    void ChangeVibration();

    static void Describe(Engine::Fields<SettingsChangeButtons>& f) {}
};

}  // namespace Rotamint::UI
