/*
 * These tests feed small data folders to App::DataDoctor::Check and compare the problem lines it
 * returns, then run the check-data command on the shipped data. The components registered here
 * give the doctor something to judge: one declares references and calls, one answers an operation,
 * and one is placed nowhere. Their registration has to happen before Check runs, because the scene
 * JSON refers to them by registered name. The last test damages a copy of the real data and
 * expects the command to fail with matching lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/DataDoctor.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace {

// A component whose declaration says what the doctor holds the data to.
class DoctorProbe final : public Engine::Component {
public:
    Engine::Ref<Engine::Object> target;
    Engine::Ref<Engine::Object> spare;
    Engine::Ref<Engine::Object> popup;
    std::vector<Engine::Ref<Engine::Object>> list;
    // Unlike the references, the operations this event needs are named in the scene data, call by
    // call, not in Describe.
    Engine::BoundEvent onUse;

    // A qualifier applies to the field named just before it: Optional belongs to `spare` and Calls
    // to `popup`. So an empty `spare` goes unreported, while `popup` must name an object that
    // answers Open.
    static void Describe(Engine::Fields<DoctorProbe>& f) {
        f("target", &DoctorProbe::target)("spare", &DoctorProbe::spare)
            .Optional("a look that may be left out")("popup", &DoctorProbe::popup)
            .Calls({"Open"})("list", &DoctorProbe::list)("onUse", &DoctorProbe::onUse);
    }
};
ENGINE_REGISTER_COMPONENT(DoctorProbe, "TestDoctorProbe");

class DoctorPopup final : public Engine::Component {
public:
    // The body can stay empty, since the checks look at whether the operation is registered, not
    // at what it does.
    void Open() {}
};
ENGINE_REGISTER_COMPONENT(DoctorPopup, "TestDoctorPopup");
// Open is the one operation registered for this type, which is why a call to Close or Flash on an
// object carrying it counts as unanswered.
ENGINE_REGISTER_OPERATION(DoctorPopup, "Open", &DoctorPopup::Open);

// Registered but put in no scene, so the doctor reports it unless an allow-list entry excuses it.
class DoctorUnplaced final : public Engine::Component {};
ENGINE_REGISTER_COMPONENT(DoctorUnplaced, "TestDoctorUnplaced");

// A data folder with one scene: the probe on "Root", the objects "Popup" (answers Open) and
// "Other" (answers nothing).
std::string SceneWith(const std::string& probeFields, const std::string& more = "") {
    // Both arguments are pasted in as raw JSON. `probeFields` must be a whole object, and `more`,
    // when not empty, must begin with a comma because it follows the last object of the array.
    return R"({"objects": [
        {"name": "Root", "components": [{"type": "TestDoctorProbe", "fields": )" +
           probeFields + R"(}]},
        {"name": "Popup", "id": "popup", "components": [{"type": "TestDoctorPopup"}]},
        {"name": "Other", "id": "other"})" +
           more + "]}";
}

// The whole line must match, so a change in a message's wording fails the test.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(DataDoctor, ReportsEmptyReferencesCallsNothingAnswersAndMissingNames) {
    struct Case {
        const char* name;
        std::string probeFields;
        std::string moreObjects;
        std::string allow;  // empty: no allow-list file
        std::vector<std::string> reported;
        std::vector<std::string> notReported;  // substrings
    };
    // `spare` is left out on purpose: this baseline has to pass with its optional reference empty.
    const std::string sound =
        R"({"target": {"ref": "other"}, "popup": {"ref": "popup"}, "list": [{"ref": "other"}],
            "onUse": {"calls": [{"target": {"ref": "popup"}, "operation": "Open"}]}})";
    // The two kinds of entry number count differently. A list entry counts from 0, so the null
    // after one reference is entry 1; an allow-list entry counts from 1, so the second one is
    // entry 2.
    const Case cases[] = {
        {"every reference set and every call answered; the optional one left empty",
         sound,
         "",
         "",
         {"the component type TestDoctorUnplaced is placed by no scene or template"},
         {"TestDoctorProbe", "TestDoctorPopup"}},
        {"an empty reference and an empty list entry",
         R"({"list": [{"ref": "other"}, null], "popup": {"ref": "popup"}})",
         "",
         "",
         {"TestDoctorProbe.target is empty at scenes/Main.json: Root",
          "TestDoctorProbe.list is empty at scenes/Main.json: Root (entry 1)"},
         {"TestDoctorProbe.spare"}},
        {"operations nothing answers",
         R"({"target": {"ref": "other"}, "popup": {"ref": "other"},
             "onUse": {"calls": [{"target": {"ref": "popup"}, "operation": "Close"}]}})",
         "",
         "",
         {"scenes/Main.json: Root: TestDoctorProbe.popup names Other, where nothing answers Open",
          "scenes/Main.json: Root: TestDoctorProbe.onUse calls Close on Popup, where nothing "
          "answers it"},
         {}},
        {"a template named but missing",
         sound,
         R"(, {"instance": "POOL/Nothing"})",
         "",
         {"scenes/Main.json: names the template 'POOL/Nothing', which the data folder lacks"},
         {"TestDoctorProbe."}},
        {"the allow-list: excuses, a missing reason, a name of nothing, an entry not needed",
         R"({"popup": {"ref": "popup"}})",
         "",
         R"({"allow": [{"component": "TestDoctorUnplaced", "reason": "only tests use it"},
                       {"field": "TestDoctorProbe.target"},
                       {"field": "TestDoctorProbe.popup", "reason": "set when it opens"},
                       {"component": "Nope", "reason": "gone"}]})",
         {"TestDoctorProbe.target is empty at scenes/Main.json: Root",
          "check-data-allow.json: entry 2 (TestDoctorProbe.target) gives no reason",
          "check-data-allow.json: entry 4 (Nope) names no registered component type",
          "check-data-allow.json: TestDoctorProbe.popup has nothing left to excuse: take it "
          "off the list"},
         {"TestDoctorUnplaced"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        dir.Write("data/engine.json", R"({"scenes": ["Main"]})");
        dir.Write("data/scenes/Main.json", SceneWith(c.probeFields, c.moreObjects));
        // Without this file the doctor runs with no excuses, which is how the cases with an empty
        // `allow` see TestDoctorUnplaced reported.
        if (!c.allow.empty())
            dir.Write("data/check-data-allow.json", c.allow);
        std::vector<std::string> lines = App::DataDoctor::Check(dir.File("data"));
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        // Further lines are tolerated here, so `notReported` is what guards against false alarms.
        for (const std::string& expected : c.reported)
            EXPECT_TRUE(Has(lines, expected)) << expected << "\nin:\n" << all;
        // Searching the joined text for a substring rules out every message that mentions the
        // name, whatever its wording.
        for (const std::string& absent : c.notReported)
            EXPECT_EQ(all.find(absent), std::string::npos) << absent << "\nin:\n" << all;
    }
}

TEST(DataDoctor, AnAnimationEventNothingAnswersIsReported) {
    TestSupport::TempDir dir;
    dir.Write("data/engine.json", R"({"scenes": ["Main"]})");
    // The state calls Open, which the popup component on Lamp answers, and Flash, which nothing
    // there does.
    dir.Write("data/records/anim.json", R"({"records": [{"type": "AnimatorController",
        "name": "Blink", "fields": {"states": [{"name": "Idle",
        "events": [{"time": 0.1, "operation": "Open"}, {"time": 0.2, "operation": "Flash"}]}]}}]})");
    dir.Write("data/scenes/Main.json", R"({"objects": [{"name": "Lamp", "components": [
        {"type": "TestDoctorPopup"}, {"type": "Animator", "fields": {"controller": "Blink"}}]}]})");
    std::vector<std::string> lines = App::DataDoctor::Check(dir.File("data"));
    EXPECT_TRUE(Has(lines,
                    "scenes/Main.json: Lamp: the animation state Idle of Blink calls "
                    "Flash, which nothing on the object answers"));
    // Exactly one line may mention Blink, which proves that the answered Open event raised no
    // complaint.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Blink") != l.npos; }),
              1);
}

TEST(DataDoctor, AFolderThatIsNotThereIsOneProblem) {
    TestSupport::TempDir dir;
    // Comparing the whole vector shows that the check stops at the missing folder and adds no
    // follow-up problems about the files inside it.
    EXPECT_EQ(
        App::DataDoctor::Check(dir.File("nowhere")),
        std::vector<std::string>{"the data folder '" + dir.File("nowhere") + "' does not exist"});
}

// The shipped data passes; take a placed component off the game scene and the command fails,
// naming it.
TEST(DataDoctor, TheCommandFailsOnAGameSceneThatLostAPlacedComponent) {
    const std::string binary = ROTAMINT_BINARY;
    TestSupport::CommandResult shipped =
        TestSupport::RunCommand(binary + " check-data --data " + ROTAMINT_DATA_DIR);
    EXPECT_EQ(shipped.code, 0) << shipped.out;
    EXPECT_EQ(shipped.out, "");

    TestSupport::TempDir dir;
    const std::filesystem::path data = dir.Path() / "data";
    // The scene is edited below, so the work is done on a copy and the shipped folder stays as it
    // is for other tests.
    std::filesystem::copy(ROTAMINT_DATA_DIR, data, std::filesystem::copy_options::recursive);
    const std::filesystem::path scene = data / "scenes" / "RuvuDudodEruri.json";
    nlohmann::json j = nlohmann::json::parse(std::ifstream(scene));
    int removed = 0;
    // A std::function lets the lambda call itself for the children. Indexing an object that lacks
    // `components` or `children` adds that key as null, which iterates as empty, so leaves need no
    // special case; the nulls do end up in the written scene.
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& object) {
        auto& components = object["components"];
        for (auto it = components.begin(); it != components.end();) {
            if ((*it)["type"] == "GearButton") {
                // Erasing invalidates the iterator, so the loop goes on from the one erase returns
                // and advances by itself only when nothing was removed.
                it = components.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        for (auto& child : object["children"])
            strip(child);
    };
    for (auto& object : j["objects"])
        strip(object);
    // With none removed the run below would prove nothing, and with several the scene would have
    // lost more than the expected messages describe.
    ASSERT_EQ(removed, 1);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(scene) << j.dump(1);

    TestSupport::CommandResult r =
        TestSupport::RunCommand(binary + " check-data --data " + data.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("the component type GearButton is placed by no scene or template\n"),
              std::string::npos)
        << r.out;
    // Only the component was removed. The GearButton object is still there, so the reference
    // resolves and the complaint is about the unanswered operation.
    EXPECT_NE(r.out.find("UIManager.gearButtonSc names HUD/Gameplay/ButtonsParent/GearButton, "
                         "where nothing answers SaveLevel\n"),
              std::string::npos)
        << r.out;
    // The allow-list's excuses for the button's empty fields are stale now, and say so.
    EXPECT_NE(r.out.find("check-data-allow.json: GearButton.icon has nothing left to excuse"),
              std::string::npos)
        << r.out;
}
