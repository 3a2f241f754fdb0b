/*
 * Checks how a KestruneCore wakes, where its credentials and log level come from, how the
 * backend's open answer reaches it, and how it bounds its user state and request queue. Tests
 * first prepare a SdkTest::Run with preferences, files or launch settings; AddCore() then wakes a
 * core that reads them, so the preparation has to come first. Calling Launch() again on the same
 * run stands for a relaunch: saved data stays, while the core is added anew. RemoteConfig,
 * KestruneLog and KestruneCore::Instance() are reached statically, so the core's effects are
 * checked there as well as on the returned reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/HeadlessCrashReporter.h"
#include "sdk/services/BaseData.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/KestruneThirdPartyIds.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/services/SdkTestRun.h"

using KestruneSDK::KestruneCore;
using KestruneSDK::KestruneLog;
using KestruneSDK::RemoteConfig;

namespace {

// The text as a JSON string literal.
std::string Quoted(const std::string& text) {
    // dump() adds the outer quotes and escapes the inner ones, so {"tag":"t1"} becomes
    // "{\"tag\":\"t1\"}" and a whole document can sit inside another as a string value.
    return nlohmann::json(text).dump();
}

// The keys and values are parallel arrays paired by position: the argument belongs to
// kestrune_logs_enabled and 2.5 to speed. Both values are JSON strings, so the reader has to
// convert them.
std::string ConfigDocument(std::string_view logsEnabled) {
    return R"({"tag":"t1","data":{"keys":["kestrune_logs_enabled","speed"],"values":[")" +
           std::string(logsEnabled) + R"(","2.5"]}})";
}

}  // namespace

TEST(KestruneCore, WakesWithCredentialsFromSettingsAndKeepsIdsAcrossRelaunch) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    EXPECT_EQ(KestruneCore::Instance(), &core);
    EXPECT_TRUE(core.IsInitialized());
    EXPECT_EQ(core.gameID, "game-7");
    EXPECT_EQ(core.gameSecret, SdkTest::Run::Secret);
    EXPECT_EQ(core.BackendUrl("/v3/event"), "https://backend.test/v3/event");
    EXPECT_EQ(core.userId.size(), 26u);
    EXPECT_TRUE(RemoteConfig::GetInstance().IsFirstOpen());
    // Copied by value, so the comparison after the relaunch does not depend on the first core.
    const std::string userId = core.userId;
    const int64_t firstOpen = core.firstInstallTime;

    // Moves the clock on by one hour (3,600,000 ms). The new session must start strictly after the
    // first install, which two launches at the same instant could not show.
    run.startUnixMs += 3'600'000;
    run.Launch();
    KestruneCore& again = run.AddCore();
    EXPECT_EQ(again.userId, userId);
    EXPECT_EQ(again.firstInstallTime, firstOpen);
    EXPECT_GT(again.GetCurrentSession().start_time, firstOpen);
    EXPECT_FALSE(RemoteConfig::GetInstance().IsFirstOpen());
}

TEST(KestruneCore, SecondCopyDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
    SdkTest::Run run;
    KestruneCore& first = run.AddCore();
    run.AddCore();
    // A frame runs before the count, so that the destruction of the second copy can take effect.
    run.runtime->Frame();
    EXPECT_EQ(KestruneCore::Instance(), &first);
    EXPECT_EQ(run.runtime->FindAll<KestruneCore>().size(), 1u);
    run.runtime->NewScene("Other");
    EXPECT_EQ(KestruneCore::Instance(), &first);
}

TEST(KestruneCore, MissingCredentialsAreReportedAndNotMadeUp) {
    SdkTest::Run run(/*withCredentials=*/false);
    // The stored document switches console logging on from the first line.
    KestruneSDK::Utils::SaveToFile(RemoteConfig::StoredFileName, ConfigDocument("true"));
    // Opened before AddCore(), because the lines checked below are written while the core wakes.
    Engine::LogCapture log;
    KestruneCore& core = run.AddCore();
    EXPECT_TRUE(core.gameSecret.empty());
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error,
                     "<KESTRUNE INIT> Game ID and Game Secret are not present, make sure "
                     "you replace them with yours using Window -> Kestrune -> Edit Settings"));
    EXPECT_TRUE(log.Contains("<Init> Remote Config From File --> {\"tag\":\"t1\""));
    // The stored text "2.5" is read as a number; the fallback 0 would show up if the document had
    // not been loaded.
    EXPECT_FLOAT_EQ(RemoteConfig::GetInstance().GetFloat("speed", 0), 2.5f);
}

