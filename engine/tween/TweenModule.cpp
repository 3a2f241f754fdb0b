/*
 * Runs tweens and sequences from creation to release, and resolves the handles game code holds.
 * Add stamps a tween with an id and its creation times; AdvanceTweens then moves it to the time
 * elapsed since, and Goto applies the value and calls the listeners. A handle stores just an id,
 * looked up in a list sorted by id, so it can outlive its tween. Placing a tween in a sequence
 * moves its ownership there while its id stays findable. Nothing is erased from the running list
 * while it is being walked: ended tweens and emptied slots wait for Compact.
 */
#include "engine/tween/TweenModule.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/fx/FxModule.h"
#include "engine/tween/TweenCore.h"

namespace Engine {
namespace {

constexpr std::string_view Tag = "Tween";

// A sequence: its items run on its own clock; each tween item goes to (sequence time - its
// place), each callback fires once per loop when the clock passes its place.
class SequenceCore final : public TweenCore {
public:
    // Holds either a tween or a callback. The tween pointer decides which, and fired matters for
    // callbacks alone.
    struct Item {
        std::unique_ptr<TweenCore> tween;
        std::function<void()> callback;
        Ticks at = 0;
        bool fired = false;
    };
    std::vector<Item> items;
    Ticks end = 0;        // where Append places the next item
    Ticks lastStart = 0;  // where Join places it

    // Length is taken once, at placing, so a delay or loop count changed on the tween afterwards
    // does not move the end of the sequence. The end only grows: a 1 second tween joined at 0
    // beside a 3 second one leaves it at 3.
    void Place(Item item, Ticks length) {
        end = std::max(end, item.at + length);
        if (item.tween) {
            item.tween->nested = true;
            // A sequence with no target and no link of its own adopts the first live target placed
            // in it, so it dies with that target. Linking the sequence before placing anything
            // prevents this.
            if (!hasTarget && !hasLink && item.tween->hasTarget) {
                if (Entity* e = item.tween->target.Get())
                    SetTarget(e);
            }
        }
        items.push_back(std::move(item));
        duration = end;
    }

    // Replaces the base step completely: there is no value to write, only a clock to hand on to
    // the items. With a duration of 100, 2 loops and no delay, 130 gives loop 1 at local time 30,
    // so the items first run to 100, are rewound, and then run to 30.
    bool Goto(Ticks elapsed) override {
        if (Done())
            return true;
        if (!Alive()) {
            killed = true;
            return true;
        }
        if (elapsed < delay)
            return false;
        started = true;
        Ticks t = elapsed - delay;
        const int count = loops <= 0 ? (loops < 0 ? -1 : 1) : loops;
        bool done = duration <= 0 || (count >= 0 && t >= duration * count);
        int loop =
            done ? std::max(count, 1) - 1 : static_cast<int>(duration > 0 ? t / duration : 0);
        // At the very end the local time is the full duration and not 0 of a further loop, so the
        // items come to rest at their ends.
        Ticks local = done ? duration : t - static_cast<Ticks>(loop) * duration;
        // One step can jump over the end of a loop. Without this extra run, callbacks placed late
        // in the loop would be missed and tweens would stop short of their end values.
        if (loop > lastLoop) {
            // Finish the loop that ended, then play the items again from their start.
            if (!RunTo(duration))
                return true;
            for (Item& item : items) {
                item.fired = false;
                if (item.tween && !item.tween->killed)
                    item.tween->Rewind();
            }
            lastLoop = loop;
        }
        if (!RunTo(local))
            return true;
        Run(onUpdate, "update");
        if (done && !killed) {
            // Marked finished before the listener runs, so within it the handle already reads as
            // inactive and a Kill from there does nothing.
            finished = true;
            Run(onComplete, "completion");
        }
        return done;
    }

    // Needed for a sequence placed inside another: its items must be made ready again as well. The
    // base Rewind leaves started set, so the base Goto does not capture a start value a second
    // time.
    void Rewind() override {
        TweenCore::Rewind();
        for (Item& item : items) {
            item.fired = false;
            if (item.tween)
                item.tween->Rewind();
        }
    }

