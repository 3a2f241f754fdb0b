#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Object;
}

namespace Rotamint::LiveEvent {

// The start of the live-event belt: from its start on it takes new goods from the pool at
// its spawn point whenever the last ones have moved far enough away, so the goods come evenly
// spaced however fast the belt runs. The cube, money and wood spawners differ in their pool
// tag, check interval and spawn rotation. Main thread only.
class Spawner : public Engine::Component {
public:
    Engine::Ref<Engine::Object> spawnPoint;

    static void Describe(Engine::Fields<Spawner>& f);

protected:
    void OnStart() override;
    virtual const char* PoolTag() const = 0;
    virtual float CheckInterval() const = 0;  // 0: every frame
    virtual float MinDistance() const = 0;
    virtual Engine::Ref<Engine::Object>& Last() = 0;
    virtual Engine::Vector3 SpawnRotation() const { return {}; }

private:
    Engine::Routine SpawnLoop();
    void TrySpawn();
};

class DiamondCubeSpawner final : public Spawner {
public:
    float minDistanceToSpawnCube = 0;
    Engine::Ref<Engine::Object> lastCube;

    static void Describe(Engine::Fields<DiamondCubeSpawner>& f);

protected:
    const char* PoolTag() const override;
    float CheckInterval() const override { return 0.5f; }
    float MinDistance() const override { return minDistanceToSpawnCube; }
    Engine::Ref<Engine::Object>& Last() override { return lastCube; }
};

class MoneyLiveEventSpawner final : public Spawner {
public:
    float minDistanceToSpawnMoney = 0;
    Engine::Ref<Engine::Object> lastMoney;

    static void Describe(Engine::Fields<MoneyLiveEventSpawner>& f);

protected:
    const char* PoolTag() const override;
    float CheckInterval() const override { return 0; }
    float MinDistance() const override { return minDistanceToSpawnMoney; }
    Engine::Ref<Engine::Object>& Last() override { return lastMoney; }
};

class WoodLiveEventSpawner final : public Spawner {
public:
    float minDistanceToSpawnMoney = 0;
    Engine::Ref<Engine::Object> lastWood;

    static void Describe(Engine::Fields<WoodLiveEventSpawner>& f);

protected:
    const char* PoolTag() const override;
    float CheckInterval() const override { return 0; }
    float MinDistance() const override { return minDistanceToSpawnMoney; }
    Engine::Ref<Engine::Object>& Last() override { return lastWood; }
    Engine::Vector3 SpawnRotation() const override { return {90, 0, 0}; }
};

}  // namespace Rotamint::LiveEvent
