/*
 * Builds a complete in-process launch for the social tests and gives short ways to script replies
 * and read back requests. Launch sets up the runtime, then the fake transport, then the scene with
 * the SDK core. Tests queue replies, call the client and run frames with Settle. The temporary
 * directory and preference store belong to the Run and outlast each launch, while fake and core
 * are replaced by every Launch.
 */
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "sdk/services/HttpModule.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "tests/support/FakeHttpTransport.h"
#include "tests/support/TempDir.h"

namespace SocialTest {

// Tests recompute the request signature with this value, so it must be the one Launch passes in
// the settings.
inline constexpr const char* Secret =
    "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";
// Spells out the URL built from the kestruneSocialApiHost setting in Launch; change both together.
inline constexpr const char* Api = "https://api.social.test/proxy/api/v1";
inline constexpr const char* DevApi = "https://api.dev.social.test/proxy/api/v1";

// One launch of the social client over a scripted transport: credentials and hosts as launch
// settings, the SDK core on an object of its own, the preference store kept across relaunches.
class Run {
public:
    using Reply = TestSupport::FakeHttpTransport::Reply;
    using Result = TestSupport::FakeHttpTransport::Result;

    Run() { Launch(); }

    // Entries in extra override the defaults below. References obtained from an earlier launch,
    // such as a Sent record, are not to be used after this call.
    void Launch(std::unordered_map<std::string, std::string> extra = {}, bool withCore = true) {
        // The old runtime goes first, so two are never alive at once.
        runtime.reset();
        Engine::Runtime::Options options;
        options.prefs = &prefs;
        // One millisecond is 10'000 ticks of 100 ns: 1'700'000'000'123 ms become
        // 17'000'000'001'230'000 ticks past the Unix epoch.
        options.wallClockStart = Engine::UnixEpochDateTicks + startUnixMs * 10'000;
        options.settings = {
            {"saveDir", dir.Path().string()},
            {"kestruneGameId", "game-7"},
            {"kestruneGameSecret", Secret},
            {"kestruneSocialApiHost", "api.social.test"},
            {"kestruneSocialChatHost", "chat.social.test"},
            {"kestruneSocialReportHost", "pages.social.test"},
            {"kestruneReportServerHost", "reports.social.test"},
            {"kestruneSocialApiHostDev", "api.dev.social.test"},
            {"kestruneSocialChatHostDev", "chat.dev.social.test"},
            {"kestruneSocialReportHostDev", "pages.dev.social.test"},
            {"kestruneReportServerHostDev", "reports.dev.social.test"},
        };
        for (auto& [k, v] : extra)
            options.settings[k] = v;
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        auto transport = std::make_unique<TestSupport::FakeHttpTransport>();
        // Taken before the move below hands the transport over; the pointer only borrows it.
        fake = transport.get();
        KestruneSDK::HttpModule::Install(*runtime, std::move(transport));
        runtime->NewScene("Social");
        core =
            withCore
                ? &runtime->CreateObject("KestruneCore").AddComponent<KestruneSDK::KestruneCore>()
                : nullptr;
        // Console lines on, so that tests see what the client logs.
        KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
        KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
    }

    // Remote-configuration values for this launch.
    void Remote(const std::vector<std::pair<std::string, std::string>>& values) {
        // The document uses two parallel arrays: {"a","1"} and {"b","2"} become keys ["a","b"] and
        // values ["1","2"], so both must grow together.
        nlohmann::json keys = nlohmann::json::array(), vals = nlohmann::json::array();
        for (const auto& [k, v] : values) {
            keys.push_back(k);
            vals.push_back(v);
        }
        nlohmann::json doc = {{"tag", "test"}, {"data", {{"keys", keys}, {"values", vals}}}};
        KestruneSDK::RemoteConfig::GetInstance().Init(doc.dump());
    }

    // Scripts an HTTP reply, whatever its status; Fail is for a request that gets no HTTP reply.
    void Answer(int64_t status, std::string body = {}) {
        fake->Script(TestSupport::FakeHttpTransport::Status(status, std::move(body)));
    }
    void Fail(std::string text = "Could not resolve host") {
        fake->Script(
            TestSupport::FakeHttpTransport::Failure(Result::ConnectionError, std::move(text)));
    }
    void Hold() { fake->Script(TestSupport::FakeHttpTransport::Never()); }

    // Enough frames for a scripted answer to reach its callbacks.
    void Settle(int frames = 3) { runtime->RunFrames(frames); }

    size_t SentCount() const { return fake->SentRequests().size(); }
    const TestSupport::FakeHttpTransport::Sent& Sent(size_t i) const {
        return fake->SentRequests().at(i);
    }
    // Needs at least one request sent since the last Launch.
    const TestSupport::FakeHttpTransport::Sent& Last() const { return fake->SentRequests().back(); }
    nlohmann::json Body(size_t i) const { return nlohmann::json::parse(Sent(i).body.value()); }
    nlohmann::json LastBody() const { return nlohmann::json::parse(Last().body.value()); }
    // Compares names exactly and returns the first match. A missing header and an empty one both
    // give empty text.
    std::string Header(size_t i, std::string_view name) const {
        for (const auto& [k, v] : Sent(i).headers) {
            if (k == name)
                return v;
        }
        return {};
    }

    int64_t startUnixMs = 1'700'000'000'123;
    // Declared before the runtime and so destroyed after it, since the runtime holds a pointer to
    // prefs and a path in dir.
    TestSupport::TempDir dir;
    Engine::PreferenceStore prefs;
    std::unique_ptr<Engine::Runtime> runtime;
    TestSupport::FakeHttpTransport* fake = nullptr;
    KestruneSDK::KestruneCore* core = nullptr;
};

}  // namespace SocialTest
