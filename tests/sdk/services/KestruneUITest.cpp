/*
 * Drives the loading screen, consent popups, settings view, review prompt and splash branding
 * frame by frame, without a real backend or device. Loading puts a core and a KestruneUI over a
 * scripted HTTP transport: the open answer, the minimum loading time and, where required, the
 * accepted terms together decide when the game scene is asked for. Branding builds a small scene
 * around the logo helper and a data folder with chosen settings. Results are read from captured
 * log lines, the headless popups and the core's request queue, so the wording of those lines is
 * part of what is tested.
 */
#include "sdk/services/KestruneUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/NativePopups.h"
#include "platform/StoreReview.h"
#include "sdk/services/HttpModule.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneComplianceManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLinks.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/KestruneStudioLogoHelper.h"
#include "sdk/services/RemoteConfig.h"
#include "tests/sdk/services/SdkTestRun.h"
#include "tests/support/FakeHttpTransport.h"

namespace {

using KestruneSDK::KestruneCore;
using KestruneSDK::KestruneUI;
using TestSupport::FakeHttpTransport;

// The SDK's first scene: the core and the loading screen, over a scripted backend.
struct Loading {
    // `remote`: further remote keys and values of the run, as JSON text items.
    explicit Loading(bool credentials = true, std::string keys = "", std::string values = "")
        : run(credentials) {
        // The flow's lines are debug lines: the answer keeps the logs on.
        KestruneSDK::RemoteConfig::GetInstance().Init(
            R"({"tag":"t","data":{"keys":["kestrune_logs_enabled")" + keys +
            R"(],"values":["true")" + values + "]}}");
        // The fake transport has to be installed before the core is added, so that requests meet
        // the script from the start. Its address is kept before the module takes ownership.
        auto transport = std::make_unique<FakeHttpTransport>();
        http = transport.get();
        KestruneSDK::HttpModule::Install(*run.runtime, std::move(transport));
        core = &run.AddCore();
        // Set after AddCore(), since a waking core sets a level of its own, and the tests look for
        // debug lines.
        KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
        Engine::Object& loader = run.runtime->CreateObject("loader");
        // Hidden here, so that the later ActiveSelf() check proves that the loading screen
        // switched it on.
        loader.SetActive(false);
        // Comes last, so that the screen finds the transport, the core and the loader already in
        // place.
        run.runtime->CreateObject("KestruneUI").AddComponent<KestruneUI>();
    }
    // Frames until the game's first scene is asked for; the game time then, or none.
    std::optional<double> SecondsUntilGameScene(double limit = 10) {
        // The limit is absolute game time, not time since this call, so frames that a test ran
        // beforehand count towards it.
        while (run.runtime->GetTime().TimeSeconds() < limit) {
            run.runtime->Frame();
            // This run has no scenes: the request for the game's first one is refused, loudly.
            if (log.Contains("no scene with build index 1"))
                return run.runtime->GetTime().TimeSeconds();
        }
        // The limit passed without a request for the scene, which the consent test takes as the
        // screen still waiting.
        return std::nullopt;
    }
    static FakeHttpTransport::Reply OpenAnswer(bool gdprRequired, int afterFrames) {
        FakeHttpTransport::Reply reply =
            FakeHttpTransport::Status(200, nlohmann::json{{"gdpr_required", gdprRequired}}.dump());
        // The reply is held back for this number of polls. At one poll per frame and 60 frames a
        // second, 30 means 0.5 s.
        reply.afterPolls = afterFrames;
        return reply;
    }