    // Ids of placed tweens stay in the module's look-up list for as long as the sequence lives, so
    // all of them must be dropped together with it.
    void CollectIds(std::vector<uint64_t>& out) const override {
        out.push_back(id);
        for (const Item& item : items) {
            if (item.tween)
                item.tween->CollectIds(out);
        }
    }

protected:
    // The base Goto is what calls these two, and it is overridden here, so they only satisfy the
    // interface.
    bool Startup(Entity*) override { return true; }
    void Apply(Entity*, float, int) override {}

private:
    // False when the sequence itself died on the way (a callback killed it or its target).
    bool RunTo(Ticks local) {
        // By index: a callback may append to this sequence.
        for (size_t i = 0; i < items.size(); ++i) {
            if (killed)
                return false;
            Item& item = items[i];
            // Skips on instead of stopping, because items stand in the order they were placed, not
            // by time: Insert can put an early item last.
            if (local < item.at)
                continue;
            if (item.tween) {
                if (!item.tween->Done())
                    item.tween->Goto(local - item.at);
            } else if (!item.fired) {
                item.fired = true;
                // Called through a copy, since the callback may append to this sequence and the
                // growing vector would move the item it is stored in. For the same reason the item
                // is not touched after the call, and fired is set before it.
                std::function<void()> callback = item.callback;
                Run(callback, "sequence callback");
            }
        }
        return !killed;
    }
};

}  // namespace

// ---- TweenCore -----------------------------------------------------------------------------

void TweenCore::Call(const std::function<void()>& listener, const char* what) {
    // A listener that throws a standard exception is logged and the step goes on, so one bad
    // callback does not hold up the other tweens. Other thrown types pass through.
    try {
        listener();
    } catch (const std::exception& e) {
        Log::Error(Tag, std::string("a tween's ") + what + " listener failed: " + e.what());
    }
}

// For a component the id of its object is kept too, so killing by object finds the tween. An
// object needs no second id, as its own id is already in the reference.
void TweenCore::SetTarget(Entity* entity) {
    target = Ref<Entity>(entity);
    hasTarget = entity != nullptr;
    targetObjectId = 0;
    if (auto* c = dynamic_cast<Component*>(entity))
        targetObjectId = c->GetObject().InstanceId();
}

void TweenCore::SetTarget(Object* object) {
    target = Ref<Entity>(object);
    hasTarget = object != nullptr;
    targetObjectId = 0;
}

// The delay counts once, not per loop: a delay of 30, a duration of 100 and 3 loops give 330. Loop
// counts 0 and 1 give the same length.
Ticks TweenCore::TotalLength() const {
    if (loops < 0)
        return -1;
    return delay + duration * std::max(loops, 1);
}

Ticks TweenCore::CompletionTime() const {
    if (loops >= 0)
        return TotalLength();
    return delay + duration * (static_cast<Ticks>(lastLoop) + 1);
}

// The order matters: a dead target ends the tween before anything is written, and the delay is
// checked before Startup, so the start value is the one found after the wait.
bool TweenCore::Goto(Ticks elapsed) {
    if (Done())
        return true;
    // Entities are freed only between frames, so one look per step is enough: the target it
    // finds is the one the step reads and writes.
    Entity* live = hasTarget ? target.Get() : nullptr;
    if ((hasTarget && !live) || (hasLink && !link.Get())) {
        killed = true;
        return true;
    }
    if (elapsed < delay)
        return false;
    if (!started) {
        started = true;
        if (!Startup(live)) {
            killed = true;
            return true;
        }
    }
    const Ticks t = elapsed - delay;
    const int count = loops == 0 ? 1 : loops;
    // A tween of no length is done at once, even one that would loop forever.
    const bool done = duration <= 0 || (count > 0 && t >= duration * count);
    int loop;
    double fraction;
    if (done) {
        loop = std::max(count, 1) - 1;
        fraction = 1;
    } else if (t < duration) {
        // The first loop, where nearly every step falls: no division of whole numbers.
        loop = 0;
        fraction = static_cast<double>(t) / static_cast<double>(duration);
    } else {
        // Not done means the duration is above 0.
        loop = static_cast<int>(t / duration);
        // With a duration of 100, a time of 130 is loop 1 at 0.3. Yoyo turns odd loops round,
        // making that 0.7, so a yoyo of 2 loops ends at fraction 0, back on its start value.
        fraction = static_cast<double>(t % duration) / static_cast<double>(duration);
    }
    lastLoop = loop;
    if (loopType == LoopType::Yoyo && loop % 2 == 1)
        fraction = 1 - fraction;
    Apply(live, Evaluate(ease, static_cast<float>(fraction), overshoot),
          loopType == LoopType::Incremental ? loop : 0);
    Run(onUpdate, "update");
    // The update listener may have killed the tween; it then ends without its completion call.
    if (done && !killed) {
        finished = true;
        Run(onComplete, "completion");
    }
    return done || killed;
}

// ---- TweenModule ---------------------------------------------------------------------------

TweenModule::TweenModule() = default;
TweenModule::~TweenModule() = default;

// Makes the module on first use, and the seed is drawn only then. Current, by contrast, never
// makes one, so asking about or killing tweens does not bring a module into being.
TweenModule& TweenModule::Of(Runtime& runtime) {
    if (auto* tweens = runtime.GetModule<TweenModule>())
        return *tweens;
    // The feedback layer goes first in the phase, so animators see the frame before tweens.
    FxModule::Of(runtime);
    TweenModule& tweens = runtime.AddModule<TweenModule>();
    tweens.random.Seed(runtime.NextSeed());
    return tweens;
}

TweenModule* TweenModule::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetModule<TweenModule>() : nullptr;
}

