#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Time.h"

namespace Engine {

class AnimatorController;
struct AnimatorState;
struct AnimatorTransition;
class FxModule;

// Runs an authored state machine on its object, headless: the current state and its time, the
// parameters, and the timeline of animation events, which call operations by name on the
// components of this object when the state's time passes them. It advances in phase 6 of the
// frame (scaled time, times its speed and the state's) while active and enabled; disabling
// holds it where it is. Without a controller it only records what it was asked to play.
// Main thread only.
class Animator : public Component {
public:
    AnimatorController* controller = nullptr;
    float speed = 1;

    // normalizedTime NaN: a state that is already playing keeps its time, another starts at 0.
    // Only layer 0 exists (-1 means it too). A state the controller lacks is an error, logged.
    void Play(std::string_view state, int layer = -1,
              float normalizedTime = std::numeric_limits<float>::quiet_NaN());

    void SetBool(std::string_view name, bool value) { SetParameter(name, value ? 1.0f : 0.0f); }
    bool GetBool(std::string_view name) const { return GetParameter(name) != 0; }
    void SetFloat(std::string_view name, float value) { SetParameter(name, value); }
    float GetFloat(std::string_view name) const { return GetParameter(name); }
    void SetInteger(std::string_view name, int value) {
        SetParameter(name, static_cast<float>(value));
    }
    int GetInteger(std::string_view name) const { return static_cast<int>(GetParameter(name)); }
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name) { SetParameter(name, 1); }
    void ResetTrigger(std::string_view name) { SetParameter(name, 0); }

    // The controller's default state until something else is played.
    const std::string& CurrentState() const {
        EnsureDefault();
        return stateName;
    }
    bool IsInState(std::string_view name) const { return CurrentState() == name; }
    // Time in the state over its length; past 1 for a looping state that went round.
    float NormalizedTime() const;
    double StateSeconds() const { return TicksToSeconds(stateTicks); }
    int PlayCount() const { return playCount; }

    // One step of game time (the frame calls this). Events fire in the step whose time
    // reaches them; the first step after a state is entered also fires those at its start.
    void Advance(Ticks delta);

    static void Describe(Fields<Animator>& f);

    ~Animator() override;

protected:
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    struct Parameter {
        std::string name;
        float value;
    };
    void SetParameter(std::string_view name, float value);
    float GetParameter(std::string_view name) const;
    // Enters the controller's default state, and its parameters' defaults, when a controller
    // is there and nothing was played yet.
    void EnsureDefault() const;
    void Enter(const AnimatorState* next, std::string name, Ticks at) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TryTransition();
    bool FireEvents(Ticks from, Ticks to, bool fromIncluded);  // false: the walk had to stop

    mutable const AnimatorController* preparedFor = nullptr;
    mutable const AnimatorState* state = nullptr;
    mutable std::string stateName;
    mutable Ticks stateTicks = 0;
    mutable Ticks lengthTicks = 0;
    mutable bool freshEntry = false;
    mutable float playedAt = 0;  // the normalised time asked of a state without a length
    mutable std::vector<Parameter> parameters;
    int playCount = 0;
    mutable uint64_t entered =
        0;  // counts state entries, so an event that changes state ends the walk
    FxModule* listedIn = nullptr;
    // The playing state's events in time order, made again when the state or its length
    // changes: most steps of a state with events fire none.
    struct Due {
        Ticks at;
        const std::string* operation;
    };
    std::vector<Due> timeline;
    const AnimatorState* timelineOf = nullptr;
    Ticks timelineLength = -1;
    const void* timelineEvents = nullptr;
    size_t timelineCount = 0;
};

}  // namespace Engine
