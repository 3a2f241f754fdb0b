/*
 * Plays the ticket label's rise and fade, then returns it to its pool. The two start methods
 * differ in text, movement and pool tag but share Disappear, which runs alongside the rise.
 */
#include "game/shop/TicketUsed.h"

#include <string>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/ObjectPool.h"

namespace Rotamint {

void TicketUsed::StartDisappear() {
    // Disappear leaves the text fully transparent, so a label reused from the pool needs its
    // colour back first.
    if (Engine::UI::Text* text = moneyText.Get())
        text->color = startColor;
    Engine::Tweens::LocalMoveY(GetObject(), ScreenRise, RiseTime).SetRelative();
    StartRoutine(Disappear(moneyText, PoolTag));
}

void TicketUsed::StartDisappearInGame() {
    if (Engine::UI::Text* text = moneyTextInGame.Get())
        text->color = startColor;
    Engine::Object& self = GetObject();
    // With no parent, local axes are the world's, so the two moves below go the same way whatever
    // object the label was attached to.
    self.SetParent(nullptr, true);
    self.GetTransform().SetRotation(Engine::Quaternion::Identity());
    Engine::Tweens::LocalMoveY(self, BoardRise, RiseTime).SetRelative();
    Engine::Tweens::LocalMoveZ(self, -BoardRise, RiseTime).SetRelative();
    StartRoutine(Disappear(moneyTextInGame, InGamePoolTag));
}

// The tag is a view held across both waits, so it must outlive them; both callers pass static
// constants.
Engine::Routine TicketUsed::Disappear(Engine::Ref<Engine::UI::Text> text, std::string_view tag) {
    co_await Engine::WaitSeconds(FadeDelay);
    if (Engine::UI::Text* label = text.Get())
        Engine::Tweens::Color(*label, Engine::Color{0, 0, 0, 0}, FadeTime);
    // FadeDelay plus FadeTime is 0.5 + 0.5 = 1 second, equal to RiseTime. Shortening either would
    // release the label while it is still moving.
    co_await Engine::WaitSeconds(FadeTime);
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(tag, GetObject(), false);
}

void TicketUsed::Describe(Engine::Fields<TicketUsed>& f) {
    f("moneyText", &TicketUsed::moneyText)
        .Optional("the screen's label sets it, the board's label the other")(
            "moneyTextInGame", &TicketUsed::moneyTextInGame)
        .Optional("the board's label sets it, the screen's label the other")(
            "startColor", &TicketUsed::startColor);
}

ENGINE_REGISTER_COMPONENT(TicketUsed, "TicketUsed");

}  // namespace Rotamint