uint64_t TweenModule::Add(std::unique_ptr<TweenCore> tween) {
    // Ids are never reused in the process, so a handle from a torn-down run context finds
    // nothing in the next one.
    static std::atomic<uint64_t> nextId{1};
    // Ids start at 1, which leaves 0 for an empty handle. Both clocks are stamped because
    // SetUnscaled is called after this and may choose either.
    tween->id = nextId++;
    Runtime& runtime = Runtime::Get();
    tween->createdScaled = runtime.GetTime().ScaledNow();
    tween->createdUnscaled = runtime.GetTime().UnscaledNow();
    // Ids only grow, so appending keeps the list in id order.
    byId.emplace_back(tween->id, tween.get());
    uint64_t id = tween->id;
    running.push_back(std::move(tween));
    return id;
}

// May return a tween that is already done but not yet released, or null for an emptied entry, so
// callers test for both.
TweenCore* TweenModule::Find(uint64_t id) const {
    const size_t at = IndexOf(id);
    return at < byId.size() ? byId[at].second : nullptr;
}

// The binary search relies on byId staying sorted. Forget therefore only empties entries in place,
// and compaction removes them without reordering. The list's size stands for not found.
size_t TweenModule::IndexOf(uint64_t id) const {
    // Most look-ups set up the tween just made.
    if (!byId.empty() && byId.back().first == id)
        return byId.size() - 1;
    auto it = std::lower_bound(byId.begin(), byId.end(), id,
                               [](const auto& entry, uint64_t key) { return entry.first < key; });
    return it != byId.end() && it->first == id ? static_cast<size_t>(it - byId.begin())
                                               : byId.size();
}

// Leaves an empty slot behind instead of erasing, so a walk by index in progress keeps its place.
// The id entry is kept on purpose: handles must still find the tween inside its sequence.
std::unique_ptr<TweenCore> TweenModule::Detach(uint64_t id) {
    for (auto& slot : running) {
        if (slot && slot->id == id) {
            dirty = true;
            return std::move(slot);
        }
    }
    return nullptr;
}

void TweenModule::Forget(const TweenCore& tween) {
    // Every finished tween passes here: the kept list saves an allocation each.
    forgotten.clear();
    tween.CollectIds(forgotten);
    for (uint64_t id : forgotten) {
        // Emptied here, closed up by the next compaction: one pass for all that ended.
        if (const size_t at = IndexOf(id); at < byId.size()) {
            byId[at].second = nullptr;
            idGaps = true;
        }
    }
}

// Killing an object also reaches tweens on its components, while killing a component reaches only
// its own.
bool TweenModule::Targets(const TweenCore& t, uint64_t entityId) {
    if (!t.hasTarget)
        return false;
    return t.target.RawId() == entityId || t.targetObjectId == entityId;
}

// Looks at the running list alone, so a tween placed in a sequence is reached through the
// sequence's target, not its own. The size is taken up front so that tweens made by completion
// listeners survive this call.
int TweenModule::Kill(const Entity& target, bool complete) {
    const uint64_t id = target.InstanceId();
    const size_t existing = running.size();
    int killed = 0;
    for (size_t i = 0; i < existing && i < running.size(); ++i) {
        TweenCore* t = running[i].get();
        if (!t || t->Done() || !Targets(*t, id))
            continue;
        // Must come before killed is set, since Goto returns at once on a tween that is done.
        if (complete && t->Alive())
            t->Goto(t->CompletionTime());
        t->killed = true;
        dirty = true;
        ++killed;
    }
    return killed;
}

