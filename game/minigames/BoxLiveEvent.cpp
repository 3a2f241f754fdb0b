/*
 * Collects money and wood that touch the box and ships them once enough have landed.
 * OnContactBegin records each piece and starts Detach for it, and the piece that brings the count
 * to neededMoney starts Ship. Ship carries the goods away, returns them to the pool, empties the
 * lists and drives back. The shipping flag links the routines: while it is set, no second shipment
 * starts and Detach leaves parents alone.
 */
#include "game/minigames/BoxLiveEvent.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "game/board/ObjectPool.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/minigames/MoneyObjectLiveEvent.h"
#include "game/minigames/WoodCutter.h"
#include "game/minigames/WoodObjectLiveEvent.h"

namespace Rotamint::LiveEvent {

namespace {

// Lets a piece that touches the box repeatedly count once.
template <typename T>
bool Holds(const std::vector<Engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(),
                       [item](const Engine::Ref<T>& r) { return r.Get() == item; });
}

}  // namespace

void BoxLiveEvent::OnContactBegin(const Engine::Contact& contact) {
    Engine::Object* other = contact.other;
    if (!other)
        return;
    float shipDelay = 0;
    if (other->Tag() == MoneyTag) {
        MoneyObjectLiveEvent* money = other->GetComponent<MoneyObjectLiveEvent>();
        if (!money || Holds(moneyObjectLiveEvents, static_cast<const MoneyObjectLiveEvent*>(money)))
            return;
        moneyObjectLiveEvents.emplace_back(money);
    } else if (other->Tag() == WoodTag) {
        WoodObjectLiveEvent* wood = other->GetComponent<WoodObjectLiveEvent>();
        if (!wood || Holds(woodObjectLiveEvents, static_cast<const WoodObjectLiveEvent*>(wood)))
            return;
        woodObjectLiveEvents.emplace_back(wood);
        // Only a shipment completed by wood waits before leaving; one completed by money starts
        // with a delay of 0.
        shipDelay = ShipAfterWood;
    } else {
        return;
    }
    moneyCount += 1;
    StartRoutine(Detach(other));
    // Goods that land while a shipment is on its way wait for the next one.
    if (moneyCount == neededMoney && !shipping)
        StartRoutine(Ship(shipDelay));
}

Engine::Routine BoxLiveEvent::Detach(Engine::Ref<Engine::Object> goods) {
    co_await Engine::WaitSeconds(DetachAfter);
    // Skipped during a shipment, because Ship has made the goods children of the box and
    // unparenting them would leave them behind.
    if (Engine::Object* o = goods.Get(); o && !shipping)
        o->SetParent(nullptr);
}

Engine::Routine BoxLiveEvent::Ship(float delay) {
    // Raised before the first wait, so the delay already counts as part of the shipment.
    shipping = true;
    if (delay > 0)
        co_await Engine::WaitSeconds(delay);
    if (Conveyor* belt = conveyor.Get())
        belt->BoxMoving();
    for (const auto& m : moneyObjectLiveEvents)
        if (m)
            m->GetObject().SetParent(&GetObject());
    for (const auto& w : woodObjectLiveEvents)
        if (w)
            w->GetObject().SetParent(&GetObject());
    if (WoodCutter* cutter = WoodCutter::Instance())
        cutter->StopParticle();

    Engine::Object& self = GetObject();
    // Remembered before the move, so the return trip ends at the exact starting x and repeated
    // trips do not drift.
    const float home = self.GetTransform().localPosition.x;
    bool arrived = false;
    Engine::Tweens::LocalMoveX(self, home + DriveDistance, DriveTime)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([&arrived] { arrived = true; });
    // The flag is a local of the suspended routine, so the callback's reference to it stays valid
    // across this wait.
    co_await Engine::WaitUntil([&arrived] { return arrived; });

    ObjectPool* pool = ObjectPool::instance();
    for (const auto& m : moneyObjectLiveEvents)
        if (m && pool)
            pool->ReleaseObject(MoneyObjectLiveEvent::PoolTag, m->GetObject(), false);
    for (const auto& w : woodObjectLiveEvents)
        if (w && pool)
            pool->ReleaseObject(WoodObjectLiveEvent::PoolTag, w->GetObject(), false);
    // Pooled objects can come back as new goods; if they stayed listed, Holds would reject them on
    // their next landing.
    moneyObjectLiveEvents.clear();
    woodObjectLiveEvents.clear();
    moneyCount = 0;

    bool back = false;
    Engine::Tweens::LocalMoveX(self, home, DriveTime)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([&back] { back = true; });
    co_await Engine::WaitUntil([&back] { return back; });
    // Cleared only once the box is home, before the belt is told that it is ready.
    shipping = false;
    if (Conveyor* belt = conveyor.Get())
        belt->BoxReady();
    if (WoodCutter* cutter = WoodCutter::Instance())
        cutter->PlayParticle();
}

void BoxLiveEvent::Describe(Engine::Fields<BoxLiveEvent>& f) {
    f("moneyCount", &BoxLiveEvent::moneyCount)("neededMoney", &BoxLiveEvent::neededMoney)(
        "conveyor", &BoxLiveEvent::conveyor);
}

ENGINE_REGISTER_COMPONENT(BoxLiveEvent, "BoxLiveEvent");

}  // namespace Rotamint::LiveEvent
