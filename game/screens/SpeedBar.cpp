/*
 * Runs a boost bar: an amount from 0 to 100 that taps raise and time drains, shown on a slider and
 * passed on to the main gears. OnStart restores the saved amount and lets updates run only when
 * the remote switch is on. Each update then handles the tap, the drain, the slider and the look,
 * in that order. The fill image's current sprite also serves as the memory of which look is
 * showing. The amount is stored only when SaveValue is called.
 */
#include "game/screens/SpeedBar.h"

#include <algorithm>
#include <optional>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/MachineInGame.h"
#include "game/board/MainGear.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"

namespace Rotamint::UI {

namespace {
constexpr float LookFadeTime = 0.5f;
constexpr size_t GearsWithoutFastLook = 3;  // the last main gears of a map keep their look
}  // namespace

void SpeedBar::OnStart() {
    // A saved value that is no number, or out of range, leaves the bar empty or full.
    const std::optional<double> saved =
        NumberText::ParseDouble(Prefs().GetString(CurrentAmountKey, "0"));
    // Restored before the switch is checked, so a SaveValue call while the bar is off writes the
    // stored amount back instead of a default. A saved 250 becomes 100, and -5 becomes 0.
    currentAmount = saved ? std::clamp(static_cast<float>(*saved), 0.0f, 100.0f) : 0.0f;
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    // The parent is hidden, so whatever surrounds the bar goes with it, and running is not set,
    // which keeps OnUpdate idle.
    if (!(ab && ab->isx2ClickBarOn)) {
        if (Engine::Object* parent = GetObject().Parent())
            parent->SetActive(false);
        return;
    }
    running = true;
    StartRoutine(PlaceByCamera());
}

// The camera stands further back on taller screens; the bar follows it.
Engine::Routine SpeedBar::PlaceByCamera() {
    // Waits for the frame to end, so a camera moved during this frame is read where it finally
    // stands.
    co_await Engine::WaitEndOfFrame();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        co_return;
    const float z = camera->GetObject().GetTransform().localPosition.z;
    Engine::Vector3& p = GetObject().GetTransform().localPosition;
    // The bands run from the farthest camera inwards, and the order matters because -26 would
    // satisfy all three tests. A z of -24 takes the second band and -22.5 the third; at -22.1 or
    // nearer the bar keeps its scene position. Only y and z are replaced, x stays.
    if (z < -25)
        p = {p.x, 66, 814};
    else if (z < -23)
        p = {p.x, 54, 700};
    else if (z < -22.1f)
        p = {p.x, 54, 526};
}

void SpeedBar::SaveValue() {
    Prefs().SetString(CurrentAmountKey, NumberText::FormatDouble(currentAmount));
}

void SpeedBar::Tap() {
    currentAmount = std::min(100.0f, currentAmount + increaseAmount * GetTime().DeltaTime());
}

void SpeedBar::UpdateCurrentAmount() {
    // decreaseSpeed is in points per second: at 10, a frame of 0.02 s takes away 0.2. The lower
    // limit stops the last step from going below 0.
    if (currentAmount > 0)
        currentAmount = std::max(0.0f, currentAmount - decreaseSpeed * GetTime().DeltaTime());
}

void SpeedBar::OnUpdate() {
    if (!running)
        return;
    const Engine::Input& input = Engine::Input::Of(*Engine::Runtime::Current());
    // The press is tested before the release, so both falling in one frame still count as a tap. A
    // release whose press was not seen here is ignored.
    if (input.GetMouseButtonDown(0))
        isMouseDown = true;
    if (input.GetMouseButtonUp(0) && isMouseDown) {
        isMouseDown = false;
        Tap();
    }
    // Draining follows the tap, so even a tap that fills the bar to 100 shows slightly less in the
    // same frame when decreaseSpeed is above 0.
    UpdateCurrentAmount();
    // The slider gets a fraction, so an amount of 75 is shown as 0.75.
    if (Engine::UI::Slider* bar = slider.Get())
        bar->SetValue(currentAmount / 100);
    UpdateLook();
}

void SpeedBar::UpdateLook() {
    LevelHelper* board = LevelHelper::Instance();
    Engine::UI::Image* fill = fillImage.Get();
    if (!board || !fill)
        return;
    const bool boosted = IsBoostActive();
    // The flag is written every frame, ahead of the sprite test below, so a gear that joins the
    // board during a boost receives it too.
    for (const Engine::Ref<MainGear>& gear : board->mainGears) {
        if (MainGear* g = gear.Get())
            g->IsBoostActive = boosted;
    }
    // The look changes once, on the frame the fill crosses the threshold.
    if (!(fill->sprite == (boosted ? emptyBG : fillBG)))
        return;
    // This assignment ends the transition: once boosted and showing fillBG, the next frame no
    // longer finds emptyBG and returns early. Without it the tweens and mode calls below would
    // restart every frame.
    fill->sprite = boosted ? fillBG : emptyBG;
    if (Engine::UI::Text* label = x2Text.Get()) {
        Engine::Tweens::Color(*label, boosted ? Engine::Color{0, 1, 0, 1} : Engine::Color::White(),
                              LookFadeTime);
    }
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    // The machine follows the boost only on level 1, outside events and with its remote switch on.
    if (score && !score->isInEvent && score->currentLevel == 1 && ab && ab->isMachineOn) {
        if (MachineInGame* machine = MachineInGame::Instance())
            boosted ? machine->EnterFastMode() : machine->ExitFastMode();
    }
    const size_t count = board->mainGears.size();
    // The index is added to instead of subtracting from count, because count is unsigned: with 2
    // gears, 2 - 3 would wrap to a huge number. With 8 gears, indexes 0 to 4 change their look;
    // with 3 or fewer, none do.
    for (size_t i = 0; i + GearsWithoutFastLook < count; ++i) {
        MainGear* gear = board->mainGears[i].Get();
        if (!gear || gear->isLocked)
            continue;
        boosted ? gear->EnterVisualFastMode() : gear->ExitVisualFastMode();
    }
}

void SpeedBar::Describe(Engine::Fields<SpeedBar>& f) {
    // OnStart overwrites currentAmount with the saved amount, so a value set for it in scene data
    // does not last.
    f("slider", &SpeedBar::slider)("currentAmount", &SpeedBar::currentAmount)(
        "decreaseSpeed", &SpeedBar::decreaseSpeed)("increaseAmount", &SpeedBar::increaseAmount)(
        "fillBG", &SpeedBar::fillBG)("emptyBG", &SpeedBar::emptyBG)(
        "fillImage", &SpeedBar::fillImage)("x2Text", &SpeedBar::x2Text);
}

ENGINE_REGISTER_COMPONENT(SpeedBar, "SpeedBar");
ENGINE_REGISTER_OPERATION(SpeedBar, "SaveValue", &SpeedBar::SaveValue);
// Tap is also callable by name, so a control can raise the bar without going through the mouse
// handling in OnUpdate.
ENGINE_REGISTER_OPERATION(SpeedBar, "Tap", &SpeedBar::Tap);
ENGINE_REGISTER_OPERATION(SpeedBar, "UpdateCurrentAmount", &SpeedBar::UpdateCurrentAmount);

}  // namespace Rotamint::UI