    // Declared before `run`, so it is constructed first and also catches what is logged while the
    // run starts.
    Engine::LogCapture log;
    SdkTest::Run run;
    FakeHttpTransport* http = nullptr;
    KestruneCore* core = nullptr;
};

TEST(KestruneUI, TheGameSceneWaitsForTheAnswerAndTheMinimumTime) {
    struct Case {
        const char* name;
        int answerFrame;  // 0: no backend configured, the core answers by itself
        // Seconds of game time; the upper bounds leave about three frames of slack.
        double earliest, latest;
    };
    // The scene is due at the later of the answer and the minimum time, here 2.5 s: max(0.5, 2.5)
    // = 2.5 and max(4.0, 2.5) = 4.0. With no backend the core answers by itself, so the minimum
    // decides.
    for (const Case& c :
         {Case{"answer after 0.5 s", 30, 2.5, 2.55}, Case{"answer after 4 s", 240, 4.0, 4.06},
          Case{"no backend", 0, 2.5, 2.55}}) {
        SCOPED_TRACE(c.name);
        Loading loading(c.answerFrame != 0);
        if (c.answerFrame != 0)
            loading.http->Script(Loading::OpenAnswer(false, c.answerFrame));
        std::optional<double> at = loading.SecondsUntilGameScene();
        ASSERT_TRUE(at);
        EXPECT_GT(*at, c.earliest);
        EXPECT_LT(*at, c.latest);
        EXPECT_TRUE(
            loading.log.Contains("Kestrune Open Result, we can start the game or show "
                                 "gdpr -> False"));
        EXPECT_TRUE(
            loading.log.Contains("2. KestruneUI - ONOPEN - ANDROID - GDPR IS NOT REQUIRED"));
        EXPECT_TRUE(loading.log.Contains("UsercentricsKestruneAdapter IS NULL"));
        // The scene must be requested once, although the answer and the minimum time are separate
        // conditions that are met at different moments.
        EXPECT_EQ(loading.log.Count("END. KESTRUNEUI - LoadGameScene"), 1u);
        EXPECT_EQ(loading.run.runtime->Settings().targetFrameRate, 60);
        EXPECT_TRUE(loading.run.runtime->Find("loader")->ActiveSelf());
        if (c.answerFrame != 0) {
            // A single request, to the open endpoint: the core does not ask again while a slow
            // answer is pending.
            ASSERT_EQ(loading.http->SentRequests().size(), 1u);
            EXPECT_NE(loading.http->SentRequests()[0].url.find("/v3/open"), std::string::npos);
        }
    }
}

// The extra key and value start with a comma because they are spliced in after the first items.
// Without credentials no backend answer holds the screen up, so the remote value of 1 s sets the
// time, in place of 2.5 s.
TEST(KestruneUI, TheRemoteMinimumTimeIsRead) {
    Loading loading(false, R"(,"kestrune_minimum_time_to_load_gamescene")", R"(,"1")");
    std::optional<double> at = loading.SecondsUntilGameScene();
    ASSERT_TRUE(at);
    EXPECT_GT(*at, 1.0);
    EXPECT_LT(*at, 1.05);
}

TEST(KestruneUI, RequiredConsentWaitsForTheTermsToBeAccepted) {
    for (bool accepts : {true, false}) {
        SCOPED_TRACE(accepts);
        Loading loading;
        auto popups = std::make_unique<Platform::HeadlessNativePopups>();
        Platform::HeadlessNativePopups* native = popups.get();
        // Set before Install() takes the object over; `native` remains for reading it afterwards.
        native->acceptsConsent = accepts;
        Platform::NativePopups::Install(std::move(popups));
        loading.http->Script(Loading::OpenAnswer(true, 5));
        // 6 s is well past the 2.5 s minimum, so if no scene was requested by then, the refused
        // terms are holding it back.
        std::optional<double> at = loading.SecondsUntilGameScene(6);
        // One dialog in both cases: a refusal does not bring it up again within this time.
        EXPECT_EQ(native->consentDialogs, 1);
        EXPECT_EQ(at.has_value(), accepts);
        EXPECT_EQ(KestruneSDK::KestruneComplianceManager::GetInstance(nullptr).TosAccepted(),
                  accepts);
        EXPECT_EQ(loading.log.Contains("3. KESTRUNEUI - PlayGame - ANDROID"), accepts);
    }
}

TEST(KestruneUI, EngineDrawnTermsPopupWhenTheConfigurationSaysSo) {
    Loading loading(true, R"(,"kestrune_engine_drawn_popups")", R"(,"9, 5")");
    loading.http->Script(Loading::OpenAnswer(true, 2));
    // The answer arrives after 2 polls, so four frames are enough to reach the popup.
    loading.run.runtime->RunFrames(4);
    EXPECT_TRUE(loading.log.Contains("ShowTos - Using New Popup System"));
    // No popup template in this run: the native dialog takes over, as if none were drawn.
    EXPECT_TRUE(loading.log.Contains("The popup template KestruneUI/Tos/TosPopup is missing"));
    // The fallback dialog still leads on to the game scene, so a missing template does not block
    // the start.
    EXPECT_TRUE(loading.SecondsUntilGameScene(6).has_value());
}

TEST(KestruneSettingsView, NativeViewLoadsThenShowsTheBackendContent) {
    Loading loading;
    auto popups = std::make_unique<Platform::HeadlessNativePopups>();
    Platform::HeadlessNativePopups* native = popups.get();
    Platform::NativePopups::Install(std::move(popups));
    loading.http->Script(Loading::OpenAnswer(false, 1));
    // Lets the open request use up its reply first, so that the one scripted next is left for the
    // settings request.
    loading.run.runtime->RunFrames(3);

    loading.http->Script(FakeHttpTransport::Status(200, R"({"html":"<p>privacy</p>"})"));
    KestruneSDK::Kestrune::ShowSettingsView();
    // The view opens within the call, under a placeholder title, before a frame has run and the
    // backend could answer.
    ASSERT_EQ(native->settingsOpened.size(), 1u);
    EXPECT_EQ(native->settingsOpened[0].title, "LOADING");
    EXPECT_EQ(native->settingsOpened[0].userId, loading.core->userId);
    EXPECT_FALSE(native->settingsOpened[0].consentPlatformInitialized);
    loading.run.runtime->RunFrames(3);
    // The response body is passed to the view as it came, including its JSON wrapping.
    EXPECT_EQ(native->settingsContent, std::vector<std::string>{R"({"html":"<p>privacy</p>"})"});
    EXPECT_NE(loading.http->SentRequests().back().url.find("/v3/settings"), std::string::npos);

    // A failing backend marks the view failed.
    loading.http->Script(FakeHttpTransport::Status(500));
    KestruneSDK::Kestrune::ShowSettingsView();
    loading.run.runtime->RunFrames(3);
    // The 500 reply ends as one error entry; the successful view before it added none.
    EXPECT_EQ(native->settingsErrors.size(), 1u);
}

TEST(KestruneRateUs, EventsAroundTheReviewPrompt) {
    for (bool completes : {true, false}) {
        SCOPED_TRACE(completes);
        SdkTest::Run run;
        KestruneCore& core = run.AddCore();
        // A cast to a reference throws std::bad_cast if a different StoreReview is installed, so a
        // wrong set-up ends the test.
        auto& review =
            dynamic_cast<Platform::HeadlessStoreReview&>(Platform::StoreReview::Instance());
        review.completes = completes;
        KestruneSDK::Kestrune::RequestRateUs(7, "settings_button");
        // The outcome is reported after the prompt was asked for, so frames have to run before the
        // queue is read.
        run.runtime->RunFrames(4);
        std::vector<std::string> seen;
        for (const auto& request : core.Queue()) {
            const nlohmann::json j = nlohmann::json::parse(request.data);
            const std::string type = j.value("type", "");
            // rfind with position 0 is a prefix test; events of other types in the queue are
            // passed over.
            if (type.rfind("RateUs_", 0) != 0)
                continue;
            seen.push_back(type + " " + std::to_string(j.value("level", 0)) + " " +
                           j.value("key_string1", "") + "=" + j.value("value_string1", ""));
        }
        // ShowCalled comes first and the outcome second. Both carry level 7 and the caller's
        // source, so the two can be matched.
        EXPECT_EQ(seen, (std::vector<std::string>{
                            "RateUs_ShowCalled 7 source=settings_button",
                            std::string(completes ? "RateUs_Shown" : "RateUs_NotShown") +
                                " 7 source=settings_button"}));
    }
}

TEST(KestruneRateUs, TheLevelEventsAskThroughTheLinks) {
    // Other tests of this binary relink the prompt; the shipped link is the one made here.
    KestruneSDK::KestruneLinks::LinkRequestRateUs(
        [](int level) { KestruneSDK::Kestrune::RequestRateUs(level); });
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    // No frame runs before the queue is read: ShowCalled has to be queued within this call.
    KestruneSDK::KestruneLinks::RequestRateUs(3);
    size_t asked = 0;
    for (const auto& request : core.Queue()) {
        const nlohmann::json j = nlohmann::json::parse(request.data);
        if (j.value("type", "") == "RateUs_ShowCalled") {
            ++asked;
            // The link passes just a level, so the source is the default of
            // Kestrune::RequestRateUs().
            EXPECT_EQ(j.value("value_string1", ""), "level_completed");
        }
    }
    EXPECT_EQ(asked, 1u);
}

TEST(KestruneComplianceManager, ConsentAnswersAreQueuedThenAnnounced) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    auto& compliance = KestruneSDK::KestruneComplianceManager::GetInstance(nullptr);
    std::vector<std::string> heard;
    compliance.OnCCPAStateChangeEvent().Subscribe(
        [&](bool a) { heard.push_back(std::string("ccpa ") + (a ? "yes" : "no")); });
    compliance.OnGDPRStateChangeEvent().Subscribe(
        [&](bool a) { heard.push_back(std::string("gdpr ") + (a ? "yes" : "no")); });
    compliance.AnswerCcpa(false);
    compliance.AnswerGdpr(true);
    // Listeners run during the Answer calls, so no frame is needed. Each answer arrives on its own
    // event with the value that was given.
    EXPECT_EQ(heard, (std::vector<std::string>{"ccpa no", "gdpr yes"}));
    ASSERT_EQ(core.Queue().size(), 2u);
    EXPECT_NE(core.Queue()[0].url.find("/v3/ccpa/status"), std::string::npos);
    EXPECT_NE(core.Queue()[1].url.find("/v3/gdpr/status"), std::string::npos);
    // The fallback is true, so a missing accepted field fails the check just as a wrong value
    // does.
    EXPECT_FALSE(nlohmann::json::parse(core.Queue()[0].data).value("accepted", true));
}

