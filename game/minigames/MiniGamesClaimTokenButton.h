#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/WallClock.h"

namespace Engine {
class Animator;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint::MiniGames {

// The free token claim of the mini-games tab: ready at once before the first claim, then once
// per configured period, counting down in between; a claim pays the streak's amount, flies
// the tokens to the counter and advances the tutorial. Main thread only.
class MiniGamesClaimTokenButton final : public Engine::Component {
public:
    static constexpr std::string_view ClaimText = "CLAIM!";
    static constexpr std::string_view EverClaimedTokenKey = "EverClaimedToken";

    Engine::DateTicks differenceMiniGames = 0;
    Engine::Ref<Engine::UI::Text> buttonText, tokenAmountText;
    bool isReadyToCollect = false;
    Engine::Ref<Engine::Animator> buttonAnimator;
    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::Object> reflectionGO;
    Engine::DateTicks oldMiniGamesDate = 0;
    int64_t tempMiniGames = 0;
    float countdownWait = 1;

    // The remaining time of a period, as its hours, minutes and seconds components.
    static std::string RemainingText(double periodMinutes, double elapsedMinutes);
    void Claim();

    static void Describe(Engine::Fields<MiniGamesClaimTokenButton>& f);

protected:
    void OnWake() override;
    void OnEnabled() override;

private:
    void LoadLastClaim();
    void SetReady();
    void RefreshAmount();
    bool EverClaimed() const;
    double PeriodMinutes() const;
    Engine::Routine Countdown();
};

}  // namespace Rotamint::MiniGames
