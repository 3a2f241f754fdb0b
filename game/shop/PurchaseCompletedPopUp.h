#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

// The popup that shows what a purchase gave: one item (money, a gear, tickets, tokens) with
// its amount, or the no-ads view. The screen manager opens it over the completed overlay.
// Main thread only.
class PurchaseCompletedPopUp final : public Engine::Component {
public:
    enum Type : int32_t { Money = 0, Gear = 1, Tickets = 2, Tokens = 3, NoAds = 4 };

    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<Engine::UI::Text> amountText;
    Engine::Sprite moneySprite, skipItSprite, tokenSprite;
    Engine::Ref<Engine::Object> singleGO, noAdsGO;

    void OpenPopUp(int32_t type, double amount);

    static void Describe(Engine::Fields<PurchaseCompletedPopUp>& f);

private:
    void ShowSingle();
};
