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

void FxModule::Remove(Animator& a) {
    std::erase(animators, &a);
}
void FxModule::Remove(SplineFollower& f) {
    std::erase(followers, &f);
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
    // Handles, not pointers: an animation event may destroy animators or make new ones.
    if (!animators.empty()) {
        std::vector<Ref<Animator>> snapshot(animators.begin(), animators.end());
        for (const Ref<Animator>& ref : snapshot) {
            Animator* a = ref.Get();
            if (a && a->IsActiveAndEnabled())
                a->Advance(runtime.GetTime().ScaledFrameDelta());
        }
    }
    if (!followers.empty()) {
        std::vector<Ref<SplineFollower>> snapshot(followers.begin(), followers.end());
        for (const Ref<SplineFollower>& ref : snapshot) {
            SplineFollower* f = ref.Get();
            if (f && f->IsActiveAndEnabled())
                f->Advance(step);
        }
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