int TweenModule::KillAll(bool complete) {
    const size_t existing = running.size();
    int killed = 0;
    for (size_t i = 0; i < existing && i < running.size(); ++i) {
        TweenCore* t = running[i].get();
        if (!t || t->Done())
            continue;
        if (complete && t->Alive())
            t->Goto(t->CompletionTime());
        t->killed = true;
        dirty = true;
        ++killed;
    }
    return killed;
}

// Alive is tested as well, since a target may be gone before the next step marks its tween as
// killed.
bool TweenModule::IsTweening(const Entity& target) const {
    const uint64_t id = target.InstanceId();
    return std::any_of(running.begin(), running.end(), [&](const std::unique_ptr<TweenCore>& t) {
        return t && !t->Done() && t->Alive() && Targets(*t, id);
    });
}

// A sequence counts as one, however many tweens are placed in it.
int TweenModule::RunningCount() const {
    return static_cast<int>(std::count_if(
        running.begin(), running.end(),
        [](const std::unique_ptr<TweenCore>& t) { return t && !t->Done() && t->Alive(); }));
}

void TweenModule::AdvanceTweens(Runtime& runtime) {
    const Ticks scaled = runtime.GetTime().ScaledNow();
    const Ticks unscaled = runtime.GetTime().UnscaledNow();
    advancing = true;
    // By index: callbacks make tweens, which take their first step in this pass.
    for (size_t i = 0; i < running.size(); ++i) {
        TweenCore* t = running[i].get();
        if (!t || t->Done())
            continue;
        // Time is measured from creation instead of being added up per frame, so rounding does not
        // build up. Callbacks may grow the list in here, but the tween itself stays where it is on
        // the heap, so the pointer holds.
        t->Goto(t->unscaled ? unscaled - t->createdUnscaled : scaled - t->createdScaled);
        if (t->Done())
            dirty = true;
    }
    advancing = false;
    if (dirty)
        Compact();
}

// Forget reads the ended tweens, so it has to run before they are freed. Slots emptied by Detach
// are dropped without it, because their tweens live on in a sequence.
void TweenModule::Compact() {
    dirty = false;
    // Freed once the list is whole again; the holder is kept between passes.
    std::vector<std::unique_ptr<TweenCore>>& gone = finishedScratch;
    gone.clear();
    std::erase_if(running, [&](std::unique_ptr<TweenCore>& t) {
        if (t && !t->Done())
            return false;
        if (t)
            gone.push_back(std::move(t));
        return true;
    });
    for (const auto& t : gone)
        Forget(*t);
    if (idGaps) {
        idGaps = false;
        std::erase_if(byId, [](const auto& entry) { return entry.second == nullptr; });
    }
    gone.clear();
}

// ---- Handles -------------------------------------------------------------------------------

TweenCore* Tween::Core() const {
    // Resolved afresh on every call, so a handle never holds a pointer that could dangle. Done
    // tweens are filtered out here, which makes setters on an ended tween do nothing.
    TweenModule* module = id ? TweenModule::Current() : nullptr;
    TweenCore* core = module ? module->Find(id) : nullptr;
    return core && !core->Done() ? core : nullptr;
}

bool Tween::IsActive() const {
    TweenCore* core = Core();
    return core && core->Alive();
}

