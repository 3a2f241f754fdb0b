/*
 * Drives coroutine tasks by hand and checks when they resume and how they end. Small coroutines
 * wait on a TaskCompletionSource or a Delay; the test completes the source, cancels a token or
 * runs frames, then looks at the task and at what the coroutine wrote through a pointer. Sources
 * and cancellation resume their waiters inside the call, while timers advance with the Runtime's
 * frames, 60 to the second. Each test creates its Runtime before its tasks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/async/AsyncModule.h"
#include "engine/async/Awaitables.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

using Engine::Runtime;
using Engine::Async::CancellationToken;
using Engine::Async::CancellationTokenSource;
using Engine::Async::Delay;
using Engine::Async::OperationCanceledException;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;
using Engine::Async::WithCancellation;

namespace {

// Reads the clock through Runtime::Get(), so a Runtime must exist whenever a coroutine notes its
// frame.
int64_t Frame() {
    return Runtime::Get().GetTime().FrameCount();
}

// The log is also written after the suspension, so the vector must outlive the wait. If input
// fails or is cancelled, co_await throws and the second entry is not written.
Task<int> Doubled(Task<int> input, std::vector<std::string>* log) {
    log->push_back("begin");
    int value = co_await input;
    log->push_back("resumed with " + std::to_string(value));
    co_return value * 2;
}

// The throw comes after the wait, so it becomes the fault of the returned task and does not reach
// whoever completed the input.
Task<int> Fails(Task<int> input) {
    co_await input;
    throw std::runtime_error("broken gear");
}

Task<std::string> Outer(Task<int> input) {
    try {
        co_return std::to_string(co_await Fails(input));
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
}

// A cancelled wait throws out of co_await, so resumedAt keeps its starting value unless the delay
// ran its full time.
Task<void> AwaitDelay(double seconds, CancellationToken token, int64_t* resumedAt) {
    co_await Delay(seconds, token);
    *resumedAt = Frame();
}

// A completed task may have been cancelled or have failed, so "done" is what remains once both are
// ruled out.
std::string Outcome(const Task<void>& task) {
    if (!task.IsCompleted())
        return "pending";
    if (task.IsCanceled())
        return "canceled";
    if (task.IsFaulted())
        return "faulted";
    return "done";
}

// Counts its destructions, to see which coroutine frames were freed.
struct Tracker {
    // Null once moved from, so an emptied tracker counts nothing and a moved one is still counted
    // once.
    int* destroyed;
    explicit Tracker(int* d) : destroyed(d) {}
    Tracker(Tracker&& o) noexcept : destroyed(std::exchange(o.destroyed, nullptr)) {}
    ~Tracker() {
        if (destroyed)
            ++*destroyed;
    }
};

// The tracker lives in the coroutine frame: it is counted when the body ends, or when a still
// suspended frame is destroyed.
Task<void> HoldsTracker(Task<int> input, int* destroyed) {
    Tracker tracker(destroyed);
    co_await input;
}

}  // namespace

TEST(Task, RunsEagerlyToItsFirstWaitAndResumesWhenTheSourceCompletes) {
    Runtime runtime;
    std::vector<std::string> log;
    TaskCompletionSource<int> source;
    Task<int> doubled = Doubled(source.Task(), &log);
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    EXPECT_FALSE(doubled.IsCompleted());

    // Doubled resumes inside this call, so the log and the result, 21 * 2 = 42, are there without
    // a frame being run.
    EXPECT_TRUE(source.TrySetResult(21));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "resumed with 21"}));
    ASSERT_TRUE(doubled.IsCompletedSuccessfully());
    EXPECT_EQ(doubled.Result(), 42);

    // The first outcome wins; later ones change nothing.
    EXPECT_FALSE(source.TrySetResult(5));
    EXPECT_FALSE(source.TrySetException(std::runtime_error("late")));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_EQ(source.Task().Result(), 21);
}

TEST(Task, EveryAwaiterResumesInTheOrderItBeganToWait) {
    Runtime runtime;
    TaskCompletionSource<int> source;
    std::vector<std::string> first, second;
    Task<int> a = Doubled(source.Task(), &first);
    Task<int> b = Doubled(source.Task(), &second);
    std::vector<std::string> order;
    source.Task().OnCompleted([&] { order.push_back("callback"); });
    a.OnCompleted([&] { order.push_back("a"); });
    b.OnCompleted([&] { order.push_back("b"); });
    // The source's own callback was added after both coroutines began to wait, so it comes last.
    // The callbacks of a and b run within this same call, as each task ends.
    source.TrySetResult(3);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "callback"}));
    EXPECT_EQ(a.Result() + b.Result(), 12);

    // Awaiting a completed task does not suspend.
    std::vector<std::string> third;
    Task<int> c = Doubled(source.Task(), &third);
    EXPECT_TRUE(c.IsCompleted());
    EXPECT_EQ(c.Result(), 6);
}

TEST(Task, FailuresTravelUpTheChainAndCancellationIsItsOwnOutcome) {
    Runtime runtime;
    TaskCompletionSource<int> source;
    Task<std::string> outer = Outer(source.Task());
    // One call carries through two levels: Fails resumes and throws, and Outer's co_await rethrows
    // that into its handler.
    source.TrySetResult(1);
    EXPECT_EQ(outer.Result(), "caught broken gear");

    TaskCompletionSource<int> failing;
    Task<int> fails = Fails(failing.Task());
    failing.TrySetResult(0);
    EXPECT_TRUE(fails.IsFaulted());
    EXPECT_THROW(fails.Result(), std::runtime_error);

    TaskCompletionSource<int> cancelled;
    std::vector<std::string> log;
    Task<int> doubled = Doubled(cancelled.Task(), &log);
    // The cancellation is thrown at Doubled's co_await and leaves it uncaught, which ends the task
    // as canceled, not faulted.
    cancelled.TrySetCanceled();
    EXPECT_TRUE(doubled.IsCanceled());
    EXPECT_FALSE(doubled.IsFaulted());
    EXPECT_THROW(doubled.Result(), OperationCanceledException);
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
}

TEST(Task, AFailureNobodyLooksAtIsLogged) {
    Runtime runtime;
    Engine::LogCapture capture;
    {
        // Nothing reads this task before the block destroys it, so its error goes to the log with
        // the exception's text.
        Task<int> ignored =
            Task<int>::FromException(std::make_exception_ptr(std::runtime_error("lost")));
    }
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "nobody observed it: lost"));

    capture.Clear();
    {
        Task<int> seen =
            Task<int>::FromException(std::make_exception_ptr(std::runtime_error("seen")));
        // Reading the exception counts as observing it, even though nothing is rethrown.
        EXPECT_TRUE(seen.Exception());
    }
    EXPECT_FALSE(capture.Contains("nobody observed it"));
}

TEST(Delay, CountsScaledGameTimeAtTheFrameStep) {
    Runtime runtime;
    int64_t resumedAt = -1;
    Task<void> wait = AwaitDelay(0.5, {}, &resumedAt);
    // 29 frames are 29/60 s, about 0.483, one frame short of the delay.
    runtime.RunFrames(29);
    EXPECT_EQ(resumedAt, -1);
    runtime.Frame();
    EXPECT_EQ(resumedAt, 30) << "0.5 s at 60 frames per second";

    // A time scale of zero holds the timer; at half speed it takes twice the frames.
    int64_t held = -1;
    Task<void> second = AwaitDelay(0.5, {}, &held);
    runtime.GetTime().SetTimeScale(0);
    runtime.RunFrames(100);
    EXPECT_EQ(held, -1);
    runtime.GetTime().SetTimeScale(0.5f);
    // The wait began at frame 30 and 100 held frames added nothing. Each frame now adds 0.5/60 s,
    // so 0.5 s needs 60 of them: 30 + 100 + 60 = 190.
    runtime.RunFrames(59);
    EXPECT_EQ(held, -1);
    runtime.Frame();
    EXPECT_EQ(held, 190);

    EXPECT_TRUE(Delay(0).IsCompletedSuccessfully());
}

TEST(Delay, ACancelledTokenEndsTheWaitAndDropsTheTimer) {
    Runtime runtime;
    CancellationTokenSource cts;
    int64_t resumedAt = -1;
    Task<void> wait = AwaitDelay(10, cts.Token(), &resumedAt);
    auto& module = Engine::Async::AsyncModule::Of(runtime);
    EXPECT_EQ(module.TimerCount(), 1u);
    runtime.RunFrames(3);
    // Cancel itself resumes the waiter, so the checks below need no frame.
    cts.Cancel();
    EXPECT_EQ(Outcome(wait), "canceled");
    EXPECT_EQ(resumedAt, -1);
    EXPECT_EQ(module.TimerCount(), 0u);
    EXPECT_EQ(Outcome(Delay(1, cts.Token())), "canceled");
}

TEST(CancellationTokenSource, CancelAfterCountsScaledTimeAndLinkedSourcesFollow) {
    Runtime runtime;
    CancellationTokenSource timed;
    CancellationTokenSource manual;
    timed.CancelAfter(1.0);
    CancellationTokenSource linked =
        CancellationTokenSource::CreateLinkedTokenSource({timed.Token(), manual.Token()});
    std::vector<std::string> heard;
    auto registration =
        linked.Token().Register([&] { heard.push_back("linked at " + std::to_string(Frame())); });
    {
        // Leaving the block destroys this registration and its callback with it; the one above is
        // kept in a local so that it stays registered.
        auto dropped = linked.Token().Register([&] { heard.push_back("dropped registration"); });
    }
    runtime.GetTime().SetTimeScale(0);
    runtime.RunFrames(120);
    EXPECT_FALSE(timed.IsCancellationRequested());
    runtime.GetTime().SetTimeScale(1);
    runtime.RunFrames(59);
    EXPECT_FALSE(linked.IsCancellationRequested());
    // The 120 frames at scale 0 count nothing, so the deadline falls at 120 + 60 = 180, and the
    // linked source follows in the same frame.
    runtime.Frame();
    EXPECT_TRUE(timed.IsCancellationRequested());
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Cancellation runs from the given tokens to the linked source, not back to the other one.
    EXPECT_FALSE(manual.IsCancellationRequested());
    EXPECT_EQ(heard, std::vector<std::string>{"linked at 180"});
    EXPECT_THROW(linked.Token().ThrowIfCancellationRequested(), OperationCanceledException);

    // Registering on a cancelled token runs at once; a linked source of a cancelled token starts
    // cancelled; restarting the timer replaces the earlier deadline.
    bool ranAtOnce = false;
    auto late = timed.Token().Register([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
    EXPECT_TRUE(CancellationTokenSource::CreateLinkedTokenSource({timed.Token()})
                    .IsCancellationRequested());

    CancellationTokenSource restarted;
    restarted.CancelAfter(0.1);
    restarted.CancelAfter(1.0);
    // The first deadline would have come after 0.1 * 60 = 6 frames; 59 quiet ones show that it is
    // gone.
    runtime.RunFrames(59);
    EXPECT_FALSE(restarted.IsCancellationRequested());
    runtime.Frame();
    EXPECT_TRUE(restarted.IsCancellationRequested());
    EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
}

TEST(WithCancellation, EndsTheWaitButNotTheWork) {
    Runtime runtime;
    TaskCompletionSource<int> source;
    CancellationTokenSource cts;
    Task<int> waited = WithCancellation(source.Task(), cts.Token());
    // Ends the waiting task alone: the source is still pending and takes its result afterwards.
    cts.Cancel();
    EXPECT_TRUE(waited.IsCanceled());
    source.TrySetResult(4);
    EXPECT_EQ(source.Task().Result(), 4);

    TaskCompletionSource<int> answered;
    CancellationTokenSource unused;
    Task<int> value = WithCancellation(answered.Task(), unused.Token());
    answered.TrySetResult(9);
    EXPECT_EQ(value.Result(), 9);
    // Too late to change value. From here on the token serves as one that is already cancelled.
    unused.Cancel();
    EXPECT_EQ(value.Result(), 9);

    TaskCompletionSource<int> later;
    EXPECT_TRUE(WithCancellation(later.Task(), unused.Token()).IsCanceled())
        << "the token was already cancelled";

    TaskCompletionSource<int> failing;
    CancellationTokenSource open;
    Task<int> failed = WithCancellation(failing.Task(), open.Token());
    failing.TrySetException(std::runtime_error("jammed"));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);
    EXPECT_TRUE(failing.Task().Exception());
}

TEST(AsyncModule, ARunContextTakesTheFramesStillWaitingWithIt) {
    // Outlives the runtime, because a tracker freed at teardown still writes to it.
    int destroyed = 0;
    int64_t unused = -1;
    {
        Runtime runtime;
        TaskCompletionSource<int> never;
        Task<void> waiting = HoldsTracker(never.Task(), &destroyed);
        Task<void> delayed = AwaitDelay(100, {}, &unused);
        TaskCompletionSource<int> answered;
        Task<void> done = HoldsTracker(answered.Task(), &destroyed);
        answered.TrySetResult(1);
        EXPECT_EQ(destroyed, 1) << "a finished frame is freed as it ends";
        // The finished frame has left the count; the two are the wait on never and the 100 s
        // delay.
        EXPECT_EQ(Engine::Async::AsyncModule::Of(runtime).WaitingFrameCount(), 2u);
    }
    // One from the coroutine that finished, one from the frame dropped while suspended.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(unused, -1) << "nothing resumes at teardown";
}
