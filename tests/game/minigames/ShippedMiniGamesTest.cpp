#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "game/board/ObjectPool.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/DropGameGameController.h"
#include "game/minigames/FortuneWheelGameController.h"
#include "game/minigames/HitRewardGameController.h"
#include "game/minigames/MiniGamesButton.h"
#include "game/minigames/SlotMachineGameController.h"
#include "game/screens/UIManager.h"
#include "tests/game/minigames/MiniGamesHarness.h"

using TestSupport::Game;
using TestSupport::MiniGamesGame;

namespace {

bool Click(MiniGamesGame& g, const std::string& path) {
    return g.game.Find(path).GetComponent<Engine::UI::Button>()->Click();
}

}  // namespace

// The games as the game scene ships them: reached from the HUD through the tab, played once,
// and paid.
TEST(ShippedMiniGames, EachGameOpensFromTheTabPlaysAndPays) {
    MiniGamesGame g(100);
    // What the screens do when the button's first-show delay ends.
    g.game.prefs.SetInt("isMiniGamesButtonShowed", 1);
    Engine::Object& hud = g.game.Find("HUD/Gameplay/MiniGamesButtonParent/MiniGamesButton");
    hud.SetActive(true);
    hud.GetComponent<Rotamint::MiniGames::MiniGamesButton>()->UpdateButton();
    g.Rt().Frame();
    ASSERT_TRUE(Click(g, "HUD/Gameplay/MiniGamesButtonParent/MiniGamesButton"));
    EXPECT_TRUE(Game::Ui().miniGamesGO->ActiveSelf());

    struct Case {
        int index;
        const char* root;
        const char* play;
        double seconds;
    };
    const Case cases[] = {{1, "Menus/FortuneWheelGame", "Turn", 5.5},
                          {2, "Menus/KnifeGame", "Hit", 4.5},
                          {3, "Menus/DropGame", "Drop", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        g.Rt().RunSeconds(0.6);
        ASSERT_TRUE(Click(g, "Menus/MiniGames/PlayIt" + std::to_string(c.index)));
        Engine::Object& root = g.game.Find(c.root);
        EXPECT_TRUE(root.ActiveSelf());
        EXPECT_FALSE(Game::Ui().miniGamesGO->ActiveSelf());
        g.Rt().RunSeconds(0.7);  // the drop game lays its slots out first
        const int tokens = Game::Score().token;
        ASSERT_TRUE(Click(g, std::string(c.root) + "/" + c.play));
        EXPECT_EQ(Game::Score().token, tokens - (c.index + 2));
        g.Rt().RunSeconds(c.seconds);
        Engine::Object* popup = root.FindChild("Popup");
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->ActiveSelf());
        EXPECT_FALSE(Game::Score().isPlayingMiniGame);
        ASSERT_TRUE(Click(g, std::string(c.root) + "/Popup/Claim"));
        EXPECT_FALSE(popup->ActiveSelf());
        ASSERT_TRUE(Click(g, std::string(c.root) + "/Close"));
        EXPECT_FALSE(root.ActiveSelf());
        EXPECT_TRUE(Game::Ui().miniGamesGO->ActiveSelf());
    }
    EXPECT_EQ(g.Events("mini_game_rewarded").size(), 3u);
}

TEST(ShippedMiniGames, TheSlotMachinePullsFromItsButton) {
    MiniGamesGame g(100);
    g.Rt().Frame();
    Engine::Object& root = g.game.Find("Menus/SlotMachineGame");
    root.SetActive(true);
    g.Rt().RunSeconds(0.6);
    auto* slot = Rotamint::SlotMachine::GameController::ins();
    ASSERT_TRUE(slot);
    ASSERT_TRUE(Click(g, "Menus/SlotMachineGame/Pull"));
    EXPECT_TRUE(slot->gameStarted);
    EXPECT_EQ(Game::Score().token, 98);
    g.Rt().RunSeconds(4);
    EXPECT_FALSE(slot->gameStarted);
    EXPECT_TRUE(g.game.Find("Menus/SlotMachineGame/Close").ActiveSelf());
}