// The SDK's splash branding over a data folder holding only its settings resource.
struct Branding {
    // An empty optional writes no settings file at all, while a blank string writes one without
    // usable content; the cases below need both.
    explicit Branding(const std::optional<std::string>& settings) {
        std::filesystem::create_directories(data.Path() / "text" / "KestruneResources");
        if (settings) {
            std::ofstream(data.Path() / "text" / "KestruneResources" / "LogoEditorSettings.json")
                << *settings;
        }
        Engine::Runtime::Options options;
        options.dataDir = data.Path().string();
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
        // Sets the level whatever instance the line above returned, which may be one left by an
        // earlier test.
        KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
        Engine::Object& cameraObject = runtime->CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.AddComponent<Engine::Camera>();
        Engine::Object& canvasObject = runtime->CreateObject("Canvas");
        canvas = &canvasObject.AddComponent<Engine::UI::Canvas>();
        Engine::Object& imageObject = runtime->CreateObject("Logo");
        imageObject.SetParent(&canvasObject);
        imageObject.AddComponent<Engine::UI::RectTransform>();
        image = &imageObject.AddComponent<Engine::UI::Image>();
        publisherLogo = &runtime->CreateObject("PublisherLogo");
        Engine::Object& helperObject = runtime->CreateObject("Branding");
        // Kept inactive while the references are filled in, because the helper does its work when
        // its object becomes active. On an active object it would run with canvas and logoImage
        // still missing.
        helperObject.SetActive(false);
        helper = &helperObject.AddComponent<KestruneSDK::KestruneStudioLogoHelper>();
        helper->canvas = canvas;
        helper->logoImage = image;
        helper->vantorLogo = {publisherLogo};
        helperObject.SetActive(true);
    }
    // Needs the RectTransform that the constructor put on the logo object.
    float LogoY() const {
        return image->GetObject().GetComponent<Engine::UI::RectTransform>()->AnchoredPosition().y;
    }

