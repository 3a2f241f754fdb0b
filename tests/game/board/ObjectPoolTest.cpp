#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/board/ObjectPool.h"
#include "tests/support/TempDir.h"

using Engine::Object;
using Engine::Runtime;
using Engine::Vector3;
using Rotamint::ObjectPool;

namespace {

// A main scene whose pool lists three tags: a plain one of two copies, an empty one, and one
// with automatic return (its odd returnTime only switches it on).
struct PoolData {
    TestSupport::TempDir dir;
    PoolData() {
        dir.Write("engine.json", R"({"scenes": ["Main"]})");
        dir.Write("templates/POOL/Gear.json", R"({"objects": [{"name": "Gear"}]})");
        dir.Write("templates/POOL/Coin.json", R"({"objects": [{"name": "Coin"}]})");
        dir.Write("scenes/Main.json", R"({"objects": [
            {"name": "Pool", "components": [{"type": "ObjectPool", "fields": {"pools": [
                {"tag": "outsideGear", "template": {"template": "POOL/Gear"}, "size": 2},
                {"tag": "incomeSprite", "template": {"template": "POOL/Coin"}, "size": 0},
                {"tag": "1Spline", "template": {"template": "POOL/Coin"}, "size": 1,
                 "returnTime": 0.25}
            ]}}]}]})");
    }
    std::string Path() const { return dir.Path().string(); }
};

struct PoolFixture : ::testing::Test {
    PoolData data;
    Runtime rt{{.dataDir = data.Path()}};
    ObjectPool* pool = nullptr;

    void SetUp() override {
        ASSERT_TRUE(rt.LoadSceneNow("Main"));
        pool = ObjectPool::instance();
        ASSERT_NE(pool, nullptr);
    }
    Object* Take(std::string_view tag, bool returnObject = false, float returnTime = 1) {
        return pool->GetPoolObject(tag, Vector3{1, 2, 3}, Engine::Quaternion::Identity(),
                                   returnObject, returnTime);
    }
    size_t Idle(const std::string& tag) { return pool->poolDictionary.at(tag).size(); }
};

}  // namespace

TEST_F(PoolFixture, WakingMakesTheInactiveCopiesOfEveryTagUnderAHolderNamedAfterIt) {
    Object* holder = rt.Find("outsideGear");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->ChildCount(), 2u);
    EXPECT_FALSE(holder->Child(0).ActiveSelf());
    EXPECT_EQ(Idle("outsideGear"), 2u);
    EXPECT_EQ(Idle("incomeSprite"), 0u);
    EXPECT_NE(rt.Find("incomeSprite"), nullptr);

    Object* gear = Take("outsideGear");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear, &holder->Child(0));  // the front of the queue
    EXPECT_TRUE(gear->ActiveInHierarchy());
    EXPECT_EQ(gear->GetTransform().Position(), (Vector3{1, 2, 3}));
}

TEST_F(PoolFixture, AnEmptyQueueGrowsByANewCopyAndReleasesAreReusedFirstInFirstOut) {
    Object* a = Take("outsideGear");
    Object* b = Take("outsideGear");
    Object* c = Take("outsideGear");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(c->Parent(), rt.Find("outsideGear"));
    EXPECT_EQ(Idle("outsideGear"), 0u);

    pool->ReleaseObject("outsideGear", *c, false);
    pool->ReleaseObject("outsideGear", *a, false);
    pool->ReleaseObject("outsideGear", *b, false);
    EXPECT_EQ(Idle("outsideGear"), 3u);
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(Take("outsideGear"), c);
    EXPECT_EQ(Take("outsideGear"), a);

    // Size 0: the first take makes a copy, which is reused once given back.
    Object* sprite = Take("incomeSprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Parent(), rt.Find("incomeSprite"));
    pool->ReleaseObject("incomeSprite", *sprite, false);
    EXPECT_EQ(Take("incomeSprite"), sprite);
}

TEST_F(PoolFixture, AnUnknownTagIsReportedAndYieldsNothing) {
    Engine::LogCapture log;
    EXPECT_EQ(Take("outsidegear"), nullptr);  // exact comparison
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Check out the tag of the object"));
}

TEST_F(PoolFixture, AutomaticReturnComesAfterOneSecondOfRealTimeWhateverTheTimeScale) {
    rt.GetTime().SetTimeScale(0);
    Object* coin = Take("1Spline");
    ASSERT_NE(coin, nullptr);
    rt.RunFrames(59);
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_EQ(Idle("1Spline"), 0u);
    rt.Frame();  // 60 frames of 1/60 s
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(Idle("1Spline"), 1u);

    // A caller that asks for it sets its own wait, on a tag without the switch.
    rt.GetTime().SetTimeScale(1);
    Object* gear = Take("outsideGear", true, 0.5f);
    rt.RunFrames(29);
    EXPECT_TRUE(gear->ActiveSelf());
    rt.Frame();
    EXPECT_FALSE(gear->ActiveSelf());
    EXPECT_EQ(Idle("outsideGear"), 2u);
}

// The automatic return of a first checkout must not take the object from whoever took it
// next, and a second release of an idle object must not queue it twice.
TEST_F(PoolFixture, AutomaticReturnGivesBackOnlyTheCheckoutItWasStartedFor) {
    Object* coin = Take("1Spline");
    rt.RunFrames(30);
    pool->ReleaseObject("1Spline", *coin, false);
    pool->ReleaseObject("1Spline", *coin, false);
    EXPECT_EQ(Idle("1Spline"), 1u);
    rt.RunFrames(6);
    ASSERT_EQ(Take("1Spline"), coin);  // the second user, from 36 frames on

    rt.RunFrames(24);  // the first checkout's second is over
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_EQ(Idle("1Spline"), 0u);
    rt.RunFrames(36);  // the second checkout's
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(Idle("1Spline"), 1u);

    Object* first = Take("1Spline");
    Object* second = Take("1Spline");
    EXPECT_EQ(first, coin);
    EXPECT_NE(second, coin);
}

TEST_F(PoolFixture, ASecondPoolRemovesItselfAndARelaunchHasNoPool) {
    Object& other = rt.CreateObject("OtherPool");
    other.AddComponent<ObjectPool>();
    rt.Frame();
    EXPECT_EQ(other.GetComponent<ObjectPool>(), nullptr);
    EXPECT_EQ(ObjectPool::instance(), pool);

    // A copy destroyed while idle is skipped rather than handed out.
    Object* gear = Take("outsideGear");
    pool->ReleaseObject("outsideGear", *gear, false);
    Object& front = rt.Find("outsideGear")->Child(1);
    rt.Destroy(front);
    rt.Frame();
    EXPECT_EQ(Take("outsideGear"), gear);
}

TEST(ObjectPoolLaunch, ARelaunchSeesNoStalePool) {
    PoolData data;
    {
        Runtime rt({.dataDir = data.Path()});
        ASSERT_TRUE(rt.LoadSceneNow("Main"));
        EXPECT_NE(ObjectPool::instance(), nullptr);
    }
    Runtime relaunch({.dataDir = data.Path()});
    EXPECT_EQ(ObjectPool::instance(), nullptr);
}
