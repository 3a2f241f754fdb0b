/*
 * Drives the live event's HUD button, menu, enter button, missions label and home-map tile through
 * a launched game, and checks the texts, states, saved values and queued analytics that result.
 * Launch builds the game and runs the test's seed while the game is still starting, so the event's
 * saved state is in place before the screens read it. The tests then wire the objects they need,
 * advance the clock and read the components back. The countdowns expected on the screens follow
 * from two numbers set in Launch: a wait of 600 seconds and an event of 10080 minutes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/boot/HeaderNames.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementButton.h"
#include "game/minigames/AchievementRemainedTime.h"
#include "game/minigames/LiveEventButton.h"
#include "game/minigames/LiveEventClock.h"
#include "game/minigames/LiveEventEnterButton.h"
#include "game/minigames/LiveEventPopUp.h"
#include "game/screens/HomeMenuLevel.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

namespace {

using Rotamint::Managers::DateMaster;
using Rotamint::UI::LiveEventCountdown;
using TestSupport::Game;

constexpr Engine::DateTicks Second = Engine::DateTicksPerSecond;
constexpr Engine::DateTicks Minute = 60 * Second;

TEST(LiveEventCountdown, PicksDaysHoursOrMinutesByWhatTheSpanHolds) {
    struct Case {
        Engine::DateTicks span;
        const char* shown;
    };
    // The two largest units that fit are shown and the rest is dropped: 10079 minutes is 6 days,
    // 23 hours and 59 minutes, and reads "6D 23H". The pairs 1440/1439 minutes and 1440
    // minutes/3599 seconds sit at the edges where the units change. Only the second unit is padded
    // to two digits, so zero reads "0M 00S".
    const Case cases[] = {
        {10079 * Minute, "6D 23H"},  // a week-long event one minute after it opened
        {1440 * Minute, "1D 00H"},    {1439 * Minute, "23H 59M"},
        {3599 * Second, "59M 59S"},   {59 * Minute + 5 * Second, "59M 05S"},
        {26 * 60 * Minute, "1D 02H"}, {0, "0M 00S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveEventCountdown(c.span), c.shown) << c.shown;
}

Engine::PreferenceStore& Store() {
    return Engine::Runtime::Current()->Prefs();
}

// Backdates a saved time by the given span, so the code under test sees exactly that much time as
// elapsed. It reads the game's clock, so it has to run once a launch has begun.
std::string StampAgo(Engine::DateTicks span) {
    return DateMaster::Stamp(DateMaster::Now() - span);
}

// The live event on, the first event a week long, and the cycle's saved state as `seed`
// leaves it.
class LiveEventScreens : public ::testing::Test {
protected:
    // The seed runs last in the start-up callback, so it can override the defaults set above it.
    // The game member is not assigned until make_unique returns, which is why a seed writes
    // through Store() and not through game->prefs.
    void Launch(const std::function<void()>& seed, int map = 1) {
        game = std::make_unique<Game>(map, 1000, true, [&] {
            core = &TestSupport::AddAnalytics(*Engine::Runtime::Current());
            auto& ab = Game::Ab();
            ab.isLiveEventOn = true;
            ab.isMoveButtonsToHomeMenuOn = false;
            ab.isShowPopUpOnEventStart = false;
            // 7 * 24 * 60 = 10080 minutes is one week, and the next setting makes the wait before
            // the opening ten minutes. Changing either one shifts the countdown texts expected
            // below.
            ab.totalMinutesToRemoveLiveEventList[0] = 10080;
            ab.totalSecondsToOpenLiveEventList[0] = 600;
            Store().SetInt("isLiveEventShowed", 1);
            seed();
        });
        Game::Levels().areButtonsClickable = true;
    }
    Engine::Runtime& Rt() { return game->Rt(); }

    // The flag and the time stamp belong together: the flag marks the event as open and the stamp
    // says since when. What remains is 10080 minutes less `ago`, so Opened(Minute) leaves 10079
    // minutes.
    static void Opened(Engine::DateTicks ago) {
        Store().SetInt("isLiveEventOpened", 1);
        Store().SetString("LAST_LIVE_EVENT_LOGIN_TIME", StampAgo(ago));
    }

    // A live-event menu with its texts, as the scene lays it out.
    struct Menu {
        Rotamint::UI::LiveEventPopUp* popUp = nullptr;
        Engine::UI::Button* button = nullptr;
        Engine::UI::Text *header = nullptr, *situation = nullptr, *time = nullptr,
                         *buttonText = nullptr;
        Engine::Object* timer = nullptr;
    };
    // The root stays inactive while the pop-up's fields are filled in, so activating it at the end
    // finds all of them set. Callers read the texts right after this returns, without running a
    // frame, and so depend on the activation itself filling them.
    Menu MakeMenu() {
        Menu m;
        Engine::Object& root = Rt().CreateObject("LiveEventMenu");
        root.SetActive(false);
        m.popUp = &root.AddComponent<Rotamint::UI::LiveEventPopUp>();
        auto text = [&](const char* name) {
            return &Rt().CreateObject(name, &root).AddComponent<Engine::UI::Text>();
        };
        m.header = text("Header");
        m.situation = text("Situation");
        m.buttonText = text("ButtonText");
        m.timer = &Rt().CreateObject("Timer", &root);
        // The time text sits under the timer object, so hiding the timer hides the text with it.
        m.time = &Rt().CreateObject("Time", m.timer).AddComponent<Engine::UI::Text>();
        m.button = &Rt().CreateObject("Enter", &root).AddComponent<Engine::UI::Button>();
        m.popUp->headerText = m.header;
        m.popUp->eventSituationText = m.situation;
        m.popUp->buttonText = m.buttonText;
        m.popUp->timeParentGO = m.timer;
        m.popUp->timeText = m.time;
        m.popUp->button = m.button;
        // Two different sizes let a test tell from the font alone which of the two states the menu
        // chose.
        m.popUp->eventEnabledTextSize = 50;
        m.popUp->eventDisabledTextSize = 30;
        root.SetActive(true);
        return m;
    }

    std::unique_ptr<Game> game;
    // Borrowed from the launched game, and null until Launch has run its callback.
    KestruneSDK::KestruneCore* core = nullptr;
};

TEST_F(LiveEventScreens, TheHudButtonCountsTheOpenEventDownAndHidesItsClockWhenItEnds) {
    Launch([] { Opened(Minute); });
    Engine::Object& parent = Rt().CreateObject("LiveEventParent");
    Engine::Object& object = Rt().CreateObject("LiveEventButton", &parent);
    object.AddComponent<Engine::UI::Button>();
    auto& button = object.AddComponent<Rotamint::UI::LiveEventButton>();
    Engine::Object& date = Rt().CreateObject("Date", &object);
    auto& dateText = date.AddComponent<Engine::UI::Text>();
    button.dateTextGO = &date;
    button.dateText = &dateText;
    button.liveEventPos = {0, 120, 0};
    Rt().RunFrames(1);
    // The button moves its parent, not itself, and takes the offset from liveEventPos only when
    // the mini-games are off.
    EXPECT_FLOAT_EQ(parent.GetTransform().localPosition.y, Game::Ab().isMiniGameOn ? 0 : 120);
    EXPECT_TRUE(date.ActiveSelf());
    EXPECT_EQ(dateText.text, "6D 23H");

    // One minute had passed at launch, so 1 + 10078 of the 10080 minutes are gone and the last
    // minute has begun. Advancing the clock alone does not redraw the text; the 1.1 seconds that
    // follow give the button time to refresh.
    Rt().Clock().Advance(10078 * Minute);
    Rt().RunSeconds(1.1);
    EXPECT_EQ(dateText.text, "0M 59S");

    // The event's end: the clock goes away.
    Rt().Clock().Advance(2 * Minute);
    // The total is now 10081 minutes, one past the end, and the run gives the button time to
    // notice.
    Rt().RunSeconds(2.1);
    EXPECT_FALSE(date.ActiveSelf());

    // A tap toggles the live-event menu and is counted.
    ASSERT_TRUE(object.GetComponent<Engine::UI::Button>()->Click());
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_button_clicked").size(), 1u);
}

// After 100 of the 600 seconds, 500 remain, which would read "8M 20S". The menu is expected to
// show one second more than that.
TEST_F(LiveEventScreens, TheMenuCountsDownToTheOpeningOneSecondAhead) {
    Launch([] { Store().SetString("LAST_LIVE_EVENT_TO_OPEN_LOGIN_TIME", StampAgo(100 * Second)); });
    Menu m = MakeMenu();
    EXPECT_EQ(m.situation->text, "Starts in:");
    // Waiting for the opening counts as the enabled state for the font, although the button cannot
    // be pressed yet.
    EXPECT_FLOAT_EQ(m.situation->fontSize, 50);
    EXPECT_FALSE(m.button->interactable);
    EXPECT_TRUE(m.timer->ActiveSelf());
    // 600 s to wait, 100 gone: 8M 21S.
    EXPECT_EQ(m.time->text, "8M 21S");
    EXPECT_EQ(m.header->text, Rotamint::UI::LiveEventTitle());
}

TEST_F(LiveEventScreens, TheOpenEventsMenuOffersTheEnterButtonUntilItEnds) {
    Launch([] { Opened(Minute); });
    Menu m = MakeMenu();
    EXPECT_EQ(m.situation->text, "Ends in:");
    EXPECT_TRUE(m.button->interactable);
    EXPECT_EQ(m.time->text, "6D 23H");
}

TEST_F(LiveEventScreens, AfterTheLastEventTheMenuShowsTheLastTitleAndNoEvent) {
    Launch([] {
        Store().SetInt("isLiveEventResetting", 1);
        Store().SetInt("currentEventLevel", 4);
        // An index equal to the number of events is one past the last, which is how the state
        // after the final event looks. The header then has to fall back to the last title, as no
        // title belongs to this index.
        Game::Backup().currentEventLevel = static_cast<int32_t>(Game::Backup().events.size());
    });
    Menu m = MakeMenu();
    EXPECT_EQ(m.situation->text, "There are no active events right now.");
    EXPECT_FLOAT_EQ(m.situation->fontSize, 30);
    EXPECT_FALSE(m.button->interactable);
    EXPECT_FALSE(m.timer->ActiveSelf());
    const auto& titles = Game::Backup().headerNamesForLiveEvent->headerNamesArray;
    // Calling back() on an empty list is undefined, so the test stops here if no titles were
    // loaded.
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(m.header->text, titles.back());
    // Nothing further: the refresh has stopped.
    m.situation->text = "left alone";
    Rt().RunSeconds(3);
    EXPECT_EQ(m.situation->text, "left alone");
}

TEST_F(LiveEventScreens, TheMenusDescriptionShowsOnlyWhenForced) {
    Launch([] { Opened(Minute); });
    Menu m = MakeMenu();
    Engine::Object& description = Rt().CreateObject("Description", &m.popUp->GetObject());
    // The description is attached after the menu was activated, so the texts are started again by
    // hand. The first argument decides whether the description shows, and the second is its text.
    m.popUp->descriptionParent = &description;
    m.popUp->descriptionText = &description.AddComponent<Engine::UI::Text>();
    m.popUp->StartUpdateText(true, std::string(Rotamint::UI::LiveEventPopUp::OpeningDescription));
    EXPECT_TRUE(description.ActiveSelf());
    EXPECT_EQ(m.popUp->descriptionText->text,
              "Remember, you have ONE WEEK to complete it.\nAfter the week is up, any unfinished "
              "progress will be lost.");
    m.popUp->StartUpdateText(false, "");
    EXPECT_FALSE(description.ActiveSelf());
}

TEST_F(LiveEventScreens, EnteringTheOpenEventStoresTheMapToReturnTo) {
    Launch([] { Opened(Minute); }, 2);
    Engine::Object& object = Rt().CreateObject("Enter");
    auto& control = object.AddComponent<Engine::UI::Button>();
    object.AddComponent<Rotamint::UI::LiveEventEnterButton>();
    ASSERT_TRUE(control.Click());
    // The map is saved at the tap itself, before the frames in which the game switches to map 0.
    EXPECT_EQ(game->prefs.GetInt("lastLevelWhenClickEventButton", 0), 2);
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_enter_button_tap").size(), 1u);
    Rt().RunFrames(3);
    // The fallback of 1 differs from the expected 0, so a key that was not written fails the test.
    EXPECT_EQ(game->prefs.GetInt("openLevel", 1), 0);
}

TEST_F(LiveEventScreens, TheEnterButtonDoesNothingBeforeTheOpening) {
    // An empty seed leaves the event switched on but not opened.
    Launch([] {});
    Engine::Object& object = Rt().CreateObject("Enter");
    auto& control = object.AddComponent<Engine::UI::Button>();
    object.AddComponent<Rotamint::UI::LiveEventEnterButton>();
    // The result of the click is not checked; what counts is that the open map stays 1 and no
    // event is queued.
    control.Click();
    Rt().RunFrames(3);
    EXPECT_EQ(game->prefs.GetInt("openLevel", 1), 1);
    EXPECT_TRUE(TestSupport::Queued(*core, "live_event_enter_button_tap").empty());
}

TEST_F(LiveEventScreens, LeavingReturnsToTheStoredMapOrMapOne) {
    Launch([] {});
    struct Case {
        int saved;
        int expected;
    };
    // Only a map that can be returned to is kept. Map 0 is the event's own, -4 and 999 are out of
    // range, and all three give map 1, as does the deleted key below.
    for (Case c : {Case{3, 3}, Case{0, 1}, Case{-4, 1}, Case{999, 1}}) {
        game->prefs.SetInt("lastLevelWhenClickEventButton", c.saved);
        EXPECT_EQ(Rotamint::UI::LiveEventEnterButton::ReturnMap(), c.expected) << c.saved;
    }
    game->prefs.DeleteKey("lastLevelWhenClickEventButton");
    EXPECT_EQ(Rotamint::UI::LiveEventEnterButton::ReturnMap(), 1);
}

TEST_F(LiveEventScreens, TheMissionsMenuLabelReadsEndsInWithoutASpace) {
    // Leaves 26 hours of the week, which is 1 day and 2 hours.
    Launch([] { Opened(10080 * Minute - 26 * 60 * Minute); });
    Engine::Object& object = Rt().CreateObject("RemainedTime");
    auto& label = object.AddComponent<Rotamint::UI::AchievementRemainedTime>();
    auto& text = object.AddComponent<Engine::UI::Text>();
    label.remainedText = &text;
    label.Opened();
    EXPECT_EQ(text.text, "Ends in:1D 02H");
    label.Closed();
    // A label still refreshing would have lost two hours by now. The unchanged text shows that
    // Closed stops the updates.
    Rt().Clock().Advance(2 * 60 * Minute);
    Rt().RunSeconds(2);
    EXPECT_EQ(text.text, "Ends in:1D 02H");
}

TEST_F(LiveEventScreens, TheMissionsButtonShakesEvery180Seconds) {
    Launch([] {});
    Engine::Object& object = Rt().CreateObject("AchievementButton");
    auto& button = object.AddComponent<Rotamint::UI::AchievementButton>();
    button.strength = 10;
    button.vibrato = 10;
    Rt().RunFrames(1);
    Rt().RunSeconds(179.5);
    EXPECT_FALSE(Engine::Tweens::IsTweening(object));
    Rt().RunSeconds(0.6);
    EXPECT_TRUE(Engine::Tweens::IsTweening(object));
    Rt().RunSeconds(1.1);
    EXPECT_FALSE(Engine::Tweens::IsTweening(object));
    // The runs add up to 179.5 + 0.6 + 1.1 + 179 = 360.2 seconds, just past 2 * 180. The period
    // therefore counts from the start of one shake to the start of the next, not from its end.
    Rt().RunSeconds(179);
    EXPECT_TRUE(Engine::Tweens::IsTweening(object));
}

// The home map's tile of the open event counts down to the same second as the event's own
// clock; whole minutes of the elapsed time would read "1H 00M" here.
TEST_F(LiveEventScreens, TheHomeMapsEventTileEndsOnTheEventClocksSecond) {
    // The extra half second is a margin: after the 0.3 seconds run below, about 59M 05.2S remain,
    // so the text still reads 05S.
    Launch([] { Opened(10080 * Minute - (59 * Minute + 5 * Second + Second / 2)); });
    Rt().RunSeconds(0.3);  // the tile has started
    auto* tile = game->Find("HomeMap/Events/Event1").GetComponent<Rotamint::UI::HomeMenuLevel>();
    ASSERT_NE(tile, nullptr);
    tile->CheckPlayerCanAffordIt();
    EXPECT_EQ(tile->rewardedText->text, "Ends in:\n59M 05S");
    // "Ends in:" and the line break take nine characters, so the rest is the bare countdown. Both
    // sides are computed without a frame between them and so see the same time.
    EXPECT_EQ(tile->rewardedText->text.substr(9),
              LiveEventCountdown(Rotamint::UI::LiveEventTimeLeft(0)));
    EXPECT_FALSE(tile->isLocked);  // the open event's tile takes taps
}

}  // namespace
