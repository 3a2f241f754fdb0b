/*
 * Runs coroutine routines on a bare component and checks when they resume, what stops them and in
 * which order they end. Each test builds its own Runtime, starts routines through a host
 * component, then steps frames by hand, so the results depend on frame counts and not on the
 * clock. The routines report through pointers to locals of the test, as counters, a frame number
 * or a log of strings, and those locals must outlive any routine that still writes to them.
 * Starting a routine already runs it up to its first wait, so a counter stands one ahead of the
 * frames stepped.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "tests/support/TempDir.h"

using Engine::Object;
using Engine::Routine;
using Engine::Runtime;

namespace {

struct Host : Engine::Component {};

int64_t Frame() {
    return Runtime::Get().GetTime().FrameCount();
}

// Takes the wait by value so that it lives in the coroutine's own frame; the callers pass
// temporaries that are gone before the routine resumes.
template <typename Awaitable>
Routine AwaitOnce(Awaitable wait, int64_t* resumedAt) {
    co_await wait;
    *resumedAt = Frame();
}

// Never ends by itself. Left running from its start through k frames it leaves the counter at 1 +
// k, so a lower value tells when it was stopped.
Routine Count(int* counter) {
    for (;;) {
        ++*counter;
        co_await Engine::WaitNextFrame();
    }
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child begins");
    // At 60 frames per second 0.1 s is six frames, which is where the 6 in the parent's last log
    // entry comes from.
    co_await Engine::WaitSeconds(0.1f);
    log->push_back("child ends");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent begins");
    co_await Child(log);
    log->push_back("parent resumes at " + std::to_string(Frame()));
}

// Notes its name when its frame goes.
Routine NoteOnEnd(std::vector<std::string>* log, std::string name) {
    // Built before the wait, so it is alive while the routine is suspended and its destructor also
    // runs when the routine is stopped there. It writes to the log at that moment, so the log must
    // still exist.
    struct Note {
        std::vector<std::string>* log;
        std::string name;
        ~Note() { log->push_back(name); }
    } note{log, std::move(name)};
    co_await Engine::WaitNextFrame();
}

}  // namespace

TEST(Routines, EachWaitKindResumesInTheRightFrame) {
    struct Case {
        const char* name;
        float timeScale;
        // A factory and not a ready routine: each case gets a new coroutine, made while that
        // case's Runtime exists and tied to that case's result variable.
        std::function<Routine(int64_t*)> make;
        int64_t expectedFrame;  // frames are counted from 0 = started between frames; -1 = never
    };
    bool flag = false;
    // The timed cases follow from 60 frames per second: 0.5 s is 30 frames, or 60 at half speed,
    // since each frame then adds only 1/120 s. One frame holds about 0.0167 s, less than a 0.02 s
    // physics step, and two hold 0.033 s, hence frame 2. The float 0.15f lies slightly above 0.15,
    // so comparing it unrounded with nine frames would cost a tenth.
    const Case cases[] = {
        {"next frame", 1, [](int64_t* at) { return AwaitOnce(Engine::WaitNextFrame(), at); }, 1},
        {"zero seconds resumes next frame", 1,
         [](int64_t* at) { return AwaitOnce(Engine::WaitSeconds(0), at); }, 1},
        {"negative seconds resumes next frame", 1,
         [](int64_t* at) { return AwaitOnce(Engine::WaitSeconds(-2), at); }, 1},
        {"0.5 s at 60 frames per second", 1,
         [](int64_t* at) { return AwaitOnce(Engine::WaitSeconds(0.5f), at); }, 30},
        {"0.15 s is nine frames, not ten", 1,
         [](int64_t* at) { return AwaitOnce(Engine::WaitSeconds(0.15f), at); }, 9},
        {"scaled time runs at half speed", 0.5f,
         [](int64_t* at) { return AwaitOnce(Engine::WaitSeconds(0.5f), at); }, 60},
        {"scaled time holds at time scale 0", 0,
         [](int64_t* at) { return AwaitOnce(Engine::WaitSeconds(0.5f), at); }, -1},
        {"real time ignores time scale 0", 0,
         [](int64_t* at) { return AwaitOnce(Engine::WaitRealSeconds(0.5f), at); }, 30},
        {"end of frame", 1, [](int64_t* at) { return AwaitOnce(Engine::WaitEndOfFrame(), at); }, 1},
        {"physics step: first frame holding 0.02 s", 1,
         [](int64_t* at) { return AwaitOnce(Engine::WaitPhysicsStep(), at); }, 2},
        {"physics step never comes at time scale 0", 0,
         [](int64_t* at) { return AwaitOnce(Engine::WaitPhysicsStep(), at); }, -1},
        {"until: already true continues at once", 1,
         [](int64_t* at) { return AwaitOnce(Engine::WaitUntil([] { return true; }), at); }, 0},
        {"until: checked every frame", 1,
         [&flag](int64_t* at) {
             return AwaitOnce(Engine::WaitUntil([&flag] { return flag; }), at);
         },
         5},
        {"while: the opposite", 1,
         [&flag](int64_t* at) {
             return AwaitOnce(Engine::WaitWhile([&flag] { return !flag; }), at);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flag = false;
        Runtime rt;
        Host& host = rt.CreateObject("host").AddComponent<Host>();
        rt.GetTime().SetTimeScale(c.timeScale);
        int64_t resumedAt = -1;
        host.StartRoutine(c.make(&resumedAt));
        // A wait that is already satisfied has stored 0 during the start, so no frame is run. The
        // limit of 120 is twice the longest expected wait; a case that reaches it keeps the
        // initial -1, which stands for never.
        for (int i = 0; i < 120 && resumedAt < 0; ++i) {
            if (rt.GetTime().FrameCount() == 4)
                flag = true;  // seen from frame 5's routine phase
            rt.Frame();
        }
        EXPECT_EQ(resumedAt, c.expectedFrame);
    }
}

TEST(Routines, RunSynchronouslyToTheFirstWaitAndSeveralCopiesMayRun) {
    Runtime rt;
    Host& host = rt.CreateObject("host").AddComponent<Host>();
    int a = 0, b = 0;
    host.StartRoutine(Count(&a));
    host.StartRoutine(Count(&b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // Three frames add three to the one counted at the start, for each copy on its own.
    rt.RunFrames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);
}

TEST(Routines, StopByHandleAndStopAll) {
    Runtime rt;
    Host& host = rt.CreateObject("host").AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    Engine::RoutineHandle ha = host.StartRoutine(Count(&a));
    host.StartRoutine(Count(&b));
    Host& other = rt.CreateObject("other").AddComponent<Host>();
    other.StartRoutine(Count(&c));
    host.StopRoutine(ha);
    other.StopRoutine(ha);  // not its routine: nothing happens
    rt.Frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    host.StopAllRoutines();
    rt.Frame();
    EXPECT_EQ(b, 2);
    // One at the start plus two frames: stopping everything on the first host leaves the other
    // host's routine alone.
    EXPECT_EQ(c, 3);
}

TEST(Routines, AnEndedRoutinesHandleNeverReachesALaterOne) {
    Runtime rt;
    Host& host = rt.CreateObject("host").AddComponent<Host>();
    int first = 0, later = 0, idle = 0;
    const Engine::RoutineHandle ended = host.StartRoutine(Count(&first));
    host.StopRoutine(ended);
    // The later routine is kept where the ended one was; the old handle names nothing.
    const Engine::RoutineHandle running = host.StartRoutine(Count(&later));
    EXPECT_NE(running, ended);
    host.StopRoutine(ended);
    rt.Frame();
    EXPECT_EQ(later, 2);
    EXPECT_EQ(rt.RunningRoutineCount(), 1u);

    // Stopped all at once, routines end in the order they started, wherever they were kept.
    const Engine::RoutineHandle x = host.StartRoutine(Count(&idle));
    host.StartRoutine(Count(&idle));
    const Engine::RoutineHandle z = host.StartRoutine(Count(&idle));
    // Ending the outer two before the middle one frees their places out of starting order, so the
    // next three routines may be kept in a different order from the one they start in.
    host.StopRoutine(x);
    host.StopRoutine(z);
    host.StopAllRoutines();
    std::vector<std::string> log;
    for (const char* name : {"a", "b", "c"})
        host.StartRoutine(NoteOnEnd(&log, name));
    // No frame is stepped before the log is compared, so the routines must be destroyed within
    // this call.
    host.StopAllRoutines();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

TEST(Routines, StopWithDeactivationAndDestructionOfTheHostButNotWithDisable) {
    struct Case {
        const char* name;
        std::function<void(Object& hostObject, Host& host)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"disabling the host component", [](Object&, Host& h) { h.SetEnabled(false); }, true},
        {"deactivating the host object", [](Object& o, Host&) { o.SetActive(false); }, false},
        {"deactivating an ancestor", [](Object& o, Host&) { o.Parent()->SetActive(false); }, false},
        {"destroying the host component", [](Object&, Host& h) { Engine::Destroy(h); }, false},
        {"destroying the host object", [](Object& o, Host&) { Engine::Destroy(o); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Object& parent = rt.CreateObject("parent");
        Object& o = rt.CreateObject("host", &parent);
        Host& host = o.AddComponent<Host>();
        int n = 0;
        host.StartRoutine(Count(&n));
        c.act(o, host);
        rt.RunFrames(3);
        // The action comes before any frame, so a stopped routine stays at its starting 1, while a
        // surviving one reaches 1 + 3 = 4.
        EXPECT_EQ(n, c.keepsRunning ? 4 : 1);
        if (!c.keepsRunning) {
            // The counter alone could not tell a paused routine from an ended one; this shows that
            // it is gone.
            EXPECT_EQ(rt.RunningRoutineCount(), 0u);
        }
    }
}

TEST(Routines, AHostOnAnotherObjectOwnsTheRoutine) {
    Runtime rt;
    Host& caller = rt.CreateObject("caller").AddComponent<Host>();
    Object& hostObject = rt.CreateObject("host");
    Host& host = hostObject.AddComponent<Host>();
    int n = 0;
    host.StartRoutine(Count(&n));  // started for the caller, hosted on the other object
    caller.StopAllRoutines();
    rt.Frame();
    EXPECT_EQ(n, 2);
    Engine::Destroy(hostObject);
    rt.RunFrames(2);
    EXPECT_EQ(n, 2);
}

TEST(Routines, KeptObjectsRoutinesSurviveASceneLoad) {
    TestSupport::TempDir dir;
    dir.Write("engine.json", R"({"scenes": ["A", "B"]})");
    dir.Write("scenes/A.json", R"({"objects": [{"name": "a"}]})");
    dir.Write("scenes/B.json", R"({"objects": [{"name": "b"}]})");
    Runtime rt({.dataDir = dir.Path().string()});
    ASSERT_TRUE(rt.LoadSceneNow("A"));
    Object& kept = rt.CreateObject("kept");
    rt.KeepAcrossLoads(kept);
    int keptCount = 0, sceneCount = 0;
    kept.AddComponent<Host>().StartRoutine(Count(&keptCount));
    rt.Find("a")->AddComponent<Host>().StartRoutine(Count(&sceneCount));
    // Only requests the load, unlike LoadSceneNow above, whose objects can be found right after
    // the call.
    rt.LoadScene("B");
    rt.Frame();  // the load happens at the end of this frame
    rt.RunFrames(2);
    // The kept routine counts its start and all three frames. The scene's routine counts its start
    // and the first frame, then goes with its object when the load ends that frame.
    EXPECT_EQ(keptCount, 4);
    EXPECT_EQ(sceneCount, 2);
}

TEST(Routines, NestedRoutinesReturnToTheirCaller) {
    Runtime rt;
    Host& host = rt.CreateObject("host").AddComponent<Host>();
    std::vector<std::string> log;
    host.StartRoutine(Parent(&log));
    rt.RunFrames(10);
    // The child begins within the start call, and the parent resumes in the same frame in which
    // the child ends, with no extra frame for the return.
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                             "parent resumes at 6"}));
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

namespace {
// Throws only after a wait, so the error arises while a frame is being stepped and not inside
// StartRoutine.
Routine Failing() {
    co_await Engine::WaitNextFrame();
    throw std::runtime_error("routine failure");
}
// Stops its host's routines while it is itself executing, so its coroutine frame has to last until
// the next wait. The second increment must never be reached.
Routine StopsItself(Host* host, int* n) {
    ++*n;
    host->StopAllRoutines();
    co_await Engine::WaitNextFrame();
    ++*n;
}
}  // namespace

TEST(Routines, ErrorsEndOnlyTheirRoutineAndSelfStopIsSafe) {
    Runtime rt;
    Host& host = rt.CreateObject("host").AddComponent<Host>();
    int n = 0, m = 0;
    host.StartRoutine(Count(&n));
    Engine::LogCapture log;
    host.StartRoutine(Failing());
    rt.RunFrames(2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "routine failure"));
    // The failure comes in the first of the two frames, and the neighbour on the same host still
    // counts in both: 1 + 2 = 3.
    EXPECT_EQ(n, 3);
    Host& other = rt.CreateObject("other").AddComponent<Host>();
    other.StartRoutine(StopsItself(&other, &m));
    rt.RunFrames(2);
    EXPECT_EQ(m, 1);
}

TEST(Routines, RefuseToStartOnAnInactiveObject) {
    Runtime rt;
    Object& o = rt.CreateObject("o");
    Host& host = o.AddComponent<Host>();
    o.SetActive(false);
    Engine::LogCapture log;
    int n = 0;
    EXPECT_FALSE(host.StartRoutine(Count(&n)));
    // Zero and not one: making the routine runs none of its body, and the refused start does not
    // run it either.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "inactive"));
}
