/*
 * Exercises the screen system of panels, fixed elements and pop-ups, plus a small repeat timer.
 * The Screen fixture builds a canvas with one registry for each of the three kinds, and tests add
 * their children before calling Start, which wakes the whole tree together. From then on panels
 * are opened and closed by id through the static registry calls, or directly on a child, and the
 * runtime is advanced until the animations have finished. Alpha, position, scale and event counts
 * then show what happened.
 */
#include <gtest/gtest.h>

#include "sdk/services/KestruneLog.h"

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/RCanvas.h"
#include "game/screens/RUIFix.h"
#include "game/screens/RUIFixPanel.h"
#include "game/screens/RUIPanel.h"
#include "game/screens/RUIPanelChild.h"
#include "game/screens/RUIPopup.h"
#include "game/screens/RUIPopupChild.h"
#include "game/screens/RUISetText.h"
#include "game/screens/Sample.h"
#include "game/screens/TazoTimer.h"

using namespace Rotamint::UI;
using Engine::Object;
using Engine::UI::CanvasGroup;
using Engine::UI::RectTransform;

namespace {

// The tests also derive the parking places of hidden panels from these: twice the height is 3840
// and twice the width is 2160.
constexpr float Height = 1920, Width = 1080;

// A canvas of 1080 x 1920 holding the three registries. Everything is made inactive and
// switched on at the end, so each component wakes with its fields set.
struct Screen {
    Engine::Runtime rt;
    Object* canvas = nullptr;
    Object* panels = nullptr;
    Object* fixes = nullptr;
    Object* popups = nullptr;

    Screen() {
        // The scene comes first, since the objects below are created in it.
        rt.NewScene("Panels");
        KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
        canvas = &rt.CreateObject("Canvas");
        // Must come before any child is added: components under an inactive canvas do not wake
        // until Start, which leaves time to set their fields.
        canvas->SetActive(false);
        canvas->AddComponent<RectTransform>().sizeDelta = {Width, Height};
        canvas->AddComponent<Engine::UI::Canvas>();
        canvas->AddComponent<RCanvas>();
        panels = &rt.CreateObject("Panels", canvas);
        // Start opens this id, so most tests add a panel called home; without one, no panel is
        // active.
        panels->AddComponent<RUIPanel>().startPanel = "home";
        popups = &rt.CreateObject("Popups", canvas);
        popups->AddComponent<RUIPopup>();
        fixes = &rt.CreateObject("Fixes", canvas);
        fixes->AddComponent<RUIFixPanel>();
    }
    // Puts the rectangle and the canvas group on the object before the panel itself, which works
    // through both. The id and the animation type are set after the component is added, so call
    // this before Start, while the parent is still asleep under the inactive canvas.
    template <typename T>
    T& Add(Object& parent, const std::string& id, AnimationType type) {
        Object& o = rt.CreateObject(id, &parent);
        o.AddComponent<RectTransform>().sizeDelta = {Width, Height};
        o.AddComponent<CanvasGroup>();
        T& panel = o.AddComponent<T>();
        panel.Id = id;
        panel.animationType = type;
        return panel;
    }
    RUIPanelChild& Panel(const std::string& id, AnimationType type = AnimationType::alpha) {
        return Add<RUIPanelChild>(*panels, id, type);
    }
    // Starts the registries.
    void Start() {
        // Activating the canvas wakes the registries and all children added so far; the frame then
        // lets them begin their work.
        canvas->SetActive(true);
        rt.Frame();
    }
};

float Alpha(const RUIMaster& panel) {
    return panel.myCanvasGroup->alpha;
}

}  // namespace

