/*
 * Checks which log lines reach the console, which reach the crash reporter, and in what form.
 * Calls go through KestruneLog's static functions; the console side is read from an
 * Engine::LogCapture and the reporter side from the lists kept by a HeadlessCrashReporter attached
 * to the run's core. The level gates ordinary console lines, while the reporter's readiness gates
 * breadcrumbs and custom keys. A reporter can be attached unready, and BecomeReady() then opens it
 * later.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "engine/Log.h"
#include "platform/HeadlessCrashReporter.h"
#include "sdk/services/KestruneLog.h"
#include "tests/sdk/services/SdkTestRun.h"

using KestruneSDK::KestruneLog;
using KestruneSDK::KestruneLogLevel;

namespace {

// A run with a core whose crash reporter is handed in by the test (ready or not yet).
struct LoggedRun {
    // The raw pointer is taken before ownership passes to the core. The messages are cleared last,
    // so that lines written while attaching do not count in the tests.
    explicit LoggedRun(bool reporterReady = true) {
        KestruneSDK::KestruneCore& core = run.AddCore();
        auto owned = std::make_unique<Platform::HeadlessCrashReporter>(reporterReady);
        reporter = owned.get();
        core.AddAdapters(std::move(owned));
        reporter->messages.clear();
    }
    SdkTest::Run run;
    // Owned by the core in `run`, so it may be used only while that core lives.
    Platform::HeadlessCrashReporter* reporter = nullptr;
};

}  // namespace

TEST(KestruneLog, ProdWritesNoConsoleLineButStillLeavesABreadcrumb) {
    LoggedRun logged;
    ASSERT_EQ(KestruneLog::CurrentLogLevel(), KestruneLogLevel::Prod);
    Engine::LogCapture log;
    KestruneLog::Log("EVENT", "hello");
    KestruneLog::LogError("EVENT", "bad", /*isCritical=*/false);
    // At Prod the console stays empty, yet both calls leave a breadcrumb of the form
    // LEVEL|tag|text.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(logged.reporter->messages,
              (std::deque<std::string>{"INFO|EVENT|hello", "ERROR|EVENT|bad"}));
    EXPECT_TRUE(logged.reporter->exceptions.empty());  // not critical: no exception

    KestruneLog::UpdateLogLevel(KestruneLogLevel::Debug);
    KestruneLog::Log("EVENT", "hello");
    KestruneLog::LogError("EVENT", "worse", /*isCritical=*/true);
    // Guards the indexing of entries 0 to 2; further lines are allowed.
    ASSERT_GE(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].text, "<KestruneLog> Logging level changed to: Debug");
    EXPECT_EQ(log.Entries()[1].tag, "EVENT");
    EXPECT_EQ(log.Entries()[1].text, "<EVENT> hello");
    EXPECT_EQ(log.Entries()[2].level, Engine::LogLevel::Error);
    // Of the two LogError calls just the critical one becomes an exception, with its tag in square
    // brackets instead of the console's angle ones.
    EXPECT_EQ(logged.reporter->exceptions, (std::vector<std::string>{"[EVENT] worse"}));
}

TEST(KestruneLog, UpdatingToTheCurrentLevelChangesNothing) {
    LoggedRun logged;
    KestruneLog::UpdateLogLevel(KestruneLogLevel::Prod);
    EXPECT_TRUE(logged.reporter->messages.empty());
    KestruneLog::UpdateLogLevel(KestruneLogLevel::Debug);
    EXPECT_EQ(
        logged.reporter->messages,
        (std::deque<std::string>{"CONFIG|KestruneLog|Log level updated from Prod to: Debug"}));
}

