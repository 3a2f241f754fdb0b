#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

using Result = TestSupport::CommandResult;

Result Rotamint(const std::string& args) {
    return TestSupport::RunCommand(std::string(ROTAMINT_BINARY) + " " + args);
}

// The `board json` prints of a run, one JSON object a line.
std::vector<nlohmann::json> Prints(const std::string& output) {
    std::vector<nlohmann::json> prints;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '{')
            prints.push_back(nlohmann::json::parse(line));
    }
    return prints;
}

const nlohmann::json& Slot(const nlohmann::json& print, int i) {
    return print["slots"][static_cast<size_t>(i)];
}

const nlohmann::json& Place(const nlohmann::json& print, int i) {
    return print["places"][static_cast<size_t>(i)];
}

// A player past the tutorial on map 1 with no money: a level-3 gear on the start slot under
// the main gear, a level-2 gear beside it and another level-2 gear waiting in the inventory.
void SeedSave(const std::string& saveDir) {
    Engine::PreferenceStore prefs(saveDir + "/prefs.db");
    for (const char* marker :
         {"isExpandAB", "isExpandCompletelyRemoved", "isSceneUpdate", "isLevel4NewMultipliers"}) {
        prefs.SetInt(marker, 1);
    }
    prefs.SetInt("tutorialPhase", 7);
    prefs.SetInt("openLevel", 1);
    prefs.SetString("money", "0");
    prefs.SetInt("gearLevelsPerParent0", 3);
    prefs.SetInt("gearLevelsPerParent1", 2);
    prefs.SetInt("level1gearLevelsPerPlace0", 2);
    prefs.SetInt("gearsPerLevel_count1", 2);
    prefs.SetInt("gearsPerLevel_count2", 1);
    prefs.Save();
}

constexpr int WatchedFrames = 240;

}  // namespace

TEST(BoardRun, TheMainGearDrivesTheBoardTurnsPayAndADragMergesWhatARestartKeeps) {
    TestSupport::TempDir dir;
    const std::string save = dir.Path().string();
    SeedSave(save);

    std::string script =
        "wait 8\nboard json\n"
        "drag Level01(Clone)/Places/Place0 Level01(Clone)/Board/Slot1\n"
        "wait 1\nboard json\n";
    for (int i = 0; i < WatchedFrames; ++i)
        script += "frames 1\nboard json\n";
    Result first = Rotamint("run --save " + save + " --script " + dir.Write("play.txt", script));
    ASSERT_EQ(first.code, 0) << first.err;
    std::vector<nlohmann::json> prints = Prints(first.out);
    ASSERT_EQ(prints.size(), static_cast<size_t>(2 + WatchedFrames)) << first.out;

    // The drag merged the waiting gear into the gear beside the start slot.
    EXPECT_EQ(Slot(prints[0], 1)["level"], 2);
    EXPECT_EQ(Place(prints[0], 0)["level"], 2);
    EXPECT_EQ(Slot(prints[1], 1)["level"], 3);
    EXPECT_TRUE(Place(prints[1], 0)["level"].is_null());
    EXPECT_TRUE(Slot(prints[1], 0)["turning"].get<bool>());
    EXPECT_TRUE(Slot(prints[1], 1)["turning"].get<bool>());

    // Frame by frame, money grows by exactly what the turns begun in that frame pay.
    double paid = 0;
    int turns = 0;
    for (size_t k = 2; k < prints.size(); ++k) {
        SCOPED_TRACE(k);
        double due = 0;
        for (size_t i = 0; i < prints[k]["slots"].size(); ++i) {
            const nlohmann::json& now = prints[k]["slots"][i];
            if (now["midTurn"].get<bool>() && !prints[k - 1]["slots"][i]["midTurn"].get<bool>()) {
                due += now["pays"].get<double>();
                ++turns;
            }
        }
        EXPECT_EQ(prints[k]["money"].get<double>() - prints[k - 1]["money"].get<double>(), due);
        paid += due;
    }
    EXPECT_GT(turns, 2);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(prints.back()["money"].get<double>() - prints[1]["money"].get<double>(), paid);

    // After a restart the board is as it was left, and no money was lost.
    Result second = Rotamint("run --save " + save + " --script " +
                             dir.Write("again.txt", "wait 8\nboard json\n"));
    ASSERT_EQ(second.code, 0) << second.err;
    std::vector<nlohmann::json> again = Prints(second.out);
    ASSERT_EQ(again.size(), 1u) << second.out;
    for (const char* kind : {"slots", "places"}) {
        const nlohmann::json& before = prints.back()[kind];
        ASSERT_EQ(again[0][kind].size(), before.size()) << kind;
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(again[0][kind][i]["level"], before[i]["level"]) << kind << " " << i;
    }
    EXPECT_GE(again[0]["money"].get<double>(), prints.back()["money"].get<double>());
}

TEST(BoardRun, ADragBetweenPathsThatNameNoObjectStopsTheScript) {
    TestSupport::TempDir dir;
    const std::string save = dir.Path().string();
    SeedSave(save);
    Result r = Rotamint("run --save " + save + " --script " +
                        dir.Write("bad.txt",
                                  "wait 8\ndrag Level01(Clone)/Board/Slot1 Nowhere\n"
                                  "board\n"));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("script line 2: no object at 'Nowhere'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // nothing after the bad line ran
}
