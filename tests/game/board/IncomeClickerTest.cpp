/*
 * Feeds injected contacts to two kinds of component and checks how they react, without waiting for
 * real collisions. The first test counts how often the click and pipe animators play when a gear
 * touches an income clicker. The second lets a loading-scene motor set a gear turning and checks
 * the angle at which it stops. Handlers see the state set just before each contact, so the order
 * of those lines matters.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/physics/World.h"
#include "game/board/IncomeClicker.h"
#include "game/board/LevelHelper.h"
#include "game/board/MultiplierParent.h"
#include "game/board/OutsideGear.h"
#include "game/boot/MainGearLoadingScene.h"
#include "game/boot/OutsideGearLoadingScene.h"
#include "tests/game/board/BoardLaunch.h"

using Rotamint::IncomeClicker;
using Rotamint::OutsideGear;
using TestSupport::BoardLaunch;
using TestSupport::BoardSave;

TEST(IncomeClicker, ATurningGearPlaysTheClickAndThePipeOfAnOpenLine) {
    BoardLaunch game(BoardSave{.slots = {{0, 2}}});
    Rotamint::MultiplierParent& line = *game.Board().multiplierParents[2];
    Engine::Object& clickerObject = Engine::Object::Create("Clicker");
    Engine::Object& pipeObject = Engine::Object::Create("Pipe");
    IncomeClicker& clicker = clickerObject.AddComponent<IncomeClicker>();
    Engine::Animator& click = clickerObject.AddComponent<Engine::Animator>();
    Engine::Animator& pipe = pipeObject.AddComponent<Engine::Animator>();
    clicker.anim = &click;
    clicker.pipeAnim = &pipe;
    clicker.multiplierParentSc = &line;
    // The clicker was wired by hand, and a frame lets the new components start before the first
    // contact.
    game.Rt().Frame();
    OutsideGear& gear = *game.GearOn(0);
    auto touch = [&] { Engine::Physics::World::InjectContact(clickerObject, gear.GetObject()); };

    touch();  // an idle gear clicks nothing
    EXPECT_EQ(click.PlayCount(), 0);

    gear.isRotating = true;
    // Hiding the locked icon is enough to open the line for the clicker.
    line.lockedIcon->SetActive(false);
    touch();
    EXPECT_EQ(click.PlayCount(), 1);
    EXPECT_EQ(pipe.PlayCount(), 1);
    // The click starts 0.4 of the way into its clip. No frame has run since the touch, so the time
    // can be compared exactly.
    EXPECT_NEAR(click.NormalizedTime(), 0.4f, 1e-6);

    // A locked line, or a gear of a main gear that spawns nothing, leaves the pipe still.
    line.lockedIcon->SetActive(true);
    touch();
    gear.willNotSpawn = true;
    line.lockedIcon->SetActive(false);
    touch();
    // Both touches still click, 1 + 2 = 3, while the pipe stays at one. The first was stopped by
    // the line alone and the second by the gear alone, so each condition is proved separately.
    EXPECT_EQ(click.PlayCount(), 3);
    EXPECT_EQ(pipe.PlayCount(), 1);
}

TEST(LoadingSceneGears, TheMotorStartsAGearThatIsNotTurning) {
    Engine::Runtime runtime(Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR});
    runtime.NewScene("loading");
    Engine::Object& motor = Engine::Object::Create("Motor");
    auto& main = motor.AddComponent<Rotamint::MainGearLoadingScene>();
    main.currentSpeed = 90;
    Engine::Object& gearObject = Engine::Object::Create("Gear");
    gearObject.SetTag("OutsideGear");
    auto& gear = gearObject.AddComponent<Rotamint::OutsideGearLoadingScene>();
    gear.rotateTime = 0.2f;
    runtime.RunFrames(6);  // 0.1 s: 9 degrees
    EXPECT_NEAR(motor.GetTransform().LocalEulerAngles().y, 9, 1e-3);

    Engine::Physics::World::InjectContact(motor, gearObject);
    EXPECT_TRUE(gear.isRotating);
    runtime.RunFrames(3);
    // Three frames are 0.05 s of the 0.2 s turn, so this contact arrives in the middle of it.
    Engine::Physics::World::InjectContact(motor, gearObject);  // still turning: no second turn
    runtime.RunSeconds(0.5);
    EXPECT_FALSE(gear.isRotating);
    // 315 is -45 degrees read in the range 0 to 360. A second turn, whether queued or restarted,
    // would have left the gear at another angle.
    EXPECT_NEAR(gearObject.GetTransform().LocalEulerAngles().y, 315, 1e-3);
}
