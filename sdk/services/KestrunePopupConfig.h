#pragma once
#include <string_view>

namespace KestruneSDK {

// The SDK's popups that the engine may draw itself instead of the platform's native view.
enum class KestrunePopupType { Tos = 5, Settings = 9 };

// Which popups the engine draws: the remote text "kestrune_engine_drawn_popups", the popup type
// numbers separated by commas ("5,9"); empty or missing: every popup is native. Main thread
// only.
class KestrunePopupConfig final {
public:
    static constexpr std::string_view RemoteKey = "kestrune_engine_drawn_popups";
    static constexpr std::string_view TosPopupPath = "KestruneUI/Tos/TosPopup";
    static constexpr std::string_view SettingsPopupPath = "KestruneUI/Settings/SettingsPopup";

    static bool IsDrawnByEngine(KestrunePopupType type);
    // Instantiates the engine-drawn popup's template; false (logged) when there is none.
    static bool OpenEnginePopup(std::string_view path);
};

}  // namespace KestruneSDK
