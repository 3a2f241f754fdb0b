/*
 * Covers the small widgets around the settings: sound and vibration toggles, test-only controls,
 * outside links and the debug overlay. Switches that decide whether a widget appears are set in
 * the Game's setup callback, before the widget is created and given its first frame. After that a
 * test clicks a button or calls its handler and reads the effect from the preferences, the
 * managers or a text. The link test puts a recording browser in place of the real one, so nothing
 * is opened.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/CoinButton.h"
#include "game/screens/DebugTexts.h"
#include "game/screens/DiscordButton.h"
#include "game/screens/GearButtonForTest.h"
#include "game/screens/SettingsChangeButtons.h"
#include "game/screens/SliderTextForGearButtonTest.h"
#include "game/screens/SupportButton.h"
#include "game/screens/UIManager.h"
#include "platform/HeadlessSystemBrowser.h"
#include "tests/support/game/ScreensHarness.h"

using TestSupport::Game;

namespace {

// A control made under the HUD canvas, so that its button takes presses.
template <typename T>
T& Control(Game& game, const std::string& name) {
    // The Button is added before the widget, so the widget can find it on its own object when it
    // starts.
    Engine::Object& o = game.Rt().CreateObject(name, &game.Find("HUD"));
    o.AddComponent<Engine::UI::Button>();
    return o.AddComponent<T>();
}

}  // namespace

TEST(SettingsWidgets, TheSoundToggleSavesItsFlagAndTheMapManagerRereadsBoth) {
    Game game;
    game.Rt().Frame();
    auto& ui = Game::Ui();
    ASSERT_TRUE(ui.audioToggle);
    // Changed only in the store, behind the map manager's back, so that the sound change below has
    // something to reread.
    game.prefs.SetInt("isVibration", 0);
    auto& buttons =
        game.Rt().CreateObject("Settings").AddComponent<Rotamint::UI::SettingsChangeButtons>();
    // Moves the toggle without raising its change event, so the explicit ChangeAudio call is the
    // one thing that can save the flag.
    ui.audioToggle->SetIsOnWithoutNotify(false);
    buttons.ChangeAudio();
    // The fallback of 1 is the opposite of the expected value, so a key that was never written
    // fails the check; the vibration check below uses 0 for the same reason.
    EXPECT_EQ(game.prefs.GetInt("isAudio", 1), 0);
    EXPECT_FALSE(Game::Levels().isAudio);
    EXPECT_FALSE(Game::Levels().isVibration);  // read again from its own key

    ui.vibrationToggle->SetIsOnWithoutNotify(true);
    buttons.ChangeVibration();
    EXPECT_EQ(game.prefs.GetInt("isVibration", 0), 1);
    EXPECT_TRUE(Game::Levels().isVibration);
}

TEST(SettingsWidgets, TheTestControlsExistOnlyWithTheirSwitch) {
    // Both settings are tried, since controls that never hid, or never showed, would pass one of
    // them.
    for (bool on : {false, true}) {
        Game game(1, 1000, true, [on] { Game::Ab().isMoneyAddButton = on; });
        auto& coins = Control<Rotamint::UI::CoinButton>(game, "Coins");
        auto& gear = Control<Rotamint::UI::GearButtonForTest>(game, "Gear");
        Engine::Object& sliderObject = game.Rt().CreateObject("Slider", &game.Find("HUD"));
        sliderObject.AddComponent<Engine::UI::Slider>();
        sliderObject.AddComponent<Rotamint::UI::SliderTextForGearButtonTest>();
        // The controls decide on their visibility when they start, so they need a frame before it
        // is checked.
        game.Rt().Frame();
        EXPECT_EQ(coins.GetObject().ActiveSelf(), on);
        EXPECT_EQ(gear.GetObject().ActiveSelf(), on);
        EXPECT_EQ(sliderObject.ActiveSelf(), on);
    }
}

TEST(SettingsWidgets, ACoinButtonGivesTheFirstKindItsFlagsName) {
    Game game(1, 1000, true, [] { Game::Ab().isMoneyAddButton = true; });
    auto& coins = Control<Rotamint::UI::CoinButton>(game, "Coins");
    game.Rt().Frame();
    auto& score = Game::Score();
    const int32_t tickets = score.ticket;

    // Tickets are whole numbers: 3.7 is cut to 3, not rounded to 4.
    coins.coinAmount = 3.7;
    // With both flags set, isSkipIt wins and the gift is tickets; the money must not move.
    coins.isSkipIt = coins.isToken = true;
    ASSERT_TRUE(coins.GetObject().GetComponent<Engine::UI::Button>()->Click());
    EXPECT_EQ(score.ticket, tickets + 3);
    EXPECT_EQ(score.money, 1000);

    // With neither flag set the amount goes to money, 1000 + 500 = 1500, and the money text
    // follows without another frame.
    coins.isSkipIt = coins.isToken = false;
    coins.coinAmount = 500;
    coins.GetObject().GetComponent<Engine::UI::Button>()->Click();
    EXPECT_EQ(score.money, 1500);
    EXPECT_EQ(Game::Ui().moneyText->text, Rotamint::UI::UIManager::MoneyFormat(1500));
}

TEST(SettingsWidgets, LinksOpenOnlyWebAddresses) {
    Game game;
    game.Rt().Frame();
    auto browser = std::make_unique<Platform::HeadlessSystemBrowser>();
    // Kept because Install takes ownership of the browser; the pointer is good for as long as that
    // browser stays installed.
    Platform::HeadlessSystemBrowser* opened = browser.get();
    Platform::SystemBrowser::Install(std::move(browser));
    auto& discord = game.Rt().CreateObject("Discord").AddComponent<Rotamint::UI::DiscordButton>();
    auto& support = game.Rt().CreateObject("Support").AddComponent<Rotamint::UI::SupportButton>();
    // Set after the buttons exist, so the links have to be read at the click and not when the
    // button starts.
    Game::Ab().discordInvitationLink = "https://invite.example/abc";
    Game::Ab().supportLink = "file:///etc/passwd";
    discord.OnPointerClick({});
    support.OnPointerClick({});
    // One entry for two clicks: the file address was dropped without reaching the browser.
    EXPECT_EQ(opened->opened, (std::vector<std::string>{"https://invite.example/abc"}));
}

TEST(SettingsWidgets, TheDebugOverlayWithAdsRemovedShowsNoInterstitialTimes) {
    Game game(1, 1000, true, [] {
        Game::Ab().isShowDebugMenu = true;
        // With ads bought off, the overlay writes "No Ads" where the interstitial times would
        // stand.
        Game::Backup().isBoughtRemoveAds = true;
    });
    Engine::Object& o = game.Rt().CreateObject("Debug");
    auto& text = o.AddComponent<Engine::UI::Text>();
    auto& overlay = o.AddComponent<Rotamint::UI::DebugTexts>();
    overlay.textObj = &text;
    // Set by hand to give the text a known figure; the check looks for 59.9 and leaves further
    // digits open.
    overlay.fps = 59.94f;
    game.Rt().RunFrames(2);
    // Searching backwards from position 0 can match only at the very start, so this demands that
    // the overlay opens with these two lines.
    EXPECT_EQ(text.text.rfind("isFirstInter No Ads\ninterCurrentTime No Ads\n", 0), 0u)
        << text.text;
    EXPECT_EQ(text.text.find("interTimeLeft"), std::string::npos);
    EXPECT_NE(text.text.find("\nfps 59.9"), std::string::npos);
}
