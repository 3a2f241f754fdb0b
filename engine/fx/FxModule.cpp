#include "engine/fx/FxModule.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Operations.h"
#include "engine/fx/Animator.h"
#include "engine/fx/DelayedCalls.h"
#include "engine/fx/SplineComputer.h"

namespace Engine {

FxModule& FxModule::Of(Runtime& runtime) {
    if (auto* fx = runtime.GetModule<FxModule>())
        return *fx;
    return runtime.AddModule<FxModule>();
}

// While the pass walks a list, a removal leaves a hole (closed after the pass), so the walk
// goes on over the list as it began: what leaves is skipped, what comes is next frame's.
template <typename T>
void FxModule::Unlist(std::vector<T*>& list, T& entry) {
    if (walking) {
        std::replace(list.begin(), list.end(), &entry, static_cast<T*>(nullptr));
        holes = true;
    } else {
        std::erase(list, &entry);
    }
}

void FxModule::Remove(Animator& a) {
    Unlist(animators, a);
}
void FxModule::Remove(SplineFollower& f) {
    Unlist(followers, f);
}

void FxModule::FireDueCalls(Runtime& runtime) {
    const Ticks now = runtime.GetTime().ScaledNow();
    // The due calls in time order (ties in the order asked), taken out before any runs, so a
    // call that asks again waits for a later frame.
    std::vector<Call> due;
    for (auto it = calls.begin(); it != calls.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = calls.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Call& a, const Call& b) { return a.due < b.due; });
    for (const Call& c : due) {
        Component* host = c.host.Get();
        if (!host || host->IsPendingDestroy())
            continue;
        Operations::Call(*host, c.operation);
    }
}

void FxModule::AdvanceTweens(Runtime& runtime) {
    if (!calls.empty())
        FireDueCalls(runtime);
    const double step = TicksToSeconds(runtime.GetTime().ScaledFrameDelta());
    // By index up to the length the pass began with: an animation event may make animators
    // (they start next frame) or remove them (see Unlist).
    struct Walk {
        FxModule& fx;
        explicit Walk(FxModule& fx) : fx(fx) { fx.walking = true; }
        ~Walk() {
            fx.walking = false;
            if (fx.holes) {
                fx.holes = false;
                std::erase(fx.animators, nullptr);
                std::erase(fx.followers, nullptr);
            }
        }
    } walk(*this);
    for (size_t i = 0, n = animators.size(); i < n; ++i) {
        Animator* a = animators[i];
        if (a && a->IsActiveAndEnabled())
            a->Advance(runtime.GetTime().ScaledFrameDelta());
    }
    for (size_t i = 0, n = followers.size(); i < n; ++i) {
        SplineFollower* f = followers[i];
        if (f && f->IsActiveAndEnabled())
            f->Advance(step);
    }
}

// ---- DelayedCalls --------------------------------------------------------------------------

void DelayedCalls::Invoke(Component& host, std::string operation, float seconds) {
    Runtime& runtime = host.GetRuntime();
    FxModule& fx = FxModule::Of(runtime);
    const Ticks now = runtime.GetTime().ScaledNow();
    // Not before the next frame, whatever the delay.
    Ticks due = now + std::max<Ticks>(SecondsToTicks(seconds), 1);
    fx.calls.push_back({host.InstanceId(), Ref<Component>(&host), std::move(operation), due});
}

void DelayedCalls::Cancel(Component& host, std::string_view operation) {
    FxModule& fx = FxModule::Of(host.GetRuntime());
    std::erase_if(fx.calls, [&](const FxModule::Call& c) {
        return c.hostId == host.InstanceId() && (operation.empty() || c.operation == operation);
    });
}

bool DelayedCalls::IsInvoking(const Component& host, std::string_view operation) {
    FxModule* fx = host.GetRuntime().GetModule<FxModule>();
    if (!fx)
        return false;
    return std::any_of(fx->calls.begin(), fx->calls.end(), [&](const FxModule::Call& c) {
        return c.hostId == host.InstanceId() && (operation.empty() || c.operation == operation);
    });
}

}  // namespace Engine
