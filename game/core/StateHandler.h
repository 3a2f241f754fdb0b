#pragma once
#include <deque>

#include "engine/Event.h"

namespace Core::StateModule {

class IState;

// Runs a queue of states one after another: Next completes the current state and begins the
// following one, raising an event at each step. The handler does not own the states; they
// must outlive their time in it. Main thread only.
class StateHandler {
public:
    StateHandler() = default;
    virtual ~StateHandler() { Dispose(); }
    StateHandler(const StateHandler&) = delete;
    StateHandler& operator=(const StateHandler&) = delete;

    Engine::Event<IState*> OnNewStateStartedEvent;
    Engine::Event<IState*> OnStateCompletedEvent;
    Engine::Event<> OnStateQueueEmptiedEvent;

    // Appends the state; throws ArgumentError("state") when it is null. Returns this handler
    // so that calls can be chained.
    StateHandler& AddState(IState* state);
    // Completes the current state; then begins and returns the next one, or, when the queue
    // is empty, raises OnStateQueueEmptiedEvent and returns null (the completed state stays
    // current, so a further Next completes it again).
    IState* Next();
    void CompleteCurrentState();
    IState* GetCurrentState() const { return _currentState; }
    // The state that Next would begin, or null when the queue is empty.
    IState* PeekNextState() const { return _stateQueue.empty() ? nullptr : _stateQueue.front(); }
    // Empties the queue and drops every subscriber of the three events.
    void Dispose();

protected:
    virtual void OnNewStateStarted();
    virtual void OnStateCompleted();
    virtual void OnStateQueueEmptied();

private:
    std::deque<IState*> _stateQueue;
    IState* _currentState = nullptr;
};

}  // namespace Core::StateModule
