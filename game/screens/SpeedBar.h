#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {
class Image;
class Slider;
class Text;
}  // namespace Engine::UI

namespace Rotamint::UI {

// The tap bar of the HUD: every tap fills it, it drains on its own, and above 70 % the machine
// turns in its boosted look and speed. The main gears read the boost each frame; the map switch
// saves the fill. Main thread only.
class SpeedBar : public Engine::Component {
public:
    static constexpr float BoostThreshold = 70;
    static constexpr std::string_view CurrentAmountKey = "speedBarCurrentAmount";

    Engine::Ref<Engine::UI::Slider> slider;
    float currentAmount = 0;     // percent
    float decreaseSpeed = 10;    // percent a second
    float increaseAmount = 100;  // per tap, times the frame time
    Engine::Sprite fillBG, emptyBG;
    Engine::Ref<Engine::UI::Image> fillImage;
    Engine::Ref<Engine::UI::Text> x2Text;
    bool isMouseDown = false;

    bool IsBoostActive() const { return currentAmount >= BoostThreshold; }
    void SaveValue();
    void Tap();
    void UpdateCurrentAmount();

    static void Describe(Engine::Fields<SpeedBar>& f);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::Routine PlaceByCamera();
    void UpdateLook();
    bool running = false;
};

}  // namespace Rotamint::UI
