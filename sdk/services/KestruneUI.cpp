/*
 * Drives the loading screen from its start to the loading of the game scene. OnStart subscribes to
 * the core's events and then starts the SDK; the open answer goes either straight to
 * LoadGameSceneWithCmp or first through ShowTos, where the end of consent calls PlayGame, and both
 * paths meet in LoadGameScene. That method lets one load through and leaves the waiting to a
 * static routine, which measures from the start time kept in the run's statics. Handlers that
 * capture this screen have to be unsubscribed in OnDestroyed.
 */
#include "sdk/services/KestruneUI.h"

#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "platform/ConsentPlatform.h"
#include "platform/NativePopups.h"
#include "platform/PushNotificationAdapter.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneComplianceManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/KestrunePopupConfig.h"
#include "sdk/services/RemoteConfig.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view ConsoleTag = "Kestrune";

// Kept in the run's statics and not in the component, so StartTime can answer without an instance
// of the screen.
struct LoadingState {
    float startTime = 0;
};

// Fetches the manager anew at each use, handing it the core's current open response, or null while
// there is no core.
KestruneComplianceManager& Compliance() {
    KestruneCore* core = KestruneCore::Instance();
    return KestruneComplianceManager::GetInstance(core ? core->GetOpenResponse() : nullptr);
}

// Keeps "not given" apart from "denied": an empty optional means that the player's choice isn't
// known.
std::string_view OptionalFlag(const std::optional<bool>& value) {
    return !value ? "not given" : *value ? "granted" : "denied";
}

}  // namespace

KestruneUI* KestruneUI::Instance() {
    return Engine::InstanceOf<KestruneUI>().Get();
}

float KestruneUI::StartTime() {
    return Engine::Runtime::Get().Statics<LoadingState>().startTime;
}

void KestruneUI::OnWake() {
    // The screen that woke last is the one Instance returns.
    Engine::InstanceOf<KestruneUI>() = this;
}

void KestruneUI::OnStart() {
    Engine::Runtime& runtime = GetRuntime();
    runtime.Settings().targetFrameRate = 60;
    runtime.Statics<LoadingState>().startTime = static_cast<float>(GetTime().TimeSeconds());
    // A loader assigned in the scene wins; the search by name is only the fallback, and finding
    // nothing just leaves the indicator alone.
    if (!loaderUI)
        loaderUI = runtime.Find("loader");
    if (Engine::Object* loader = loaderUI.Get())
        loader->SetActive(true);

    KestruneCore* core = KestruneCore::Instance();
    if (core) {
        // The handlers are attached before Init at the end of this method, so an event raised
        // during that call already finds them. The returned ids are kept because OnDestroyed needs
        // them to detach.
        initializedSubscription =
            core->OnInitialized.Subscribe([this] { OnKestruneInitialized(); });
        openSubscription =
            core->OnOpenResult.Subscribe([this](bool required) { OnOpenResult(required); });
        remoteConfigSubscription = core->OnRemoteConfigLoaded.Subscribe([] {
            Engine::Log::Info(ConsoleTag,
                              "Kestrune Remote Config Loaded, we can retrieve configuration "
                              "params via RemoteConfig.GetInstance().Get() or other variant "
                              "methods..");
        });
        // The core wakes with the scene, before this screen starts.
        if (core->IsInitialized())
            OnKestruneInitialized();
    }
    Kestrune::Init(false, true);
}

void KestruneUI::OnDestroyed() {
    // The core is looked up again because it may already be gone when the scene is torn down.
    if (KestruneCore* core = KestruneCore::Instance()) {
        core->OnInitialized.Unsubscribe(initializedSubscription);
        core->OnOpenResult.Unsubscribe(openSubscription);
        core->OnRemoteConfigLoaded.Unsubscribe(remoteConfigSubscription);
    }
    Compliance().OnConsentEnded().Unsubscribe(consentSubscription);
}

void KestruneUI::OnKestruneInitialized() {
    KestruneLog::Log("INIT", "Kestrune Initialized");
}

void KestruneUI::OnOpenResult(bool gdprRequired) {
    Engine::Log::Info(ConsoleTag,
                      std::string("Kestrune Open Result, we can start the game or show gdpr -> ") +
                          (gdprRequired ? "True" : "False"));
    if (gdprRequired) {
        ShowTos();
        return;
    }
    KestruneLog::Log(FlowTag, "2. KestruneUI - ONOPEN - ANDROID - GDPR IS NOT REQUIRED");
    LoadGameSceneWithCmp();
}

