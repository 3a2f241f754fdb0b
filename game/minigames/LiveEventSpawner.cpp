/*
 * Goods are spaced by distance, not by time: the interval only sets how often the loop looks, and
 * a new object comes once the last one is far enough from the spawn point. The derived spawners
 * supply the pool tag, the distance, the rotation and the reference to their last object. Each
 * object taken from the pool is reset straight away, which puts it on the belt.
 */
#include "game/minigames/LiveEventSpawner.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "game/board/ObjectPool.h"
#include "game/minigames/DiamondCube.h"
#include "game/minigames/MoneyObjectLiveEvent.h"
#include "game/minigames/WoodObjectLiveEvent.h"

namespace Rotamint::LiveEvent {

void Spawner::OnStart() {
    StartRoutine(SpawnLoop());
}

Engine::Routine Spawner::SpawnLoop() {
    while (true) {
        TrySpawn();
        // An interval of 0 or less looks once a frame. Both branches must wait, or the loop would
        // never give control back.
        if (CheckInterval() > 0)
            co_await Engine::WaitSeconds(CheckInterval());
        else
            co_await Engine::WaitNextFrame();
    }
}

void Spawner::TrySpawn() {
    ObjectPool* pool = ObjectPool::instance();
    const Engine::Object* at = spawnPoint.Get();
    if (!pool || !at)
        return;
    const Engine::Vector3 origin = at->GetTransform().Position();
    Engine::Ref<Engine::Object>& last = Last();
    // With no last object, or one that no longer exists, there is room at once. With a minimum
    // distance of 2, a last object 1.5 away blocks the spawn and one exactly 2 away does not.
    if (const Engine::Object* previous = last.Get()) {
        if (Engine::Vector3::Distance(previous->GetTransform().Position(), origin) < MinDistance())
            return;
    }
    Engine::Object* made =
        pool->GetPoolObject(PoolTag(), origin, Engine::Quaternion::Euler(SpawnRotation()));
    // When the pool gives nothing, the last object stays as it was and the next pass tries again.
    if (!made)
        return;
    // Last() returned a reference, so this writes the derived spawner's own field.
    last = made;
    // An object from the pool may still be broken from its last use.
    if (Goods* goods = made->GetComponent<Goods>())
        goods->ResetObject();
}

void Spawner::Describe(Engine::Fields<Spawner>& f) {
    f("spawnPoint", &Spawner::spawnPoint);
}

// The tag comes from the goods' own type, so a cube is taken from the pool under the same tag it
// is released with.
const char* DiamondCubeSpawner::PoolTag() const {
    return DiamondCube::PoolTag;
}
const char* MoneyLiveEventSpawner::PoolTag() const {
    return MoneyObjectLiveEvent::PoolTag;
}
const char* WoodLiveEventSpawner::PoolTag() const {
    return WoodObjectLiveEvent::PoolTag;
}

void DiamondCubeSpawner::Describe(Engine::Fields<DiamondCubeSpawner>& f) {
    f.Inherit<Spawner>();
    f("minDistanceToSpawnCube", &DiamondCubeSpawner::minDistanceToSpawnCube)(
        "lastCube", &DiamondCubeSpawner::lastCube)
        .Optional("the last cube spawned, set in play");
}
void MoneyLiveEventSpawner::Describe(Engine::Fields<MoneyLiveEventSpawner>& f) {
    f.Inherit<Spawner>();
    f("minDistanceToSpawnMoney", &MoneyLiveEventSpawner::minDistanceToSpawnMoney)(
        "lastMoney", &MoneyLiveEventSpawner::lastMoney)
        .Optional("the last bundle spawned, set in play");
}
void WoodLiveEventSpawner::Describe(Engine::Fields<WoodLiveEventSpawner>& f) {
    f.Inherit<Spawner>();
    // This spawner's distance goes by the same field name as the money spawner's, but each keeps
    // its own value.
    f("minDistanceToSpawnMoney", &WoodLiveEventSpawner::minDistanceToSpawnMoney)(
        "lastWood", &WoodLiveEventSpawner::lastWood)
        .Optional("the last log spawned, set in play");
}

ENGINE_REGISTER_COMPONENT(DiamondCubeSpawner, "DiamondCubeSpawner");
ENGINE_REGISTER_COMPONENT(MoneyLiveEventSpawner, "MoneyLiveEventSpawner");
ENGINE_REGISTER_COMPONENT(WoodLiveEventSpawner, "WoodLiveEventSpawner");

}  // namespace Rotamint::LiveEvent
