#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"

class IAPManager;
namespace Engine {
class Animator;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {

// The store's weekly-subscription card: the variant's weekly amounts, "Claim" while the player
// does not hold the subscription (a click opens the subscription popup), "Subscribed" and
// disabled while they do. Main thread only.
class SkipItSubscriptionOfferStore final : public Engine::Component,
                                           public Engine::UI::PointerClickHandler {
public:
    Engine::Ref<Engine::Object> skipItSubscriptionOfferParent;
    Engine::Ref<IAPManager> iapManager;
    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::UI::Text> buttonText;
    Engine::Ref<Engine::Object> reflectionGO;
    Engine::Ref<Engine::Animator> buttonAnimator;
    bool isBought = false;
    Engine::Ref<Engine::UI::Text> moneyText, ticketText;

    void CheckImmediately();
    void AssignTextValue(bool isSubscribed);
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<SkipItSubscriptionOfferStore>& f);

protected:
    void OnStart() override;
    void OnEnabled() override;
};

}  // namespace Rotamint
