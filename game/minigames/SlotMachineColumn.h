#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine::UI {
class Image;
}

namespace Rotamint::SlotMachine {

// One reel of the slot machine: a strip of seven symbols stepped one position (150 local
// units) at a time; a winning pull makes it stop on the controller's chosen symbol after whole
// extra turns. Main thread only.
class Column final : public Engine::Component {
public:
    static constexpr float RowHeight = 150;
    static constexpr float StepTime = 0.1f;

    std::vector<Engine::Ref<Engine::UI::Image>> rowImages;
    int32_t currentSlot = 0;
    int32_t minShiftCount = 0, maxShiftCount = 0;
    int32_t shiftCount = 0;
    int32_t randomValue = 0;       // steps of the current spin
    int32_t randomShiftCount = 0;  // the draw made when the spin starts
    float timeInternal = StepTime;
    bool columnStopped = true;

    bool ColumnStopped() const { return columnStopped; }
    void StartRotating();
    // The steps of a winning spin from `current` to `target` among `count` slot types.
    static int32_t WinningSteps(int32_t current, int32_t target, int32_t count, int32_t shift);
    // One step of the strip.
    void Step();

    static void Describe(Engine::Fields<Column>& f);

protected:
    void OnStart() override;

private:
    Engine::Routine Rotate();
};

}  // namespace Rotamint::SlotMachine
