#pragma once
#include <string_view>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "game/shop/Rewardable.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Rotamint {
class LoadingReward;
}

namespace Rotamint::UI {

// The name-change pop-up's save: a name of 2 to 13 UTF-16 units costs one rewarded ad or one
// ticket and then replaces the player's name; any other length blinks the field's frame.
// Main thread only.
class SaveNickButton : public Abstracts::Rewardable, public Engine::UI::PointerDownHandler {
public:
    static constexpr size_t ShortestName = 2, LongestName = 13;
    static constexpr std::string_view Source = "save_nick_button";

    Engine::Ref<Engine::UI::Text> nameText;
    Engine::Ref<Engine::Object> wrongEntry;
    Engine::Ref<Engine::UI::Image> surroundRectangle;
    Engine::Color surroundColor{1, 0, 0, 1}, transparentColor{1, 1, 1, 0};
    float colorChangeTime = 0.15f;
    Engine::Ref<LoadingReward> rewardedIcon;
    bool isClicked = false;

    // The length the game counts: UTF-16 code units of the UTF-8 text.
    static size_t NameLength(std::string_view text);

    void OnPointerDown(const Engine::UI::PointerEvent& event) override;
    void OnRewardedButtonTapped() override;
    void RewardedComplete();
    Engine::Routine ShowWrongEntry();

    static void Describe(Engine::Fields<SaveNickButton>& f);

protected:
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    Engine::RoutineHandle wrongEntryRoutine;
};

}  // namespace Rotamint::UI
