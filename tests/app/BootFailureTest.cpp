#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

// Configuration that breaks what the game relies on stops the run at start-up with an error
// naming the record and a failing exit status, and the save is not touched.
TEST(BootFailure, ABrokenRecordStopsTheRunWithAFailingStatus) {
    TestSupport::TempDir dir;
    std::filesystem::path data = dir.Path() / "data";
    std::filesystem::copy(ROTAMINT_DATA_DIR, data, std::filesystem::copy_options::recursive);
    std::filesystem::path boot = data / "records" / "boot.json";
    nlohmann::json records = nlohmann::json::parse(std::ifstream(boot));
    for (auto& r : records["records"]) {
        if (r["name"] == "CoinProbabilities") {
            auto& row = r["fields"]["level1CoinProbabilities"];
            row[0] = row[0].get<int>() + 1;  // the row now sums to 101
        }
    }
    std::ofstream(boot) << records.dump(2);

    std::string save = (dir.Path() / "save").string();
    TestSupport::CommandResult r =
        TestSupport::RunCommand(std::string(ROTAMINT_BINARY) + " run --save " + save + " --data " +
                                data.string() + " --seconds 10");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("CoinProbabilities"), std::string::npos) << r.err;
    TestSupport::CommandResult openLevel = TestSupport::RunCommand(
        std::string(ROTAMINT_BINARY) + " prefs --save " + save + " get openLevel");
    EXPECT_EQ(openLevel.code, 1) << "the main scene must not have been reached";
}
