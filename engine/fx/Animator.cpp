/*
 * Plays a controller's state machine on an object by counting time in whole ticks. Each Advance
 * first makes sure a default state and parameter values exist, then moves the state's time, fires
 * the events that the step passed, and last tries one transition; that order lets an event set a
 * parameter which a transition reads in the same step. Play and transitions both go through Enter,
 * which resets the state's time and raises a counter. FireEvents watches that counter, so a walk
 * over the old state's events stops when an event enters another state.
 */
#include "engine/fx/Animator.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/fx/AnimatorController.h"
#include "engine/fx/FxModule.h"

namespace Engine {
namespace {

constexpr std::string_view Tag = "Animator";

}  // namespace

// ---- Controller ----------------------------------------------------------------------------

void AnimationEvent::Describe(Fields<AnimationEvent>& f) {
    f("time", &AnimationEvent::time)("operation", &AnimationEvent::operation);
}
void AnimatorCondition::Describe(Fields<AnimatorCondition>& f) {
    f("parameter", &AnimatorCondition::parameter)("mode", &AnimatorCondition::mode)(
        "threshold", &AnimatorCondition::threshold);
}
void AnimatorTransition::Describe(Fields<AnimatorTransition>& f) {
    f("to", &AnimatorTransition::to)("conditions", &AnimatorTransition::conditions)(
        "hasExitTime", &AnimatorTransition::hasExitTime)("exitTime", &AnimatorTransition::exitTime);
}
void AnimatorState::Describe(Fields<AnimatorState>& f) {
    f("name", &AnimatorState::name)("length", &AnimatorState::length)("loop", &AnimatorState::loop)(
        "speed", &AnimatorState::speed)("events", &AnimatorState::events)(
        "transitions", &AnimatorState::transitions);
}
void AnimatorParameter::Describe(Fields<AnimatorParameter>& f) {
    f("name", &AnimatorParameter::name)("type", &AnimatorParameter::type)(
        "defaultValue", &AnimatorParameter::defaultValue);
}
void AnimatorController::Describe(Fields<AnimatorController>& f) {
    f("parameters", &AnimatorController::parameters)("states", &AnimatorController::states)(
        "defaultState", &AnimatorController::defaultState)("anyState",
                                                           &AnimatorController::anyState);
}

// Returns a pointer into the controller's own vector, so it lasts only as long as that vector is
// unchanged. With duplicate names the first one listed wins.
const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
    for (const AnimatorState& s : states) {
        if (s.name == stateName)
            return &s;
    }
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view parameterName) const {
    for (const AnimatorParameter& p : parameters) {
        if (p.name == parameterName)
            return &p;
    }
    return nullptr;
}

// A default state that is named but not found gives null; it does not fall back to the first
// state.
const AnimatorState* AnimatorController::DefaultState() const {
    if (!defaultState.empty())
        return FindState(defaultState);
    return states.empty() ? nullptr : &states.front();
}

// ---- Animator ------------------------------------------------------------------------------

void Animator::Describe(Fields<Animator>& f) {
    f("controller", &Animator::controller)("speed", &Animator::speed);
}

void Animator::OnRegistered() {
    FxModule& fx = FxModule::Of(GetRuntime());
    fx.Add(*this);
    // Remembered so that removal goes to the very module that listed the animator, without looking
    // it up again.
    listedIn = &fx;
}

void Animator::OnUnregistered() {
    if (listedIn)
        listedIn->Remove(*this);
    listedIn = nullptr;
}

// Clearing listedIn makes a second call harmless, so this does nothing when the animator was
// already unregistered.
Animator::~Animator() {
    OnUnregistered();
}

void Animator::EnsureDefault() const {
    if (!controller || preparedFor == controller)
        return;
    // Marked first, so the work is done once per controller; giving the animator another
    // controller runs it again and adds just the parameters not yet present.
    preparedFor = controller;
    // Declared parameters start at their defaults unless code set them already.
    for (const AnimatorParameter& p : controller->parameters) {
        bool known = false;
        for (const Parameter& q : parameters)
            known = known || q.name == p.name;
        // A trigger starts unset whatever its authored default says.
        if (!known)
            parameters.push_back(
                {p.name, p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue});
    }
    if (stateName.empty()) {
        if (const AnimatorState* first = controller->DefaultState())
            Enter(first, first->name, 0);
    }
}