    // The member order matters: `log` precedes `runtime` to catch its start-up lines, and `data`
    // precedes it so that the runtime is destroyed before the folder object it reads from.
    Engine::LogCapture log;
    TestSupport::TempDir data;
    std::unique_ptr<Engine::Runtime> runtime;
    // These pointers refer to objects of `runtime` and must not be used once it is gone.
    Engine::Camera* camera = nullptr;
    Engine::UI::Canvas* canvas = nullptr;
    Engine::UI::Image* image = nullptr;
    Engine::Object* publisherLogo = nullptr;
    KestruneSDK::KestruneStudioLogoHelper* helper = nullptr;
};

TEST(KestruneStudioLogoHelper, AppliesTheSettingsOrTheDefaults) {
    const Engine::Color publisher = KestruneSDK::KestruneBrandingDefaults::VantorBackgroundColor;
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        Engine::Color clear;
        float logoY;
        bool publisherShown;
        const char* logLine;
    };
    // Missing and blank files are reported alike. The unreadable one is valid JSON, but has a
    // string where a boolean is expected. All three give the full defaults: publisher colour, logo
    // at y = -60 and publisher logo shown. The custom file leaves the logo at 0 and hides the
    // publisher's.
    for (const Case& c :
         {Case{"custom",
               R"({"isVantorLogoEnabled":false,"backgroundColor":{"r":0,"g":1,"b":0,"a":1}})",
               Engine::Color{0, 1, 0, 1}, 0, false, "StudioLogo not found"},
          Case{"missing", std::nullopt, publisher, -60, true, "TextAsset missing or empty"},
          Case{"blank", "  \n", publisher, -60, true, "TextAsset missing or empty"},
          Case{"unreadable", R"({"isVantorLogoEnabled":"no"})", publisher, -60, true,
               "Failed to parse LogoEditorSettings: "}}) {
        SCOPED_TRACE(c.name);
        Branding b(c.settings);
        EXPECT_EQ(b.camera->clearFlags, Engine::Camera::ClearFlags::SolidColor);
        EXPECT_EQ(b.camera->backgroundColor, c.clear);
        EXPECT_FLOAT_EQ(b.LogoY(), c.logoY);
        EXPECT_EQ(b.publisherLogo->ActiveSelf(), c.publisherShown);
        EXPECT_TRUE(b.log.Contains(c.logLine));
        // No studio logo image ships with this data: the canvas is hidden.
        EXPECT_TRUE(b.log.Contains("StudioLogo not found"));
        EXPECT_FALSE(b.canvas->GetObject().ActiveSelf());
    }
}

TEST(KestruneStudioLogoHelper, MissingReferencesStopIt) {
    Branding b(std::nullopt);
    // The helper inside Branding has already logged about LogoEditorSettings, which would defeat
    // the last check.
    b.log.Clear();
    Engine::Object& other = b.runtime->CreateObject("Other");
    other.SetActive(false);
    other.AddComponent<KestruneSDK::KestruneStudioLogoHelper>();
    other.SetActive(true);
    EXPECT_TRUE(b.log.Contains("Canvas or logoImage reference is missing."));
    // The references are checked before the settings are read, so the file is not even mentioned.
    EXPECT_FALSE(b.log.Contains("LogoEditorSettings"));
}

}  // namespace
