/*
 * Builds a scene of UI controls as JSON, plays scripts on it inside the test process, and compares
 * both the printed answers and the events that probe components heard. The fixture writes the
 * scene and empties the record before each test, and `Play` then runs one launch from it. Probes
 * are created by the scene loader from their registered names, so they report through one shared
 * string instead of to the test directly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Launch.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "tests/support/TempDir.h"

namespace {

// What the probes heard, in order: "down Canvas/Buy", "up ...", "click ...", "pressed ...",
// "held N" (frames between down and up), "typed TEXT", "ended TEXT".
std::string& Heard() {
    // Shared by the whole process and kept between launches, so a test that plays several scripts
    // collects all their events here.
    static std::string heard;
    return heard;
}

// Records pointer events together with the number of updates that pass while the finger is down. A
// press sets the count to zero, each update adds one until the release, and the release reports
// it.
class PressProbe final : public Engine::Component,
                         public Engine::UI::PointerDownHandler,
                         public Engine::UI::PointerUpHandler,
                         public Engine::UI::PointerClickHandler {
public:
    void OnPointerDown(const Engine::UI::PointerEvent&) override {
        Heard() += "down " + GetObject().Path() + "\n";
        held = 0;
        down = true;
    }
    void OnPointerUp(const Engine::UI::PointerEvent&) override {
        Heard() += "up " + GetObject().Path() + " held " + std::to_string(held) + "\n";
        down = false;
    }
    void OnPointerClick(const Engine::UI::PointerEvent&) override {
        Heard() += "click " + GetObject().Path() + "\n";
    }
    void Pressed() { Heard() += "pressed " + GetObject().Path() + "\n"; }

protected:
    void OnUpdate() override {
        if (down)
            ++held;
    }

private:
    bool down = false;
    int held = 0;
};
ENGINE_REGISTER_COMPONENT(PressProbe, "TestPressProbe");
// The scene's button names this operation by its string, so the two must stay equal for `onClick`
// to reach `Pressed`.
ENGINE_REGISTER_OPERATION(PressProbe, "Pressed", &PressProbe::Pressed);

class FieldProbe final : public Engine::Component {
protected:
    void OnWake() override {
        // The probe has to share its object with an `InputField`, as it does on the `Name`
        // control.
        auto* field = GetComponent<Engine::UI::InputField>();
        field->onValueChanged.Subscribe(
            [](const std::string& t) { Heard() += "typed " + t + "\n"; });
        field->onEndEdit.Subscribe([](const std::string& t) { Heard() += "ended " + t + "\n"; });
    }
};
ENGINE_REGISTER_COMPONENT(FieldProbe, "TestFieldProbe");

// A control: an image of the size at the point (from the screen's centre, 1080 x 1920), its
// own components, a label.
std::string Control(const std::string& name, int x, int y, const std::string& components,
                    const std::string& label = "", const std::string& extra = "") {
    // Names, labels and components are pasted into the JSON as they are, so any quote in them must
    // already be escaped. `extra` stands before the `components` key and must therefore end with a
    // comma when it is not empty.
    std::string o =
        R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " +
        std::to_string(y) + R"(, 0], )" + extra +
        R"("components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
                     {"type": "Image"})" +
        (components.empty() ? "" : ", " + components) + "]";
    // The label is no raycast target, so the topmost hit at the centre is the control itself and
    // not its text.
    if (!label.empty()) {
        o += R"(, "children": [{"name": "Label", "components": [{"type": "RectTransform"},
                 {"type": "Text", "fields": {"raycastTarget": false, "text": ")" +
             label + R"("}}]}])";
    }
    return o + "}";
}

const std::string Button = R"({"type": "Button"})";

// Lays the controls out in columns at x -300, 0 and 300 and rows at y 600, 300 and 0. At 200 by
// 100 they do not overlap, except `Cover`, which shares its point with `Under` and comes later, so
// it lies on top. `Away` at x 5000 is far beyond the half width of 540. `Shown` takes no raycasts,
// so it cannot cover `Name`.
std::string Scene() {
    // The call's target is the id "buy", which the `Buy` control receives through `extra`, so the
    // button calls the probe on its own object.
    const std::string pressable =
        R"({"type": "Button", "fields": {"onClick": {"calls": [{"target": {"ref": "buy"},
            "operation": "Pressed"}]}}}, {"type": "TestPressProbe"})";
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
                  {"type": "Canvas"}], "children": [)" +
           Control("Buy", -300, 600, pressable, "BUY <sprite=0> <b>now</b>", R"("id": "buy", )") +
           ", " +
           Control("Locked", 0, 600, R"({"type": "Button", "fields": {"interactable": false}})",
                   "LOCKED") +
           ", " + Control("Hidden", 300, 600, Button, "HIDDEN", R"("active": false, )") + ", " +
           Control("Plain", -300, 300, "", "JUST A PICTURE") + ", " +
           R"({"name": "Group", "components": [{"type": "CanvasGroup", "fields": {"interactable": false}}],
               "children": [)" +
           Control("Inside", 0, 300, Button, "INSIDE") + R"(]}, {"name": "Faded",
               "components": [{"type": "CanvasGroup", "fields": {"alpha": 0}}], "children": [)" +
           Control("Ghost", 300, 300, Button, "GHOST") + "]}, " +
           Control("Sound", -300, 0, R"({"type": "Toggle", "fields": {"isOn": true}})", "Sound") +
           ", " +
           Control("Name", 0, 0,
                   R"({"type": "InputField", "fields": {"textComponent": {"ref": "shown"}}},
                      {"type": "TestFieldProbe"})") +
           ", " + R"({"name": "Shown", "id": "shown", "components": [{"type": "RectTransform"},
                      {"type": "Text", "fields": {"text": "", "raycastTarget": false}}]})" +
           ", " + Control("Under", 300, 0, R"({"type": "TestPressProbe"})", "UNDER") + ", " +
           Control("Cover", 300, 0, "") + ", " + Control("Away", 5000, 0, Button, "AWAY") + "]}]}";
}

// Each call overwrites the script but keeps the save folder, so later plays within one test start
// from what earlier ones saved.
std::string Play(const TestSupport::TempDir& dir, const std::string& script) {
    App::RunOptions options;
    options.saveDir = dir.File("save");
    options.dataDir = dir.File("data");
    options.script = dir.Write("script.txt", script);
    std::ostringstream out, err;
    // `EXPECT` is used because `ASSERT` returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(App::Run(options, out, err), 0) << err.str();
    return out.str();
}

class ScriptControls : public testing::Test {
protected:
    void SetUp() override {
        // The scene name listed here has to match the file name under `data/scenes`.
        dir.Write("data/engine.json", R"({"scenes": ["Menu"]})");
        dir.Write("data/scenes/Menu.json", Scene());
        Heard().clear();
    }
    TestSupport::TempDir dir;
};

}  // namespace

// A click is a finger on the control's centre: every receiver hears it as under a finger, and a
// control no finger would reach is refused with the reason, while the script goes on.
TEST_F(ScriptControls, ClickPressesThroughTheEventSystemOrSaysWhyNothingHearsIt) {
    std::string out = Play(dir,
                           "click Canvas/Buy\n"
                           "click Canvas/Locked\n"
                           "click Canvas/Group/Inside\n"
                           "click Canvas/Hidden\n"
                           "click Canvas/Plain\n"
                           "click Canvas/Under\n"
                           "click Canvas/Away\n");
    // A click that works prints nothing, so `Buy` has no line here and shows up only in what the
    // probe heard.
    EXPECT_EQ(out,
              "click refused: Canvas/Locked is not interactable\n"
              "click refused: Canvas/Group/Inside is not interactable\n"
              "click refused: Canvas/Hidden is inactive\n"
              "click refused: Canvas/Plain has no pointer receiver\n"
              "click refused: Canvas/Under is covered by Canvas/Cover\n"
              "click refused: Canvas/Away is off the screen\n");
    // One update passes between the press and the release of a click, hence "held 1".
    EXPECT_EQ(Heard(),
              "down Canvas/Buy\n"
              "up Canvas/Buy held 1\n"
              "pressed Canvas/Buy\n"  // the button's bound call, then the probe's own click
              "click Canvas/Buy\n");
}

TEST_F(ScriptControls, HoldKeepsTheFingerDownAndTypeRaisesTheFieldsEvents) {
    std::string out = Play(dir,
                           "hold Canvas/Buy 0.5\n"
                           "type Canvas/Name Ada   Lovelace\n"
                           "click Canvas/Sound\n"
                           "screen\n");
    // Held for half a second at 60 frames a second: the frame of the press and 30 more.
    EXPECT_NE(Heard().find("up Canvas/Buy held 31\n"), std::string::npos) << Heard();
    // The three spaces in the script arrive as one. The whole text comes as a single change,
    // followed by the end of the edit.
    EXPECT_NE(Heard().find("typed Ada Lovelace\nended Ada Lovelace\n"), std::string::npos)
        << Heard();
    // The text gets here through the field's `textComponent`, which refers to the separate `Shown`
    // object.
    EXPECT_NE(out.find("Canvas/Shown: Ada Lovelace\n"), std::string::npos) << out;
    // The scene starts this toggle switched on, so one click turns it off.
    EXPECT_NE(out.find("Canvas/Sound: toggle off\n"), std::string::npos) << out;
}

// `buttons` lists what a player could press now, top of the screen first, then left to right;
// `screen` what a player reads, markup left out, with each switch's state; `screen all` every
// active text.
TEST_F(ScriptControls, ButtonsAndScreenShowWhatAPlayerSees) {
    // `Hidden` is inactive, `Plain` receives no pointer, `Ghost` sits in a group of alpha 0 and
    // `Away` is off the screen, so none of them is listed. Locked and covered controls stay in the
    // list with their reason. Removing the markup from the `Buy` label would leave two spaces, and
    // they are shown as one.
    EXPECT_EQ(Play(dir, "buttons\n"),
              "Canvas/Buy \"BUY now\": ok\n"
              "Canvas/Locked \"LOCKED\": not interactable\n"
              "Canvas/Group/Inside \"INSIDE\": not interactable\n"
              "Canvas/Sound \"Sound\": ok\n"
              "Canvas/Name: ok\n"
              "Canvas/Under \"UNDER\": covered by Canvas/Cover\n");
    // The order is that of the scene's objects, not of their place on the screen. The label of
    // `Under` is listed although `Cover` lies over it, while the faded, empty and off-screen texts
    // are missing.
    EXPECT_EQ(Play(dir, "screen\n"),
              "Canvas/Buy/Label: BUY now\n"
              "Canvas/Locked/Label: LOCKED\n"
              "Canvas/Plain/Label: JUST A PICTURE\n"
              "Canvas/Group/Inside/Label: INSIDE\n"
              "Canvas/Sound: toggle on\n"
              "Canvas/Sound/Label: Sound\n"
              "Canvas/Under/Label: UNDER\n");
    // Adds `Ghost` with its alpha, the empty `Shown` and `Away`. `Hidden` is missing even here,
    // because it is inactive.
    EXPECT_EQ(Play(dir, "screen all\n"),
              "Canvas/Buy/Label: BUY now\n"
              "Canvas/Locked/Label: LOCKED\n"
              "Canvas/Plain/Label: JUST A PICTURE\n"
              "Canvas/Group/Inside/Label: INSIDE\n"
              "Canvas/Faded/Ghost/Label: GHOST (alpha 0.00)\n"
              "Canvas/Sound: toggle on\n"
              "Canvas/Sound/Label: Sound\n"
              "Canvas/Shown: \n"
              "Canvas/Under/Label: UNDER\n"
              "Canvas/Away/Label: AWAY\n");
}
