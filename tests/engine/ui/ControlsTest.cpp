/*
 * Checks how UI controls lay themselves out, take the finger and report changes. The pointer tests
 * put images under a canvas, feed Input with Press, Move and Release in screen points and run a
 * frame after each, so that the input turns into pointer events, clicks and slider values. Other
 * tests call Click, SetValue or SetText directly, or load scene JSON from a temporary folder to
 * check calls bound in data. The coordinates rest on the default screen size, with y counted up
 * from the bottom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/support/TempDir.h"

using Engine::Object;
using Engine::Runtime;
using Engine::Vector2;
using namespace Engine::UI;

namespace {

// A screen canvas of the default 1080 x 1920 screen.
Object& MakeCanvas(Runtime& rt, int sortingOrder = 0) {
    Object& root = rt.CreateObject("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return root;
}

// An image of the given size centred on a screen point (the canvas's centre is 540, 960).
Object& MakeImage(Runtime& rt, Object& parent, std::string name, Vector2 centre, Vector2 size) {
    Object& o = rt.CreateObject(std::move(name), &parent);
    auto& rect = o.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    // The offset counts from the canvas's centre, so a screen point of {540, 100} becomes {0,
    // -860}. With another parent the result holds only if that parent is itself centred and
    // unscaled, as the panel in the pointer events test is.
    o.GetTransform().localPosition = {centre.x - 540, centre.y - 960, 0};
    o.AddComponent<Image>();
    return o;
}

}  // namespace

// The flags default to a button that works, so a row names just what it changes. Click has to both
// report a refusal in its result and keep the listener from running.
TEST(Button, RefusesClicksWhenItCannotBeOperated) {
    struct Case {
        const char* name;
        bool interactable = true;
        bool groupInteractable = true;
        bool innerGroupIgnoresParents = false;
        bool active = true;
        bool enabled = true;
        bool clicks;
    };
    const Case cases[] = {
        {.name = "plain", .clicks = true},
        {.name = "not interactable", .interactable = false, .clicks = false},
        {.name = "under a group that is not interactable",
         .groupInteractable = false,
         .clicks = false},
        {.name = "under a group that ignores the one above",
         .groupInteractable = false,
         .innerGroupIgnoresParents = true,
         .clicks = true},
        {.name = "inactive", .active = false, .clicks = false},
        {.name = "disabled", .enabled = false, .clicks = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Object& panel = rt.CreateObject("Panel");
        panel.AddComponent<CanvasGroup>().interactable = c.groupInteractable;
        Object& inner = rt.CreateObject("Inner", &panel);
        // This group sits between the button and the refusing panel and cuts off the panel's say;
        // its own interactable flag is left at its default.
        if (c.innerGroupIgnoresParents)
            inner.AddComponent<CanvasGroup>().ignoreParentGroups = true;
        Object& object = rt.CreateObject("Buy", &inner);
        auto& button = object.AddComponent<Button>();
        int clicks = 0;
        button.onClick.Subscribe([&] { ++clicks; });
        button.interactable = c.interactable;
        button.SetEnabled(c.enabled);
        object.SetActive(c.active);

        EXPECT_EQ(button.Click(), c.clicks);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    }
}

TEST(PointerOverUi, HitsTheRectanglesOfActiveControlsThatTakeTouches) {
    Runtime rt;
    Object& canvas = MakeCanvas(rt);
    Object& image = MakeImage(rt, canvas, "Bar", {540, 100}, {200, 50});  // x 440..640, y 75..125
    auto& graphic = *image.GetComponent<Image>();
    EventSystem& events = EventSystem::Of(rt);

    struct Case {
        const char* name;
        std::function<void()> change;
        Vector2 point;
        bool over;
    };
    const Case cases[] = {
        {"inside", [] {}, {500, 100}, true},
        {"on the edge", [] {}, {640, 125}, true},
        {"outside", [] {}, {500, 130}, false},
        {"not a raycast target", [&] { graphic.raycastTarget = false; }, {500, 100}, false},
        {"under a group letting touches through",
         [&] { canvas.AddComponent<CanvasGroup>().blocksRaycasts = false; },
         {500, 100},
         false},
        {"inactive", [&] { image.SetActive(false); }, {500, 100}, false},
        {"scaled down to nothing",
         [&] {
             // The point tested is the centre, the one spot a rectangle shrunk to nothing could
             // still claim.
             image.GetTransform().localScale = {0, 0, 0};
         },
         {540, 100},
         false},
        {"under a world canvas",
         [&] { canvas.GetComponent<Canvas>()->worldSpace = true; },
         {500, 100},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphic.raycastTarget = true;
        image.SetActive(true);
        image.GetTransform().localScale = {1, 1, 1};
        canvas.GetComponent<Canvas>()->worldSpace = false;
        // An earlier case adds this group and nothing removes it, so it is switched back instead.
        // Without that, the cases after it would find no touch for the wrong reason.
        if (auto* group = canvas.GetComponent<CanvasGroup>())
            group->blocksRaycasts = true;
        c.change();
        EXPECT_EQ(events.IsPointerOverUI(c.point), c.over);
    }

    // The input module answers for the finger that is down.
    canvas.GetComponent<Canvas>()->worldSpace = false;
    Engine::Input& input = Engine::Input::Of(rt);
    input.Press({500, 100});
    rt.Frame();
    EXPECT_TRUE(input.IsPointerOverUI());
}

// Among siblings the later one is on top, and between canvases the higher sorting order wins over
// the place in the scene. At x 700 the front image, 490 to 590, is out of reach, so the back one,
// 340 to 740, is hit.
TEST(PointerOverUi, TopmostControlIsTheLaterOneOrTheHigherCanvas) {
    Runtime rt;
    Object& low = MakeCanvas(rt, 0);
    Object& back = MakeImage(rt, low, "Back", {540, 960}, {400, 400});
    Object& front = MakeImage(rt, low, "Front", {540, 960}, {100, 100});
    EventSystem& events = EventSystem::Of(rt);
    EXPECT_EQ(&events.Raycast({540, 960})->GetObject(), &front);
    EXPECT_EQ(&events.Raycast({700, 960})->GetObject(), &back);
    front.SetSiblingIndex(0);
    EXPECT_EQ(&events.Raycast({540, 960})->GetObject(), &back);

    Object& high = MakeCanvas(rt, 5);
    high.SetSiblingIndex(0);  // first in the scene, but sorted above
    Object& popup = MakeImage(rt, high, "Popup", {540, 960}, {50, 50});
    EXPECT_EQ(&events.Raycast({540, 960})->GetObject(), &popup);
}

namespace {

// Writes each of the four pointer events it hears into a journal as the object's name and a word,
// such as "Panel:down", so a test can compare both which events came and in what order.
class PointerProbe final : public Engine::Component,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerEnterHandler,
                           public PointerExitHandler {
public:
    // Not owned. It has to be set before the first event arrives, because Note writes through it
    // directly, and the vector must outlive those events.
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const PointerEvent&) override { Note("exit"); }

private:
    void Note(const char* what) { journal->push_back(Name() + ":" + what); }
};

}  // namespace

// A click needs the press and the lift on the same button, while the up goes to the object that
// took the down. Enter and exit follow the finger's place instead, so exit comes after up in a tap
// but before it when the finger is dragged off the panel.
TEST(PointerEvents, TapsClickButtonsAndHandlersFollowTheFinger) {
    Runtime rt;
    Object& canvas = MakeCanvas(rt);
    Object& panel = MakeImage(rt, canvas, "Panel", {540, 960}, {1000, 1000});
    Object& buy = MakeImage(rt, panel, "Buy", {540, 960}, {200, 100});
    auto& button = buy.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    std::vector<std::string> journal;
    panel.AddComponent<PointerProbe>().journal = &journal;
    Engine::Input& input = Engine::Input::Of(rt);

    // A tap on the button clicks it; down and up bubble to the panel, which has the handlers.
    input.Press({540, 960});
    rt.Frame();
    input.Release({540, 960});
    rt.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:up", "Panel:exit"}));

    // Lifted elsewhere: the up still reaches the object that took the down, but no click.
    journal.clear();
    input.Press({540, 960});
    rt.Frame();
    input.Move({540, 1600});  // off the panel too
    rt.Frame();
    input.Release({540, 1600});
    rt.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:exit", "Panel:up"}));

    // A finger that went down off the interface still enters a control it is dragged over.
    journal.clear();
    // The panel begins at x 40, so this point is outside it and no down is recorded.
    input.Press({10, 10});
    rt.Frame();
    input.Move({540, 960});
    rt.Frame();
    input.Release({540, 960});
    rt.Frame();
    EXPECT_EQ(clicks, 1);  // the press did not start on the button
    EXPECT_EQ(journal, (std::vector<std::string>{"Panel:enter", "Panel:exit"}));

    // A button that cannot be operated swallows the tap.
    button.interactable = false;
    input.Press({540, 960});
    rt.Frame();
    input.Release({540, 960});
    rt.Frame();
    EXPECT_EQ(clicks, 1);
}

// The anchors span the full width, so the width is 1080 - 40 = 1040; vertically they coincide, so
// sizeDelta.y is the height. The pivot is at the bottom centre, which puts the local y at -960 +
// 20 = -940 from the canvas's centre.
TEST(RectTransform, LaysOutByAnchorsPivotAndScale) {
    Runtime rt;
    Object& canvas = MakeCanvas(rt);
    Object& bar = rt.CreateObject("Bar", &canvas);
    auto& rect = bar.AddComponent<RectTransform>();
    // Stretched across the width, 100 high, anchored to the bottom edge.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    rect.pivot = {0.5f, 0};
    rect.sizeDelta = {-40, 100};
    rect.SetAnchoredPosition({0, 20});
    EXPECT_FLOAT_EQ(rect.Width(), 1040);
    EXPECT_FLOAT_EQ(rect.Height(), 100);
    EXPECT_EQ(bar.GetTransform().localPosition, (Engine::Vector3{0, -940, 0}));
    Rect screen = rect.ScreenRect();
    EXPECT_FLOAT_EQ(screen.x, 20);
    EXPECT_FLOAT_EQ(screen.y, 20);
    EXPECT_FLOAT_EQ(screen.width, 1040);
    EXPECT_FLOAT_EQ(screen.height, 100);

    rect.SetHeight(150);  // keeps the anchors
    EXPECT_FLOAT_EQ(rect.sizeDelta.y, 150);
    bar.GetTransform().localScale = {0.5f, 2, 1};  // about the pivot
    screen = rect.ScreenRect();
    // Half of 1040 is 520, centred on x 540, so the left edge is 540 - 260 = 280. The height is
    // 150 * 2.
    EXPECT_FLOAT_EQ(screen.x, 280);
    EXPECT_FLOAT_EQ(screen.width, 520);
    EXPECT_FLOAT_EQ(screen.height, 300);
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{0, 20}));

    // The canvas follows the screen.
    Engine::Input::Of(rt).SetScreenSize(720, 1280);
    rt.Frame();
    EXPECT_FLOAT_EQ(rect.Width(), 680);
    EXPECT_EQ(canvas.GetTransform().localPosition, (Engine::Vector3{360, 640, 0}));
}

// Listeners hear the value as stored, after clamping and rounding, and nothing when it is
// unchanged: 12 is heard as 10 and 2.5 as 2. The silent setter clamps as well, so -1 becomes 0.
TEST(Controls, ValuesStayInRangeAndListenersHearChangesOnly) {
    Runtime rt;
    Object& o = rt.CreateObject("Controls");

    auto& slider = o.AddComponent<Slider>();
    std::vector<float> heard;
    slider.onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
    slider.maxValue = 10;
    slider.SetValue(4.5f);
    slider.SetValue(4.5f);
    slider.SetValue(12);
    slider.wholeNumbers = true;
    slider.SetValue(2.5f);  // halves to even
    slider.SetValueWithoutNotify(-1);
    EXPECT_EQ(heard, (std::vector<float>{4.5f, 10, 2}));
    EXPECT_EQ(slider.Value(), 0);
    // The comma runs the setter before the value is read; 5 in a range of 0 to 10 is 0.5.
    EXPECT_FLOAT_EQ((slider.SetValueWithoutNotify(5), slider.NormalizedValue()), 0.5f);

    auto& toggle = o.AddComponent<Toggle>();
    std::vector<bool> flips;
    toggle.onValueChanged.Subscribe([&](bool on) { flips.push_back(on); });
    EXPECT_TRUE(toggle.Click());
    toggle.SetIsOn(true);
    toggle.interactable = false;
    EXPECT_FALSE(toggle.Click());
    EXPECT_EQ(flips, (std::vector<bool>{true}));

    auto& label = rt.CreateObject("Label").AddComponent<Text>();
    auto& field = o.AddComponent<InputField>();
    field.textComponent = &label;
    field.characterLimit = 4;
    std::vector<std::string> typed;
    field.onValueChanged.Subscribe([&](const std::string& t) { typed.push_back(t); });
    // The literal is split because a hex escape takes in as many hex digits as follow, and c and d
    // are hex digits. The limit of 4 is used up by a, b and the two units of the emoji, so "cd" is
    // cut.
    field.SetText(
        "ab\xF0\x9F\x98\x80"
        "cd");  // an emoji counts two units
    EXPECT_EQ(field.GetText(), "ab\xF0\x9F\x98\x80");
    EXPECT_EQ(label.text, field.GetText());
    EXPECT_EQ(InputField::Utf16Length("ab\xF0\x9F\x98\x80"), 4u);
    field.SetText("ab\xF0\x9F\x98\x80");
    EXPECT_EQ(typed.size(), 1u);
    EXPECT_TRUE(field.Select());
    EXPECT_TRUE(field.IsFocused());
}

namespace {

// Serves as the target of calls bound in scene data and counts them. The two registrations below
// give JSON its names: "TestShop" as a component type and "Open" as the operation that runs the
// method.
class Shop final : public Engine::Component {
public:
    int opened = 0;
    void Open() { ++opened; }
};
ENGINE_REGISTER_COMPONENT(Shop, "TestShop");
ENGINE_REGISTER_OPERATION(Shop, "Open", &Shop::Open);

}  // namespace

// Follows a click from JSON to a method: the button's bound call names the object by its id and
// the operation by its registered name, and a tap on the screen has to reach both.
TEST(Button, ClickRunsTheCallsBoundInSceneData) {
    TestSupport::TempDir dir;
    dir.Write("engine.json", R"({"scenes": ["Main"]})");
    dir.Write("scenes/Main.json", R"({"objects": [
        {"name": "Shop", "id": "shop", "components": [{"type": "TestShop"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
         "children": [{"name": "Open", "position": [0, -800, 0],
             "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 120]}},
                            {"type": "Image", "fields": {"sprite": "button_green", "color": "#FFFFFF80"}},
                            {"type": "Button", "fields": {"onClick": {"calls": [
                                {"target": {"ref": "shop"}, "operation": "Open"}]}}}]}]}]})");
    // The folder is declared before the runtime, so it is destroyed after it and outlives the
    // runtime that reads from it.
    Runtime rt(Runtime::Options{.dataDir = dir.Path().string()});
    ASSERT_TRUE(rt.LoadSceneNow("Main"));
    auto* shop = rt.Find("Shop")->GetComponent<Shop>();
    Object* open = rt.Find("Canvas/Open");
    EXPECT_EQ(open->GetComponent<Image>()->sprite.name, "button_green");

    // Tapping the screen where the button lies (960 - 800 = 160 up from the bottom).
    Engine::Input& input = Engine::Input::Of(rt);
    input.Press({540, 160});
    rt.Frame();
    input.Release({540, 160});
    rt.Frame();
    EXPECT_EQ(shop->opened, 1);

    // A clone carries the bound calls along.
    Object& copy = rt.Instantiate(*open, rt.Find("Canvas"));
    // The call still points at the one Shop outside the cloned part, so its count goes to 2.
    copy.GetComponent<Button>()->Click();
    EXPECT_EQ(shop->opened, 2);
}

// A switch's change runs the calls bound in data first, then the code listeners, and only on
// a change: the settings panel saves its switches this way.
TEST(Toggle, AChangeRunsTheCallsBoundInSceneDataBeforeTheListeners) {
    TestSupport::TempDir dir;
    dir.Write("engine.json", R"({"scenes": ["Main"]})");
    dir.Write("scenes/Main.json", R"({"objects": [
        {"name": "Shop", "id": "shop", "components": [{"type": "TestShop"}]},
        {"name": "Switch", "components": [{"type": "Toggle", "fields": {"isOn": true,
            "onValueChanged": {"calls": [{"target": {"ref": "shop"}, "operation": "Open"}]}}}]}]})");
    Runtime rt(Runtime::Options{.dataDir = dir.Path().string()});
    ASSERT_TRUE(rt.LoadSceneNow("Main"));
    auto* shop = rt.Find("Shop")->GetComponent<Shop>();
    auto* toggle = rt.Find("Switch")->GetComponent<Toggle>();
    std::vector<int> heard;
    // Records the counter as this listener finds it: 1 means the bound call had run before it, 0
    // would mean the opposite order.
    toggle->onValueChanged.Subscribe([&](bool) { heard.push_back(shop->opened); });
    toggle->SetIsOn(true);  // no change
    // Neither loading a switch that is on nor setting it on again counts as a change.
    EXPECT_EQ(shop->opened, 0);
    ASSERT_TRUE(toggle->Click());
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(shop->opened, 1);
    EXPECT_EQ(heard, (std::vector<int>{1}));  // the listener ran after the bound call
}

// A finger that went down on the bar keeps hold of it after leaving the rectangle: x 900 is past
// the right edge at 690, and the value stops at 70. Lifting at the point already moved to adds no
// further change.
TEST(Slider, TheFingerSetsTheValueWhereItGoesDownAndWhereItIsLifted) {
    Runtime rt;
    Object& canvas = MakeCanvas(rt);
    // 300 wide from x 390 to 690: values 1 to 70 in whole numbers.
    Object& bar = MakeImage(rt, canvas, "Bar", {540, 960}, {300, 40});
    auto& slider = bar.AddComponent<Slider>();
    slider.minValue = 1;
    slider.maxValue = 70;
    slider.wholeNumbers = true;
    slider.SetValueWithoutNotify(1);
    std::vector<float> heard;
    slider.onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
    Engine::Input& input = Engine::Input::Of(rt);

    input.Press({408, 960});  // 18 of 300 across: 1 + 69 * 0.06 rounds to 5
    rt.Frame();
    EXPECT_EQ(slider.Value(), 5);
    input.Move({900, 960});
    rt.Frame();
    input.Release({900, 960});  // lifted past the right edge: the maximum
    rt.Frame();
    EXPECT_EQ(slider.Value(), 70);
    EXPECT_EQ(heard, (std::vector<float>{5, 70}));

    // One that cannot be operated keeps its value.
    slider.interactable = false;
    // The left edge stands for the value 1, so a press that got through would be seen.
    input.Press({390, 960});
    rt.Frame();
    input.Release({390, 960});
    rt.Frame();
    EXPECT_EQ(slider.Value(), 70);
}
