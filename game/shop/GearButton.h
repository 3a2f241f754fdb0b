#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Rotamint {

// The HUD button that buys a gear with money: it shows the level the next press buys, drawn by
// the board's gear-level odds after every new gear and kept per map across a map switch.
// Main thread only.
class GearButton final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    static constexpr std::string_view LevelKey = "gearButtonLv";  // + map number

    int32_t level = 1;
    std::vector<Engine::Sprite> gearIcons;  // entry level - 1
    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<Engine::UI::Text> levelText;
    int32_t _levelIndex = 0;

    // With `start`, a level saved for this map is taken back (not in the live event).
    void AssignLevel(bool start);
    void SaveLevel();
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<GearButton>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    Engine::Routine StartAfterFirstFrame();
};

}  // namespace Rotamint
