#include <gtest/gtest.h>

#include <map>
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

// One `board` print: each slot's and place's line after the colon, and the money.
struct BoardPrint {
    std::map<int, std::string> slots, places;
    double money = -1;

    // The gear's level alone ("level 3", "empty", "locked"): what a restart must keep.
    static std::string Level(const std::string& line) { return line.substr(0, line.find(',')); }
    bool MidTurn(int slot) const { return slots.at(slot).find("mid-turn") != std::string::npos; }
    double Pays(int slot) const {
        const std::string& line = slots.at(slot);
        size_t at = line.find("pays ");
        return at == std::string::npos ? 0 : std::stod(line.substr(at + 5));
    }
};

std::vector<BoardPrint> Prints(const std::string& output) {
    std::vector<BoardPrint> prints;
    std::istringstream in(output);
    // "slot 3: level 2, turning" into the print's map under 3.
    auto entry = [](const std::string& line, const std::string& prefix,
                    std::map<int, std::string>& into) {
        if (line.rfind(prefix, 0) != 0)
            return false;
        size_t colon = line.find(':');
        into[std::stoi(line.substr(prefix.size(), colon - prefix.size()))] = line.substr(colon + 2);
        return true;
    };
    for (std::string line; std::getline(in, line);) {
        if (line == "map 1") {
            prints.emplace_back();
            continue;
        }
        if (prints.empty())
            continue;
        BoardPrint& print = prints.back();
        if (!entry(line, "slot ", print.slots) && !entry(line, "place ", print.places) &&
            line.rfind("money ", 0) == 0) {
            print.money = std::stod(line.substr(6));
        }
    }
    return prints;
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
        "wait 8\nboard\n"
        "drag Level01(Clone)/Places/Place0 Level01(Clone)/Board/Slot1\n"
        "wait 1\nboard\n";
    for (int i = 0; i < WatchedFrames; ++i)
        script += "frames 1\nboard\n";
    Result first = Rotamint("run --save " + save + " --script " + dir.Write("play.txt", script));
    ASSERT_EQ(first.code, 0) << first.out;
    std::vector<BoardPrint> prints = Prints(first.out);
    ASSERT_EQ(prints.size(), static_cast<size_t>(2 + WatchedFrames)) << first.out;

    // The drag merged the waiting gear into the gear beside the start slot.
    EXPECT_EQ(BoardPrint::Level(prints[0].slots.at(1)), "level 2");
    EXPECT_EQ(BoardPrint::Level(prints[0].places.at(0)), "level 2");
    EXPECT_EQ(BoardPrint::Level(prints[1].slots.at(1)), "level 3");
    EXPECT_EQ(prints[1].places.at(0), "empty");
    EXPECT_NE(prints[1].slots.at(0).find("turning"), std::string::npos);
    EXPECT_NE(prints[1].slots.at(1).find("turning"), std::string::npos);

    // Frame by frame, money grows by exactly what the turns begun in that frame pay.
    double paid = 0;
    int turns = 0;
    for (size_t k = 2; k < prints.size(); ++k) {
        SCOPED_TRACE(k);
        double due = 0;
        for (const auto& [slot, line] : prints[k].slots) {
            if (prints[k].MidTurn(slot) && !prints[k - 1].MidTurn(slot)) {
                due += prints[k].Pays(slot);
                ++turns;
            }
        }
        EXPECT_EQ(prints[k].money - prints[k - 1].money, due);
        paid += due;
    }
    EXPECT_GT(turns, 2);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(prints.back().money - prints[1].money, paid);

    // After a restart the board is as it was left, and no money was lost.
    Result second =
        Rotamint("run --save " + save + " --script " + dir.Write("again.txt", "wait 8\nboard\n"));
    ASSERT_EQ(second.code, 0) << second.out;
    std::vector<BoardPrint> again = Prints(second.out);
    ASSERT_EQ(again.size(), 1u) << second.out;
    for (const auto& [slot, line] : prints.back().slots)
        EXPECT_EQ(BoardPrint::Level(again[0].slots.at(slot)), BoardPrint::Level(line)) << slot;
    for (const auto& [place, line] : prints.back().places)
        EXPECT_EQ(BoardPrint::Level(again[0].places.at(place)), BoardPrint::Level(line)) << place;
    EXPECT_GE(again[0].money, prints.back().money);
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
    EXPECT_NE(r.out.find("script line 2: no object at 'Nowhere'"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("map 1"), std::string::npos);  // nothing after the bad line ran
}
