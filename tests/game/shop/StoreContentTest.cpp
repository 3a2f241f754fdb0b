/*
 * Checks how the store's card list and its row of tabs are laid out when some of their entries are
 * hidden. The list tests use a bare runtime and call Reassign by hand, which places the cards and
 * sizes the content from those active at that moment. The tab test needs a launched game, because
 * StoreParent follows a remote switch and does its work as frames run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/boot/ABManager.h"
#include "game/shop/StoreContent.h"
#include "game/shop/StoreParent.h"
#include "tests/support/game/ScreensHarness.h"

using Engine::UI::RectTransform;

namespace {

// A content object with one card per given height, in list order. The runtime owns the objects, so
// the raw pointers live exactly as long as this struct does.
struct List {
    Engine::Runtime rt;
    StoreContent* content = nullptr;
    RectTransform* rect = nullptr;
    std::vector<RectTransform*> cards;

    explicit List(std::vector<float> heights) {
        rt.NewScene("Store");
        Engine::Object& root = rt.CreateObject("Content");
        rect = &root.AddComponent<RectTransform>();
        rect->sizeDelta = {500, 0};
        // A y of 77 that the first Reassign must bring back to 0.
        root.GetTransform().localPosition = {3, 77, 0};
        for (float h : heights) {
            auto& card = rt.CreateObject("Card", &root).AddComponent<RectTransform>();
            card.sizeDelta = {400, h};
            cards.push_back(&card);
        }
        content = &root.AddComponent<StoreContent>();
        content->rectTransform = Engine::Ref<RectTransform>(rect);
        for (RectTransform* card : cards)
            content->backgrounds.emplace_back(card);
        // Three different values, so each can be told apart in the sums. The height is offset +
        // spacing + the first visible card, then height + spacing for each later visible card.
        content->offset = 10;
        content->spacing = 4;
        content->spacingInBackgroundPositions = -20;
    }
    float Y(size_t i) const { return cards[i]->GetObject().GetTransform().localPosition.y; }
};

}  // namespace

TEST(StoreContent, HidingACardClosesTheList) {
    List list({100, 200, 50});
    list.content->Reassign();
    EXPECT_EQ(list.rect->GetObject().GetTransform().localPosition.y, 0);  // the first layout
    // The distance between neighbours is half of both heights plus the position spacing: 100 + 50
    // - 20 puts card 1 at 130, and 25 + 100 - 20 more puts card 2 at 235.
    EXPECT_FLOAT_EQ(list.Y(1), 0 + 200 / 2 + 100 / 2 - 20);
    EXPECT_FLOAT_EQ(list.Y(2), list.Y(1) + 50 / 2 + 200 / 2 - 20);
    EXPECT_FLOAT_EQ(list.rect->Height(), 10 + 4 + 100 + 200 + 4 + 50 + 4);
    const float before = list.Y(2);

    list.cards[1]->GetObject().SetActive(false);
    // Card 2 now follows card 0 directly: 235 - 200 + 20 = 55, the same as 25 + 50 - 20. The
    // height loses 200 + 4.
    list.content->Reassign();
    // The later card comes nearer by the hidden card's height and the position spacing.
    EXPECT_FLOAT_EQ(list.Y(2), before - 200 - (-20));
    EXPECT_FLOAT_EQ(list.rect->Height(), 10 + 4 + 100 + 50 + 4);
}

TEST(StoreContent, WithoutAVisibleCardNothingMoves) {
    List list({100, 200});
    for (RectTransform* card : list.cards)
        card->GetObject().SetActive(false);
    // A position that no layout here would produce, so a card that was moved would be noticed.
    list.cards[1]->GetObject().GetTransform().localPosition = {0, 42, 0};
    list.content->Reassign();
    EXPECT_FLOAT_EQ(list.Y(1), 42);
    // With every card hidden, the first card's height of 100 is still counted.
    EXPECT_FLOAT_EQ(list.rect->Height(), 10 + 4 + 100);
}

TEST(StoreContent, AFirstHiddenCardPutsTheNextAtTheTop) {
    List list({100, 200, 50});
    list.cards[0]->GetObject().SetActive(false);
    list.content->Reassign();
    // The next card takes the fixed top position instead of being placed relative to the hidden
    // one, whose height is left out as well.
    EXPECT_FLOAT_EQ(list.Y(1), StoreContent::FirstCardY);
    EXPECT_FLOAT_EQ(list.rect->Height(), 10 + 4 + 200 + 50 + 4);
}

TEST(StoreParent, WithoutMiniGamesTheTokenTabGoes) {
    for (bool miniGames : {false, true}) {
        TestSupport::Game game(1, 1000, true,
                               [&] { TestSupport::Game::Ab().isMiniGameOn = miniGames; });
        Engine::Object& row = game.Rt().CreateObject("Tabs");
        std::vector<Engine::Object*> tabs;
        for (int i = 0; i < 4; ++i)
            tabs.push_back(&game.Rt().CreateObject("Tab", &row));
        auto& parent = row.AddComponent<StoreParent>();
        for (Engine::Object* tab : tabs)
            parent.tabs.emplace_back(tab);
        // One entry for each tab that stays, matched by index: without mini games tab 2 moves to x
        // = 3 and tab 0 shrinks to half. With them the tabs keep position 0 and scale 1.
        parent.tabWithoutMiniGamePositions = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        parent.tabWithoutMiniGameScales = {{0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}};
        game.Rt().RunFrames(1);
        EXPECT_EQ(tabs[3]->ActiveSelf(), miniGames);
        EXPECT_EQ(tabs[2]->GetTransform().localPosition.x, miniGames ? 0 : 3);
        EXPECT_EQ(tabs[0]->GetTransform().localScale.x, miniGames ? 1 : 0.5f);
    }
}
