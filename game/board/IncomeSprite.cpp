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
    AssignColor();
    if (Engine::UI::Text* text = moneyText.Get()) {
        text->text =
            std::string(InEvent() ? DiamondIcon : "$") + UI::UIManager::MoneyFormat(income);
    }
    StartRoutine(Disappear(std::string(PoolTag)));
}

Engine::Routine IncomeSprite::Disappear(std::string tag) {
    Engine::Object& self = GetObject();
    Engine::UI::Text* text = moneyText.Get();
    if (text) {
        text->GetTransform().localScale = Engine::Vector3::One();
        Engine::Tweens::Scale(text->GetObject(), GrowScale, GrowTime);
    }
    if (const Engine::Camera* camera = Engine::Camera::Main()) {
        const Engine::Transform& eye = camera->GetTransform();
        Engine::Tweens::Move(self, eye.Position() + eye.Up() * static_cast<float>(upValue),
                             RiseTime)
            .SetEase(Engine::Ease::Linear);
    }
    co_await Engine::WaitSeconds(waitTimeToDisappear);
    if (Engine::UI::Text* label = moneyText.Get())
        Engine::Tweens::Scale(label->GetObject(), ShrunkScale, incomeSpriteDisappearTime - 0.5f);
    co_await Engine::WaitSeconds(incomeSpriteDisappearTime - 0.4f);
    Engine::Tweens::Kill(self);
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(tag, self, true);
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
