/*
 * Turns one reel by moving its strip down in fixed steps. The controller settles the outcome
 * first, StartRotating turns it into a step count, and the Rotate routine walks those steps. It
 * then publishes currentSlot and columnStopped, which the controller polls each update.
 */
#include "game/minigames/SlotMachineColumn.h"

#include <cmath>

#include "engine/Registry.h"
#include "engine/ui/Image.h"
#include "game/minigames/MiniGameController.h"
#include "game/minigames/SlotMachineGameController.h"

namespace Rotamint::SlotMachine {

void Column::OnStart() {
    const GameController* controller = GameController::ins();
    if (!controller)
        return;
    for (size_t i = 0; i < controller->SlotTypes.size() && i < rowImages.size(); ++i)
        if (Engine::UI::Image* image = rowImages[i].Get())
            image->sprite = controller->SlotTypes[i].slotIcon;
}

// Whole turns return to the same symbol, so only target - current + count decides the landing.
// With current 5, target 2, count 7 and shift 17 the result is 4 + 14 = 18 steps, which lead from
// 5 round to 2.
int32_t Column::WinningSteps(int32_t current, int32_t target, int32_t count, int32_t shift) {
    if (count <= 0)
        return 0;
    return (target - current + count) + count * (shift / count);
}

void Column::StartRotating() {
    randomShiftCount = MiniGames::DrawInt(minShiftCount, maxShiftCount);
    columnStopped = false;
    const GameController* controller = GameController::ins();
    if (controller && controller->NextSlotSelected())
        randomValue =
            WinningSteps(currentSlot, controller->NextSlotIndex(),
                         static_cast<int32_t>(controller->SlotTypes.size()), randomShiftCount);
    else
        randomValue = MiniGames::DrawInt(minShiftCount, maxShiftCount);
    StartRoutine(Rotate());
}

void Column::Step() {
    Engine::Vector3& p = GetTransform().localPosition;
    const float y = p.y;
    // The strip runs from y = 0 down to -900, where the next step adds 900 and returns to 0, so
    // seven steps make a turn.
    if (std::fabs(std::fabs(y / RowHeight) - 6) < 1e-3f)
        p = {p.x, y + 6 * RowHeight, 0};
    else
        p = {p.x, y - RowHeight, 0};
}

Engine::Routine Column::Rotate() {
    timeInternal = StepTime;
    for (shiftCount = 0; shiftCount < randomValue; ++shiftCount) {
        Step();
        co_await Engine::WaitSeconds(timeInternal);
    }
    // Rounding absorbs float error: a y of -299.99 would otherwise truncate to slot 1 instead of
    // 2.
    currentSlot =
        static_cast<int32_t>(std::nearbyint(-(GetTransform().localPosition.y / RowHeight)));
    columnStopped = true;
}

void Column::Describe(Engine::Fields<Column>& f) {
    using T = Column;
    f("rowImages", &T::rowImages)("currentSlot", &T::currentSlot)(
        "minShiftCount", &T::minShiftCount)("maxShiftCount", &T::maxShiftCount);
}

ENGINE_REGISTER_COMPONENT(Column, "SlotMachine.Column");

}  // namespace Rotamint::SlotMachine
