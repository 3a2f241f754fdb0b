#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Record.h"

namespace Engine {

template <typename Owner>
class Fields;

// The authored state machine an animator runs, as a record: parameters, states with their
// length and timeline of events, and the transitions between them. Transitions are immediate
// (the headless animator does not blend). Enumerations are written as their numbers.
struct AnimationEvent {
    float time = 0;         // seconds into the state
    std::string operation;  // called by name on the animator's object (see Operations.h)
    static void Describe(Fields<AnimationEvent>& f);
};

enum class ConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;  // If / IfNot for bools and triggers
    float threshold = 0;
    static void Describe(Fields<AnimatorCondition>& f);
};

struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the state from which it may be taken
    static void Describe(Fields<AnimatorTransition>& f);
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;
    std::vector<AnimatorTransition> transitions;
    static void Describe(Fields<AnimatorState>& f);
};

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;
    static void Describe(Fields<AnimatorParameter>& f);
};

class AnimatorController : public Record {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;                  // empty: the first state
    std::vector<AnimatorTransition> anyState;  // tried before the current state's own

    const AnimatorState* FindState(std::string_view stateName) const;
    const AnimatorParameter* FindParameter(std::string_view parameterName) const;
    const AnimatorState* DefaultState() const;

    static void Describe(Fields<AnimatorController>& f);
};

}  // namespace Engine
