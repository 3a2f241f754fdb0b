#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {
class Image;
class RectTransform;
}  // namespace Engine::UI

namespace Rotamint::UI {

// One button of the home popup's tab bar: a click opens its tab; the switcher then widens the
// chosen button and slides the others aside. Main thread only.
class HomeTabMenuButton : public Engine::Component, public Engine::UI::PointerClickHandler {
public:
    int32_t index = 0, sortIndex = 0;
    Engine::Ref<Engine::UI::RectTransform> buttonRectTransform, iconParentRectTransform;
    Engine::Ref<Engine::Object> buttonText;
    float clickedWidth = 300, unclickedWidth = 200;
    Engine::Vector2 buttonClickedPos{}, buttonUnclickedPos{}, buttonUnclickedPosToRightSide{},
        iconClickedPos{}, iconUnclickedPos{};
    Engine::Vector3 iconClickedSize = Engine::Vector3::One(),
                    iconUnclickedSize = Engine::Vector3::One();
    Engine::Ref<Engine::UI::Image> buttonImage;
    Engine::Sprite activeTabIcon, disableTabIcon;
    float transitionTime = 0.2f;

    void ReassignButton(bool isClicked, int32_t clickedSortIndex);
    void OnPointerClick(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<HomeTabMenuButton>& f);
};

}  // namespace Rotamint::UI
