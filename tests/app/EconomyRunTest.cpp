#include <gtest/gtest.h>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using Result = TestSupport::CommandResult;

Result Rotamint(const std::string& args) {
    return TestSupport::RunCommand(std::string(ROTAMINT_BINARY) + " " + args);
}

std::string Get(const std::string& save, const std::string& key) {
    Result r = Rotamint("prefs --save " + save + " get " + key);
    return r.code == 0 ? r.out.substr(0, r.out.size() - 1) : "(none)";
}

// Map 15's last slot in the flat slot array of the shipped maps (the sum of maps 1 to 15).
constexpr const char* LastSlotOfMap15 = "gearLevelsPerParent523";

}  // namespace

TEST(EconomyRun, AFreshInstallReachesTheMainSceneAndRemoteValuesReachTheSave) {
    TestSupport::TempDir dir;
    std::string save = dir.Path().string();

    Result first = Rotamint("run --save " + save + " --seconds 10");
    ASSERT_EQ(first.code, 0) << first.err;
    // Written by the main scene's managers and its board: the game got there.
    EXPECT_EQ(Get(save, "openLevel"), "1");
    EXPECT_EQ(Get(save, "playerPos"), "98");
    EXPECT_EQ(Get(save, "maxGearLevelAmongAllLevels"), "1");
    EXPECT_EQ(Get(save, "boughtGearLevelV2"), "1");
    EXPECT_EQ(Get(save, "incomeLevel2"), "0");
    EXPECT_EQ(Get(save, "isSceneUpdate"), "1");
    EXPECT_EQ(Get(save, LastSlotOfMap15), "24");
    // The background income of the other maps books its (zero) amount at start, which writes
    // the balances unchanged; the rest keep their defaults unwritten until their first change.
    EXPECT_EQ(Get(save, "money"), "4");
    EXPECT_EQ(Get(save, "blueDiamond"), "4");
    for (const char* key : {"token", "ticket", "offlineEarningLevel"}) {
        EXPECT_EQ(Get(save, key), "(none)") << key;
    }
    EXPECT_EQ(Get(save, "newOfflineEarningSystem"), "(none)");
    EXPECT_EQ(Get(save, "tutorialPhase"), "(none)");

    std::string switches = dir.Write("switches.json", R"({"tag": "t", "data": {
        "keys": ["isNewOfflineEarningActive", "isTutorialOff"], "values": ["true", "TRUE"]}})");
    Result second = Rotamint("run --save " + save + " --seconds 6 --remote-config " + switches);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(Get(save, "newOfflineEarningSystem"), "1");
    EXPECT_EQ(Get(save, "tutorialPhase"), "7");
    EXPECT_EQ(Get(save, LastSlotOfMap15), "24");  // filled once: a new list finds it taken

    TestSupport::TempDir fresh;
    std::string list = dir.Write("list.json", R"({"tag": "t", "data": {
        "keys": ["lv15PlacedGearAreaLevels", "isBundleOfferOn"], "values": ["30, 31,32", "false"]}})");
    Result third =
        Rotamint("run --save " + fresh.Path().string() + " --seconds 6 --remote-config " + list);
    ASSERT_EQ(third.code, 0) << third.err;
    EXPECT_EQ(Get(fresh.Path().string(), LastSlotOfMap15), "32");
    EXPECT_EQ(Get(fresh.Path().string(), "bundle1Gear"), "(none)");
    EXPECT_NE(Get(save, "bundle1Gear"), "(none)");
}
