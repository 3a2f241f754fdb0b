/*
 * Drives the gameplay HUD's controls inside a full test game: the tap-filled speed bar, the next
 * and previous level buttons and the fake next level button. A test builds a Game, often with a
 * setup callback for switches and saved values, runs a frame so that the widgets start, and then
 * finds them by path. Input goes in through the engine's input or by calling the pointer handler
 * directly, and simulated time is advanced by hand. Results are read from the widgets and from the
 * managers behind Game's static accessors, so a game has to be alive while those are used.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/FakeNextLevel.h"
#include "game/screens/NextLevelButton.h"
#include "game/screens/PreviousLevelButton.h"
#include "game/screens/SpeedBar.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::SpeedBar;
using TestSupport::Game;

namespace {

const char* const BarPath = "HUD/Gameplay/SpeedBarParent/SpeedBar";

// A returning player with the tap bar switched on, its fill saved at `amount`.
struct Bar {
    // The callback reaches into `game` while that member is still being initialised, so it may
    // touch only parts of Game that exist by the time it is called. `bar` is looked up after the
    // first frame and stays null if the object has no SpeedBar, which is why the first test
    // asserts on it.
    explicit Bar(double amount)
        : game(1, 1000, true, [this, amount] {
              Game::Ab().isx2ClickBarOn = true;
              game.prefs.SetString("speedBarCurrentAmount", std::to_string(amount));
          }) {
        game.Rt().Frame();
        bar = game.Find(BarPath).GetComponent<SpeedBar>();
    }
    Game game;
    SpeedBar* bar = nullptr;
};

// Runs one frame after the change, so a press and the release after it fall in different frames
// and the bar can see both.
void Press(Engine::Runtime& rt, bool down) {
    if (down)
        Engine::Input::Of(rt).Press({540, 960});
    else
        Engine::Input::Of(rt).Release({540, 960});
    rt.Frame();
}

}  // namespace

TEST(SpeedBar, CrossingSeventyPercentSwitchesTheLookOnceAndBoostsTheGears) {
    // 69.9 lies just under the threshold of 70, so a single tap of 5 is enough to cross it.
    Bar b(69.9);
    ASSERT_NE(b.bar, nullptr);
    // With the drain stopped, the amounts below depend on the tap alone and can be compared
    // closely.
    b.bar->decreaseSpeed = 0;
    Engine::UI::Image& fill = *b.bar->fillImage;
    EXPECT_EQ(fill.sprite.name, "speedBarEmpty");
    EXPECT_FALSE(b.bar->IsBoostActive());
    const float before = b.bar->currentAmount;  // a little drained since the start
    // Anything above 65 ends above 70 after the tap; a lower start would make the boost checks
    // below meaningless.
    ASSERT_GT(before, 65);

    Press(b.game.Rt(), true);
    Press(b.game.Rt(), false);  // one tap adds 300 x 1/60 = 5 %
    EXPECT_NEAR(b.bar->currentAmount, before + 5, 1e-3);
    EXPECT_TRUE(b.bar->IsBoostActive());
    EXPECT_EQ(fill.sprite.name, "speedBarFull");
    // The slider runs from 0 to 1 while the amount is in percent, so 74.5 would show as 0.745.
    EXPECT_NEAR(b.bar->slider->Value(), (before + 5) / 100, 1e-4);
    for (const auto& gear : Game::Board().mainGears)
        EXPECT_TRUE(gear->IsBoostActive);
    // The label's colour is checked after half a second, unlike the sprite and the boost, which
    // have switched by the time of the tap's last frame.
    b.game.Rt().RunSeconds(0.5);
    EXPECT_EQ(b.bar->x2Text->color, (Engine::Color{0, 1, 0, 1}));

    // Draining back below the threshold restores the look.
    b.bar->decreaseSpeed = 10;
    // The fill is at most 74.9 here, so the drain has to take off a little under 5 to get back
    // below 70.
    b.game.Rt().RunSeconds(1);
    EXPECT_FALSE(b.bar->IsBoostActive());
    EXPECT_EQ(fill.sprite.name, "speedBarEmpty");
    b.game.Rt().RunSeconds(0.5);
    EXPECT_EQ(b.bar->x2Text->color, Engine::Color::White());
}

TEST(SpeedBar, DrainsToZeroAndAReleaseWithoutAPressAddsNothing) {
    Bar b(50);
    // The drain speed is left at its own value: 50 has to be gone in 5.05 seconds, which takes a
    // rate of at least about 9.9 a second.
    b.game.Rt().RunSeconds(5.05);
    EXPECT_EQ(b.bar->currentAmount, 0);
    // Another second of draining must not push the amount below zero.
    b.game.Rt().RunSeconds(1);
    EXPECT_EQ(b.bar->currentAmount, 0);

    // The fill's gain comes from a press that was seen going down.
    b.bar->decreaseSpeed = 0;
    // Clears the flag by hand so that the release below has no press before it.
    b.bar->isMouseDown = false;
    Engine::Input::Of(b.game.Rt()).Release({540, 960});
    b.game.Rt().RunFrames(2);
    EXPECT_EQ(b.bar->currentAmount, 0);
    Press(b.game.Rt(), true);
    Press(b.game.Rt(), false);
    EXPECT_GT(b.bar->currentAmount, 0);

    // 42.5 has an exact float value, so the saved text can be compared as a string; it is written
    // without trailing zeros.
    b.bar->currentAmount = 42.5f;
    b.bar->SaveValue();
    EXPECT_EQ(b.game.prefs.GetString("speedBarCurrentAmount", ""), "42.5");
}

TEST(SpeedBar, IsHiddenWithItsSwitchOffAndReadsAnUnreadableSavedFillAsEmpty) {
    {
        // The inner block destroys this game before the next one is built, so the two never exist
        // together.
        Game game;
        game.Rt().Frame();
        EXPECT_FALSE(game.Find("HUD/Gameplay/SpeedBarParent").ActiveSelf());
    }
    Game game(1, 1000, true, [&game] {
        Game::Ab().isx2ClickBarOn = true;
        // Text that is not a number must neither stop the bar from starting nor leave it with a
        // stray amount.
        game.prefs.SetString("speedBarCurrentAmount", "junk");
    });
    game.Rt().Frame();
    EXPECT_EQ(game.Find(BarPath).GetComponent<SpeedBar>()->currentAmount, 0);
}

TEST(NextLevelButton, WithoutMoneyOnlyTheNoticeRisesAndABuyLocksTheButtonsBriefly) {
    Game game(1, 1000);
    game.Rt().Frame();
    auto& next =
        *game.Find("HUD/Gameplay/NextLevelButton").GetComponent<Rotamint::UI::NextLevelButton>();
    // The button's lock is opened by hand, so a refused press below can be put down to the price
    // and not to the lock.
    Game::Levels().areButtonsClickable = true;
    next.UpdateButton();
    EXPECT_EQ(next.costText->text, "$125K");
    EXPECT_TRUE(next.costText->GetObject().ActiveSelf());

    // 1000 does not cover the $125K price: the level stays locked, the money stays as it was and
    // the notice appears.
    next.OnPointerDown({});
    EXPECT_EQ(Game::Score().isIndexedLevelUnlocked[1], 0);
    EXPECT_EQ(Game::Score().money, 1000);
    Engine::Object& notice = *next.notEnoughMoney;
    EXPECT_TRUE(notice.ActiveSelf());
    // Taken before any further frame runs, so it is the height from which the notice starts to
    // rise.
    const float rest = notice.GetTransform().localPosition.y;
    game.Rt().RunSeconds(1);
    EXPECT_GT(notice.GetTransform().localPosition.y, rest + 10);
    // 2.05 seconds after the press the notice is hidden again, having ended 40 above its start.
    game.Rt().RunSeconds(1.05);
    EXPECT_FALSE(notice.ActiveSelf());
    EXPECT_NEAR(notice.GetTransform().localPosition.y, rest + 40, 1e-3);

    Game::Score().money = 1e6;
    // The same press now buys the level: the price disappears, the label takes font size 40 and
    // the buttons lock at once.
    next.OnPointerDown({});
    EXPECT_EQ(Game::Score().isIndexedLevelUnlocked[1], 1);
    EXPECT_FALSE(next.costText->GetObject().ActiveSelf());
    EXPECT_EQ(next.nextLevelText->fontSize, 40);
    EXPECT_FALSE(Game::Levels().areButtonsClickable);
    next.OnPointerDown({});  // within the half second: no travel
    EXPECT_EQ(Game::Score().currentLevel, 1);
    game.Rt().RunSeconds(0.55);
    EXPECT_TRUE(Game::Levels().areButtonsClickable);
}

TEST(PreviousLevelButton, HiddenOnMapOneAndLeadsBackFromTheLiveEvent) {
    Game game(1, 1000, true, [] { Game::Ab().isPreviousLevelButtonOn = true; });
    game.Rt().Frame();
    Engine::Object& o = game.Find("HUD/Gameplay/PreviousLevelButton");
    auto& previous = *o.GetComponent<Rotamint::UI::PreviousLevelButton>();
    // On map one the argument decides: false hides the button, while true marks the live event and
    // shows it.
    previous.UpdateButton(false);
    EXPECT_FALSE(o.ActiveSelf());
    previous.UpdateButton(true);
    EXPECT_TRUE(o.ActiveSelf());
    previous.UpdateButton(false);
    EXPECT_TRUE(previous.isLiveEvent);  // kept once set
}

// Nothing but the map's own start and the home pop-up's closing decides the button here.
TEST(PreviousLevelButton, TheMapsStartAndTheHomePopUpsCloseShowItOnlyPastMapOne) {
    // Map 1 is the case that hides the button and map 2 the first that shows it.
    for (const int map : {1, 2}) {
        SCOPED_TRACE(map);
        Game game(map, 1000, true, [] { Game::Ab().isPreviousLevelButtonOn = true; });
        game.Rt().RunFrames(2);
        Engine::Object& o = game.Find("HUD/Gameplay/PreviousLevelButton");
        EXPECT_EQ(o.ActiveSelf(), map != 1);
        // The same call opens and closes the pop-up and returns whether it is now open, so the
        // second call is the close whose effect is checked next.
        ASSERT_TRUE(Game::Ui().ChangeActivityOfHomePopUp());
        EXPECT_FALSE(Game::Ui().ChangeActivityOfHomePopUp());
        EXPECT_EQ(o.ActiveSelf(), map != 1);
    }
}

TEST(FakeNextLevel, APressOnlyFloatsItsNotice) {
    Game game(1, 1000);
    game.Rt().Frame();
    auto& fake =
        *game.Find("HUD/Gameplay/FakeNextLevelButton").GetComponent<Rotamint::UI::FakeNextLevel>();
    fake.OnPointerDown({});
    EXPECT_TRUE(fake.notEnoughMoney->ActiveSelf());
    EXPECT_EQ(Game::Score().money, 1000);
    // The notice lasts about two seconds, as the real button's does, and the press has cost
    // nothing.
    game.Rt().RunSeconds(2.05);
    EXPECT_FALSE(fake.notEnoughMoney->ActiveSelf());
}