// Const, with mutable members, because const getters enter the default state lazily. The time
// restarts and playedAt is cleared here, so Play has to set its own start time after this call.
void Animator::Enter(const AnimatorState* next, std::string name, Ticks at) const {
    state = next;
    stateName = std::move(name);
    lengthTicks = next ? SecondsToTicks(next->length) : 0;
    stateTicks = at;
    playedAt = 0;
    freshEntry = true;
    ++entered;
}

void Animator::Play(std::string_view stateToPlay, int layer, float normalizedTime) {
    if (layer > 0) {
        Log::Error(Tag, "'" + GetObject().Path() + "' has only layer 0");
        return;
    }
    // Done before the names are compared, so that playing the default state without a time finds
    // it already playing and leaves its time alone.
    EnsureDefault();
    const AnimatorState* next = nullptr;
    if (controller) {
        next = controller->FindState(stateToPlay);
        if (!next) {
            Log::Error(Tag,
                       "'" + GetObject().Path() + "' has no state " + std::string(stateToPlay));
            return;
        }
    }
    // Counts accepted requests, including one for a state that is already playing, but not those
    // refused above.
    ++playCount;
    if (std::isnan(normalizedTime)) {
        if (stateName != stateToPlay)
            Enter(next, std::string(stateToPlay), 0);
        return;
    }
    Enter(next, std::string(stateToPlay), 0);
    // With a length of 200 ticks, a normalised time of 0.5 starts at tick 100. The next step then
    // fires an event at exactly 100 but none before it.
    if (lengthTicks > 0) {
        stateTicks =
            std::llround(static_cast<double>(normalizedTime) * static_cast<double>(lengthTicks));
    } else {
        // Without a length there is no time to keep; the normalised time is what was asked.
        playedAt = normalizedTime;
    }
}

float Animator::NormalizedTime() const {
    EnsureDefault();
    if (lengthTicks <= 0)
        return playedAt;
    return static_cast<float>(static_cast<double>(stateTicks) / static_cast<double>(lengthTicks));
}

void Animator::SetParameter(std::string_view name, float value) {
    for (Parameter& p : parameters) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    // Warns just the first time, since the value is stored anyway and later calls find it. Without
    // a controller it is stored silently, and EnsureDefault keeps it over the declared default.
    if (controller && !controller->FindParameter(name)) {
        Log::Warning(Tag, "'" + GetObject().Path() + "' has no parameter " + std::string(name));
    }
    parameters.push_back({std::string(name), value});
}

float Animator::GetParameter(std::string_view name) const {
    for (const Parameter& p : parameters) {
        if (p.name == name)
            return p.value;
    }
    return 0;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        float v = GetParameter(c.parameter);
        // A mode outside the enumeration matches no case, so its condition never holds. A
        // parameter that was never set reads as 0.
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0;
                break;
            case ConditionMode::IfNot:
                ok = v == 0;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok)
            return false;
    }
    // A looping state's time is not wrapped, so with an exit time of 0.9 the test fails at 0.5 but
    // holds from 0.9 on, also at 1.2 in the second round.
    if (t.hasExitTime && NormalizedTime() < t.exitTime)
        return false;
    return true;
}