Tween& Tween::SetEase(Ease e, float overshoot) {
    if (TweenCore* c = Core()) {
        c->ease = e;
        c->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Only before the start: the position is elapsed time less the delay, so a later change would
    // make a running tween jump. Negative delays become 0.
    if (TweenCore* c = Core(); c && !c->started)
        c->delay = std::max<Ticks>(SecondsToTicks(seconds), 0);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = Core()) {
        c->loops = loops < 0 ? -1 : loops;
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenCore* c = Core(); c && !c->started)
        c->relative = relative;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenCore* c = Core())
        c->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLink(const Entity& entity) {
    if (TweenCore* c = Core()) {
        // The cast only fits the reference type; the step merely asks whether the linked entity
        // still exists.
        c->link = Ref<Entity>(const_cast<Entity*>(&entity));
        c->hasLink = true;
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> listener) {
    if (TweenCore* c = Core())
        c->onUpdate = std::move(listener);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> listener) {
    if (TweenCore* c = Core())
        c->onComplete = std::move(listener);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenCore* c = Core();
    if (!c)
        return;
    // Goes to the completion time first, since a killed tween no longer steps. For a tween with a
    // finite loop count this applies the final value and runs the update and completion listeners.
    if (complete && c->Alive())
        c->Goto(c->CompletionTime());
    c->killed = true;  // freed at the next pass
}

// ---- Sequences -----------------------------------------------------------------------------

namespace {

// Yields nothing for an ended sequence or an id that names a plain tween, and the placing methods
// then leave their argument untouched.
SequenceCore* SequenceOf(uint64_t id) {
    TweenModule* module = id ? TweenModule::Current() : nullptr;
    TweenCore* core = module ? module->Find(id) : nullptr;
    return core && !core->Done() ? dynamic_cast<SequenceCore*>(core) : nullptr;
}

// Takes the tween out of the running list for a sequence; a tween already placed elsewhere, or
// gone, yields nothing.
std::unique_ptr<TweenCore> Take(const Tween& tween) {
    TweenModule* module = TweenModule::Current();
    if (!module || !tween.Id())
        return nullptr;
    std::unique_ptr<TweenCore> core = module->Detach(tween.Id());
    if (!core)
        Log::Warning(Tag, "a tween can be placed in one sequence only, before it ends");
    // An endless tween reports a length of -1, which would spoil the placing of what follows, so
    // it is cut to one loop before its length is read.
    if (core && core->loops < 0) {
        Log::Warning(Tag, "a tween placed in a sequence loops once, not forever");
        core->loops = 1;
    }
    return core;
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    SequenceCore* s = SequenceOf(id);
    if (!s)
        return *this;
    if (auto core = Take(tween)) {
        Ticks length = core->TotalLength();
        // Set before Place moves the end. After a 1 second tween, appending a 2 second one starts
        // it at 1 and moves the end to 3; a Join then starts at 1 as well.
        s->lastStart = s->end;
        s->Place({std::move(core), {}, s->end}, length);
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    SequenceCore* s = SequenceOf(id);
    if (!s)
        return *this;
    if (auto core = Take(tween)) {
        Ticks length = core->TotalLength();
        s->Place({std::move(core), {}, s->lastStart}, length);
    }
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    SequenceCore* s = SequenceOf(id);
    if (!s)
        return *this;
    if (auto core = Take(tween)) {
        Ticks at = std::max<Ticks>(SecondsToTicks(atSeconds), 0);
        Ticks length = core->TotalLength();
        // A Join after this goes beside the inserted tween. Times below 0 are moved to the start.
        s->lastStart = at;
        s->Place({std::move(core), {}, at}, length);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceCore* s = SequenceOf(id)) {
        // Adds no item, so the duration is set here by hand. A wait at the end thus delays
        // completion or the next loop. Join still refers to the last placed tween.
        s->end += std::max<Ticks>(SecondsToTicks(seconds), 0);
        s->duration = s->end;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (SequenceCore* s = SequenceOf(id))
        s->Place({nullptr, std::move(callback), s->end}, 0);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (SequenceCore* s = SequenceOf(id)) {
        // A callback placed beyond the end stretches the sequence to that time, though its own
        // length is 0.
        s->Place({nullptr, std::move(callback), std::max<Ticks>(SecondsToTicks(atSeconds), 0)}, 0);
    }
    return *this;
}

namespace Tweens {

// A sequence left empty has no duration and completes on its first step, after which appending
// does nothing, so fill it before tweens next advance.
Sequence NewSequence() {
    TweenModule& module = TweenModule::Of(Runtime::Get());
    auto core = std::make_unique<SequenceCore>();
    core->ease = Ease::Linear;
    return Sequence(module.Add(std::move(core)));
}

int Kill(const Entity& target, bool complete) {
    TweenModule* module = TweenModule::Current();
    return module ? module->Kill(target, complete) : 0;
}

int KillAll(bool complete) {
    TweenModule* module = TweenModule::Current();
    return module ? module->KillAll(complete) : 0;
}

bool IsTweening(const Entity& target) {
    TweenModule* module = TweenModule::Current();
    return module && module->IsTweening(target);
}

int RunningCount() {
    TweenModule* module = TweenModule::Current();
    return module ? module->RunningCount() : 0;
}

}  // namespace Tweens
}  // namespace Engine
