/*
 * Checks a queue of states by writing state hooks and handler events into one log, so their exact
 * interleaving can be compared. Next completes the current state, then begins the following one,
 * and each event comes after the matching hook. Further cases cover an empty queue, disposal and a
 * null state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ArgumentError.h"
#include "game/core/IState.h"
#include "game/core/StateHandler.h"

using Core::StateModule::IState;
using Core::StateModule::StateHandler;

namespace {

// Holds the log by reference, so the log must be declared first and outlive the step.
struct Step final : IState {
    Step(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Begin() override { log.push_back(name + " begin"); }
    void Complete() override { log.push_back(name + " complete"); }
    std::string name;
    std::vector<std::string>& log;
};

}  // namespace

TEST(StateHandler, NextCompletesTheCurrentStateAndBeginsTheFollowingOne) {
    std::vector<std::string> log;
    Step a("a", log), b("b", log);
    StateHandler handler;
    // The downcasts in these subscribers are valid because only Step objects are queued in this
    // test.
    handler.OnNewStateStartedEvent.Subscribe(
        [&](IState* s) { log.push_back("started " + static_cast<Step*>(s)->name); });
    handler.OnStateCompletedEvent.Subscribe(
        [&](IState* s) { log.push_back("completed " + static_cast<Step*>(s)->name); });
    handler.OnStateQueueEmptiedEvent.Subscribe([&] { log.push_back("emptied"); });

    // Adding only queues: a is still the next state afterwards, and peeking leaves it there for
    // Next to return.
    handler.AddState(&a).AddState(&b);
    EXPECT_EQ(handler.PeekNextState(), &a);
    EXPECT_EQ(handler.Next(), &a);
    EXPECT_EQ(handler.Next(), &b);
    EXPECT_EQ(handler.PeekNextState(), nullptr);
    // The last state stays current, so every further Next completes it again.
    EXPECT_EQ(handler.Next(), nullptr);
    EXPECT_EQ(handler.Next(), nullptr);
    EXPECT_EQ(handler.GetCurrentState(), &b);
    // Each row of the expected list is one call of Next, in order.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a begin", "started a",                               //
                                        "a complete", "completed a", "b begin", "started b",  //
                                        "b complete", "completed b", "emptied",               //
                                        "b complete", "completed b", "emptied"}));
}

TEST(StateHandler, DisposeDropsQueueAndSubscribersAndNullStatesAreRefused) {
    std::vector<std::string> log;
    Step a("a", log), b("b", log);
    StateHandler handler;
    int events = 0;
    handler.OnNewStateStartedEvent.Subscribe([&](IState*) { ++events; });
    handler.OnStateQueueEmptiedEvent.Subscribe([&] { ++events; });
    EXPECT_EQ(handler.Next(), nullptr);  // nothing current: no completion, just emptied
    EXPECT_EQ(events, 1);

    handler.AddState(&a).AddState(&b);
    handler.Dispose();
    EXPECT_EQ(handler.Next(), nullptr);
    // A remaining subscriber would have raised this to 2 through the emptied event, and a
    // remaining queue would have begun a and filled the log.
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(log.empty());

    try {
        handler.AddState(nullptr);
        FAIL() << "expected an argument error";
    } catch (const Core::ArgumentError& e) {
        EXPECT_EQ(e.ParamName(), "state");
    }
}
