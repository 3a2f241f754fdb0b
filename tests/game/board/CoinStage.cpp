/*
 * Sets up the least that coins need to run: a scene, four managers that only hold data, a parent
 * for loose coins and a filled object pool. Throw and Send take coins from the pool and enter them
 * into the game, while Trigger and Touch stand in for collectors and collisions. The constructor
 * must finish its steps in order, because the pool's tag list has to be complete before the pool
 * wakes.
 */
#include "tests/game/board/CoinStage.h"

#include <vector>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/fx/FxModule.h"
#include "engine/fx/SplineComputer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/World.h"
#include "game/board/Coin.h"
#include "game/board/LevelHelper.h"
#include "game/board/ObjectPool.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"

using Engine::Object;

namespace TestSupport {

CoinStage::CoinStage(uint64_t seed)
    : rt(Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR, .prefs = &prefs, .seed = seed}) {
    rt.NewScene("Stage");
    // The managers never wake: they only hold what the coins read.
    Object& managers = rt.CreateObject("Managers");
    // Switched off before the components are added, so that adding them does not wake them.
    managers.SetActive(false);
    helper = &managers.AddComponent<Rotamint::LevelHelper>();
    score = &managers.AddComponent<Rotamint::Managers::ScoreManager>();
    ab = &managers.AddComponent<Rotamint::Managers::ABManager>();
    backup = &managers.AddComponent<Rotamint::Managers::BackupManager>();
    // Managers that never wake do not register themselves, so the shared instances are set by
    // hand.
    Engine::InstanceOf<Rotamint::LevelHelper>() = helper;
    Engine::InstanceOf<Rotamint::Managers::ScoreManager>() = score;
    Engine::InstanceOf<Rotamint::Managers::ABManager>() = ab;
    Engine::InstanceOf<Rotamint::Managers::BackupManager>() = backup;
    At(1, 1);

    levelParent = &rt.CreateObject("Coins");
    helper->levelParent = levelParent;

    Object& holder = rt.CreateObject("Pool");
    // Kept inactive while the list is filled; switching it on at the end wakes the pool with every
    // definition present.
    holder.SetActive(false);
    pool = &holder.AddComponent<Rotamint::ObjectPool>();
    // Gives two pools for each kind, such as "3" and "3Spline", so 30 in all. A kind outside 0 to
    // 14 has no pool to draw from.
    for (int kind = 0; kind < 15; ++kind) {
        for (const char* suffix : {"", "Spline"}) {
            Rotamint::Pool definition;
            definition.tag = std::to_string(kind) + suffix;
            definition.templateObject =
                rt.GetResources().Template("POOL/Coin" + std::to_string(kind) + suffix);
            definition.size = 1;
            pool->pools.push_back(definition);
        }
    }
    holder.SetActive(true);
}

// Sets the board being shown and the level being played separately, so a test can make them
// differ.
void CoinStage::At(int32_t board, int32_t current, bool inEvent) {
    helper->levelIndex = board;
    score->currentLevel = current;
    score->isInEvent = inEvent;
}

// The result is dereferenced unchecked, so the kind must have a pool. The coin enters the game
// first and is then put under the level parent.
Rotamint::Coin& CoinStage::Throw(int32_t kind, int32_t map, Engine::Vector3 at) {
    Object* made = pool->GetPoolObject(std::to_string(kind), at, Engine::Quaternion::Identity());
    Rotamint::Coin* coin = made->GetComponent<Rotamint::Coin>();
    coin->AddedGame(map);
    made->SetParent(levelParent);
    return *coin;
}

// Draws from the kind's "Spline" pool. A null spline is passed on as a null path.
Rotamint::Coin& CoinStage::Send(int32_t kind, int32_t map, Object* spline) {
    Object* made =
        pool->GetPoolObject(std::to_string(kind) + "Spline", {}, Engine::Quaternion::Identity());
    Rotamint::Coin* coin = made->GetComponent<Rotamint::Coin>();
    coin->AddedGameSpline(spline ? spline->GetComponent<Engine::SplineComputer>() : nullptr, 0,
                          nullptr, map);
    made->SetParent(levelParent);
    return *coin;
}

// Uses find so that asking about an unknown tag gives 0 and adds no entry to the dictionary.
size_t CoinStage::Idle(const std::string& tag) const {
    auto found = pool->poolDictionary.find(tag);
    return found == pool->poolDictionary.end() ? 0 : found->second.size();
}

Object& CoinStage::Trigger(std::string name, std::string tag, Object* parent) {
    Object& object = rt.CreateObject(std::move(name), parent);
    object.SetTag(std::move(tag));
    Engine::Physics::RigidBody& body = object.AddComponent<Engine::Physics::RigidBody>();
    // Kinematic and free of gravity, the body stays where it is put while time runs.
    body.isKinematic = true;
    body.useGravity = false;
    object.AddComponent<Engine::Physics::BoxCollider>().SetTrigger(true);
    return object;
}

// Reports the start of a contact directly, so the two objects need not overlap or wait for a
// physics step.
void CoinStage::Touch(Rotamint::Coin& coin, Object& other, bool trigger) {
    Engine::Physics::World::InjectContact(coin.GetObject(), other, Engine::ContactPhase::Begin,
                                          trigger);
}

}  // namespace TestSupport