void KestruneUI::ShowTos() {
    KestruneComplianceManager& compliance = Compliance();
    // Zero means not subscribed yet. Without this check a second open answer that requires consent
    // would add another handler and overwrite the id of the first, which could then no longer be
    // removed.
    if (consentSubscription == 0) {
        consentSubscription = compliance.OnConsentEnded().Subscribe([this] { PlayGame(); });
    }
    if (KestrunePopupConfig::IsDrawnByEngine(KestrunePopupType::Tos)) {
        KestruneLog::Log("KESTRUNE", "ShowTos - Using New Popup System");
        // When the engine popup can't be opened, control falls through to the native dialog, so
        // the player is still asked.
        if (KestrunePopupConfig::OpenEnginePopup(KestrunePopupConfig::TosPopupPath))
            return;
    }
    // The callback captures nothing, so it doesn't depend on this screen still existing when the
    // player answers. It doesn't call PlayGame itself: that is tied to the consent-ended
    // subscription made above.
    Platform::NativePopups::Instance().ShowConsentDialog([](bool accepted) {
        KestruneComplianceManager& manager = Compliance();
        if (!accepted) {
            KestruneLog::Log(FlowTag, "Terms declined: the game waits for them");
            return;
        }
        // The acceptance is sent before consent is ended, because ending it is the step that
        // PlayGame waits for.
        manager.SendTosAccept();
        manager.EndConsent();
    });
}

void KestruneUI::PlayGame() {
    KestruneLog::Log(FlowTag, "3. KESTRUNEUI - PlayGame - ANDROID");
    LoadGameSceneWithCmp();
}

// The consent choices are only logged here; neither a denied choice nor a missing adapter holds
// the game back.
void KestruneUI::LoadGameSceneWithCmp() {
    KestruneCore* core = KestruneCore::Instance();
    const Platform::ConsentPlatform* cmp =
        core ? core->FindAdapter<Platform::ConsentPlatform>() : nullptr;
    if (!cmp) {
        KestruneLog::LogError("USERCENTRICS-KESTRUNE", "UsercentricsKestruneAdapter IS NULL");
        LoadGameScene();
        return;
    }
    // The platform keeps the player's choices; the SDK reads them before the game starts.
    KestruneLog::Log("USERCENTRICS-KESTRUNE",
                     "Consent choices: analytics " +
                         std::string(OptionalFlag(cmp->AnalyticsConsent())) + ", crash reporting " +
                         std::string(OptionalFlag(cmp->CrashReportingConsent())));
    LoadGameScene();
}

void KestruneUI::LoadGameScene() {
    // A second answer (a repeated open, a late consent) must not load the game twice.
    if (loadStarted)
        return;
    // Set before the routine starts and not reset by this class, so one screen starts at most one
    // load.
    loadStarted = true;
    KestruneLog::Log(FlowTag, "END. KESTRUNEUI - LoadGameScene");
    KestruneCore* core = KestruneCore::Instance();
    if (core) {
        if (auto* push = core->FindAdapter<Platform::PushNotificationAdapter>())
            push->RequestNotificationPermission();
    }
    // Read now and passed by value, since the routine is static and has no screen to ask.
    const float start = StartTime();
    // Hosted on the kept core so that it outlives this scene.
    if (core) {
        core->StartRoutine(LoadGameSceneRoutine(start));
    } else {
        StartRoutine(LoadGameSceneRoutine(start));
    }
}

// Checks once per frame whether more than the minimum has passed since startTime. With a start of
// 10.0 and a minimum of 2.5, a frame at 12.5 still waits and the next one loads. If the time is
// already over at the first check, it loads without waiting for another frame. It touches no
// member of the screen, so it can go on after the screen is destroyed. The minimum is read once,
// so a remote value that arrives during the wait doesn't change it.
Engine::Routine KestruneUI::LoadGameSceneRoutine(float startTime) {
    const float minimum =
        RemoteConfig::GetInstance().GetFloat(MinimumTimeKey, DefaultMinimumTimeToLoad);
    Engine::Runtime& runtime = Engine::Runtime::Get();
    while (true) {
        if (static_cast<float>(runtime.GetTime().TimeSeconds()) - startTime > minimum) {
            KestruneLog::Log("LOAD", "Loading Game Scene");
            runtime.LoadScene(1);
            co_return;
        }
        co_await Engine::WaitNextFrame();
    }
}

void KestruneUI::Describe(Engine::Fields<KestruneUI>& f) {
    f("loaderUI", &KestruneUI::loaderUI).Optional("found by the name \"loader\" when it is empty");
}

ENGINE_REGISTER_COMPONENT(KestruneUI, "KestruneUI");

}  // namespace KestruneSDK
