#include <gtest/gtest.h>

#include <string>

#include "tests/app/Scenario.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

// The scenario of an event that ends while the game is closed, played with the SDK's event log
// on standard error (its remote configuration switches the log on): the scene start finds the
// event over twice, and the reset's event goes out once.
TEST(LiveEventRun, AnEventThatEndsWhileClosedIsResetOnce) {
    const std::filesystem::path file =
        std::filesystem::path(ROTAMINT_SCENARIO_DIR) / "live-event-ends-while-closed.scenario";
    const AppTests::Scenario scenario =
        AppTests::ParseScenario(TestSupport::ReadFile(file.string()), file.parent_path());
    ASSERT_EQ(scenario.runs.size(), 2u);

    TestSupport::TempDir dir;
    std::string err[2];
    for (size_t k = 0; k < 2; ++k) {
        const AppTests::Scenario::Run& run = scenario.runs[k];
        const std::string script = dir.Write("launch" + std::to_string(k) + ".txt", run.script);
        std::string command = std::string(ROTAMINT_BINARY) + " run --log-level info --save '" +
                              dir.File("save") + "' --script '" + script + "'";
        for (const std::string& arg : run.args)
            command += " '" + arg + "'";
        const TestSupport::CommandResult r = TestSupport::RunCommand(command);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        err[k] = r.err;
    }
    const std::string reset = "Event: live_event_reset,";
    EXPECT_EQ(Count(err[0], "Event: live_event_button_showed,"), 1u) << err[0];
    EXPECT_EQ(Count(err[0], reset), 0u) << err[0];
    EXPECT_EQ(Count(err[1], reset), 1u) << err[1];
}
