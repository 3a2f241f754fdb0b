#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "game/core/UIButton.h"

using Engine::Runtime;

namespace {

class CountingButton final : public Core::UI::UIButton {
public:
    int actions = 0;

protected:
    void DoAction() override { ++actions; }
};

}  // namespace

TEST(UIButton, ClickOfItsButtonRunsTheActionUntilItIsDestroyed) {
    Runtime rt;
    Engine::Object& object = rt.CreateObject("Settings");
    auto& button = object.AddComponent<Engine::UI::Button>();
    auto& action = object.AddComponent<CountingButton>();

    EXPECT_TRUE(button.Click());
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(action.actions, 2);

    rt.Destroy(action);
    rt.Frame();
    EXPECT_EQ(button.onClick.Count(), 0u);  // the listener went with the component
    EXPECT_TRUE(button.Click());
}

TEST(UIButton, WakeWithoutAButtonControlFailsAndListensToNothing) {
    Runtime rt;
    Engine::LogCapture log;
    Engine::Object& object = rt.CreateObject("Bare");
    auto& action = object.AddComponent<CountingButton>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Button component not found!"));

    // A button added later is not picked up: the lookup belongs to waking only.
    auto& late = object.AddComponent<Engine::UI::Button>();
    late.Click();
    EXPECT_EQ(action.actions, 0);
    rt.Destroy(object);
    rt.Frame();  // destroy hook with no button must be harmless
}
