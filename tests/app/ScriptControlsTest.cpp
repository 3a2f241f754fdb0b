#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

#include "tests/support/TempDir.h"

namespace {

std::string RunScript(const TestSupport::TempDir& dir, const std::string& script, int& code) {
    std::string path = dir.Write("script.txt", script);
    std::string command = std::string(ROTAMINT_BINARY) + " run --save " + dir.File("save") +
                          " --data " + dir.File("data") + " --script " + path + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace

TEST(ScriptControls, ClickRefusesButtonsThatCannotBeOperatedAndScreenListsActiveTexts) {
    TestSupport::TempDir dir;
    dir.Write("data/engine.json", R"({"scenes": ["Menu"]})");
    auto button = [](const char* name, const char* object, const char* fields, const char* label) {
        return std::string(R"({"name": ")") + name + "\", " + object + R"( "components": [
            {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "fields": {)" +
               fields + R"(}}],
            "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": ")" +
               label + R"("}}]}]})";
    };
    dir.Write(
        "data/scenes/Menu.json",
        R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
                  "children": [)" +
            button("Buy", "", "", "BUY") + ", " +
            button("Locked", "", R"("interactable": false)", "LOCKED") + ", " +
            button("Hidden", R"("active": false,)", "", "HIDDEN") + R"(,
                  {"name": "Group", "components": [{"type": "CanvasGroup", "fields": {"interactable": false}}],
                   "children": [)" +
            button("Inside", "", "", "INSIDE") + "]}]}]}");

    int code = -1;
    std::string out = RunScript(dir,
                                "click Canvas/Buy\n"
                                "click Canvas/Locked\n"
                                "click Canvas/Group/Inside\n"
                                "click Canvas/Hidden\n"
                                "screen\n",
                                code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out,
              "click refused: 'Canvas/Locked' is not interactable\n"
              "click refused: 'Canvas/Group/Inside' is not interactable\n"
              "click refused: 'Canvas/Hidden' is inactive\n"
              "Canvas/Buy/Label: BUY\n"
              "Canvas/Locked/Label: LOCKED\n"
              "Canvas/Group/Inside/Label: INSIDE\n");
}