TEST(KestruneLog, BodiesAndSecretsNeverReachTheCrashReport) {
    LoggedRun logged;
    KestruneLog::UpdateLogLevel(KestruneLogLevel::Debug);
    // Drops the record of the level change, so that the exact comparison below holds.
    logged.reporter->messages.clear();
    Engine::LogCapture log;
    KestruneLog::LogBody("WEB_REQUEST", "BODY:", R"({"user":"secret stuff"})");
    EXPECT_TRUE(log.Contains(R"(<WEB_REQUEST> BODY:{"user":"secret stuff"})"));
    // The console gets the body itself, the breadcrumb just its length: {"user":"secret stuff"}
    // has 23 characters. The label BODY: is kept in both.
    EXPECT_EQ(logged.reporter->messages,
              (std::deque<std::string>{"INFO|WEB_REQUEST|BODY:[23 characters withheld]"}));

    // The game secret given at start-up is masked in every line and record.
    std::string secret = SdkTest::Run::Secret;
    KestruneLog::LogError("AUTH", "key " + secret, /*isCritical=*/true);
    KestruneLog::LogCustomKey("k", secret);
    EXPECT_TRUE(log.Contains("<AUTH> key ***"));
    EXPECT_FALSE(log.Contains(secret));
    // The AUTH line is still the last one, so LogCustomKey() adds no breadcrumb of its own.
    EXPECT_EQ(logged.reporter->messages.back(), "ERROR|AUTH|key ***");
    EXPECT_EQ(logged.reporter->exceptions.back(), "[AUTH] key ***");
}

TEST(KestruneLog, CustomKeysWaitForTheReporterAndPassOncePerValue) {
    LoggedRun logged(/*reporterReady=*/false);
    KestruneLog::LogCustomKey("", "ignored");
    KestruneLog::LogCustomKey("level", "1");
    KestruneLog::LogCustomKey("level", "2");
    // Unlike custom keys, breadcrumbs are not held for later: this line is lost.
    KestruneLog::Log("T", "dropped while not ready");
    EXPECT_TRUE(logged.reporter->customKeys.empty());
    EXPECT_TRUE(logged.reporter->messages.empty());

    logged.reporter->BecomeReady();
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // While the reporter is not ready, the latest value per key is kept, so 2 has replaced 1. The
    // empty key was ignored.
    EXPECT_EQ(logged.reporter->customKeys, (Pairs{{"level", "2"}}));
    EXPECT_EQ(logged.reporter->messages.back(), "INIT|KestruneLog|Crash reporter is ready");
    EXPECT_EQ(logged.reporter->userId, KestruneSDK::KestruneCore::Instance()->userId);

    KestruneLog::LogCustomKey("level", "2");  // unchanged: not passed again
    KestruneLog::LogCustomKey("level", "3");
    EXPECT_EQ(logged.reporter->customKeys, (Pairs{{"level", "2"}, {"level", "3"}}));
    KestruneLog::OnCrashReporterReady();  // a second readiness changes nothing
    EXPECT_EQ(logged.reporter->customKeys.size(), 2u);
}

TEST(KestruneLog, ReporterFailuresAreWrittenToTheConsole) {
    LoggedRun logged;
    Engine::LogCapture log;
    // Makes a single call fail, so it has to be set again for the second case.
    logged.reporter->FailNextCall("disk full");
    KestruneLog::Log("T", "x");
    // Written although the level is still Prod: the failing reporter cannot carry this message, so
    // the console has to.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Failed to add breadcrumb: disk full"));
    logged.reporter->FailNextCall("quota");
    KestruneLog::LogError("T", "y",
                          /*isCritical=*/true);  // breadcrumb fails, then the record works
    EXPECT_TRUE(log.Contains("Failed to add breadcrumb: quota"));
    EXPECT_EQ(logged.reporter->exceptions.size(), 1u);
}

TEST(KestruneLog, UnavailableReporterIsReportedOnce) {
    LoggedRun logged(/*reporterReady=*/false);
    Engine::LogCapture log;
    KestruneLog::OnCrashReporterUnavailable("no analytics adapter");
    KestruneLog::OnCrashReporterUnavailable("again");
    // The second call is ignored together with its reason; the warning carries the first one.
    EXPECT_EQ(log.Count("Crash reporter is unavailable"), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "no analytics adapter"));
}

TEST(KestruneLog, TheCrashReportKeepsOnlyTheLatestBreadcrumbs) {
    LoggedRun logged;
    const size_t kept = Platform::HeadlessCrashReporter::MaxBreadcrumbs;
    for (size_t i = 0; i < kept + 5; ++i)
        KestruneLog::Log("EVENT", std::to_string(i));
    // The numbers 0 to kept + 4 were logged, so 0 to 4 have fallen out and 5 is the oldest one
    // left.
    ASSERT_EQ(logged.reporter->messages.size(), kept);
    EXPECT_EQ(logged.reporter->messages.front(), "INFO|EVENT|5");
    EXPECT_EQ(logged.reporter->messages.back(), "INFO|EVENT|" + std::to_string(kept + 4));
}
