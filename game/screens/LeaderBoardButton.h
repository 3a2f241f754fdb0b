#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {
class Image;
}

namespace Rotamint::UI {

// The HUD's rank button: a press toggles the leaderboard; in the live event it takes the
// event's look. Main thread only.
class LeaderBoardButton : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    Engine::Ref<Engine::UI::Image> headerBGImage, iconImage;
    Engine::Sprite headerLiveEvent, iconLiveEvent;

    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<LeaderBoardButton>& f);

protected:
    void OnStart() override;
};

}  // namespace Rotamint::UI
