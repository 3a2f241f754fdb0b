/*
 * Checks that a pipe's animator runs at 1.5 times its starting speed while the press event is on
 * and returns to that speed on release.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/fx/Animator.h"
#include "game/board/LevelManager.h"
#include "game/board/Pipe.h"
#include "tests/game/board/CoinStage.h"

using Engine::Object;

TEST(Pipe, PressingTheScreenRunsTheAnimationHalfAgainAsFastUntilReleased) {
    TestSupport::CoinStage stage;
    Engine::Runtime& rt = stage.Rt();
    Object& managers = rt.CreateObject("Levels");
    // Kept inactive, since only the component's event is needed; the instance is set by hand.
    managers.SetActive(false);
    auto& levels = managers.AddComponent<Rotamint::LevelManager>();
    Engine::InstanceOf<Rotamint::LevelManager>() = &levels;

    Object& pipeObject = rt.CreateObject("Pipe");
    pipeObject.SetActive(false);
    auto& animator = pipeObject.AddComponent<Engine::Animator>();
    // Set before the pipe wakes up, because it notes this as startSpeed.
    animator.speed = 0.8f;
    auto& pipe = pipeObject.AddComponent<Rotamint::Pipe>();
    pipeObject.SetActive(true);
    rt.Frame();
    EXPECT_EQ(pipe.anim.Get(), &animator);
    EXPECT_EQ(pipe.startSpeed, 0.8f);

    levels.OnPressScreen.Invoke(true);
    EXPECT_FLOAT_EQ(animator.speed, 1.2f);
    // A repeated press works from startSpeed: 0.8 * 1.5 = 1.2 again, not 1.8.
    levels.OnPressScreen.Invoke(true);
    EXPECT_FLOAT_EQ(animator.speed, 1.2f);
    levels.OnPressScreen.Invoke(false);
    EXPECT_FLOAT_EQ(animator.speed, 0.8f);

    // A pipe gone from the map no longer listens.
    rt.Destroy(pipeObject);
    rt.Frame();
    levels.OnPressScreen.Invoke(true);
}
