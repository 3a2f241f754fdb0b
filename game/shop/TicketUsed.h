#pragma once
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint {

// The floating label shown when a ticket pays for a reward: it rises, fades and goes back to
// the pool one second after it appeared. The screen form (pool tag "ticketUsed") sits over a
// button's icon; the board form ("ticketUsedInGame") over a board object. Main thread only.
class TicketUsed final : public Engine::Component {
public:
    static constexpr std::string_view PoolTag = "ticketUsed";
    static constexpr std::string_view InGamePoolTag = "ticketUsedInGame";
    static constexpr float RiseTime = 1;
    static constexpr float FadeDelay = 0.5f;
    static constexpr float FadeTime = 0.5f;
    static constexpr float ScreenRise = 100;
    static constexpr float BoardRise = 0.5f;  // up its y, and as much towards the camera

    Engine::Ref<Engine::UI::Text> moneyText;        // the screen form's text
    Engine::Ref<Engine::UI::Text> moneyTextInGame;  // the board form's text
    Engine::Color startColor = Engine::Color::White();

    void StartDisappear();
    void StartDisappearInGame();

    static void Describe(Engine::Fields<TicketUsed>& f);

private:
    Engine::Routine Disappear(Engine::Ref<Engine::UI::Text> text, std::string_view tag);
};

}  // namespace Rotamint
