#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine::UI {
class Button;
}

namespace Rotamint::MiniGames {

// The HUD button that opens the mini-games tab. Before it is revealed a tap only plays its
// locked label; once revealed it shakes every three minutes while a game is affordable and
// shows an exclamation mark when free tokens wait. The screen manager calls "UpdateButton".
// Main thread only.
class MiniGamesButton final : public Engine::Component {
public:
    static constexpr float ShakeWait = 180;
    static constexpr float ShakeTime = 1;
    static constexpr float LockedRise = 20;
    static constexpr float LockedRiseTime = 1.5f;

    Engine::Ref<Engine::Object> floatingText;  // the locked label
    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::Object> header;  // the label shown normally
    Engine::Ref<Engine::Object> exclamationMark;
    Engine::RoutineHandle shakeRoutine;
    int32_t strength = 10, vibrato = 10, randomness = 90;
    Engine::Vector3 floatingTextStartPos;

    // Some game's price is within the token balance.
    bool CheckIsPlayable() const;
    void CheckExclamationMark();
    void UpdateButton();
    void OnTap();

    static void Describe(Engine::Fields<MiniGamesButton>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    void RestartShake();
    Engine::Routine ShakeLoop();
    bool IsShowed() const;
};

}  // namespace Rotamint::MiniGames
