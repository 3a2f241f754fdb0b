/*
 * Runs the collectors that gather coins on the board: the piggy trucks, the plane and its box, the
 * forklift and its boxes, and the cover. Each test builds its collector by hand on a CoinStage,
 * reports coin contacts directly, and lets time run in steps that stop shortly before or after an
 * expected change. The flow is the same throughout: coins fill a collector to its maxVolume, it
 * starts to move or open, and the coins leave the game at a set point in that motion. The waits
 * are therefore tied to the collectors' animation times and must change with them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/World.h"
#include "game/board/Coin.h"
#include "game/board/CoinCollection.h"
#include "game/board/Cover.h"
#include "game/board/Forklift.h"
#include "game/board/ForkliftBox.h"
#include "game/board/Piggy.h"
#include "game/board/PiggyParent.h"
#include "game/board/Plane.h"
#include "game/board/PlaneBox.h"
#include "tests/game/board/CoinStage.h"

using Engine::Object;
using Engine::Vector3;
using Rotamint::Coin;
using TestSupport::CoinStage;

namespace {

// The position is local, so a marker with a parent is placed relative to it.
Object& Marker(CoinStage& stage, const char* name, Vector3 at, Object* parent = nullptr) {
    Object& marker = stage.Rt().CreateObject(name, parent);
    marker.GetTransform().localPosition = at;
    return marker;
}

// Coins of kinds 0, 1, 2 dropped into a collector's trigger; their summed volume.
float Drop(CoinStage& stage, Object& area, std::vector<Coin*>& coins) {
    float sum = 0;
    for (int32_t kind : {0, 1, 2}) {
        Coin& coin = stage.Throw(kind, 2);
        coins.push_back(&coin);
        sum += coin.volume;
    }
    // Walks the whole vector, not just the coins thrown above, so callers pass in an empty one.
    for (Coin* coin : coins)
        CoinStage::Touch(*coin, area, true);
    return sum;
}

// Two piggy trucks on a carrier: truck 1 stands, truck 2 waits at the start marker.
struct Trucks {
    // Comes first because the objects that the pointers below refer to live in this stage's
    // runtime.
    CoinStage stage;
    Rotamint::PiggyParent* carrier = nullptr;
    Rotamint::Piggy* piggy[2] = {};
    Object* area[2] = {};

    Trucks() {
        Engine::Runtime& rt = stage.Rt();
        Object& root = rt.CreateObject("Trucks");
        carrier = &root.AddComponent<Rotamint::PiggyParent>();
        carrier->piggyStartPosition = &Marker(stage, "Start", {-5, 0, 0}, &root);
        carrier->piggyStandPosition = &Marker(stage, "Stand", {0, 0, 0}, &root);
        carrier->piggyGoPosition = &Marker(stage, "Go", {5, 0, 0}, &root);
        // The conditionals on the left of the assignments choose which member is set: pass 0 fills
        // piggy1 and piggy1Cs, pass 1 the piggy2 pair.
        for (int i = 0; i < 2; ++i) {
            Object& truck = rt.CreateObject(i == 0 ? "Piggy1" : "Piggy2", &root);
            piggy[i] = &truck.AddComponent<Rotamint::Piggy>();
            piggy[i]->piggyParent = carrier;
            area[i] = &stage.Trigger("Inside", "PiggyArea", &truck);
            piggy[i]->moneyParent = area[i];
            (i == 0 ? carrier->piggy1 : carrier->piggy2) = &truck;
            (i == 0 ? carrier->piggy1Cs : carrier->piggy2Cs) = piggy[i];
        }
        // Gives the components a frame to start before a test drops coins on them.
        rt.Frame();
    }
};

}  // namespace

TEST(CoinCollection, ClearEmptiesExactlyTheCoinsUnderTheParent) {
    CoinStage stage;
    Object& bin = stage.Rt().CreateObject("Bin");
    // An empty parent and a null one both count as nothing cleared.
    EXPECT_EQ(Rotamint::CoinCollection::Clear(&bin), 0);
    EXPECT_EQ(Rotamint::CoinCollection::Clear(nullptr), 0);
    Object& decor = stage.Rt().CreateObject("Decor", &bin);
    std::vector<Coin*> coins;
    for (int32_t kind : {0, 1, 2}) {
        coins.push_back(&stage.Throw(kind, 2));
        // Throw puts coins under the stage's level parent, so they have to be moved into the bin.
        coins.back()->GetObject().SetParent(&bin);
    }
    // The coins leave the parent as well as the game: of its four children only the decor remains.
    EXPECT_EQ(Rotamint::CoinCollection::Clear(&bin), 3);
    for (Coin* coin : coins)
        EXPECT_FALSE(coin->isInGame);
    ASSERT_EQ(bin.ChildCount(), 1u);  // what is not a coin stays
    EXPECT_EQ(&bin.Child(0), &decor);
}

TEST(CoinCollection, AFullTruckSwapsWithTheOtherAndEmptiesOnArrival) {
    Trucks t;
    std::vector<Coin*> coins;
    // Exactly the maximum counts as full.
    const float sum = [&] {
        // These three coins are thrown only to be measured and never touch a truck. Drop throws
        // the same kinds again, so its coins are expected to add up to this same sum.
        float s = 0;
        for (int32_t kind : {0, 1, 2})
            s += t.stage.Throw(kind, 2).volume;
        return s;
    }();
    t.piggy[0]->maxVolume = t.piggy[1]->maxVolume = sum;
    Drop(t.stage, *t.area[0], coins);
    // While the swap runs, the full truck still has isCollecting set and the incoming one does
    // not, which is why the late coin below is refused.
    EXPECT_TRUE(t.carrier->isMoving);
    EXPECT_FALSE(t.piggy[1]->isCollecting);
    EXPECT_TRUE(t.piggy[0]->isCollecting);

    // A coin meeting the incoming truck during the swap is not taken.
    Coin& late = t.stage.Throw(3, 2);
    CoinStage::Touch(late, *t.area[1], true);
    EXPECT_EQ(late.GetObject().Parent(), t.stage.levelParent);

    // At 0.5 s the coins are still riding in the truck; by 0.7 s the swap is over and they are
    // gone.
    t.stage.Rt().RunSeconds(0.5);
    for (Coin* coin : coins)
        EXPECT_TRUE(coin->isInGame);
    t.stage.Rt().RunSeconds(0.2);
    for (Coin* coin : coins)
        EXPECT_FALSE(coin->isInGame);
    EXPECT_FALSE(t.carrier->isMoving);
    EXPECT_TRUE(t.piggy[1]->isCollecting);
    // The full truck has ended at the go marker, x = 5, and the other has taken its place at the
    // stand marker, x = 0.
    EXPECT_NEAR(t.piggy[0]->GetTransform().localPosition.x, 5, 1e-4);
    EXPECT_NEAR(t.piggy[1]->GetTransform().localPosition.x, 0, 1e-4);
}

TEST(CoinCollection, APlaneInFlightIgnoresASecondCallAndItsBoxResetsWhenTouched) {
    CoinStage stage;
    Object& plane = stage.Trigger("Plane", "Untagged");
    auto& flyer = plane.AddComponent<Rotamint::Plane>();
    flyer.startPosition = &Marker(stage, "From", {0, 0, 0});
    flyer.targetPosition = &Marker(stage, "To", {10, 0, 0});
    Object& boxObject = stage.Rt().CreateObject("Box");
    boxObject.SetTag("PlaneBox");
    auto& box = boxObject.AddComponent<Rotamint::PlaneBox>();
    box.plane = &flyer;
    Object& area = stage.Trigger("Inside", "PlaneBoxArea", &boxObject);
    box.moneyParent = &area;
    stage.Rt().Frame();

    std::vector<Coin*> coins;
    // Low enough for the three dropped coins to fill the box, which is what sends the plane off.
    box.maxVolume = 0.5f;
    Drop(stage, area, coins);
    EXPECT_TRUE(flyer.isMoving);
    stage.Rt().RunSeconds(1.25);
    flyer.Move();  // no effect: still heading for the target in 2.5 s
    // This brings the flight to 2.45 s, just short of its end, and the next step takes it to 2.55
    // s. Had the second call restarted the flight, it would still be under way then.
    stage.Rt().RunSeconds(1.2);
    EXPECT_TRUE(flyer.isMoving);
    stage.Rt().RunSeconds(0.1);
    EXPECT_FALSE(flyer.isMoving);
    // The plane is back at its start marker, not at the target at x = 10.
    EXPECT_NEAR(plane.GetTransform().Position().x, 0, 1e-4);

    // The plane's pass through the box: shrink, empty, grow, collect again.
    Engine::Physics::World::InjectContact(plane, boxObject, Engine::ContactPhase::Begin, true);
    // Collecting stops on contact, before any time has passed.
    EXPECT_FALSE(box.isCollecting);
    // The coins are gone by 0.45 s, and after 0.8 s in all the box is back to full size and
    // collecting.
    stage.Rt().RunSeconds(0.45);
    for (Coin* coin : coins)
        EXPECT_FALSE(coin->isInGame);
    stage.Rt().RunSeconds(0.35);
    EXPECT_TRUE(box.isCollecting);
    EXPECT_NEAR(boxObject.GetTransform().localScale.x, 1, 1e-4);
}

TEST(CoinCollection, TheForkliftTakesAFullBoxAwayAndTheOtherAppears) {
    CoinStage stage;
    Object& truck = stage.Trigger("Forklift", "Untagged");
    auto& forklift = truck.AddComponent<Rotamint::Forklift>();
    forklift.startPosition = &Marker(stage, "Home", {0, 0, 0});
    forklift.targetPosition = &Marker(stage, "Boxes", {6, 0, 0});
    Rotamint::ForkliftBox* boxes[2] = {};
    Object* areas[2] = {};
    // Both boxes share the spot at x = 6, where the truck comes to fetch them, so only one of them
    // may show at a time.
    for (int i = 0; i < 2; ++i) {
        Object& b = stage.Rt().CreateObject(i == 0 ? "Box1" : "Box2");
        boxes[i] = &b.AddComponent<Rotamint::ForkliftBox>();
        boxes[i]->forklift = &forklift;
        boxes[i]->startPosition = {6, 0, 0};
        boxes[i]->maxVolume = 0.5f;
        areas[i] = &stage.Trigger("Inside", "ForkliftBoxArea", &b);
        boxes[i]->moneyParent = areas[i];
    }
    forklift.box1 = boxes[0];
    forklift.box2 = boxes[1];
    stage.Rt().Frame();
    stage.Rt().Frame();
    EXPECT_FALSE(boxes[1]->GetObject().ActiveSelf());  // hidden after the first frame

    std::vector<Coin*> coins;
    Drop(stage, *areas[0], coins);
    EXPECT_TRUE(forklift.isMoving);
    // On arrival the full box becomes a child of the truck, and so rides along with it, while the
    // other box is shown but does not collect yet.
    stage.Rt().RunSeconds(1.55);  // there
    EXPECT_FALSE(forklift.isMoving);
    EXPECT_EQ(boxes[0]->GetObject().Parent(), &truck);
    EXPECT_FALSE(boxes[0]->isCollecting);
    EXPECT_TRUE(boxes[1]->GetObject().ActiveSelf());
    EXPECT_FALSE(boxes[1]->isCollecting);
    // The wait and the growth take 0.9 s together, so 0.95 s ends just after the new box begins to
    // collect.
    stage.Rt().RunSeconds(0.95);  // 0.5 s wait and 0.4 s growth
    EXPECT_TRUE(boxes[1]->isCollecting);
    for (Coin* coin : coins)
        EXPECT_TRUE(coin->isInGame);  // still riding in the taken box
    // The coins are emptied only at home, 3.1 s after the box filled, and the box that carried
    // them is then hidden.
    stage.Rt().RunSeconds(0.6);       // back home
    for (Coin* coin : coins)
        EXPECT_FALSE(coin->isInGame);
    EXPECT_FALSE(boxes[0]->GetObject().ActiveSelf());
}

TEST(CoinCollection, AFullCoverOpensItsDoorsAndDropsItsCoins) {
    CoinStage stage;
    Object& box = stage.Rt().CreateObject("Cover");
    auto& cover = box.AddComponent<Rotamint::Cover>();
    // The doors are children of the cover, so the local x values checked below are measured from
    // it, with -1 and 1 as closed.
    Object& left = Marker(stage, "Left", {-1, 0, 0}, &box);
    Object& right = Marker(stage, "Right", {1, 0, 0}, &box);
    cover.cover1 = &left;
    cover.cover2 = &right;
    Object& hold = stage.Trigger("Hold", "CoverArea", &box);
    cover.moneyParent = &hold;
    cover.maxVolume = 0.5f;
    stage.Rt().Frame();

    std::vector<Coin*> coins;
    Drop(stage, hold, coins);
    // Just before the doors are fully open, each has moved more than 0.7 outward.
    stage.Rt().RunSeconds(0.27);
    EXPECT_GT(right.GetTransform().localPosition.x, 1.7);
    EXPECT_LT(left.GetTransform().localPosition.x, -1.7);
    // The flag stays false while the doors part; it is set once they are open and holds until they
    // have closed.
    EXPECT_FALSE(cover.isOpening);
    stage.Rt().RunSeconds(0.05);  // the doors are open and close again
    EXPECT_TRUE(cover.isOpening);
    for (Coin* coin : coins) {
        EXPECT_TRUE(coin->isInGame);
        // A trigger collider blocks nothing, so the coins can drop out through whatever held them.
        EXPECT_TRUE(coin->myCollider.Get()->IsTrigger());
    }
    // By 0.64 s in all the doors are closed again and the coins have left the game.
    stage.Rt().RunSeconds(0.32);
    EXPECT_FALSE(cover.isOpening);
    for (Coin* coin : coins)
        EXPECT_FALSE(coin->isInGame);
    EXPECT_NEAR(left.GetTransform().localPosition.x, -1, 1e-4);
    EXPECT_NEAR(right.GetTransform().localPosition.x, 1, 1e-4);
}
