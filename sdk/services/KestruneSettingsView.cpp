// The SDK's start call, its settings and privacy view, and the popups the engine may draw.
#include <string>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "platform/ConsentPlatform.h"
#include "platform/NativePopups.h"
#include "sdk/services/InvariantNumber.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneComplianceManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/KestrunePopupConfig.h"
#include "sdk/services/RemoteConfig.h"

namespace KestruneSDK {
namespace {

ENGINE_NEEDS_RESOURCE(Template, std::string(KestrunePopupConfig::TosPopupPath),
                      "the SDK's engine-drawn terms pop-up");
ENGINE_NEEDS_RESOURCE(Template, std::string(KestrunePopupConfig::SettingsPopupPath),
                      "the SDK's engine-drawn settings pop-up");

constexpr std::string_view Tag = "KESTRUNE";

// The engine-drawn terms popup: its accept button ends the terms flow.
class KestruneTosPopup final : public Engine::Component {
public:
    // Reports the acceptance, removes the popup and then ends the consent flow. The manager is
    // fetched first into a local reference, so nothing of this component is used after Destroy.
    void Accept() {
        // Without a core there is no open response to give, and the manager is asked for with
        // null.
        KestruneComplianceManager& compliance = KestruneComplianceManager::GetInstance(
            KestruneCore::Instance() ? KestruneCore::Instance()->GetOpenResponse() : nullptr);
        compliance.SendTosAccept();
        Engine::Destroy(GetObject());
        compliance.EndConsent();
    }
    // Empty because the popup has no fields for scene data to fill.
    static void Describe(Engine::Fields<KestruneTosPopup>&) {}
};

// The engine-drawn settings popup; its content is the popup's own scene data.
class KestruneSettingsPopup final : public Engine::Component {
public:
    void Close() { Engine::Destroy(GetObject()); }
    static void Describe(Engine::Fields<KestruneSettingsPopup>&) {}
};

}  // namespace

// Walks the comma-separated list and compares each number with the type's value. For "5, 9" and
// Settings, the item "5" does not match, start moves to 2, and " 9" is trimmed to "9", which does.
bool KestrunePopupConfig::IsDrawnByEngine(KestrunePopupType type) {
    // This copy must live as long as the loop, because each item is a view into it. The text is
    // read on every call, so a changed remote value counts from the next one.
    const std::string list = RemoteConfig::GetInstance().Get(RemoteKey, "");
    size_t start = 0;
    // The <= lets an empty list or the end after a trailing comma pass once as an empty item. The
    // last item sets start to size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string_view item(list.data() + start, end - start);
        const size_t first = item.find_first_not_of(' ');
        item = first == std::string_view::npos ? std::string_view{} : item.substr(first);
        // For an item of spaces only, find_last_not_of gives npos and adding 1 wraps it to 0, so
        // the item stays empty.
        item = item.substr(0, item.find_last_not_of(' ') + 1);
        // An item that does not parse as a number is passed over, and the search goes on with the
        // next one.
        if (std::optional<int32_t> n = InvariantNumber::ParseInt32(item);
            n && *n == static_cast<int32_t>(type)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool KestrunePopupConfig::OpenEnginePopup(std::string_view path) {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    // A missing template is reported as false rather than treated as fatal, which lets
    // ShowSettingsView fall back to the native view.
    Engine::Object* popup = runtime.GetResources().Template(path);
    if (!popup) {
        KestruneLog::LogError(Tag, "The popup template " + std::string(path) + " is missing");
        return false;
    }
    Engine::Instantiate(*popup);
    return true;
}

// Start's result is not passed on: a second Init leaves the running SDK as it is and is noted only
// in the log.
void Kestrune::Init(bool isOldUser, bool gdprSupported) {
    KestruneCore* core = KestruneCore::Instance();
    if (!core) {
        KestruneLog::LogError("INIT",
                              "The SDK core object is missing from the first scene: "
                              "the SDK was not started");
        return;
    }
    core->Start(isOldUser, gdprSupported);
}

// Tries the engine-drawn popup if the remote list names it, and otherwise opens the native view in
// its loading state, to be filled or failed once the settings request is answered.
void Kestrune::ShowSettingsView() {
    if (KestrunePopupConfig::IsDrawnByEngine(KestrunePopupType::Settings)) {
        KestruneLog::Log(Tag, "ShowSettings - Using New Popup System");
        // When the template is missing this does not return, and the native view below is opened
        // instead.
        if (KestrunePopupConfig::OpenEnginePopup(KestrunePopupConfig::SettingsPopupPath))
            return;
    }
    KestruneCore* core = KestruneCore::Instance();
    Platform::NativePopups& popups = Platform::NativePopups::Instance();
    Platform::NativePopups::SettingsLoading loading;
    loading.title = "LOADING";
    // The core may be null here; the view is then opened with neutral values and failed right
    // after.
    loading.consentPlatformInitialized =
        core && core->FindAdapter<Platform::ConsentPlatform>() != nullptr;
    loading.userId = core ? core->userId : std::string();
    // Must come before RequestSettings, which can call its error handler before it returns, for
    // example when the backend host is blank. FailSettings then finds the view already opened.
    popups.OpenSettings(loading);
    if (!core) {
        popups.FailSettings("The SDK core is missing");
        return;
    }
    // The view may be gone by the answer; the run's popups object is looked up again then.
    core->RequestSettings(
        [](const std::string& content) {
            Platform::NativePopups::Instance().FillSettings(content);
        },
        [](const std::string& error) {
            KestruneLog::LogError(Tag, "Settings could not be loaded: " + error);
            Platform::NativePopups::Instance().FailSettings(error);
        });
}

ENGINE_REGISTER_COMPONENT(KestruneTosPopup, "KestruneTosPopup");
ENGINE_REGISTER_COMPONENT(KestruneSettingsPopup, "KestruneSettingsPopup");
// Both classes sit in an unnamed namespace, so other code reaches Accept and Close by these
// registered names. A renamed string must be changed in whatever refers to it as well.
ENGINE_REGISTER_OPERATION(KestruneTosPopup, "Accept", &KestruneTosPopup::Accept);
ENGINE_REGISTER_OPERATION(KestruneSettingsPopup, "Close", &KestruneSettingsPopup::Close);

}  // namespace KestruneSDK
