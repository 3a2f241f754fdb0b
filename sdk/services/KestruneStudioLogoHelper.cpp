/*
 * Sets up the studio logo on the opening screen and applies the branding colours and positions.
 * OnEnabled checks that the logo file exists, shows the canvas in front of the main camera or
 * hides it, and then calls ApplyBranding in both cases. ApplyBranding reads the settings file
 * afresh through ReadSettings, which falls back to the model's defaults when the file is missing
 * or malformed. One flag from those settings then decides the camera colour, the logo's height and
 * whether the publisher's logo objects are active.
 */
#include "sdk/services/KestruneStudioLogoHelper.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/services/KestruneLog.h"

namespace KestruneSDK {
namespace {

// Resources are files under the data folder's text/ with their extension; a headless sprite is
// the name its image file gives it.
constexpr std::string_view SettingsFile = ".json";
// Added to LogoResource to form the name that OnEnabled looks up.
constexpr std::string_view LogoFile = ".png";

bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// Members the text leaves out keep the default colour's.
Engine::Color ReadColor(const nlohmann::json& j, Engine::Color def) {
    if (!j.is_object())
        throw std::runtime_error("backgroundColor is not an object");
    // Reads one colour part: a missing member gives the fallback, while a present one that is not
    // a number throws. With {"r": 1}, red becomes 1 and the other three keep the default's values.
    auto part = [&j](const char* name, float fallback) {
        const auto it = j.find(name);
        if (it == j.end())
            return fallback;
        if (!it->is_number())
            throw std::runtime_error(std::string("backgroundColor.") + name + " is not a number");
        return it->get<float>();
    };
    return Engine::Color{part("r", def.r), part("g", def.g), part("b", def.b), part("a", def.a)};
}

}  // namespace

// Gives either the fully read settings or the plain defaults, never a mixture, and lets no parse
// error reach the caller.
LogoEditorSettingsModel KestruneStudioLogoHelper::ReadSettings() {
    LogoEditorSettingsModel settings;
    std::string text;
    const bool found = Engine::Runtime::Get().GetResources().ReadText(
        std::string(SettingsResource) + std::string(SettingsFile), text);
    // An empty or whitespace-only file is treated as a missing one: it is logged as a plain line,
    // not as an error.
    if (!found || IsBlank(text)) {
        KestruneLog::Log(LogTag, "LogoEditorSettings TextAsset missing or empty. Using defaults.");
        return settings;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object())
            throw std::runtime_error("the settings are not an object");
        // Filled separately from settings, so a throw halfway cannot leave partial values behind.
        // With {"isVantorLogoEnabled": true, "backgroundColor": 3} the flag is read first, but the
        // colour throws and the defaults are returned.
        LogoEditorSettingsModel read;
        if (const auto it = j.find("isVantorLogoEnabled"); it != j.end()) {
            // Only a JSON true or false is accepted; 1 or "true" sends the whole file to the
            // defaults.
            if (!it->is_boolean())
                throw std::runtime_error("isVantorLogoEnabled is not a flag");
            read.isVantorLogoEnabled = it->get<bool>();
        }
        if (const auto it = j.find("backgroundColor"); it != j.end())
            read.backgroundColor = ReadColor(*it, read.backgroundColor);
        return read;
    } catch (const std::exception& e) {
        KestruneLog::LogError(LogTag,
                              std::string("Failed to parse LogoEditorSettings: ") + e.what());
        return settings;
    }
}