TEST(ShippedMiniGames, AClaimFliesItsTokensAndReturnsTheSpawner) {
    MiniGamesGame g(0);
    g.Rt().Frame();
    Game::Ui().miniGamesGO->SetActive(true);
    g.Rt().Frame();
    Rotamint::ObjectPool& pool = *Rotamint::ObjectPool::instance();
    auto idle = [&pool](const char* tag) { return pool.poolDictionary[tag].size(); };
    ASSERT_EQ(idle("tokenSpawner"), 1u);
    ASSERT_EQ(idle("tokenImage"), 10u);

    ASSERT_TRUE(Click(g, "Menus/MiniGames/ClaimTokens"));  // the first claim pays 5
    EXPECT_EQ(Game::Score().token, 5);
    EXPECT_EQ(idle("tokenSpawner"), 0u);
    EXPECT_EQ(idle("tokenImage"), 9u);
    g.Rt().RunSeconds(0.45);
    EXPECT_EQ(idle("tokenImage"), 5u);  // one every 0.1 s, none landed yet
    g.Rt().RunSeconds(1);
    EXPECT_EQ(idle("tokenImage"), 10u);
    // The spawner goes back 3.1 s after the fifth token.
    g.Rt().RunSeconds(1.95);
    EXPECT_EQ(idle("tokenSpawner"), 0u);
    g.Rt().RunSeconds(0.1);
    EXPECT_EQ(idle("tokenSpawner"), 1u);
}

// The tab's plus opens the store on its token packs (the last tab), and the tab closes only
// through its own close button, which holds it open while the tutorial runs.
TEST(ShippedMiniGames, ThePlusOpensTheTokenPacksAndTheCloseWaitsForTheTutorial) {
    for (const int phase : {2, 5}) {
        SCOPED_TRACE(phase);
        MiniGamesGame g(20, phase);
        auto& ui = Game::Ui();
        ui.miniGamesGO->SetActive(true);
        ASSERT_TRUE(Click(g, "Menus/MiniGames/MiniGamesClose"));
        g.Rt().RunSeconds(1);
        EXPECT_EQ(ui.miniGamesGO->ActiveSelf(), phase <= 4);
        if (phase <= 4)
            continue;
        ui.miniGamesGO->SetActive(true);
        ASSERT_TRUE(Click(g, "Menus/MiniGames/TokenPlus"));
        ASSERT_EQ(ui.storeTabs.size(), 4u);
        EXPECT_TRUE(ui.storeGO->ActiveSelf());
        EXPECT_TRUE(ui.storeTabs[3]->ActiveSelf());
        EXPECT_FALSE(ui.storeTabs[2]->ActiveSelf());  // the tickets
    }
}

// The drop game's pegs turn a falling coin aside: dropped from any point of its slide, it
// leaves the line it fell from and still lands in a slot.
TEST(ShippedMiniGames, ADroppedCoinBouncesOffThePegsIntoASlot) {
    for (const float from : {-300.0f, 0.0f, 200.0f}) {
        SCOPED_TRACE(from);
        MiniGamesGame g(100);
        g.Rt().Frame();
        g.game.Find("Menus/DropGame").SetActive(true);
        g.Rt().RunSeconds(0.7);
        auto* drop = Rotamint::DropGame::GameController::ins();
        ASSERT_TRUE(drop);
        drop->isDrop = true;  // the slide stops where the coin is put
        g.Rt().Frame();
        Engine::Object& coin = *drop->coinObject;
        coin.GetTransform().localPosition.x = from;
        drop->Drop();
        float farthest = 0;
        for (int frame = 0; frame < 5 * 60 && drop->collectedRewardIndex < 0; ++frame) {
            g.Rt().Frame();
            farthest = std::max(farthest, std::abs(coin.GetTransform().localPosition.x - from));
        }
        EXPECT_GE(drop->collectedRewardIndex, 0);
        EXPECT_GT(farthest, 5);
    }
}
