/*
 * Follows one drone through a rest, a flight between two markers and the start of the next flight,
 * then lets it swallow a coin. Positions are read shortly before and after each change of phase.
 * The coin comes last, because its contact is injected by hand and needs no particular point of
 * the flight.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/physics/Contact.h"
#include "engine/physics/World.h"
#include "game/board/Coin.h"
#include "game/board/Drone.h"
#include "tests/game/board/CoinStage.h"

using Engine::Object;
using Rotamint::Coin;
using TestSupport::CoinStage;

TEST(Drone, ItRestsFliesInThreeSecondsAndSwallowsTheCoinsItTouches) {
    CoinStage stage;
    Engine::Runtime& rt = stage.Rt();
    Object& body = stage.Trigger("Drone", "Untagged");
    auto& drone = body.AddComponent<Rotamint::Drone>();
    // The drone rests for these 2 s, then flies for 3 s. Changes are thus due at 2, 5 and 7 s, and
    // the readings are taken at 1.9, 2.1, 5.1 and 7.1 s.
    drone.moveTime = 2;
    Object& from = rt.CreateObject("From");
    from.GetTransform().localPosition = {-4, 1, 0};
    Object& to = rt.CreateObject("To");
    to.GetTransform().localPosition = {4, 1, 0};
    drone.startPos = &from;
    drone.finishPos = &to;
    rt.Frame();

    rt.RunSeconds(1.9);
    EXPECT_EQ(body.GetTransform().Position().x, 0);
    rt.RunSeconds(0.2);
    // The drone starts from the marker at -4 and not from where it rested. The tolerance of 0.5
    // covers the first 0.1 s of flight.
    EXPECT_NEAR(body.GetTransform().Position().x, -4, 0.5);
    rt.RunSeconds(3);
    EXPECT_NEAR(body.GetTransform().Position().x, 4, 1e-3);
    rt.RunSeconds(2);  // the next flight starts from the start marker again
    EXPECT_LT(body.GetTransform().Position().x, -3);

    // The coin appears at x = 1 while the drone is still left of -3, so the injected contact is
    // what joins them.
    Coin& coin = stage.Throw(4, 2, {1, 1, 0});
    Engine::Physics::World::InjectContact(body, coin.GetObject(), Engine::ContactPhase::Begin,
                                          true);
    EXPECT_EQ(coin.GetObject().Parent(), &body);
    rt.RunSeconds(0.9);
    EXPECT_TRUE(coin.isInGame);
    rt.RunSeconds(0.2);
    EXPECT_FALSE(coin.isInGame);
    // The coin must leave the drone when it goes back; left as a child, it would keep travelling
    // with the drone.
    EXPECT_EQ(coin.GetObject().Parent(), stage.levelParent);
}
