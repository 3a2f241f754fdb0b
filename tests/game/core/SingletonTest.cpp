/*
 * Pins down how a component type finds or makes its one instance: an active copy in the scene is
 * taken, otherwise an object is created. A further copy that wakes marks itself for removal, and a
 * new scene or runtime leads to a new instance. Tracker notes in its wake hook whether it was such
 * a surplus copy.
 */
#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/core/Singleton.h"

using Engine::Runtime;

namespace CoreTests {

class Tracker final : public Core::Patterns::Creational::Singleton<Tracker> {
public:
    bool wokeAsCopy = false;

protected:
    void OnWake() override {
        // Must come first: the base hook marks a surplus copy for destruction, and the next line
        // reads that mark.
        Singleton::OnWake();
        wokeAsCopy = IsPendingDestroy();
    }
};

}  // namespace CoreTests

using CoreTests::Tracker;

TEST(Singleton, InstanceMakesOneObjectNamedAfterTheTypeWhenNoneExists) {
    Runtime rt;
    Tracker* first = Tracker::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetObject().Name(), "CoreTests::Tracker");
    EXPECT_EQ(Tracker::Instance(), first);
    EXPECT_EQ(rt.LiveObjectCount(), 1u);
}

TEST(Singleton, InstanceTakesAnActiveCopyOfTheSceneAndSkipsInactiveOnes) {
    Runtime rt;
    Engine::Object& hidden = rt.CreateObject("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Tracker>();
    Tracker& placed = rt.CreateObject("Placed").AddComponent<Tracker>();
    EXPECT_EQ(Tracker::Instance(), &placed);
    // Hidden and Placed only, so the lookup created no third object.
    EXPECT_EQ(rt.LiveObjectCount(), 2u);
}

TEST(Singleton, ACopyWakingBesideTheInstanceRemovesItself) {
    Runtime rt;
    Tracker* instance = Tracker::Instance();
    Engine::Object& other = rt.CreateObject("Other");
    Tracker& copy = other.AddComponent<Tracker>();
    EXPECT_TRUE(copy.wokeAsCopy);
    EXPECT_FALSE(instance->wokeAsCopy);
    rt.Frame();
    EXPECT_EQ(other.GetComponent<Tracker>(), nullptr);  // the component goes, its object stays
    EXPECT_EQ(rt.Find("Other"), &other);
    EXPECT_EQ(Tracker::Instance(), instance);
}

TEST(Singleton, ARelaunchOrAReplacedSceneNeverSeesTheOldInstance) {
    // Ids are compared instead of pointers, since a new object may reuse a freed address.
    uint64_t firstId = 0;
    {
        Runtime rt;
        firstId = Tracker::Instance()->InstanceId();
        rt.NewScene("Reloaded");
        Tracker* again = Tracker::Instance();
        EXPECT_NE(again->InstanceId(), firstId);
        firstId = again->InstanceId();
    }
    Runtime relaunch;
    EXPECT_NE(Tracker::Instance()->InstanceId(), firstId);
}