TEST(RUIPanel, TheRegistryOpensTheStartPanelAndOnePanelAtATime) {
    Screen screen;
    RUIPanelChild& home = screen.Panel("home");
    RUIPanelChild& shop = screen.Panel("shop");
    // Moved off centre so that the check for 0 proves that opening brings the panel back.
    home.GetTransform().localPosition.y = 700;
    screen.Start();
    // 0.6 seconds is longer than an opening or closing animation, here and in the tests below.
    screen.rt.RunSeconds(0.6);

    EXPECT_EQ(RUIPanel::instance()->activePanel.Get(), &home);
    EXPECT_EQ(home.GetTransform().localPosition.y, 0);
    EXPECT_EQ(Alpha(home), 1);
    EXPECT_TRUE(home.myCanvasGroup->interactable);
    EXPECT_EQ(Alpha(shop), 0);
    EXPECT_EQ(shop.GetTransform().localPosition.y, 2 * Height);  // hidden out of the canvas

    // Open returns the panel it found and closes the previous one in the same call.
    EXPECT_EQ(RUIPanel::Open("shop"), &shop);
    screen.rt.RunSeconds(0.6);
    EXPECT_EQ(RUIPanel::instance()->activePanel.Get(), &shop);
    EXPECT_EQ(Alpha(shop), 1);
    EXPECT_EQ(Alpha(home), 0);
    EXPECT_FALSE(home.myCanvasGroup->interactable);

    // Opening the active panel again replays its opening without closing it.
    int ends = 0, begins = 0;
    // Subscribed only now, so the counts leave out the first opening of the shop panel.
    shop.dynamicOnEnd.Subscribe([&] { ++ends; });
    shop.onBegin.Subscribe([&] { ++begins; });
    EXPECT_EQ(RUIPanel::Open("shop"), &shop);
    screen.rt.RunSeconds(0.6);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(Alpha(shop), 1);

    // An unknown id gives nothing, and the panel that was active is closed all the same.
    EXPECT_EQ(RUIPanel::Open("missing"), nullptr);
    screen.rt.RunSeconds(0.6);
    // The one end counted here belongs to the shop panel, closed by the failed opening.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(RUIPanel::Get("missing"), nullptr);
    EXPECT_EQ(RUIPanel::Get("home"), &home);
}

TEST(RUIPanel, ClosingNamesTheActivePanel) {
    // Made before both screens so that it hears the messages of each.
    Engine::LogCapture log;
    {
        // The block ends this screen before the next is made, so the static registry calls reach
        // one screen at a time.
        Screen screen;
        RUIPanelChild& home = screen.Panel("home");
        screen.Panel("shop");
        screen.Start();

        EXPECT_EQ(RUIPanel::Close("shop"), nullptr);  // not the active one: nothing happens
        screen.rt.RunSeconds(0.6);
        EXPECT_EQ(Alpha(home), 1);
        EXPECT_EQ(RUIPanel::Close("home"), &home);
        screen.rt.RunSeconds(0.6);
        EXPECT_EQ(Alpha(home), 0);
        // Closing the wrong id is silent; the message is kept for the case where no panel is
        // active at all.
        EXPECT_FALSE(log.Contains("Active Panel Not found"));
    }
    // No panel was added, so the start id finds nothing and there is no active panel to close.
    Screen empty;
    empty.Start();
    EXPECT_EQ(RUIPanel::Close("home"), nullptr);
    EXPECT_TRUE(log.Contains("Active Panel Not found"));
}

