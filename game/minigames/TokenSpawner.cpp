/*
 * Sends a burst of pooled token images from a claim point to a token counter. StartCreateTokens
 * places the spawner and starts the CreateTokens routine, which calls LaunchToken once per token
 * and finally releases the spawner. Each token releases itself at the end of its own tween
 * sequence.
 */
#include "game/minigames/TokenSpawner.h"

#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/ObjectPool.h"
#include "game/minigames/MiniGameController.h"
#include "game/screens/UIManager.h"

namespace Rotamint::MiniGames {

namespace {
constexpr std::string_view SpawnerTag = "tokenSpawner";
constexpr std::string_view ImageTag = "tokenImage";
}  // namespace

void TokenSpawner::StartCreateTokens(int32_t amount, Engine::Object* spawner) {
    UI::UIManager* ui = UI::UIManager::Instance();
    Engine::Object* parent = nullptr;
    if (ui)
        parent = IsHomePopUpOpen() ? ui->homeTabPopUp.Get() : ui->miniGamesGO.Get();
    if (parent)
        GetObject().SetParent(parent, true);
    if (spawner)
        GetTransform().SetPosition(spawner->GetTransform().Position());
    // A pooled spawner can carry a scale from earlier use or from its new parent, and its tokens,
    // being children, would inherit it.
    GetTransform().localScale = Engine::Vector3::One();
    StartRoutine(CreateTokens(amount));
}

Engine::Routine TokenSpawner::CreateTokens(int32_t amount) {
    // The tokens land on the counter of the tab they were claimed in.
    Engine::Object* target = nullptr;
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        const Engine::Ref<Engine::UI::Text>& counter =
            IsHomePopUpOpen() ? ui->homeTabMiniGamesTabTokenText : ui->miniGamesTabTokenText;
        if (Engine::UI::Text* t = counter.Get())
            target = &t->GetObject();
    }
    // The target is held as a Ref and read again for each launch because the routine spans many
    // frames. If it reads null, the tokens end at the spawner.
    Engine::Ref<Engine::Object> targetRef = target;
    for (int32_t i = 0; i < amount; ++i) {
        LaunchToken(targetRef.Get());
        co_await Engine::WaitSeconds(TokenGap);
    }
    // A token's sequence lasts 0.35 + 0.1 + 0.5 = 0.95 s, so the last one is back in the pool
    // before its parent. Five tokens release the spawner after 0.5 + 3 = 3.5 s.
    co_await Engine::WaitSeconds(ReturnWait);
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(SpawnerTag, GetObject(), false);
}

void TokenSpawner::LaunchToken(Engine::Object* target) {
    ObjectPool* pool = ObjectPool::instance();
    if (!pool)
        return;
    Engine::Object* token =
        pool->GetPoolObject(ImageTag, GetTransform().Position(), Engine::Quaternion{});
    if (!token)
        return;
    token->SetParent(&GetObject(), true);
    // Reused tokens come back at the 0.8 they grew to, so the pop has to start from zero again.
    token->GetTransform().localScale = Engine::Vector3::Zero();
    const Engine::Input& input = Engine::Input::Of(GetRuntime());
    Engine::Random& random = GetRuntime().Rand();
    const float w = static_cast<float>(input.ScreenWidth()),
                h = static_cast<float>(input.ScreenHeight());
    // The spot is local to the spawner: a 1000 by 2000 screen scatters tokens up to 100 units
    // sideways and 50 up or down.
    const Engine::Vector3 spot{random.Range(-0.1f * w, 0.1f * w),
                               random.Range(-0.025f * h, 0.025f * h), 0};
    // Read once at launch, so a token does not follow a counter that moves during its flight.
    const Engine::Vector3 end =
        target ? target->GetTransform().Position() : GetTransform().Position();
    Engine::Tweens::Scale(*token, 0.8f, 0.15f);
    Engine::Ref<Engine::Object> ref = token;
    // One turn while popping out, a 0.1 s hold made by moving to the same spot, then three turns
    // during the flight.
    Engine::Tweens::NewSequence()
        .Append(Engine::Tweens::LocalRotate(*token, {0, 360, 0}, 0.35f,
                                            Engine::RotateMode::FastBeyond360)
                    .SetRelative())
        .Join(Engine::Tweens::LocalMove(*token, spot, 0.35f))
        .Append(Engine::Tweens::LocalMove(*token, spot, 0.1f))
        .Append(Engine::Tweens::LocalRotate(*token, {0, 1080, 0}, 0.5f,
                                            Engine::RotateMode::FastBeyond360)
                    .SetRelative())
        .Join(Engine::Tweens::Move(*token, end, 0.5f).SetEase(Engine::Ease::InSine))
        .AppendCallback([ref] {
            if (Engine::Object* t = ref.Get())
                if (ObjectPool* p = ObjectPool::instance())
                    p->ReleaseObject(ImageTag, *t, false);
        });
}

ENGINE_REGISTER_COMPONENT(TokenSpawner, "TokenSpawner");

}  // namespace Rotamint::MiniGames
