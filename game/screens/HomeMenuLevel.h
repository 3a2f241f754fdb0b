#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/WallClock.h"
#include "engine/ui/Sprite.h"
#include "game/shop/Rewardable.h"

namespace Engine {
class Animator;
class Material;
class Renderer;
class ShapeRenderer;
class SpriteRenderer;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Rotamint::UI {

// One tile of the home popup's map: a map to buy or travel to, or a live event to enter, count
// down to, or reopen after enough rewarded ads. The touch handler taps it, the tab switcher and
// the next-map button refresh it. Main thread only.
class HomeMenuLevel : public Abstracts::Rewardable {
public:
    static constexpr std::string_view WatchedAdsKey = "totalWatchedAdsHomeMenuEvent";  // + index
    static constexpr std::string_view PriceTextPrefix = "<rotate=60><sprite=0><rotate=0> ";

    bool isLocked = true;
    int32_t index = 0;
    bool isEvent = false;
    Engine::Ref<Engine::Object> lockIconParent;
    Engine::Vector3 lockStartScale = Engine::Vector3::One();
    Engine::Ref<Engine::UI::Text> mapText, moneyText;
    Engine::Ref<Engine::Object> moneyParent;
    Engine::Material* pipeUnlockedMaterial = nullptr;
    Engine::Ref<Engine::Renderer> pipeMeshRenderer;
    Engine::Ref<Engine::Animator> pipeAnimator;
    Engine::Ref<Engine::ShapeRenderer> rectangleShape;
    Engine::Color unlockableColor = Engine::Color::White(), defaultColor = Engine::Color::White();
    bool isCannotBuyable = false;
    double cost = 0;
    Engine::Ref<Engine::Object> notEnoughMoney;
    Engine::Ref<Engine::UI::Text> notEnoughMoneyText;
    Engine::Vector3 notEnoughMoneyPosition{};
    Engine::Ref<Engine::Renderer> mapMeshRenderer;
    Engine::Material* mapUnlockedMaterial = nullptr;
    Engine::Material* mapLockedMaterial = nullptr;
    Engine::Ref<Engine::Object> rewardedParent;
    Engine::Ref<Engine::SpriteRenderer> rewardedIcon, rewardedIconButton;
    Engine::Ref<Engine::UI::Text> rewardedText, restartText;
    int32_t _totalWatchedAds = 0;
    float updateTextWaitTime = 1;

    void Unlock(bool isStart, bool isUnlockedNow);
    void Lock();
    void SetBuyable();
    void CheckPlayerCanAffordIt();
    void ClickEvent(bool isClickingRewardedArea);
    void MoveNotEnoughMoney(const std::string& textValue = {});
    void UpdateRewardedText();
    void StartUpdating();
    void OnRewardedButtonTapped() override;
    void RewardedComplete();
    Engine::Routine PassInTime();
    Engine::Routine UpdateDateText();

    // "{days}D {hours:00}H", "{minutes}M {seconds:00}S" or "{hours}H {minutes:00}M".
    static std::string CountdownText(Engine::DateTicks span);

    static void Describe(Engine::Fields<HomeMenuLevel>& f);

protected:
    void OnStart() override;
    void OnRewardedComplete(VTRewardedAdResult result) override;

private:
    Engine::Routine StartInTime();
    bool EventIsOpen() const;
    void ShowCurrentEventArea();
    Engine::RoutineHandle countdown;
};

}  // namespace Rotamint::UI
