/*
 * Runs a hand that walks to its working place, taps while a boost counts down, and walks home
 * again. The fixture wires the hand while it is inactive and then runs one frame, so the start
 * pass sees finished references and any saved time. From there a boost passes through a 2 s walk,
 * the countdown and a 2 s walk back, while the score manager's auto-clicker flag stays on for
 * longer. Remaining time is carried between sessions through the preference store.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/ui/Text.h"
#include "game/board/Finger.h"
#include "game/board/LevelHelper.h"
#include "game/economy/ScoreManager.h"
#include "tests/game/board/CoinStage.h"

using Engine::Object;
using Engine::Vector3;
using Rotamint::Finger;
using TestSupport::CoinStage;

namespace {

// A hand with its renderer, tapping animator, ring, number and their parent, resting at the
// origin and working at (0, 3, 0).
struct Hand {
    // Owns the runtime in which the objects below are created, so the raw pointers are valid only
    // as long as this stage lives.
    CoinStage stage;
    Object* object = nullptr;
    Finger* finger = nullptr;
    Object* timer = nullptr;
    Engine::UI::Text* number = nullptr;

    explicit Hand(int32_t savedSeconds = 0) {
        // Zero writes no key at all, which stands for a player with nothing saved. The value has
        // to be stored before the start pass that resumes from it.
        if (savedSeconds)
            stage.prefs.SetInt(Finger::TimerKey, savedSeconds);
        Engine::Runtime& rt = stage.Rt();
        object = &rt.CreateObject("Finger");
        // Kept inactive while its parts are attached, so that the hand does not start with
        // references still null.
        object->SetActive(false);
        finger = &object->AddComponent<Finger>();
        finger->startPos = {};
        finger->targetPos = {0, 3, 0};
        auto& skin = object->AddComponent<Engine::SkinnedMeshRenderer>();
        skin.SetEnabled(false);
        finger->skinnedMeshRenderer = &skin;
        auto& tapping = object->AddComponent<Engine::Animator>();
        tapping.SetEnabled(false);
        finger->anim = &tapping;
        timer = &rt.CreateObject("Timer", object);
        timer->SetActive(false);
        finger->fingerTimerParent = timer;
        Object& ring = rt.CreateObject("Ring", timer);
        auto& sprite = ring.AddComponent<Engine::SpriteRenderer>();
        sprite.materials.push_back(rt.GetResources().GetRecord<Engine::Material>("CoinKind0"));
        finger->fingerTimerFillerSprite = &sprite;
        number = &rt.CreateObject("Number", timer).AddComponent<Engine::UI::Text>();
        finger->fingerTimerText = number;
        stage.helper->finger = finger;
        object->SetActive(true);
        rt.Frame();  // the start pass
    }
    // Usable only after the start pass, which sets the filler material from the ring's sprite;
    // before that the pointer would be null.
    float Arc() const { return finger->fingerTimerFillerMat->GetFloat(Finger::ArcProperty); }
};

}  // namespace

TEST(Finger, ABoostShowsItsLengthAtOnceCountsDownOnArrivalAndGoesHomeAtZero) {
    Hand hand;
    ASSERT_NE(hand.finger->fingerTimerFillerMat, nullptr);
    hand.finger->StartAnimation(30);
    EXPECT_TRUE(hand.stage.score->isAutoClicker);
    EXPECT_TRUE(hand.timer->ActiveSelf());
    EXPECT_EQ(hand.number->text, "30");
    EXPECT_TRUE(hand.finger->skinnedMeshRenderer.Get()->IsEnabled());
    EXPECT_FALSE(hand.finger->anim.Get()->IsEnabled());

    // The walk takes 2 s and does not use up the boost: at 1.9 s the number is still 30 and
    // counting has not begun.
    hand.stage.Rt().RunSeconds(1.9);
    EXPECT_EQ(hand.number->text, "30");
    EXPECT_FALSE(hand.finger->startCounting);
    hand.stage.Rt().RunSeconds(0.2);  // arrived
    EXPECT_TRUE(hand.finger->anim.Get()->IsEnabled());
    EXPECT_TRUE(hand.finger->startCounting);
    EXPECT_NEAR(hand.object->GetTransform().localPosition.y, 3, 1e-4);

    // By now 2.1 + 14.8 = 16.9 s have passed, 14.9 of them counted. Half of the 30 s is left, so
    // the ring should show about half of 360 degrees.
    hand.stage.Rt().RunSeconds(14.8);  // 15.1 s left
    EXPECT_EQ(hand.number->text, "15");
    EXPECT_NEAR(hand.Arc(), 180, 15);

    // This brings the counted time to 30.2 s, just past zero, when the tapping and the timer stop
    // but the hand is still on its way home.
    hand.stage.Rt().RunSeconds(15.3);
    EXPECT_EQ(hand.finger->remainedTime, 0);
    EXPECT_FALSE(hand.timer->ActiveSelf());
    EXPECT_FALSE(hand.finger->anim.Get()->IsEnabled());
    hand.stage.Rt().RunSeconds(2.1);
    EXPECT_FALSE(hand.finger->skinnedMeshRenderer.Get()->IsEnabled());
    EXPECT_NEAR(hand.object->GetTransform().localPosition.y, 0, 1e-4);
}

TEST(Finger, StoppingTwiceOnlyStartsTheWalkHomeAgain) {
    Hand hand;
    hand.finger->StartAnimation(5);
    hand.stage.Rt().RunSeconds(3);
    hand.finger->StopAnimation();
    hand.stage.Rt().RunSeconds(1);
    hand.finger->StopAnimation();
    // It is 2.5 s since the first stop but only 1.5 s since the second. A walk that had not been
    // restarted would be over, so the hand being visible proves the restart.
    hand.stage.Rt().RunSeconds(1.5);
    EXPECT_TRUE(hand.finger->skinnedMeshRenderer.Get()->IsEnabled());
    hand.stage.Rt().RunSeconds(0.6);
    EXPECT_FALSE(hand.finger->skinnedMeshRenderer.Get()->IsEnabled());
    EXPECT_NEAR(hand.object->GetTransform().localPosition.y, 0, 1e-4);
}

TEST(Finger, ASavedRemainingTimeResumesTheBoostAndItsEnd) {
    {
        Hand idle(0);
        EXPECT_FALSE(idle.timer->ActiveSelf());
        EXPECT_FALSE(idle.stage.score->isAutoClicker);
    }
    Hand hand(12);
    EXPECT_EQ(hand.number->text, "12");
    EXPECT_TRUE(hand.stage.score->isAutoClicker);
    // The end routine runs on the hand: 12 s, the 2 s walk, then 3 s before the button returns.
    hand.stage.Rt().RunSeconds(16.5);
    EXPECT_TRUE(hand.stage.score->isAutoClicker);
    hand.stage.Rt().RunSeconds(1);
    EXPECT_FALSE(hand.stage.score->isAutoClicker);
}

TEST(Finger, PausingSavesTheWholeSecondsLeft) {
    Hand hand;
    hand.finger->StartAnimation(20);
    hand.stage.Rt().RunSeconds(2 + 7.3);  // 12.7 s left
    hand.stage.Rt().SetPaused(true);
    // 12.7 s are saved as 12, so the fraction is cut off and not rounded. The default of -1 keeps
    // a missing key from looking like a saved 0.
    EXPECT_EQ(hand.stage.prefs.GetInt(Finger::TimerKey, -1), 12);
    hand.stage.Rt().SetPaused(false);
    // 13 s is more than the 12.7 s left, so the count reaches zero and the next pause has to
    // replace the old 12 with 0.
    hand.stage.Rt().RunSeconds(13);
    hand.stage.Rt().SetPaused(true);
    EXPECT_EQ(hand.stage.prefs.GetInt(Finger::TimerKey, -1), 0);
}