TEST(KestruneCore, CredentialsComeFromTheSettingsFileWhenNotGivenOtherwise) {
    SdkTest::Run run(/*withCredentials=*/false);
    run.dir.Write(
        "kestrune_settings.json",
        R"({"gameId":"from-file","gameSecret":"abcdef0123","backendHost":"https://h.test/"})");
    // Launch settings outrank the file key by key: the game id is in both and the launch value
    // wins, while the secret and the host still come from the file.
    run.Launch({{"kestruneGameId", "from-launch"}});
    KestruneCore& core = run.AddCore();
    EXPECT_EQ(core.gameID, "from-launch");
    EXPECT_EQ(core.gameSecret, "abcdef0123");
    // The trailing slash of the file's value is trimmed, so a path such as /v3/event can be
    // appended without doubling it.
    EXPECT_EQ(core.backendHost, "https://h.test");

    // The extra trust of the TLS clients follows the same rule.
    EXPECT_EQ(KestruneSDK::KestruneThirdPartyIds::HttpCaFile(*run.runtime), "");
    // The file is rewritten without a relaunch and the next call sees the new value, so it is read
    // at call time and not remembered from launch.
    run.dir.Write("kestrune_settings.json", R"({"httpCaFile":"/tests/ca.pem"})");
    EXPECT_EQ(KestruneSDK::KestruneThirdPartyIds::HttpCaFile(*run.runtime), "/tests/ca.pem");
    run.Launch({{"httpCaFile", "/launch/ca.pem"}});
    EXPECT_EQ(KestruneSDK::KestruneThirdPartyIds::HttpCaFile(*run.runtime), "/launch/ca.pem");
}

TEST(KestruneCore, LogLevelFollowsTheStoredDocumentAndThenTheOpenResponse) {
    SdkTest::Run run;
    KestruneSDK::Utils::SaveToFile(RemoteConfig::StoredFileName, ConfigDocument("false"));
    KestruneCore& core = run.AddCore();
    EXPECT_EQ(KestruneLog::CurrentLogLevel(), KestruneSDK::KestruneLogLevel::Prod);

    Engine::LogCapture log;
    // remote_config_json holds a document as text, not as a nested object, hence the quoting. TRUE
    // in capitals must switch logging on just as true does.
    std::string answer = R"({"remote_config_json":)" + Quoted(ConfigDocument("TRUE")) +
                         R"(,"mirror_data":[{"key":"a","value":"b"}],)"
                         R"("ad_config":{"ad_callback_logs":true}})";
    ASSERT_TRUE(core.HandleOpenResponse(answer));
    EXPECT_EQ(KestruneLog::CurrentLogLevel(), KestruneSDK::KestruneLogLevel::Debug);
    EXPECT_TRUE(log.Contains("<KestruneLog> Logging level changed to: Debug"));
    ASSERT_EQ(core.mirrorData.size(), 1u);
    ASSERT_NE(core.GetOpenResponse(), nullptr);
    EXPECT_TRUE(core.GetOpenResponse()->ad_config->ad_callback_logs);
    // Stored for the next run.
    EXPECT_EQ(KestruneSDK::Utils::ReadFromFile(RemoteConfig::StoredFileName),
              ConfigDocument("TRUE"));

    // A number where ad_config should be an object makes the call fail. The earlier answer must
    // then stay in place, so a new one may replace it only after it has been read successfully.
    EXPECT_FALSE(core.HandleOpenResponse("{\"ad_config\": 5}"));
    EXPECT_TRUE(core.GetOpenResponse()->ad_config->ad_callback_logs);
}

TEST(KestruneCore, TheOpenAnswerComesFromTheFileTheLaunchSettingsName) {
    SdkTest::Run run;
    const std::string file = run.dir.Write(
        "open.json", R"({"gdpr_required":true,"ad_config":{"ad_callback_logs":true}})");
    run.Launch({{std::string(KestruneCore::OpenResponseFileSetting), file}});
    KestruneCore& core = run.AddCore();
    std::vector<bool> answers;
    // Subscribed before Start(), so the result cannot be missed. The flag passed on is the
    // answer's gdpr_required.
    core.OnOpenResult.Subscribe([&](bool gdpr) { answers.push_back(gdpr); });
    ASSERT_TRUE(core.Start(false, true));
    EXPECT_TRUE(answers.empty()) << "the answer comes a frame later";
    run.runtime->Frame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_NE(core.GetOpenResponse(), nullptr);
    EXPECT_TRUE(core.GetOpenResponse()->ad_config->ad_callback_logs);

    // A file that is not there, or not an answer: the stored configuration, as without backend.
    for (const std::string& path :
         {(run.dir.Path() / "missing.json").string(), run.dir.Write("bad.json", "[1,")}) {
        SCOPED_TRACE(path);
        run.Launch({{std::string(KestruneCore::OpenResponseFileSetting), path}});
        KestruneCore& next = run.AddCore();
        std::vector<bool> results;
        next.OnOpenResult.Subscribe([&](bool gdpr) { results.push_back(gdpr); });
        next.Start(false, true);
        run.runtime->RunFrames(3);
        // One entry after three frames: the failure is announced once, as consent not required,
        // and leaves no response object behind.
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_EQ(next.GetOpenResponse(), nullptr);
    }
}

TEST(KestruneCore, SessionStartZeroesTheSessionCounters) {
    SdkTest::Run run;
    // Set before the core wakes, because waking starts the session that resets the counter. The
    // session count goes from 4 to 0, while the overall count stays at 9.
    run.prefs.SetInt(KestruneSDK::MetaDataUtils::SessionLevelStartCountKey, 4);
    run.prefs.SetInt(KestruneSDK::MetaDataUtils::LevelStartCountKey, 9);
    run.AddCore();
    // The fallback -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(run.prefs.GetInt(KestruneSDK::MetaDataUtils::SessionLevelStartCountKey, -1), 0);
    EXPECT_EQ(run.prefs.GetInt(KestruneSDK::MetaDataUtils::LevelStartCountKey, -1), 9);
}

TEST(KestruneCore, UserStateKeepsItsLimits) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    EXPECT_FALSE(core.SetUserState("", 1));
    // The refused empty and 41-character keys take up no slot, so the sixteen keys below still
    // fit.
    EXPECT_FALSE(core.SetUserState(std::string(41, 'k'), 1));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(core.SetUserState("k" + std::to_string(i), i));
    // k0 to k15 fill the sixteen slots, so a seventeenth key is refused.
    EXPECT_FALSE(core.SetUserState("k16", 1));
    EXPECT_TRUE(core.SetUserState("k3", 30));  // an existing key may still change
    // The change is made in place: k3 keeps index 3, its position of insertion.
    EXPECT_EQ(core.UserState()[3].second, 30);
}