bool Animator::TryTransition() {
    auto take = [&](const AnimatorTransition& t) {
        if (!ConditionsHold(t))
            return false;
        // Looked up before any trigger is reset, so a transition to an unknown state leaves its
        // triggers set.
        const AnimatorState* next = controller->FindState(t.to);
        if (!next)
            return false;
        // The triggers the transition used are spent.
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorParameter* p = controller->FindParameter(c.parameter);
            if (p && p->type == AnimatorParameterType::Trigger)
                ResetTrigger(c.parameter);
        }
        // The new state starts at 0; time by which the step overran the exit time is not carried
        // over.
        Enter(next, next->name, 0);
        return true;
    };
    for (const AnimatorTransition& t : controller->anyState) {
        // A state does not take an any-state transition into itself again.
        if (t.to != stateName && take(t))
            return true;
    }
    if (state) {
        for (const AnimatorTransition& t : state->transitions) {
            if (take(t))
                return true;
        }
    }
    return false;
}

bool Animator::FireEvents(Ticks from, Ticks to, bool fromIncluded) {
    if (!state || state->events.empty() || lengthTicks <= 0)
        return true;
    const AnimatorState* playing = state;
    const bool loop = playing->loop;
    // The entries point at the operation strings inside the state's events, so the list is rebuilt
    // also when that vector's storage or size differs.
    if (timelineOf != playing || timelineLength != lengthTicks ||
        timelineEvents != playing->events.data() || timelineCount != playing->events.size()) {
        timeline.clear();
        for (const AnimationEvent& e : playing->events) {
            // An event timed outside the state is moved to its nearest end: one at 1.5 s in a 1 s
            // state fires at 1 s. The stable sort keeps authored order among events on the same
            // tick.
            Ticks at = std::clamp<Ticks>(SecondsToTicks(e.time), 0, lengthTicks);
            timeline.push_back({at, &e.operation});
        }
        std::stable_sort(timeline.begin(), timeline.end(),
                         [](const Due& a, const Due& b) { return a.at < b.at; });
        timelineOf = playing;
        timelineLength = lengthTicks;
        timelineEvents = playing->events.data();
        timelineCount = playing->events.size();
    }
    // Compares the entry count and not the state, because an event may enter the same state again,
    // which must end the walk too.
    const uint64_t stamp = entered;
    // Starts at the round that contains `from`. With a length of 100 and a step from 90 to 210,
    // the rounds begin at 0, 100 and 200, and an event at tick 5 fires at 105 and 205. Leaving out
    // `from` itself keeps an event from firing twice, as the previous step ended there.
    Ref<Animator> self(this);
    // Each pass of the timeline that the step (from, to] touches, in time order.
    for (Ticks lap = loop ? (from / lengthTicks) * lengthTicks : 0; lap <= to; lap += lengthTicks) {
        for (const Due& d : timeline) {
            const Ticks at = lap + d.at;
            if (at > to || at < from || (at == from && !fromIncluded))
                continue;
            Operations::Call(GetObject(), *d.operation);
            // The event may have destroyed the animator or moved it to another state.
            if (!self.Get() || entered != stamp)
                return false;
        }
        if (!loop)
            break;
    }
    return true;
}

void Animator::Advance(Ticks delta) {
    EnsureDefault();
    if (!state)
        return;
    const double rate = static_cast<double>(speed) * state->speed;
    // Returns before the transitions, so a stopped animator changes no state, and a fresh entry
    // keeps its start events for the first step that moves.
    if (rate <= 0)
        return;
    const Ticks step = rate == 1 ? delta : std::llround(static_cast<double>(delta) * rate);
    const Ticks from = stateTicks;
    Ticks to = from + step;
    if (!state->loop)
        to = std::min(to, lengthTicks);
    // The time and the entry flag are updated before the events run, because an event that calls
    // Play sets both anew and those values must survive.
    stateTicks = to;
    const bool fromIncluded = freshEntry;
    freshEntry = false;
    // After a stopped walk the animator may no longer exist, so no member may be touched past this
    // point. A finished state that does not loop has `to` equal to `from`; it fires nothing more
    // but still tries its transitions.
    if ((to > from || fromIncluded) && !FireEvents(from, to, fromIncluded))
        return;
    if (controller)
        TryTransition();
}

ENGINE_REGISTER_RECORD(AnimatorController, "AnimatorController");
ENGINE_REGISTER_COMPONENT(Animator, "Animator");

}  // namespace Engine
