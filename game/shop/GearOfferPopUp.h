#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"
#include "game/shop/Rewardable.h"

namespace Engine {
class Object;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Rotamint {

class LoadingReward;

// The popup that offers a gear for a rewarded ad or a ticket: "Keep It" (one below the new
// highest gear) or "Extra Gear" (a remote step below it). The screen manager shows its object
// and opens it; a finished ad places the gear at once, a ticket after the popup has stood
// locked for a second. Shown through the object two levels above. Main thread only.
class GearOfferPopUp final : public Abstracts::Rewardable, public Engine::UI::PointerDownHandler {
public:
    static constexpr std::string_view Source = "gear_offer_claim";
    static constexpr float TicketCloseDelay = 1;

    Engine::Ref<Engine::UI::Image> icon;
    std::vector<Engine::Sprite> icons;  // entry level - 1
    Engine::Ref<Engine::UI::Text> levelText, keepItText, headerText;
    int32_t giveLevel = 0;
    Engine::Ref<Engine::UI::Image> header, background;
    Engine::Sprite keepItHeaderSprite, getItHeaderSprite, keepItBGSprite, getItBGSprite;
    Engine::Ref<LoadingReward> rewardedIcon;
    Engine::Ref<Engine::Object> ticketCollected;  // scene data, not used
    Engine::Ref<Engine::Object> closeGO;
    bool isClicked = false;

    void GearOfferPopUpOpen();
    // The level handed in is not used: the offer is the highest gear less the remote step.
    void NewKeepItOfferPopUpOpen(int32_t level);

    // The claim press.
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    void RewardedComplete(bool closeSuddenly);
    void OnClaimPressed(bool closeSuddenly);
    void NoThanksPressed();

    static void Describe(Engine::Fields<GearOfferPopUp>& f);

protected:
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    Engine::Object* Root() const;
    void Show(int32_t level, bool keepIt);
    void GrantAndClose(int32_t level);
    Engine::Routine CloseAfterTicket(int32_t level);
};

// The decline control of the gear offer.
class GearOfferNoThanksButton final : public Engine::Component,
                                      public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<GearOfferPopUp> gearOfferPopUp;
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    static void Describe(Engine::Fields<GearOfferNoThanksButton>& f);
};

}  // namespace Rotamint