TEST(KestruneCore, AFullSendQueueDropsItsOldestRequestsAndSaysSoOnce) {
    SdkTest::Run run;
    KestruneCore& core = run.AddCore();
    auto owned = std::make_unique<Platform::HeadlessCrashReporter>();
    // Taken before the move, as the core becomes the owner while the test still reads the
    // messages.
    Platform::HeadlessCrashReporter& reporter = *owned;
    core.AddAdapters(std::move(owned));
    // Empties whatever start-up may have queued, so that the counts below concern just the
    // requests added here.
    core.TakeQueue();
    const KestruneSDK::BaseData record;
    const size_t sent = KestruneCore::MaxQueuedRequests + 3;
    for (size_t i = 0; i < sent; ++i)
        core.AddToQueue(KestruneSDK::KestruneRequest("u" + std::to_string(i), record));
    // Going three over the limit pushes out u0, u1 and u2, which leaves u3 at the front and the
    // newest request at the back.
    ASSERT_EQ(core.Queue().size(), KestruneCore::MaxQueuedRequests);
    EXPECT_EQ(core.Queue().front().url, "u3");
    EXPECT_EQ(core.Queue().back().url, "u" + std::to_string(sent - 1));
    EXPECT_EQ(core.DroppedRequestCount(), 3u);
    size_t told = 0;
    // Breadcrumbs read LEVEL|TAG|text. Three drops must leave a single QUEUE error, or a long run
    // of drops would crowd other breadcrumbs out of the report.
    for (const std::string& line : reporter.messages)
        told += line.starts_with("ERROR|QUEUE|") ? 1 : 0;
    EXPECT_EQ(told, 1u);
}
