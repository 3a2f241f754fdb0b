/*
 * Follows an income sprite out of its pool and back. A gear's turn takes a sprite from the
 * incomeSprite queue and gives it a text and a colour, and once its disappear time is over the
 * sprite rejoins the queue. The tests start a turn directly on a launched board and then look for
 * the sprite among the children of the pool's holder object.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/IncomeSprite.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "tests/game/board/BoardLaunch.h"

using Rotamint::IncomeSprite;
using Rotamint::ObjectPool;
using Rotamint::OutsideGear;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;

namespace {

// Picks the active child with the highest index. Sprites stay active after they return to the
// pool, so this finds the right one only just after the first turn. At least one child must be
// active, as the result is dereferenced.
IncomeSprite& LastShown(BoardLaunch& game) {
    Engine::Object& holder = *game.Rt().Find("incomeSprite");
    IncomeSprite* last = nullptr;
    for (size_t i = 0; i < holder.ChildCount(); ++i) {
        if (holder.Child(i).ActiveSelf())
            last = holder.Child(i).GetComponent<IncomeSprite>();
    }
    return *last;
}

// Calling StartRotate with the board's first main gear spares the test a physics contact.
void Turn(BoardLaunch& game, OutsideGear& gear) {
    gear.StartRotate(false, false, &game.Board().mainGears[0]->GetObject(), nullptr, nullptr);
}

}  // namespace

TEST(IncomeSprite, ShowsWhatTheTurnPaidAndGoesBackToThePool) {
    BoardLaunch game(BoardSave{.slots = {{0, 12}}});
    OutsideGear& gear = *game.GearOn(0);
    // Later checks are relative to this size, so they hold whatever number of sprites the pool is
    // filled with.
    const size_t idle = ObjectPool::instance()->poolDictionary["incomeSprite"].size();
    Turn(game, gear);
    IncomeSprite& sprite = LastShown(game);
    EXPECT_EQ(sprite.moneyText->text, "$" + Rotamint::UI::UIManager::MoneyFormat(gear.income));
    EXPECT_EQ(sprite.moneyText->color, sprite.defaultColor);
    EXPECT_EQ(ObjectPool::instance()->poolDictionary["incomeSprite"].size(), idle - 1);

    game.Rt().RunSeconds(sprite.incomeSpriteDisappearTime + 0.2);
    EXPECT_EQ(ObjectPool::instance()->poolDictionary["incomeSprite"].size(), idle);
    EXPECT_TRUE(sprite.GetObject().ActiveSelf());  // left active, shrunk away
}

// A use cut short (the sprite switched off and on again) leaves its rise running; the end of
// the next use still stops every move of the sprite, or the idle sprite would drift on.
TEST(IncomeSprite, AUseCutShortLeavesNoRiseRunningAfterTheNext) {
    BoardLaunch game(BoardSave{.slots = {{0, 12}}});
    Turn(game, *game.GearOn(0));
    IncomeSprite& sprite = LastShown(game);
    Engine::Object& object = sprite.GetObject();
    game.Rt().RunSeconds(0.2);
    object.SetActive(false);
    object.SetActive(true);
    // This guards the test itself: if switching the object off had ended the rise, there would be
    // no leftover move for the next use to clean up.
    ASSERT_TRUE(Engine::Tweens::IsTweening(object));

    // Starts the second use directly on the same sprite, on top of the move still running from the
    // first.
    sprite.ChangeTextAndStartDisappear(1);
    game.Rt().RunSeconds(sprite.incomeSpriteDisappearTime + 0.2);
    EXPECT_FALSE(Engine::Tweens::IsTweening(object));
    // Comparing positions a second apart checks the effect as well as the tween library's own
    // answer: an idle sprite must stand still.
    const Engine::Vector3 rest = object.GetTransform().Position();
    game.Rt().RunSeconds(1);
    EXPECT_EQ(object.GetTransform().Position(), rest);
}

TEST(IncomeSprite, TheLiveEventShowsDiamondsAndDoubledIncomeItsColour) {
    BoardLaunch game(BoardSave{.slots = {{0, 3}}});
    OutsideGear& gear = *game.GearOn(0);
    // Both flags are set before the turn, because the text and colour are chosen when the sprite
    // is shown.
    Rotamint::LevelManager::Instance()->isIncomeOfferGained = true;
    game.Score().isInEvent = true;
    Turn(game, gear);
    IncomeSprite& sprite = LastShown(game);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the icon.
    EXPECT_EQ(sprite.moneyText->text.rfind(IncomeSprite::DiamondIcon, 0), 0u);
    EXPECT_EQ(sprite.moneyText->color, sprite.incomex2Color);
}
