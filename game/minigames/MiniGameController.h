#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"
#include "game/minigames/MiniGameRewards.h"

namespace Engine {
class Animator;
class ParticleSystem;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace KestruneSDK {
class Params;
}

namespace Rotamint::MiniGames {

// What the four token games share: the price and the local balance with its counting display,
// the paid play and the not-enough path, the floating price label, the reward popup and the
// grant by category. Each game's controller derives from it and runs its own mechanics.
// Main thread only.
class MiniGameController : public Engine::Component {
public:
    static constexpr float BalanceDisplayTime = 0.5f;
    static constexpr float NotEnoughStoreTab = 3;
    static constexpr Engine::Vector3 GearPopupTextPosition{31, 21, 0};
    static constexpr Engine::Vector3 PopupTextPosition{0, -232, 0};
    static constexpr std::string_view NotEnoughTokenText = "NOT ENOUGH TOKEN";
    // A paid play that is still unfinished after this long with nothing happening (a knife
    // that touched no piece, a coin lying still) cannot finish: it ends and is refunded.
    static constexpr float StuckPlaySeconds = 3;

    int32_t gameIndex = 0;
    int64_t totalGold = 0;     // the local token balance
    int64_t previousGold = 0;  // the balance shown before the last change
    Engine::Ref<Engine::UI::Text> totalGoldText, costText;
    Engine::Ref<Engine::Object> closeIcon;
    Engine::Ref<Engine::UI::Text> notEnoughText;
    float notEnoughTextWaitTime = 1;
    Engine::Ref<Engine::Object> effectRays;
    Engine::Ref<Engine::ParticleSystem> confetiEffect;
    Engine::Ref<Engine::Object> popupPanel;
    Engine::Ref<Engine::UI::Image> rewardImagePopup;
    Engine::Ref<Engine::UI::Text> rewardTextPopup;
    Engine::Ref<Engine::Animator> rewardIconAnimator;
    std::vector<Engine::Sprite> gearIcons;  // icon n - 1 shows a gear of level n

    // The play price field of the game.
    virtual int32_t& Price() = 0;

    // The balance counts from previousGold up (or down) to totalGold over half a second, then
    // the player's balance takes it. A new run replaces a running one.
    void RunBalanceDisplay();
    // The game's price from the remote cost table; 0 (logged) for an index it lacks.
    int32_t ReadPrice() const;
    void WritePrice();

    // Sends one of the games' analytics events with "game_index" and "current_map".
    void SendGameEvent(std::string_view type, KestruneSDK::Params& params) const;
    void SendGameEvent(std::string_view type) const;

    // The gear icon of a level, or none outside the table.
    Engine::Sprite GearIcon(int64_t level) const;

    static void Describe(Engine::Fields<MiniGameController>& f);

protected:
    // Waking's shared part: singleton, gear icons, price, balance and texts, the display.
    // With `showAtOnce` the display starts from the balance itself.
    void WakeShared(bool showAtOnce);
    // Opening's shared part: the balance reloaded and shown.
    void OpenShared(bool showAtOnce);

    // Play step 1: too few tokens sends the event, raises "NOT ENOUGH TOKEN" and closes the
    // game a second later, over the store. False then.
    bool CheckPrice(Engine::Object* playControl);
    // Play step 2: the playing mark, "play_mini_game", the payment and its label, the glow on
    // and the close button hidden.
    void Pay(Engine::Object* playControl);
    // Shows text on the floating label at the control and raises it for a second.
    void RaiseLabel(const std::string& text, Engine::Object* playControl);
    // Ends a paid play that cannot finish: its price goes back to the balance, the playing
    // mark is cleared (a quit refunds nothing more) and the glow is off, the close button
    // shown. The game readies its own board again.
    void RefundPlay();

    // Popup step 1 (haptic, icon, text, placement) and the playing mark cleared.
    void ShowRewardPopup(const Engine::Sprite& icon, const std::string& text, RewardEnum category);
    // "mini_game_rewarded" and the grant; an unknown category logs `unknownMessage`.
    void GrantReward(RewardEnum category, double value, const std::string& unknownMessage);
    // Claim's shared visuals: confetti with the texture, popup hidden, glow off, close shown.
    void PlayClaimVisuals(const Engine::Sprite& confetti);

    void SetGlow(bool on);
    void SetCloseShown(bool shown);

private:
    Engine::Routine BalanceDisplay();
    Engine::Routine CloseForStore();
    Engine::RoutineHandle balanceRoutine;
    uint64_t labelSerial = 0;
    int32_t paidPrice = 0;  // of the play under way, 0 when none
};

// The tutorial phase kept by the screen manager, 5 (finished) without one.
int32_t MiniGameTutorialPhase();
void AdvanceMiniGameTutorial();
bool IsHomePopUpOpen();
int32_t CurrentMap();
int32_t KestruneLevel();
// The run's integer draw in [min, max).
int DrawInt(int min, int max);

}  // namespace Rotamint::MiniGames
