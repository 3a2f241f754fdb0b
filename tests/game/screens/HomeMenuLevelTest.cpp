/*
 * Checks the home screen's map tiles: the texts and frame colour they show, and what a tap does in
 * each state. Most tests build a bare tile with the Tile helper, let the runtime run briefly so
 * that it fills in its texts, then call ClickEvent and read the notice, the score object and the
 * preferences. Map taps need the home pop-up open first. The countdown formatter is tested on its
 * own, without a game.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "engine/fx/ShapeRenderer.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/HomeMenuLevel.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::HomeMenuLevel;
using TestSupport::Game;

namespace {

Engine::UI::Text* TextUnder(Game& game, Engine::Object& parent, const std::string& name) {
    return &game.Rt().CreateObject(name, &parent).AddComponent<Engine::UI::Text>();
}

// Makes a tile with its texts, frame and a hidden notice, outside the home screen's own hierarchy.
// The index counts from 0, so index 3 shows as "Map 4".
HomeMenuLevel& Tile(Game& game, int index, bool isEvent = false) {
    Engine::Object& o = game.Rt().CreateObject("Tile" + std::to_string(index));
    o.AddComponent<Engine::ShapeRenderer>();
    HomeMenuLevel& tile = o.AddComponent<HomeMenuLevel>();
    tile.index = index;
    tile.isEvent = isEvent;
    tile.mapText = TextUnder(game, o, "Map");
    tile.moneyText = TextUnder(game, o, "Money");
    tile.rewardedText = TextUnder(game, o, "Rewarded");
    Engine::Object& notice = game.Rt().CreateObject("Notice", &o);
    tile.notEnoughMoney = &notice;
    // The notice object and its text are one and the same, so showing the object shows the
    // message.
    tile.notEnoughMoneyText = &notice.AddComponent<Engine::UI::Text>();
    notice.SetActive(false);
    tile.rectangleShape = o.GetComponent<Engine::ShapeRenderer>();
    tile.defaultColor = {0.5f, 0.5f, 0.5f, 1};
    tile.unlockableColor = {0, 1, 0, 1};
    return tile;
}

}  // namespace

// Shows the two largest units and drops the rest: 3 h 7 min 9 s reads "3H 07M". The second number
// is padded to two digits, the first is not, and spans under an hour use minutes and seconds, down
// to "0M 00S".
TEST(HomeMenuLevel, CountdownTextsPickTheirUnitsByTheSpan) {
    constexpr Engine::DateTicks S = Engine::DateTicksPerSecond;
    const std::vector<std::pair<Engine::DateTicks, std::string>> cases = {
        {S * (2 * 86400 + 5 * 3600), "2D 05H"},
        {S * (3 * 3600 + 7 * 60 + 9), "3H 07M"},
        {S * (4 * 60 + 5), "4M 05S"},
        {0, "0M 00S"},
    };
    for (const auto& [span, text] : cases)
        EXPECT_EQ(HomeMenuLevel::CountdownText(span), text);
}

TEST(HomeMenuLevel, ATileTwoMapsAheadIsHiddenAndAnswersATapWithItsNotice) {
    Game game;
    HomeMenuLevel& tile = Tile(game, 3);
    game.Rt().RunSeconds(0.25);
    EXPECT_EQ(tile.mapText->text, "Map 4");
    EXPECT_EQ(tile.moneyText->text, "???");
    EXPECT_TRUE(tile.isCannotBuyable);

    tile.ClickEvent(false);  // the home pop-up is closed: ignored
    EXPECT_FALSE(tile.notEnoughMoney->ActiveSelf());
    Game::Ui().homeTabPopUp->SetActive(true);
    tile.ClickEvent(false);
    EXPECT_TRUE(tile.notEnoughMoney->ActiveSelf());
    EXPECT_EQ(tile.notEnoughMoneyText->text, "Unlock previous levels first");
    // The tap brought up the notice but bought nothing, so the unlock flag is still 0.
    EXPECT_EQ(Game::Score().isIndexedLevelUnlocked[3], 0);
}

// Map 1 is never bought, so its flag stays 0; its tile must not sell it.
TEST(HomeMenuLevel, TheFirstMapsTileIsOpenAndATapOnItSpendsNothing) {
    Game game(1, 30000);
    game.Rt().RunSeconds(0.25);
    // This is the tile from the home screen itself, not one made by the helper.
    auto* tile = game.Find("HomeMap/Maps/Map1").GetComponent<HomeMenuLevel>();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->isLocked);
    // The pop-up has to be open before the tap, since a tap with it closed is ignored and the
    // checks below would prove nothing about this tile.
    ASSERT_TRUE(Game::Ui().ChangeActivityOfHomePopUp());
    tile->ClickEvent(false);
    EXPECT_EQ(Game::Score().money, 30000);
    EXPECT_FALSE(Game::Ui().homeTabPopUp->ActiveSelf());  // the open map's tile closes the map
}

TEST(HomeMenuLevel, TheNextMapsFrameShowsWhetherItIsAffordable) {
    Game game(1, 1000);
    HomeMenuLevel& tile = Tile(game, 1);
    game.Rt().RunSeconds(0.25);
    EXPECT_EQ(tile.moneyText->text,
              std::string(HomeMenuLevel::PriceTextPrefix) +
                  Rotamint::UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(tile.cost));
    tile.CheckPlayerCanAffordIt();
    EXPECT_EQ(tile.rectangleShape->color, tile.defaultColor);
    // Money equal to the cost is enough: the frame turns to the unlockable colour at the exact
    // price.
    Game::Score().money = tile.cost;
    tile.CheckPlayerCanAffordIt();
    EXPECT_EQ(tile.rectangleShape->color, tile.unlockableColor);

    Game::Score().money = 10;
    Game::Ui().homeTabPopUp->SetActive(true);
    tile.ClickEvent(false);
    EXPECT_EQ(tile.notEnoughMoneyText->text, "Not enough money");
}

// Three ads are needed and two tickets are held. Each tap spends one ticket and adds one to the
// saved count, so two taps leave 0 tickets and "2/3", with the event still closed.
TEST(HomeMenuLevel, TicketsCountTowardsReopeningAPastEventWithoutAnAd) {
    Game game(1, 1000, true, [] { Game::Ab().totalNeededAdsToReturnAnEvent = 3; });
    // Analytics must be in place before the taps, or their events wouldn't be there to count.
    KestruneSDK::KestruneCore& core = TestSupport::AddAnalytics(game.Rt());
    HomeMenuLevel& tile = Tile(game, 0, true);
    Game::Score().ticket = 2;
    tile.ClickEvent(true);
    tile.ClickEvent(true);
    EXPECT_EQ(tile.rewardedText->text, "2/3");
    EXPECT_EQ(game.prefs.GetInt("totalWatchedAdsHomeMenuEvent0", 0), 2);
    EXPECT_EQ(Game::Score().ticket, 0);
    EXPECT_EQ(TestSupport::Queued(core, "rw_tapped").size(), 2u);
    // The taps are logged, but no ad was watched, so no completion is.
    EXPECT_TRUE(TestSupport::Queued(core, "rw_completed").empty());

    // While a live event is open the tap stops at the notice, before it is logged, so the count of
    // taps stays at 2.
    game.prefs.SetInt("isLiveEventOpened", 1);
    tile.ClickEvent(true);
    EXPECT_EQ(tile.notEnoughMoneyText->text,
              "You cannot go back to previous events while there is an active event.");
    EXPECT_EQ(TestSupport::Queued(core, "rw_tapped").size(), 2u);
}
