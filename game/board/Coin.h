#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Engine {
class Animator;
class SplineComputer;
class SplineFollower;
namespace Physics {
class Collider;
class RigidBody;
}  // namespace Physics
}  // namespace Engine

namespace Rotamint {

class Conveyor;
class ConveyorDestroyArea;

// A pooled coin or gem that makes the machine's output visible: thrown by a multiplier line's
// pipe or sent along a main gear's spline, pushed by boost zones, carried by conveyors, caught
// by collectors and the coin machine, and otherwise gone a moment after it lands. It never
// pays: collectors and the machine only take it back to the pool. Main thread only.
class Coin final : public Engine::Component {
public:
    static constexpr std::string_view Tag = "Coin";
    static constexpr std::string_view SplineSuffix = "Spline";

    Engine::Ref<Engine::Physics::RigidBody> rb;
    bool isParentChanged = false;                  // riding the first conveyor stage
    bool isParentChangedTwice = false;             // riding the second
    int32_t moneyIndex = 0;                        // template: the coin kind, also its pool tag
    bool isDisappearing = false;                   // never set
    Engine::Ref<ConveyorDestroyArea> destroyArea;  // the conveyor end that listed this coin
    bool isInGame = false;
    Engine::Ref<Engine::Physics::Collider> myCollider;
    Engine::Vector3 myScale = Engine::Vector3::One();    // template: the normal scale
    Engine::Ref<Engine::SplineFollower> splineFollower;  // spline coins only
    Engine::Ref<Engine::Animator> targetPipeAnim;        // kept, not read
    float changeParentTime = 2;                          // delay of a conveyor pick-up by trigger
    int32_t levelIndex = 0;
    float volume = 0;              // template: how much it fills a collector
    float progressForMachine = 0;  // template: how much it fills the coin machine
    bool _isLv2 = false;
    float _disappearTimer = 0;
    float _disappearAfter = 10;  // every spawn makes it 1
    bool _startDisappear = false;
    bool _isCoinSentFromPipe = false;
    bool _isGravity = false;

    // The pool tag: the kind in decimal digits, with "Spline" for a coin that follows a spline.
    std::string PoolTag() const;
    // Counts the coin's lives: every spawn starts a new one, so that whoever holds on to a
    // coin across a delay can tell that it has meanwhile gone back to the pool and come out.
    uint32_t Life() const { return life; }

    // Puts a coin just taken from the pool into play as a thrown physical coin on map
    // `levelIndex` (the line's map), with the push of that map.
    void AddedGame(int32_t levelIndex);
    // Puts a spline coin into play, following `spline` from `startPos` (0 to 1).
    void AddedGameSpline(Engine::SplineComputer* spline, double startPos,
                         Engine::Animator* pipeAnim, int32_t levelIndex);
    // Shrinks away in a second, then goes back to the pool.
    void DisappearCoin();
    // Goes back to the pool at once, out from under whatever held it.
    void DisappearCoinSuddenly();
    // Falls through everything and goes back to the pool three seconds later; nothing for a
    // coin whose collider is already a trigger.
    void StartDisappear(bool kill);
    // Pushes the coin out as a physical coin.
    void PushLv2(Engine::Vector3 direction);
    // Waits half a second, then scales to myScale times (x, y, z) in half a second.
    Engine::Routine MoneyScale(float x, float y, float z);

    static void Describe(Engine::Fields<Coin>& f);

protected:
    void OnUpdate() override;
    void OnContactBegin(const Engine::Contact& contact) override;

private:
    void BeginLife();
    void Release();
    void AddForce(Engine::Vector3 force);
    void SetSolid(bool solid);
    void SetGravity(bool on);
    void SetCarried(bool carried);
    void OnTriggerTag(Engine::Object& other);
    void OnSolidTag(Engine::Object& other);
    void CollectInto(Engine::Object& trigger);
    Engine::Vector3 BoostPush();
    Engine::Routine PickUpLater(Engine::Ref<Conveyor> conveyor, bool second);
    Engine::Routine ReleaseAfterFall();

    uint32_t life = 0;
};

}  // namespace Rotamint
