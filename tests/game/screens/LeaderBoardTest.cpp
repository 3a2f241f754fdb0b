#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/LeaderBoardManager.h"
#include "game/screens/LeaderBoardMember.h"
#include "game/screens/UIManager.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::UI::LeaderBoardManager;
using Rotamint::UI::UIManager;
using TestSupport::Game;

namespace {

std::string Money(LeaderBoardManager& board, int row) {
    return board.members[static_cast<size_t>(row)]->moneyText->text;
}

std::string Nick(LeaderBoardManager& board, int row) {
    return board.members[static_cast<size_t>(row)]->nickText->text;
}

// The board as the screen manager shows it (it hides the board off to the side).
void PlaceBoard(float x) {
    Engine::Transform& t = Game::Ui().leaderBoardParent->GetTransform();
    t.localPosition = {x, t.localPosition.y, t.localPosition.z};
}

}  // namespace

TEST(LeaderBoard, WithNoWealthTheRivalAboveShowsJustOverTenAndThoseBelowNothing) {
    Game game;
    auto& score = Game::Score();
    score.wealth = 0;
    score.playerPos = 5;
    PlaceBoard(0);
    LeaderBoardManager& board = *LeaderBoardManager::Instance();
    ASSERT_EQ(board.members.size(), 99u);
    board.StartRoutine(board.UpdateLeaderBoard());
    game.Rt().RunSeconds(0.15);
    // The first step above is 1.2 to 3 %, the next adds as much again.
    const double above = std::stod(Money(board, 4));
    EXPECT_GE(above, 10.2);  // 10.24 to 10.6, written with one decimal
    EXPECT_LE(above, 10.6);
    EXPECT_GT(std::stod(Money(board, 0)), above);
    for (int row = 6; row < 99; ++row)
        EXPECT_EQ(Money(board, row), UIManager::MoneyFormat(0)) << row;
    EXPECT_EQ(Nick(board, 5), Game::Ui().playerName);
    EXPECT_EQ(Game::Ui().leaderBoardButtonRankText->text, "#6");
    EXPECT_TRUE(board.members[5]->changeNameIcon->ActiveSelf());
    EXPECT_FALSE(board.members[4]->changeNameIcon->ActiveSelf());
}

TEST(LeaderBoard, RivalsAboveHaveMoreAndBelowLessAndOpeningKeepsTheNames) {
    Game game;
    auto& score = Game::Score();
    score.wealth = 1e6;
    score.playerPos = 0;
    PlaceBoard(0);
    LeaderBoardManager& board = *LeaderBoardManager::Instance();
    board.StartRoutine(board.UpdateLeaderBoard());
    game.Rt().RunSeconds(0.15);
    std::vector<std::string> names, amounts;
    for (int row = 0; row < 99; ++row) {
        names.push_back(Nick(board, row));
        amounts.push_back(Money(board, row));
    }
    EXPECT_EQ(amounts[0], UIManager::MoneyFormat(1e6));  // the player is alone at the top
    EXPECT_NE(amounts[1], amounts[0]);
    EXPECT_FALSE(names[1].empty());

    board.UpdateLeaderBoardButtonClick();
    int changed = 0;
    for (int row = 0; row < 99; ++row) {
        EXPECT_EQ(Nick(board, row), names[static_cast<size_t>(row)]);
        changed += Money(board, row) != amounts[static_cast<size_t>(row)];
    }
    EXPECT_GT(changed, 10);
}

TEST(LeaderBoard, APlayerAtLevelZeroStandsOnTheLastRowOnlyInTheFullRefresh) {
    Game game;
    Game::Score().playerPos = 3;
    Rotamint::Managers::StoreManager::Instance()->kestruneLevel = 0;
    LeaderBoardManager& board = *LeaderBoardManager::Instance();
    board.StartRoutine(board.UpdateLeaderBoard());
    game.Rt().RunSeconds(0.15);
    EXPECT_EQ(Game::Ui().leaderBoardButtonRankText->text, "#99");
    board.UpdateLeaderBoardButtonClick();
    EXPECT_EQ(Game::Ui().leaderBoardButtonRankText->text, "#4");
}

// Off the screen the rows keep only their amounts; whichever way the board comes into view,
// each row shows the last amount it was given, and the names never wait.
TEST(LeaderBoard, RowsOffTheScreenShowTheirLatestAmountOnceInView) {
    Game game;
    auto& score = Game::Score();
    score.wealth = 1e6;
    score.playerPos = 0;
    LeaderBoardManager& board = *LeaderBoardManager::Instance();
    Rotamint::UI::LeaderBoardMember& player = *board.members[0];
    Rotamint::UI::LeaderBoardMember& rival = *board.members[1];
    const std::string before = Money(board, 0);
    board.StartRoutine(board.UpdateLeaderBoard());
    game.Rt().RunSeconds(0.15);
    EXPECT_EQ(Money(board, 0), before);
    EXPECT_EQ(Nick(board, 0), Game::Ui().playerName);

    // Opened by the screen manager: every row is refreshed in view.
    Game::Ui().ChangeVisibilityOfLeaderBoard();
    EXPECT_EQ(Money(board, 0), UIManager::MoneyFormat(1e6));
    const std::string shownRival = Money(board, 1);
    EXPECT_NE(shownRival, before);

    // Hidden again, a row given amounts shows only the latest, once back in view on an
    // inactive board that no refresh reaches.
    Game::Ui().ChangeVisibilityOfLeaderBoard();
    rival.UpdateValues(2500, false, "Rival", true, false);
    rival.UpdateValues(3500, false, "Rival", true, false);
    EXPECT_EQ(Money(board, 1), shownRival);
    EXPECT_EQ(Nick(board, 1), "Rival");
    board.GetObject().SetActive(false);
    PlaceBoard(0);
    board.UpdateLeaderBoardButtonClick();
    EXPECT_EQ(Money(board, 1), UIManager::MoneyFormat(3500));
    EXPECT_EQ(Money(board, 0), UIManager::MoneyFormat(1e6));
    player.ShowAmount();  // nothing waits: the text stays
    EXPECT_EQ(Money(board, 0), UIManager::MoneyFormat(1e6));
}
