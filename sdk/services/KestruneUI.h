#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace KestruneSDK {

// The loading screen of the SDK's first scene: it starts the SDK, waits for the backend's open
// answer, lets the player accept the terms when the answer asks for consent, then opens the
// game's first scene (build index 1) on the first frame after the remote
// "kestrune_minimum_time_to_load_gamescene" seconds of game time (2.5 by default) since the
// screen started, however fast the SDK answered. Main thread only.
class KestruneUI final : public Engine::Component {
public:
    static constexpr float DefaultMinimumTimeToLoad = 2.5f;
    static constexpr std::string_view MinimumTimeKey = "kestrune_minimum_time_to_load_gamescene";
    static constexpr std::string_view FlowTag = "KESTRUNE-FLOW";

    static KestruneUI* Instance();
    // Game time when the screen started.
    static float StartTime();

    Engine::Ref<Engine::Object> loaderUI;  // the scene object "loader", the progress indicator

    // The steps after the open answer, in order; each may be called on its own.
    void PlayGame();
    void LoadGameSceneWithCmp();
    void LoadGameScene();

    static void Describe(Engine::Fields<KestruneUI>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void OnKestruneInitialized();
    void OnOpenResult(bool gdprRequired);
    void ShowTos();
    static Engine::Routine LoadGameSceneRoutine(float startTime);

    uint64_t initializedSubscription = 0;
    uint64_t openSubscription = 0;
    uint64_t remoteConfigSubscription = 0;
    uint64_t consentSubscription = 0;
    bool loadStarted = false;
};

}  // namespace KestruneSDK
