/*
 * Checks how an event behaves when its own handlers change it during an invoke: by unsubscribing,
 * subscribing, clearing, invoking again, throwing or copying it. Handlers append to a string, a
 * list or a counter, and the tests compare that trace and then the subscription count. An id a
 * handler needs is declared before its Subscribe call and captured by reference, because it gets
 * its value only once Subscribe returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace {

using Engine::Event;

// What handlers do to the event while it invokes them: each case runs three handlers "a", "b"
// and "c" once, where "b" changes the subscriptions, then invokes again.
TEST(Event, HandlersMayChangeTheSubscriptionsWhileTheyRun) {
    struct Case {
        const char* what;
        std::string first;
        std::string second;
    };
    const std::vector<Case> cases = {
        {"removes itself", "abc", "ac"},
        {"removes a later one", "ab", "ab"},
        {"removes an earlier one", "abc", "bc"},
        {"adds one", "abc", "abcd"},
        {"clears", "ab", ""},
        {"adds one and removes it", "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Event<std::string&> event;
        Event<std::string&>::Id a = 0, b = 0, cId = 0;
        const std::string what = c.what;
        a = event.Subscribe([](std::string& log) { log += 'a'; });
        b = event.Subscribe([&](std::string& log) {
            log += 'b';
            if (what == "removes itself") {
                event.Unsubscribe(b);
            } else if (what == "removes a later one") {
                event.Unsubscribe(cId);
            } else if (what == "removes an earlier one") {
                event.Unsubscribe(a);
            } else if (what == "adds one") {
                event.Subscribe([](std::string& l) { l += 'd'; });
            } else if (what == "clears") {
                event.Clear();
            } else if (what == "adds one and removes it") {
                event.Unsubscribe(event.Subscribe([](std::string& l) { l += 'x'; }));
            }
        });
        cId = event.Subscribe([](std::string& log) { log += 'c'; });

        std::string first;
        event.Invoke(first);
        EXPECT_EQ(first, c.first);
        // Checked before the second invoke, because b acts again in it: in the case that adds one,
        // the count then goes from 4 to 5. Each subscription logs one letter, so the length of
        // second is the expected count.
        EXPECT_EQ(event.Count(), c.second.size());
        EXPECT_EQ(event.HasSubscribers(), !c.second.empty());
        std::string second;
        event.Invoke(second);
        EXPECT_EQ(second, c.second);
    }
}

TEST(Event, AHandlerThatRemovesItselfKeepsItsCapturesToItsEnd) {
    Event<> event;
    auto held = std::make_shared<std::string>("gear");
    std::string seen;
    Event<>::Id id = 0;
    id = event.Subscribe([&, held] {
        event.Unsubscribe(id);
        seen = *held;  // still there after its own removal
    });
    // Leaves the handler's by-value capture as the sole owner, so the read after Unsubscribe works
    // only while the handler itself is kept alive.
    held.reset();
    event.Invoke();
    EXPECT_EQ(seen, "gear");
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(Event, NestedInvokesSeeTheSubscriptionsOfTheirOwnStart) {
    Event<int> event;
    std::vector<std::string> log;
    Event<int>::Id inner = 0;
    event.Subscribe([&](int depth) {
        log.push_back("outer " + std::to_string(depth));
        if (depth == 0) {
            // Added at depth 0 alone. The nested invoke starts with three handlers and so reaches
            // it; the outer one started with two and goes on to "second 0" without it.
            inner = event.Subscribe([&](int d) { log.push_back("late " + std::to_string(d)); });
            event.Invoke(1);
            event.Unsubscribe(inner);
        }
    });
    event.Subscribe([&](int depth) { log.push_back("second " + std::to_string(depth)); });
    event.Invoke(0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer 0", "outer 1", "second 1", "late 1", "second 0"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, AThrowingHandlerLeavesTheEventUsable) {
    Event<> event;
    int calls = 0;
    Event<>::Id thrower = 0;
    thrower = event.Subscribe([&] {
        // The removal is requested before the throw, and the count of 1 below shows that it takes
        // effect although the invoke never ends normally.
        event.Unsubscribe(thrower);
        throw std::runtime_error("jammed");
    });
    event.Subscribe([&] { ++calls; });
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.Count(), 1u);
    event.Invoke();
    EXPECT_EQ(calls, 1);
    // Removal after the failed invoke goes straight to the list again.
    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(Event, ACopyTakesOnlyTheHandlersStillSubscribed) {
    Event<> event;
    int calls = 0;
    Event<> copy;
    Event<>::Id first = 0;
    first = event.Subscribe([&] {
        event.Unsubscribe(first);
        // Taken while the running handler is already unsubscribed but not yet finished: the copy
        // must hold the counting handler alone, so its invoke brings calls from 1 to 2.
        copy = event;
    });
    event.Subscribe([&] { ++calls; });
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(copy.Count(), 1u);
    copy.Invoke();
    EXPECT_EQ(calls, 2);
}

}  // namespace
