#include "game/board/IncomeSprite.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/board/ObjectPool.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint {
namespace {

constexpr float RiseTime = 15;
constexpr float GrowTime = 0.5f;
constexpr float GrowScale = 1.1f;
constexpr float ShrunkScale = 0.05f;
constexpr float ColorTolerance = 1e-10f;

bool InEvent() {
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    return score && score->isInEvent;
}

float SquaredDistance(Engine::Color a, Engine::Color b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

}  // namespace

void IncomeSprite::OnStart() {
    if (InEvent())
        defaultColor = blueDiamondColor;
    AssignColor();
}

void IncomeSprite::AssignColor() {
    Engine::UI::Text* text = moneyText.Get();
    if (!text)
        return;
    const LevelManager* levels = LevelManager::Instance();
    const Engine::Color wanted =
        levels && levels->isIncomeOfferGained ? incomex2Color : defaultColor;
    if (SquaredDistance(text->color, wanted) >= ColorTolerance)
        text->color = wanted;
}

void IncomeSprite::ChangeTextAndStartDisappear(double income) {
    ChangeTextAndStartDisappear(UI::UIManager::MoneyFormat(income));
}

void IncomeSprite::ChangeTextAndStartDisappear(std::string_view incomeText) {
    AssignColor();
    if (Engine::UI::Text* text = moneyText.Get()) {
        // Written into the label's own string, whose room the sprite's last use left.
        text->text.assign(InEvent() ? DiamondIcon : "$");
        text->text += incomeText;
    }
    StartRoutine(Disappear());
}

Engine::Routine IncomeSprite::Disappear() {
    Engine::Object& self = GetObject();
    Engine::UI::Text* text = moneyText.Get();
    if (text) {
        text->GetTransform().localScale = Engine::Vector3::One();
        Engine::Tweens::Scale(text->GetObject(), GrowScale, GrowTime);
    }
    // A use stopped on its way (its object switched off) left its rise running.
    const bool earlierRiseRuns = rise.IsActive();
    rise = {};
    if (const Engine::Camera* camera = Engine::Camera::Main()) {
        const Engine::Transform& eye = camera->GetTransform();
        rise = Engine::Tweens::Move(self, eye.Position() + eye.Up() * static_cast<float>(upValue),
                                    RiseTime);
        rise.SetEase(Engine::Ease::Linear);
    }
    co_await Engine::WaitSeconds(waitTimeToDisappear);
    if (Engine::UI::Text* label = moneyText.Get())
        Engine::Tweens::Scale(label->GetObject(), ShrunkScale, incomeSpriteDisappearTime - 0.5f);
    co_await Engine::WaitSeconds(incomeSpriteDisappearTime - 0.4f);
    // The rise is the only tween of the sprite itself (the text under it has its own): ended
    // through its handle, without a search of every running tween for the sprite's, unless an
    // earlier one is left to end with it.
    if (earlierRiseRuns)
        Engine::Tweens::Kill(self);
    else
        rise.Kill();
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(PoolTag, self, true);
}

void IncomeSprite::ReleaseSuddenly() {
    Engine::Tweens::Kill(GetObject());
    StopAllRoutines();
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(PoolTag, GetObject(), true);
}

void IncomeSprite::Describe(Engine::Fields<IncomeSprite>& f) {
    using I = IncomeSprite;
    f("moneyText", &I::moneyText)("incomeSpriteDisappearTime", &I::incomeSpriteDisappearTime)(
        "incomex2Color", &I::incomex2Color)("defaultColor", &I::defaultColor)(
        "blueDiamondColor", &I::blueDiamondColor)("upValue", &I::upValue);
}

ENGINE_REGISTER_COMPONENT(IncomeSprite, "IncomeSprite");

}  // namespace Rotamint
