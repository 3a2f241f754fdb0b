#include "sdk/services/KestruneUI.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"

namespace KestruneSDK {
namespace {

struct LoadingState {
    float startTime = 0;
};

}  // namespace

KestruneUI* KestruneUI::Instance() {
    return Engine::InstanceOf<KestruneUI>().Get();
}

float KestruneUI::StartTime() {
    return Engine::Runtime::Get().Statics<LoadingState>().startTime;
}

void KestruneUI::OnWake() {
    Engine::InstanceOf<KestruneUI>() = this;
}

void KestruneUI::OnStart() {
    Engine::Runtime& runtime = GetRuntime();
    runtime.Settings().targetFrameRate = 60;
    float start = static_cast<float>(GetTime().TimeSeconds());
    runtime.Statics<LoadingState>().startTime = start;
    // Hosted on the kept core so that it outlives this scene.
    if (KestruneCore* core = KestruneCore::Instance()) {
        core->StartRoutine(LoadGameScene(start));
    } else {
        StartRoutine(LoadGameScene(start));
    }
}

Engine::Routine KestruneUI::LoadGameScene(float startTime) {
    float minimum = RemoteConfig::GetInstance().GetFloat("kestrune_minimum_time_to_load_gamescene",
                                                         DefaultMinimumTimeToLoad);
    Engine::Runtime& runtime = Engine::Runtime::Get();
    while (true) {
        if (static_cast<float>(runtime.GetTime().TimeSeconds()) - startTime > minimum) {
            KestruneLog::Log("LOAD", "Loading Game Scene");
            runtime.LoadScene(1);
            co_return;
        }
        co_await Engine::WaitNextFrame();
    }
}

ENGINE_REGISTER_COMPONENT(KestruneUI, "KestruneUI");

}  // namespace KestruneSDK
