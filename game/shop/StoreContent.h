#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class IAPManager;
namespace Engine::UI {
class RectTransform;
class Text;
}  // namespace Engine::UI

// The store's scrolling list: lays the visible card backgrounds out one under the other at the
// end of the frame, whenever it is enabled and whenever a card hides itself, so the list closes
// up. Main thread only.
class StoreContent final : public Engine::Component {
public:
    static constexpr float FirstCardY = 121;

    std::vector<Engine::Ref<Engine::UI::RectTransform>> backgrounds;
    float offset = 0, spacing = 0, spacingInBackgroundPositions = 0;
    Engine::Ref<Engine::UI::RectTransform> rectTransform;
    bool _isFirst = false;

    void StartReassigning();
    // The layout itself, now.
    void Reassign();

    static void Describe(Engine::Fields<StoreContent>& f);

protected:
    void OnEnabled() override;

private:
    Engine::Routine ReassignAtEndOfFrame();
};

// The store's remove-ads card: shows the product's price and hides itself for good once ads are
// removed. Main thread only.
class NoAdsOnStore final : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> priceText;
    Engine::Ref<IAPManager> iapManager;
    Engine::Ref<StoreContent> contentCs;

    void CheckImmediately();

    static void Describe(Engine::Fields<NoAdsOnStore>& f);

protected:
    void OnEnabled() override;
    void OnStart() override;
};
