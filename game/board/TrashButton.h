#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine::UI {
class Image;
}

namespace Rotamint {

class OutsideGear;
namespace Managers {
class ScoreManager;
}

// The trash bin on the HUD: a gear released over it waits for the player's answer in the
// remove-gear confirmation, which then removes it from the board or puts it back. Pressing the
// bin itself shows its info bubble. One per scene. Main thread only.
class TrashButton final : public Engine::Component,
                          public Engine::UI::PointerEnterHandler,
                          public Engine::UI::PointerExitHandler,
                          public Engine::UI::PointerDownHandler {
public:
    static constexpr Engine::Color HoverColor{0, 1, 0, 1};
    static constexpr float RemovedGuardTime = 0.5f;
    static constexpr float InfoRise = 40;
    static constexpr float InfoRiseTime = 2;

    static TrashButton* Instance();

    bool inArea = false;                    // a held gear is over the bin
    bool isRemovedNow = false;              // a gear was removed less than half a second ago
    Engine::Ref<OutsideGear> selectedGear;  // the gear awaiting the answer
    Engine::Ref<Managers::ScoreManager> scoreManager;

    // Scene data.
    Engine::Ref<Engine::UI::Image> bg;
    Engine::Ref<Engine::Object> infoGO;
    Engine::Vector3 infoStartPos;
    Engine::Vector3 startScale = Engine::Vector3::One();  // the bin parent's rest scale

    // True when the bin takes the released gear: the confirmation opens and the gear stays
    // where it was released until the player answers.
    bool TryToRemoveGear(OutsideGear* gear);
    // The confirmation's remove button: the gear leaves the board for good.
    void RemoveGear();
    // The confirmation's cancel button: the gear is dropped as if dragged there.
    void PlaceGear();
    void ShowInfo();

    void OnPointerEnter(const Engine::UI::PointerEvent& event) override;
    void OnPointerExit(const Engine::UI::PointerEvent& event) override;
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<TrashButton>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    Engine::Routine SetInAreaAtEndOfFrame(bool value);
    Engine::Routine GuardAfterRemoval();
    void SendEvent(std::string_view source, const OutsideGear* gear);
};

}  // namespace Rotamint
