#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

namespace KestruneSDK {

// The loading screen of the SDK's first scene: the SDK core wakes beside it, and the game's
// first scene (build index 1) opens on the first frame after the remote
// "kestrune_minimum_time_to_load_gamescene" seconds of game time (2.5 by default).
// Main thread only.
class KestruneUI final : public Engine::Component {
public:
    static constexpr float DefaultMinimumTimeToLoad = 2.5f;

    static KestruneUI* Instance();

    // Game time when the screen started.
    static float StartTime();

protected:
    void OnWake() override;
    void OnStart() override;

private:
    static Engine::Routine LoadGameScene(float startTime);
};

}  // namespace KestruneSDK