TEST(RUIPanel, APanelOpenedWithACloseTimeClosesItselfThen) {
    Screen screen;
    RUIPanelChild& home = screen.Panel("home");
    RUIPanelChild& toast = screen.Panel("toast");
    screen.Start();
    int ends = 0;
    toast.dynamicOnEnd.Subscribe([&] { ++ends; });
    // Opened on the child and not through the registry, so the home panel is not closed and is
    // still visible at the end.
    toast.Open(2);
    screen.rt.RunSeconds(1.9);
    EXPECT_EQ(Alpha(toast), 1);
    EXPECT_EQ(ends, 0);
    screen.rt.RunSeconds(0.7);  // 2 s, then the fade
    EXPECT_EQ(Alpha(toast), 0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(toast.dynamicOnEnd.HasSubscribers());  // emptied after the close
    EXPECT_EQ(Alpha(home), 1);
}

TEST(RUIPanel, EachAnimationTypeComesInAndGoesOutItsOwnWay) {
    // What differs between the animation types. One count serves both directions, since a type
    // signals its beginning as many times on opening as its end on closing.
    struct Case {
        AnimationType type;
        int beginsPerOpen;
        Engine::Vector3 closedPosition;
        float closedScale;
    };
    // The fading and horizontal panels park two heights up, the vertical one two widths to the
    // side. The two popup types stay where they are and shrink to nothing, and they run two tweens
    // that each raise the event, hence the 2.
    const Case cases[] = {
        {AnimationType::alpha, 1, {0, 2 * Height, 0}, 1},
        {AnimationType::horizontal, 1, {0, 2 * Height, 0}, 1},
        {AnimationType::vertical, 1, {2 * Width, 0, 0}, 1},
        {AnimationType::popup, 2, {0, 0, 0}, 0},
        {AnimationType::popupAlert, 2, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A new screen for each type, so no position, scale or subscription carries over.
        Screen screen;
        screen.Panel("home");
        RUIPanelChild& panel = screen.Panel("moving", c.type);
        screen.Start();
        int begins = 0, finishes = 0;
        panel.onBegin.Subscribe([&] { ++begins; });
        panel.onEnd.Subscribe([&] { ++finishes; });
        // Where the sliding panels wait to come in from.
        panel.myRectTransform->SetAnchoredPosition({300, 500});

        RUIPanel::Open("moving");
        screen.rt.RunSeconds(0.6);
        EXPECT_EQ(begins, c.beginsPerOpen);
        EXPECT_EQ(Alpha(panel), 1);
        EXPECT_TRUE(panel.myCanvasGroup->interactable);
        // Only the sliding types are held to this: they must have travelled from (300, 500) to the
        // centre.
        if (c.type == AnimationType::horizontal || c.type == AnimationType::vertical) {
            EXPECT_EQ(panel.myRectTransform->AnchoredPosition(), Engine::Vector2(0, 0));
        }
        if (c.type == AnimationType::popup || c.type == AnimationType::popupAlert) {
            EXPECT_EQ(panel.GetTransform().localScale, Engine::Vector3::One());
        }

        // Back to the origin before closing, so the position checked at the end is the work of the
        // close alone.
        panel.GetTransform().localPosition = {0, 0, 0};
        RUIPanel::Close("moving");
        screen.rt.RunSeconds(0.6);
        EXPECT_EQ(finishes, c.beginsPerOpen);  // the popups' two tweens each finish it
        EXPECT_EQ(Alpha(panel), 0);
        EXPECT_FALSE(panel.myCanvasGroup->interactable);
        EXPECT_EQ(panel.GetTransform().localPosition, c.closedPosition);
        EXPECT_EQ(panel.GetTransform().localScale, Engine::Vector3::One() * c.closedScale);
    }
}

TEST(RUIPanel, FixedElementsShowWithTheirPanelsOnly) {
    Screen screen;
    screen.Panel("home");
    screen.Panel("shop");
    Object& bar = screen.rt.CreateObject("Bar", screen.fixes);
    // The element shows and hides through this group, which also decides whether it takes touches.
    bar.AddComponent<CanvasGroup>();
    RUIFix& fix = bar.AddComponent<RUIFix>();
    fix.fixPanelId = "topBar";
    // The ids of the panels this element appears with; shop is left out, so opening it must hide
    // the bar.
    fix.panelIDs = {"home"};
    // Placed last among its siblings so that the index of 0 after Start shows that the registry
    // moved itself.
    screen.fixes->SetSiblingIndex(2);
    screen.Start();
    EXPECT_EQ(screen.fixes->SiblingIndex(), 0);  // drawn behind the panels
    EXPECT_EQ(RUIFixPanel::Get("topBar"), &fix);

    screen.rt.RunSeconds(0.6);  // the start panel finished opening
    EXPECT_EQ(fix.myCanvasGroup->alpha, 1);
    EXPECT_TRUE(fix.myCanvasGroup->interactable);
    EXPECT_TRUE(fix.myCanvasGroup->blocksRaycasts);

    // All three settings are checked, because an element that is merely transparent could still
    // catch touches meant for the panel.
    RUIPanel::Open("shop");
    screen.rt.RunSeconds(0.6);
    EXPECT_EQ(fix.myCanvasGroup->alpha, 0);
    EXPECT_FALSE(fix.myCanvasGroup->interactable);
    EXPECT_FALSE(fix.myCanvasGroup->blocksRaycasts);
}

TEST(RUIPanel, APopupTakesItsTextsAndTellsItsCallbacksTheAnswer) {
    Screen screen;
    screen.Panel("home");
    RUIPopupChild& popup =
        screen.Add<RUIPopupChild>(*screen.popups, "message", AnimationType::popup);
    // The two texts sit one level further down, under this child. The test never assigns
    // popupTitle or popupText; they are told apart by the textType set in the loop.
    Object& background = screen.rt.CreateObject("Panel-Background", &popup.GetObject());
    for (RUITextType type : {RUITextType::title, RUITextType::text}) {
        Object& o = screen.rt.CreateObject("Text", &background);
        o.AddComponent<Engine::UI::Text>();
        o.AddComponent<RUISetText>().textType = type;
    }
    Object& sample = screen.rt.CreateObject("Sample", screen.canvas);
    sample.AddComponent<Sample>();
    screen.Start();
    EXPECT_EQ(popup.GetTransform().localScale, Engine::Vector3::Zero());  // hidden at start
    ASSERT_EQ(RUIPopup::Get("message"), &popup);

    // Sample answers this key by opening the message popup with the two texts expected below.
    Engine::Input::Of(screen.rt).PressKey("w");
    screen.rt.RunSeconds(0.6);
    EXPECT_EQ(popup.popupTitle->t->text, "Bildirim !");
    EXPECT_EQ(popup.popupText->t->text, "Bildirim Deniyrouz ");
    EXPECT_EQ(popup.GetTransform().localScale, Engine::Vector3::One());

    std::vector<std::string> heard;
    // Makes a callback that records its name and the answer's number, so "a1" means that listener
    // a heard yes. `heard` is held by reference and must outlive the popup's use of the callback.
    auto listener = [&](const char* name) {
        return [&heard, name](RUIPopupChild::CallbackResult r) {
            heard.push_back(name + std::to_string(static_cast<int>(r)));
        };
    };
    int ended = 0;
    popup.AddCallback(listener("a"))->AddCallback(listener("b"))->AddOnEndCallback([&] {
        ++ended;
    });
    popup.CallbackInvoke(RUIPopupChild::CallbackResult::yes);
    // Checked before any time passes: the callbacks run inside CallbackInvoke in the order they
    // were added, while the end callback is checked after the closing animation.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
    screen.rt.RunSeconds(0.6);
    EXPECT_EQ(popup.GetTransform().localScale, Engine::Vector3::Zero());
    EXPECT_EQ(ended, 1);

    // Answered again with nothing to tell: the callbacks were forgotten and it still closes.
    popup.OnOpen();
    screen.rt.RunSeconds(0.6);
    popup.CallbackInvoke(RUIPopupChild::CallbackResult::no);
    screen.rt.RunSeconds(0.6);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(popup.GetTransform().localScale, Engine::Vector3::Zero());
}

// At 60 frames a second a period of 1 is 60 frames. The first call, at frame 0, fires at once, and
// the next ones follow at 60 and 120; frame 150 is too early for another.
TEST(TazoTimer, RepeatsOncePerPeriodFromTheFirstCall) {
    Engine::Runtime rt;
    TazoTimer timer;
    std::vector<int> frames;
    for (int frame = 0; frame <= 150; ++frame) {
        if (timer.Repeat(1))
            frames.push_back(frame);
        rt.Frame();
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 60, 120}));
}