// Both references must be set, otherwise nothing is changed and the branding is not applied
// either.
void KestruneStudioLogoHelper::OnEnabled() {
    Engine::UI::Canvas* logoCanvas = canvas.Get();
    Engine::UI::Image* image = logoImage.Get();
    if (!logoCanvas || !image) {
        KestruneLog::LogError(LogTag, "Canvas or logoImage reference is missing.");
        return;
    }
    // Only receives the file's content; the code below uses just whether the read succeeded.
    std::string logo;
    Engine::Object& canvasObject = logoCanvas->GetObject();
    if (!GetRuntime().GetResources().ReadText(std::string(LogoResource) + std::string(LogoFile),
                                              logo)) {
        KestruneLog::Log(LogTag,
                         "StudioLogo not found at Resources/KestruneResources/StudioLogo "
                         "\xE2\x80\x94 hiding canvas.");
        // Only the canvas is hidden. ApplyBranding still runs below, so the camera gets its
        // background colour without a logo file.
        canvasObject.SetActive(false);
    } else {
        image->sprite = Engine::Sprite{"StudioLogo"};
        canvasObject.SetActive(true);
        Engine::Transform& t = canvasObject.GetTransform();
        // With no main camera the canvas keeps its present parent and is still scaled and placed.
        if (Engine::Camera* camera = Engine::Camera::Main())
            canvasObject.SetParent(&camera->GetObject(), false);
        // Local values are relative to the parent, so they are set after the canvas has been
        // attached to the camera.
        t.localScale = Engine::Vector3{0.1f, 0.1f, 0.1f};
        t.localPosition = Engine::Vector3::Zero();
        if (auto* rect = canvasObject.GetComponent<Engine::UI::RectTransform>())
            rect->sizeDelta = Engine::Vector2{1, 1};
        KestruneLog::Log(LogTag, "StudioLogo loaded. Applying branding from LogoEditorSettings.");
    }
    ApplyBranding();
}

// The camera, the logo image and the publisher's logos are handled independently, so a missing
// camera or image is logged and the remaining steps still run.
void KestruneStudioLogoHelper::ApplyBranding() {
    const LogoEditorSettingsModel settings = ReadSettings();
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        // The background colour is to fill the screen, so the camera is switched to clearing with
        // a solid colour.
        camera->clearFlags = Engine::Camera::ClearFlags::SolidColor;
        // When the flag is on, the fixed branding colour wins and a backgroundColor in the file
        // has no effect.
        camera->backgroundColor = settings.isVantorLogoEnabled
                                      ? KestruneBrandingDefaults::VantorBackgroundColor
                                      : settings.backgroundColor;
    } else {
        KestruneLog::Log(LogTag, "Camera.main is null.");
    }
    if (Engine::UI::Image* image = logoImage.Get()) {
        if (auto* rect = image->GetObject().GetComponent<Engine::UI::RectTransform>()) {
            // The position is read, changed in y and written back, which keeps the x set in the
            // scene.
            Engine::Vector2 at = rect->AnchoredPosition();
            at.y = settings.isVantorLogoEnabled ? PublisherLogoY : CustomLogoY;
            rect->SetAnchoredPosition(at);
        }
    } else {
        KestruneLog::Log(LogTag, "logoImage is null.");
    }
    if (vantorLogo.empty()) {
        KestruneLog::Log(LogTag, "vantorLogo list is empty.");
        return;
    }
    // The flag is applied both ways, so logos left active in the scene are switched off when it is
    // false. References that no longer resolve are skipped.
    for (const Engine::Ref<Engine::Object>& logo : vantorLogo) {
        if (Engine::Object* o = logo.Get())
            o->SetActive(settings.isVantorLogoEnabled);
    }
}

// Ties each field to the name under which it is described; OnEnabled relies on canvas and
// logoImage having been filled.
void KestruneStudioLogoHelper::Describe(Engine::Fields<KestruneStudioLogoHelper>& f) {
    f("canvas", &KestruneStudioLogoHelper::canvas)(
        "logoImage", &KestruneStudioLogoHelper::logoImage)("vantorLogo",
                                                           &KestruneStudioLogoHelper::vantorLogo);
}

ENGINE_REGISTER_COMPONENT(KestruneStudioLogoHelper, "KestruneStudioLogoHelper");

}  // namespace KestruneSDK
