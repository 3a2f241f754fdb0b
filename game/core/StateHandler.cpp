/*
 * Steps through a queue of borrowed state pointers: Next completes the current state, then begins
 * the front one or reports that none is left. The virtual hooks run after the matching call on the
 * state and raise its event.
 */
#include "game/core/StateHandler.h"

#include "game/core/ArgumentError.h"
#include "game/core/IState.h"

namespace Core::StateModule {

StateHandler& StateHandler::AddState(IState* state) {
    if (!state)
        throw ArgumentError("state");
    _stateQueue.push_back(state);
    return *this;
}

IState* StateHandler::Next() {
    CompleteCurrentState();
    if (_stateQueue.empty()) {
        OnStateQueueEmptied();
        return nullptr;
    }
    // Set before Begin, so code that Begin calls already gets the new state from GetCurrentState.
    _currentState = _stateQueue.front();
    _stateQueue.pop_front();
    _currentState->Begin();
    OnNewStateStarted();
    return _currentState;
}

void StateHandler::CompleteCurrentState() {
    // Before the first Next nothing has begun, so there is nothing to complete.
    if (!_currentState)
        return;
    _currentState->Complete();
    OnStateCompleted();
}

void StateHandler::Dispose() {
    _stateQueue.clear();
    OnNewStateStartedEvent.Clear();
    OnStateCompletedEvent.Clear();
    OnStateQueueEmptiedEvent.Clear();
}

void StateHandler::OnNewStateStarted() {
    if (OnNewStateStartedEvent.HasSubscribers())
        OnNewStateStartedEvent.Invoke(_currentState);
}

void StateHandler::OnStateCompleted() {
    if (OnStateCompletedEvent.HasSubscribers())
        OnStateCompletedEvent.Invoke(_currentState);
}

void StateHandler::OnStateQueueEmptied() {
    if (OnStateQueueEmptiedEvent.HasSubscribers())
        OnStateQueueEmptiedEvent.Invoke();
}

}  // namespace Core::StateModule
