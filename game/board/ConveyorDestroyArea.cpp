/*
 * Collects the coins that reach a conveyor's end and drops them in batches. Contacts fill two
 * parallel lists, the coin and its life at arrival, and Cycle empties them at each opening;
 * entries must be added and removed in pairs, or a coin would be checked against another's life.
 */
#include "game/board/ConveyorDestroyArea.h"

#include <algorithm>
#include <string>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Contact.h"
#include "game/board/Coin.h"

namespace Rotamint {

void ConveyorDestroyArea::OnStart() {
    StartRoutine(Cycle());
}

void ConveyorDestroyArea::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.isTrigger || !contact.other || !contact.other->CompareTag(Coin::Tag))
        return;
    Coin* coin = contact.other->GetComponent<Coin>();
    // An object without a Coin still gets a life of 0 to keep the lists level; Cycle later
    // discards it. The link set on the coin lets it call RemoveCoin when it shrinks away by
    // itself.
    inAreaObjects.emplace_back(contact.other);
    inAreaLives.push_back(coin ? coin->Life() : 0);
    if (coin)
        coin->destroyArea = this;
}

void ConveyorDestroyArea::RemoveCoin(Engine::Object& coin) {
    // Every entry: a coin that came in twice must not stay listed into its next life.
    for (size_t i = inAreaObjects.size(); i-- > 0;) {
        if (inAreaObjects[i].Get() != &coin)
            continue;
        inAreaObjects.erase(inAreaObjects.begin() + static_cast<ptrdiff_t>(i));
        if (i < inAreaLives.size())
            inAreaLives.erase(inAreaLives.begin() + static_cast<ptrdiff_t>(i));
    }
}

Engine::Routine ConveyorDestroyArea::Cycle() {
    for (;;) {
        co_await Engine::WaitSeconds(ClosedTime);
        isCoverOpened = true;
        if (Engine::Animator* animator = anim.Get()) {
            if (!animator->IsEnabled())
                animator->SetEnabled(true);
            const std::string state = animator->CurrentState();
            animator->Play(state, 0, 0);
        }
        // Each entry is taken off before it is judged, so the loop ends even if its coin is
        // refused. A coin listed in life 4 and now in life 5 is passed over.
        while (!inAreaObjects.empty()) {
            Engine::Object* listed = inAreaObjects.front().Get();
            inAreaObjects.erase(inAreaObjects.begin());
            uint32_t life = 0;
            if (!inAreaLives.empty()) {
                life = inAreaLives.front();
                inAreaLives.erase(inAreaLives.begin());
            }
            Coin* coin = listed ? listed->GetComponent<Coin>() : nullptr;
            if (coin && coin->isInGame && coin->Life() == life)
                coin->StartDisappear(true);
        }
        co_await Engine::WaitSeconds(OpenTime);
        isCoverOpened = false;
    }
}

void ConveyorDestroyArea::Describe(Engine::Fields<ConveyorDestroyArea>& f) {
    f("anim", &ConveyorDestroyArea::anim)("isCoverOpened", &ConveyorDestroyArea::isCoverOpened);
}

ENGINE_REGISTER_COMPONENT(ConveyorDestroyArea, "ConveyorDestroyArea");

}  // namespace Rotamint
