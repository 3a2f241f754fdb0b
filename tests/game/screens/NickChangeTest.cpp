/*
 * Checks the nickname pop-up's save button, from how it measures a name to how it charges for a
 * change. Popup builds the smallest set of objects the button needs and wires its fields by hand.
 * A press with a name of the wrong length starts a timed warning and leaves the ticket and the
 * name alone. A press with a good name takes a ticket and stores the name after a short wait, so
 * those tests advance simulated time before they look at the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/SaveNickButton.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::SaveNickButton;
using TestSupport::Game;

namespace {

// `game` is declared first because the constructor creates everything else in its runtime; the
// other members are plain pointers that own nothing.
struct Popup {
    Popup() {
        Engine::Object& root = game.Rt().CreateObject("NickPopUp");
        name = &game.Rt().CreateObject("Name", &root).AddComponent<Engine::UI::Text>();
        frame = &game.Rt().CreateObject("Frame", &root).AddComponent<Engine::UI::Image>();
        Engine::Object& wrong = game.Rt().CreateObject("Wrong", &root);
        // Starts hidden, so finding it active later proves that the button showed it.
        wrong.SetActive(false);
        save = &root.AddComponent<SaveNickButton>();
        save->nameText = name;
        save->surroundRectangle = frame;
        save->wrongEntry = &wrong;
        save->colorChangeTime = 0.1f;
    }
    Game game;
    Engine::UI::Text* name = nullptr;
    Engine::UI::Image* frame = nullptr;
    SaveNickButton* save = nullptr;
};

}  // namespace

TEST(NickChange, NamesAreCountedInUtf16Units) {
    EXPECT_EQ(SaveNickButton::NameLength("ab"), 2u);
    // Five bytes of UTF-8 count as three, so neither the string's size nor a byte limit can stand
    // in for this length.
    EXPECT_EQ(SaveNickButton::NameLength("\xC3\xA9t\xC3\xA9"), 3u);  // é t é
    EXPECT_EQ(SaveNickButton::NameLength("\xF0\x9F\x98\x80"), 2u);   // one emoji, a pair
    EXPECT_EQ(SaveNickButton::NameLength(""), 0u);
}

TEST(NickChange, AWrongLengthBlinksTheFrameAndCostsNothing) {
    // One unit is too short, and 14 is one more than the 13 that the ticket test below gets
    // accepted.
    for (const std::string& bad : {std::string("a"), std::string(14, 'x')}) {
        Popup p;
        Game::Score().ticket = 1;
        p.name->text = bad;
        p.save->OnPointerDown({});
        EXPECT_TRUE(p.save->wrongEntry->ActiveSelf()) << bad;
        EXPECT_EQ(p.frame->color, p.save->surroundColor);
        p.game.Rt().RunSeconds(0.5);
        p.save->OnPointerDown({});  // again during the blink: it starts over
        // This is 1.4 seconds after the first press but 0.9 after the second. The warning lasts
        // about a second, so it is still up only because the second press restarted it; 0.2
        // seconds later it is gone.
        p.game.Rt().RunSeconds(0.9);
        EXPECT_TRUE(p.save->wrongEntry->ActiveSelf());
        p.game.Rt().RunSeconds(0.2);
        EXPECT_FALSE(p.save->wrongEntry->ActiveSelf());
        EXPECT_EQ(Game::Score().ticket, 1);
        EXPECT_EQ(Game::Ui().playerName, "YOU");
    }
}

TEST(NickChange, ATicketPaysAndTheNameIsSavedHalfASecondLater) {
    Popup p;
    // Added before the press so that the events it sends can be found in the queue.
    KestruneSDK::KestruneCore& core = TestSupport::AddAnalytics(p.game.Rt());
    Game::Score().ticket = 1;
    // 13 units, the longest name these tests see accepted.
    p.name->text = std::string(13, 'n');
    p.save->OnPointerDown({});
    EXPECT_TRUE(p.save->isClicked);
    p.save->OnPointerDown({});  // ignored while the ticket pays
    EXPECT_EQ(Game::Ui().playerName, "YOU");
    p.game.Rt().RunSeconds(0.55);
    EXPECT_EQ(Game::Ui().playerName, std::string(13, 'n'));
    EXPECT_EQ(p.game.prefs.GetString("playerName", ""), std::string(13, 'n'));
    EXPECT_EQ(Game::Score().ticket, 0);
    // One event for two presses confirms that the second did nothing, and paying by ticket queues
    // no completion event.
    EXPECT_EQ(TestSupport::Queued(core, "rw_tapped").size(), 1u);
    EXPECT_TRUE(TestSupport::Queued(core, "rw_completed").empty());
}
