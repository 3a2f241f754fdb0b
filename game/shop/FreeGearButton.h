#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"
#include "game/shop/Rewardable.h"

namespace Engine::UI {
class Button;
class Image;
class Slider;
class Text;
}  // namespace Engine::UI

namespace Rotamint {

class LoadingReward;

// The HUD button that gives a gear for a rewarded ad or a ticket. The level it offers is rolled
// again every few seconds while an ad is ready (luck favours higher gears); the press grants
// the level shown when the player pressed. The offer and its seconds left are kept per map
// across a map switch. Main thread only.
class FreeGearButton final : public Abstracts::Rewardable, public Engine::UI::PointerDownHandler {
public:
    static constexpr std::string_view Source = "free_gear_button";
    static constexpr std::string_view LevelKey = "freeGearButtonLv";  // + map number
    static constexpr std::string_view RemainedTimeKey = "freeGearButtonRemainedTimeLv";
    static constexpr float PollTime = 0.25f;
    static constexpr float PulseScale = 1.2f;
    static constexpr float PulseTime = 0.2f;

    Engine::Ref<Engine::UI::Button> button;
    Engine::Ref<Engine::UI::Text> levelText;
    std::vector<Engine::Sprite> gearIcons;  // entry level - 1
    Engine::Ref<Engine::UI::Image> gearImage;
    int32_t currentLevel = 0;
    int32_t index = 0;  // scene data, not read
    Engine::Vector3 startScale{1, 1, 1};
    Engine::Ref<LoadingReward> rewardedIcon;
    int32_t _lastCurrentLevel = 0;
    float changeTime = 0;
    float _remainedTime = 0;
    Engine::Ref<Engine::UI::Slider> slider;
    bool isClicked = false;

    void StartChangeLevel(bool isStart);
    // The first-run tutorial's end restarts the rolls as at the button's start.
    void StartChangeLevelAtStart() { StartChangeLevel(true); }
    void GetRandomGearLevel();
    void AssignIconAndLevel();
    void SaveLevel();

    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    void RewardedComplete();

    static void Describe(Engine::Fields<FreeGearButton>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    Engine::Routine StartAfterFirstFrame();
    Engine::Routine ChangeLevel(bool isStart);
    static int32_t MapNumber();
    // The map number its keys are saved under (0 on the live-event board).
    static int32_t KeyMap();
    Engine::RoutineHandle levelRoutine;
};

}  // namespace Rotamint
