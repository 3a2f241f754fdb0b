#pragma once
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Engine::UI {
class Canvas;
class Image;
}  // namespace Engine::UI

namespace KestruneSDK {

struct KestruneBrandingDefaults {
    static constexpr Engine::Color VantorBackgroundColor{48.0f / 255, 24.0f / 255, 103.0f / 255, 1};
};

// The branding settings text resource (JSON, members by these names).
struct LogoEditorSettingsModel {
    bool isVantorLogoEnabled = true;
    Engine::Color backgroundColor = KestruneBrandingDefaults::VantorBackgroundColor;
};

// The branding of the SDK's splash screen: the studio's logo on its canvas, the camera's
// background colour and the publisher's own logos, from the settings resource. It runs each
// time the component is enabled; every missing piece is logged and skipped. Main thread only.
class KestruneStudioLogoHelper final : public Engine::Component {
public:
    static constexpr std::string_view LogTag = "KestruneStudioLogoHelper";
    static constexpr std::string_view SettingsResource = "KestruneResources/LogoEditorSettings";
    static constexpr std::string_view LogoResource = "KestruneResources/StudioLogo";
    static constexpr float PublisherLogoY = -60;  // the logo's place beside the publisher's
    static constexpr float CustomLogoY = 0;

    Engine::Ref<Engine::UI::Canvas> canvas;
    Engine::Ref<Engine::UI::Image> logoImage;
    std::vector<Engine::Ref<Engine::Object>> vantorLogo;

    static void Describe(Engine::Fields<KestruneStudioLogoHelper>& f);

protected:
    void OnEnabled() override;

private:
    void ApplyBranding();
    static LogoEditorSettingsModel ReadSettings();
};

}  // namespace KestruneSDK
