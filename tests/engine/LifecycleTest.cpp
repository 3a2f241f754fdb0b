/*
 * Drives a runtime through scene loads, frames and activation changes and checks the order in
 * which components hear of it. Probe components write "label:Event" entries to one static journal;
 * the tests clear it, act, then take it and mostly compare whole lists, so an extra or misplaced
 * callback fails as well as a missing one. Because that journal is shared, leftovers must be
 * cleared before the step under test. Other tests look at frame list sizes, contact deliveries,
 * weak handles and singleton slots.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/Contact.h"
#include "tests/support/Probe.h"
#include "tests/support/TempDir.h"

using Engine::Object;
using Engine::Runtime;
using TestSupport::Probe;

namespace {

// Copies the journal and empties it, so the next call returns just what happened in between.
std::vector<std::string> Take() {
    auto j = Probe::Journal();
    Probe::Clear();
    return j;
}

// Fields are set before attaching, as data would set them: a live object wakes what it gets.
Probe& AddProbe(Object& o, std::string label, bool frames = false) {
    auto p = std::make_unique<Probe>();
    p->label = std::move(label);
    p->recordFrames = frames;
    return static_cast<Probe&>(o.AddComponent(std::move(p)));
}

// A second registered type, so a priority table can order two types.
class EarlyProbe : public Probe {
public:
    // Takes over Probe's fields, so that scene data can set "label" on this type too.
    static void Describe(Engine::Fields<EarlyProbe>& f) { f.Inherit<Probe>(); }
};
ENGINE_REGISTER_COMPONENT(EarlyProbe, "EarlyProbe");

struct DataFixture {
    // Holds the files for the fixture's lifetime; tests declare the fixture before the runtime, so
    // the files outlive it.
    TestSupport::TempDir dir;
    DataFixture() {
        // The place in "scenes" is the build index, so "Second" is scene 1. Lower priorities go
        // first: EarlyProbe at -10 comes before Probe at 0.
        dir.Write("engine.json", R"({"scenes": ["First", "Second"],
            "executionOrder": {"EarlyProbe": -10, "Probe": 0}})");
        // Scene order: a (Probe), b (EarlyProbe) with a child c (Probe), d inactive (Probe).
        dir.Write("scenes/First.json", R"({"objects": [
            {"name": "a", "components": [{"type": "Probe", "fields": {"label": "a"}}]},
            {"name": "b", "components": [{"type": "EarlyProbe", "fields": {"label": "b"}}],
             "children": [{"name": "c", "components": [{"type": "Probe", "fields": {"label": "c"}}]}]},
            {"name": "d", "active": false, "components": [{"type": "Probe", "fields": {"label": "d"}}]},
            {"name": "e", "components": [{"type": "Probe", "fields": {"label": "e", "destroySelfOnWake": true}}]}
        ]})");
        dir.Write("scenes/Second.json", R"({"objects": [
            {"name": "s", "components": [{"type": "Probe", "fields": {"label": "s"}}]}]})");
    }
    std::string Data() const { return dir.Path().string(); }
};

}  // namespace

TEST(Lifecycle, SceneLoadWakesByPriorityThenSceneOrderAndStartsInTheNextFrame) {
    DataFixture data;
    Runtime rt({.dataDir = data.Data()});
    Probe::Clear();
    ASSERT_TRUE(rt.LoadSceneNow("First"));
    // Wake and enable run per component; the priority table puts b's type first; the inactive
    // object does not wake; e destroys itself in wake, so it is neither enabled nor started.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:Wake", "b:Enable", "a:Wake", "a:Enable",
                                                "c:Wake", "c:Enable", "e:Wake"}));
    // Starts follow the same order as the wakes. e asked for its removal while waking, but it is
    // carried out after the starts of this frame.
    rt.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:Start", "a:Start", "c:Start", "e:Destroy"}));
    // Find returns inactive objects as well; the first activation wakes and enables at once,
    // without waiting for a frame.
    rt.Find("d")->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"d:Wake", "d:Enable"}));
    EXPECT_EQ(rt.Find("e"), nullptr);
}

// A type's priority is looked up once per runtime and kept: a priority set later still holds for
// what is made after it, in this runtime only.
TEST(Lifecycle, APriorityChangedAfterUseHoldsForWhatIsMadeNext) {
    DataFixture data;
    // Replaces the second scene: p, a Probe, stands before q, an EarlyProbe, so scene order and
    // the table's priorities disagree.
    data.dir.Write("scenes/Second.json", R"({"objects": [
        {"name": "p", "components": [{"type": "Probe", "fields": {"label": "p"}}]},
        {"name": "q", "components": [{"type": "EarlyProbe", "fields": {"label": "q"}}]}]})");
    {
        Runtime rt({.dataDir = data.Data()});
        ASSERT_TRUE(rt.LoadSceneNow("First"));
        Probe::Clear();
        // -20 is below EarlyProbe's -10, which puts p before q. Probe was already used by the
        // first scene, so a priority remembered from then would give the wrong order.
        rt.SetPriority("Probe", -20);
        ASSERT_TRUE(rt.LoadSceneNow("Second"));
        // The first scene's objects go first; then the second scene wakes.
        const std::vector<std::string> journal = Take();
        // Guards end() - 4 below, which is undefined for a shorter journal.
        ASSERT_GE(journal.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(journal.end() - 4, journal.end()),
                  (std::vector<std::string>{"p:Wake", "p:Enable", "q:Wake", "q:Enable"}));
    }
    Runtime rt({.dataDir = data.Data()});
    Probe::Clear();
    ASSERT_TRUE(rt.LoadSceneNow("Second"));
    EXPECT_EQ(Take(), (std::vector<std::string>{"q:Wake", "q:Enable", "p:Wake", "p:Enable"}));
}

TEST(Lifecycle, TableOfActivationEnableAndDestroyRules) {
    struct Case {
        const char* name;
        // Runs after p has started and the journal is empty, so expected holds just what act
        // causes.
        std::function<void(Runtime&, Object&, Probe&)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"disable gates update but not the object",
         [](Runtime& rt, Object&, Probe& p) {
             p.SetEnabled(false);
             rt.Frame();
             p.SetEnabled(true);
             rt.Frame();
         },
         {"p:Disable", "p:Enable", "p:Update", "p:LateUpdate"}},
        {"deactivating disables; reactivating enables without a second wake or start",
         [](Runtime& rt, Object& o, Probe&) {
             o.SetActive(false);
             rt.Frame();
             o.SetActive(true);
         },
         {"p:Disable", "p:Enable"}},
        {"destroy is deferred: the frame runs on, removal at its end",
         [](Runtime& rt, Object& o, Probe& p) {
             Engine::Destroy(o);
             EXPECT_TRUE(Engine::Ref<Probe>(&p));
             rt.Frame();
         },
         {"p:Disable", "p:Destroy"}},
        {"a component added to a live object wakes and enables at once",
         [](Runtime&, Object& o, Probe&) { AddProbe(o, "q"); },
         {"q:Wake", "q:Enable"}},
        {"a component disabled before its first start starts when enabled again",
         [](Runtime& rt, Object& o, Probe&) {
             // q does not record per-frame hooks, so the list shows just its wake, enables,
             // disable and one start. The start comes in the second frame, as q was disabled in
             // the first.
             Probe& q = AddProbe(o, "q");
             q.SetEnabled(false);
             rt.Frame();
             q.SetEnabled(true);
             rt.Frame();
         },
         {"q:Wake", "q:Enable", "q:Disable", "p:Update", "p:LateUpdate", "q:Enable", "q:Start",
          "p:Update", "p:LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Object& o = rt.CreateObject("o");
        Probe& p = AddProbe(o, "p", true);
        rt.Frame();
        Probe::Clear();
        // The wording of a case's name decides whether p records its per-frame hooks: a name with
        // "update" or "start" in it turns them on. Rewording a name can therefore change what the
        // case must expect.
        p.recordFrames = std::string(c.name).find("update") != std::string::npos ||
                         std::string(c.name).find("start") != std::string::npos;
        c.act(rt, o, p);
        std::vector<std::string> got = Take();
        // Whether a physics step falls in these few frames depends on the time summed up so far
        // (1/60 s a frame against 0.02 s a step), so such entries are left out of the comparison.
        std::erase(got, "p:PhysicsStep");
        EXPECT_EQ(got, c.expected);
    }
}

namespace {

// Overrides update alone and records each call in the shared journal.
class Updater final : public Engine::Component {
public:
    std::string label;
    // Runs inside the update pass, right after the label is recorded; when empty, nothing more
    // happens.
    std::function<void()> then;

protected:
    void OnUpdate() override {
        Probe::Journal().push_back(label);
        if (then)
            then();
    }
};

// Overrides no per-frame hook.
class Quiet final : public Engine::Component {
protected:
    void OnStart() override {}
};

std::array<size_t, 3> ListSizes(const Runtime& rt) {
    const Runtime::FrameListSizes lists = rt.FrameLists();
    return {lists.update, lists.lateUpdate, lists.physicsStep};
}

}  // namespace

TEST(Lifecycle, FrameListsHoldOnlyStartedEnabledActiveComponentsWhoseTypeHasTheHook) {
    using Sizes = std::array<size_t, 3>;
    Runtime rt;
    Object& o = rt.CreateObject("o");
    Updater& u = o.AddComponent<Updater>();
    o.AddComponent<Quiet>();
    EXPECT_EQ(ListSizes(rt), (Sizes{0, 0, 0}));  // woken, not started
    rt.Frame();
    EXPECT_EQ(ListSizes(rt), (Sizes{1, 0, 0}));
    // The steps build on one another and must run in this order: "enabled again" means something
    // only after "disabled".
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"disabled", [&] { u.SetEnabled(false); }},
        {"enabled again", [&] { u.SetEnabled(true); }},
        {"object deactivated", [&] { o.SetActive(false); }},
        {"object activated again", [&] { o.SetActive(true); }},
        {"destroyed", [&] { Engine::Destroy(u); }},
    };
    // Update list size after each step. The other two sizes stay 0, because Updater overrides
    // OnUpdate alone and Quiet none of the three hooks.
    const size_t expected[] = {0, 1, 0, 1, 0};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].first);
        steps[i].second();
        rt.Frame();
        EXPECT_EQ(ListSizes(rt), (Sizes{expected[i], 0, 0}));
    }
}

namespace {

// Contact hooks heard through a class between the type and Component, public or not, and a
// type that hears none beside them.
class HearsBegin : public Engine::Component {
public:
    std::string label;
    void OnContactBegin(const Engine::Contact& c) override {
        Probe::Journal().push_back(label + ":begin:" + c.other->Name());
    }
};
// Declares no hook of its own, so begins reach it only if its base class is taken into account.
class HearsBeginBelow final : public HearsBegin {};
class HearsExitPrivately final : public Engine::Component {
    // Private, yet reachable: a virtual call checks access on the class it is made through, not on
    // the overrider.
    void OnContactExit(const Engine::Contact& c) override {
        Probe::Journal().push_back("exit:" + c.other->Name());
    }
};
class HearsNothing final : public Engine::Component {};
class HearsStay final : public Engine::Component {
public:
    void OnContactStay(const Engine::Contact& c) override {
        Probe::Journal().push_back("stay:" + c.other->Name());
    }
};

// A contact from `other` handed to every component of `receiver`, as the worlds hand them.
void Deliver(Object& receiver, Object& other, int phase) {
    Engine::Contact contact;
    contact.other = contact.otherBody = &other;
    for (size_t i = 0; i < receiver.Components().size(); ++i)
        Runtime::SendContact(*receiver.Components()[i], contact, phase);
}

}  // namespace

TEST(Lifecycle, ContactsReachEveryTypeThatHearsThemWhereverItsHookIsDeclared) {
    Runtime rt;
    Object& a = rt.CreateObject("a");
    Object& b = rt.CreateObject("b");
    a.AddComponent<HearsNothing>();
    a.AddComponent<HearsBeginBelow>().label = "below";
    a.AddComponent<HearsExitPrivately>();
    b.AddComponent<HearsBegin>().label = "b";
    Probe::Clear();
    const int began = static_cast<int>(Engine::ContactPhase::Begin);
    const int ended = static_cast<int>(Engine::ContactPhase::Exit);
    // Each component of a is handed the contact, but of the three only HearsBeginBelow has a begin
    // hook, and it records under the label set above.
    Deliver(a, b, began);
    Deliver(b, a, began);
    EXPECT_EQ(Take(), (std::vector<std::string>{"below:begin:b", "b:begin:a"}));
    Deliver(a, b, ended);
    Deliver(b, a, ended);
    EXPECT_EQ(Take(), (std::vector<std::string>{"exit:b"}));

    // Stays go on reaching the hook beside components whose base hook has stopped hearing.
    Object& c = rt.CreateObject("c");
    c.AddComponent<HearsNothing>();
    c.AddComponent<HearsStay>();
    const int stayed = static_cast<int>(Engine::ContactPhase::Stay);
    Deliver(c, b, stayed);
    // Sent twice because the first delivery may change what is remembered about HearsNothing; the
    // second must still get past it to HearsStay.
    Deliver(c, b, stayed);
    EXPECT_EQ(Take(), (std::vector<std::string>{"stay:b", "stay:b"}));
}

TEST(Lifecycle, AComponentEnabledDuringTheUpdatePassRunsInItOnlyIfItsTurnIsStillToCome) {
    struct Case {
        const char* name;
        size_t enabler, enabled;  // which updater enables which (0, 1, 2 in making order)
        std::vector<std::string> firstFrame;
    };
    const Case cases[] = {
        {"a later one runs in the same pass", 0, 2, {"a", "b", "c"}},
        {"an earlier one waits for the next frame", 2, 0, {"b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Updater* updaters[3];
        const char* labels[] = {"a", "b", "c"};
        for (size_t i = 0; i < 3; ++i) {
            updaters[i] = &rt.CreateObject(labels[i]).AddComponent<Updater>();
            updaters[i]->label = labels[i];
        }
        rt.Frame();
        updaters[c.enabled]->SetEnabled(false);
        // Lets a frame pass with the target disabled, so it is out of the update pass before
        // another updater enables it.
        rt.Frame();
        Probe::Clear();
        Updater* target = updaters[c.enabled];
        // Called from within the update pass. When a enables c, c's turn is still ahead and the
        // frame reads a, b, c; when c enables a, a's turn has passed and it reads b, c.
        updaters[c.enabler]->then = [target] { target->SetEnabled(true); };
        rt.Frame();
        EXPECT_EQ(Take(), c.firstFrame);
        updaters[c.enabler]->then = nullptr;
        // In the next frame a re-enabled updater is back in making order, not at the end of the
        // pass.
        rt.Frame();
        EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b", "c"}));
    }
}

TEST(Lifecycle, FrameRunsPhasesInOrder) {
    Runtime rt;
    Object& o = rt.CreateObject("o");
    AddProbe(o, "p", true);
    struct Host : Engine::Component {};
    Host& host = o.AddComponent<Host>();
    // The lambda is a temporary that is gone once this statement ends, while the coroutine lives
    // on. It has no captures, so nothing the coroutine uses dangles; a captured variable would be
    // read through the dead lambda.
    host.StartRoutine([]() -> Engine::Routine {
        for (;;) {
            co_await Engine::WaitNextFrame();
            Probe::Journal().push_back("routine");
            co_await Engine::WaitEndOfFrame();
            Probe::Journal().push_back("endOfFrame");
        }
    }());
    Probe::Clear();
    rt.Frame();  // 1/60 s: no physics step yet (0.02 s)
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:Start", "p:Update", "routine", "p:LateUpdate",
                                                "endOfFrame"}));
    rt.Frame();  // 2/60 s passes 0.02: one step, before update
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:PhysicsStep", "p:Update", "routine",
                                                "p:LateUpdate", "endOfFrame"}));
}

TEST(Lifecycle, PhysicsStepsFollowTheFixedStepExactly) {
    Runtime rt;
    Object& o = rt.CreateObject("o");
    AddProbe(o, "p", true);
    Probe::Clear();
    rt.RunFrames(60);
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps. The exact count fails if rounding
    // loses or adds a step on the way.
    EXPECT_EQ(std::count(Probe::Journal().begin(), Probe::Journal().end(), "p:PhysicsStep"), 50);
    EXPECT_DOUBLE_EQ(rt.GetTime().TimeSeconds(), 1.0);
    // At scale 0 game time stands at 1.0 and no step is due, while real time runs on for another
    // 60 frames to 2.0.
    rt.GetTime().SetTimeScale(0);
    Probe::Clear();
    rt.RunFrames(60);
    EXPECT_EQ(std::count(Probe::Journal().begin(), Probe::Journal().end(), "p:PhysicsStep"), 0);
    EXPECT_DOUBLE_EQ(rt.GetTime().TimeSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(rt.GetTime().RealtimeSinceStartup(), 2.0);
}

// A frame runs at most a third of a second of physics steps, however long it is (a stall, a
// huge frame time), and shorter frames keep the step's phase from frame to frame.
TEST(Lifecycle, ALongFrameRunsAtMostAThirdOfASecondOfPhysicsSteps) {
    struct Case {
        double frameSeconds;
        std::vector<long> stepsPerFrame;
    };
    // Steps are 0.02 s. At 0.05 s the first frame runs 2 and keeps 0.01 s, so the second has 0.06
    // s and runs 3. A third of a second fits 16 whole steps (0.32 s); at 0.33 s, carrying the
    // left-over 0.01 s would give 0.34 s and 17 steps, which the cap does not allow.
    const Case cases[] = {
        {0.05, {2, 3, 2, 3}},                        // 2.5 steps a frame
        {0.32, {16, 16}},     {0.33, {16, 16, 16}},  // the half steps left over are not made up
        {1.0, {16, 16}},      {600.0, {16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        Runtime rt({.frameDelta = Engine::SecondsToTicks(c.frameSeconds)});
        Object& o = rt.CreateObject("o");
        AddProbe(o, "p", true);  // starts in the first frame, before its steps
        for (long expected : c.stepsPerFrame) {
            Probe::Clear();
            rt.Frame();
            EXPECT_EQ(std::count(Probe::Journal().begin(), Probe::Journal().end(), "p:PhysicsStep"),
                      expected);
        }
    }
}

TEST(Lifecycle, WeakHandlesReadEmptyOnceRemovedAndAfterRelaunch) {
    // Declared outside the block so that it outlives the runtime its object belongs to.
    Engine::Ref<Object> survivor;
    {
        Runtime rt;
        Object& a = rt.CreateObject("a");
        Engine::Ref<Object> ref = &a;
        Probe& p = AddProbe(a, "p");
        Engine::Ref<Probe> probeRef = &p;
        Engine::Destroy(p);
        EXPECT_TRUE(probeRef);  // until the end of the frame
        rt.Frame();
        EXPECT_FALSE(probeRef);
        EXPECT_TRUE(ref);
        // A fresh object may take the freed slot; the old handle must not see it.
        Engine::Ref<Object> other = &rt.CreateObject("b");
        EXPECT_TRUE(other);
        survivor = ref;
        EXPECT_TRUE(survivor);
    }
    // A "static" handle kept past the run context, as a never-cleared singleton would be.
    Runtime relaunched;
    // Gives the new runtime an object that may sit where the old one did; the handle must not take
    // it for its own.
    relaunched.CreateObject("a");
    EXPECT_FALSE(survivor);
}

TEST(Lifecycle, SingletonSlotsLiveInTheRunContext) {
    struct Manager : Engine::Component {};
    {
        Runtime rt;
        Manager& m = rt.CreateObject("m").AddComponent<Manager>();
        Engine::InstanceOf<Manager>() = &m;
        EXPECT_EQ(Engine::InstanceOf<Manager>().Get(), &m);
    }
    Runtime rt;
    // The slot was never cleared by hand; it reads unset because it went with the first runtime.
    EXPECT_FALSE(Engine::InstanceOf<Manager>().IsSet());
}

TEST(Lifecycle, SceneLoadUnloadsAllButKeptObjects) {
    DataFixture data;
    Runtime rt({.dataDir = data.Data()});
    ASSERT_TRUE(rt.LoadSceneNow("First"));
    Object& kept = rt.CreateObject("kept");
    AddProbe(kept, "k");
    rt.KeepAcrossLoads(kept);
    Engine::Ref<Object> a = rt.Find("a");
    rt.Frame();
    Probe::Clear();
    rt.LoadScene(1);
    rt.Frame();
    std::vector<std::string> j = Take();
    EXPECT_FALSE(a);
    EXPECT_EQ(rt.ActiveScene()->Name(), "Second");
    EXPECT_EQ(rt.ActiveScene()->BuildIndex(), 1);
    EXPECT_NE(rt.Find("kept"), nullptr);
    EXPECT_EQ(std::count(j.begin(), j.end(), "k:Destroy"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:Destroy"), 1);
    // The new scene wakes after the old objects are gone, and its start does not come in this
    // frame.
    EXPECT_EQ(j.back(), "s:Enable");
    rt.ReloadActiveScene();
    rt.Frame();
    EXPECT_EQ(rt.ActiveScene()->Name(), "Second");
}

TEST(Lifecycle, CallbackErrorsAreLoggedAndDoNotStopTheFrame) {
    struct Thrower : Engine::Component {
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    Runtime rt;
    Object& o = rt.CreateObject("o");
    // Added before the probe, so its error comes first in the pass; p's update and late update
    // show that the frame goes on.
    o.AddComponent<Thrower>();
    AddProbe(o, "p", true);
    Engine::LogCapture log;
    Probe::Clear();
    rt.Frame();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "boom"));
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:Start", "p:Update", "p:LateUpdate"}));
}

TEST(Lifecycle, PauseAndQuitReachLiveComponents) {
    Runtime rt;
    Object& o = rt.CreateObject("o");
    AddProbe(o, "p");
    Object& off = rt.CreateObject("off");
    // Inactive before its probe is added, so the probe is never woken and gets no pause, resume or
    // quit.
    off.SetActive(false);
    AddProbe(off, "never-woken");
    Probe::Clear();
    rt.SetPaused(true);
    rt.SetPaused(false);
    rt.Quit();
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:Pause", "p:Resume", "p:Quit"}));
    EXPECT_TRUE(rt.HasQuit());
}
