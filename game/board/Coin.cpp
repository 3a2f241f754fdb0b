/*
 * Runs one pooled coin from spawn to release. AddedGame throws it as a physical body and
 * AddedGameSpline sets it on a spline; both go through BeginLife, which raises the life count and
 * clears what the last life left. After that contacts drive it: trigger tags push it, hand it to a
 * collector or let it fall, while solid tags seat it on a belt or, on the ground, start the timer
 * that OnUpdate runs out. The ways back to the pool clear isInGame first and then meet in Release.
 */
#include "game/board/Coin.h"

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/fx/Animator.h"
#include "engine/fx/SplineComputer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tweens.h"
#include "game/board/Conveyor.h"
#include "game/board/ConveyorDestroyArea.h"
#include "game/board/Cover.h"
#include "game/board/ForkliftBox.h"
#include "game/board/LevelHelper.h"
#include "game/board/ObjectPool.h"
#include "game/board/Piggy.h"
#include "game/board/PlaneBox.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {

using Engine::Vector3;
using Managers::ABManager;
using Managers::ScoreManager;

namespace {

constexpr float SpawnDisappearAfter = 1;
constexpr float FallThroughTime = 3;
constexpr float MoneyScaleWait = 0.5f;
constexpr float MoneyScaleTime = 0.5f;
constexpr float ShrinkTime = 1;
constexpr float SplineFollowSpeed = 2;

// The map of the open board (M), the current map (C) and whether the live event runs (E).
struct Where {
    int32_t board = 0;
    int32_t current = 0;
    bool inEvent = false;
};

// Read afresh at each use. A missing singleton leaves its fields at 0 or false; board 0, for
// example, gets the same boost as the other maps below 13.
Where Here() {
    Where w;
    if (const LevelHelper* helper = LevelHelper::Instance())
        w.board = helper->levelIndex;
    if (const ScoreManager* score = ScoreManager::Instance()) {
        w.current = score->currentLevel;
        w.inEvent = score->isInEvent;
    }
    return w;
}

bool CoverOnEveryMap() {
    const ABManager* ab = ABManager::Instance();
    return ab && ab->isCoverOnEveryMapOn;
}

int R(int from, int to) {
    return Engine::Runtime::Get().Rand().Range(from, to);
}

float Rf(int from, int to) {
    return static_cast<float>(R(from, to));
}

Vector3 Times(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

// Kind 4 gives "4", or "4Spline" with a follower, so the two sorts are pooled apart. Release
// builds the tag again, so moneyIndex must not change while the coin is out.
std::string Coin::PoolTag() const {
    std::string tag = std::to_string(moneyIndex);
    if (splineFollower)
        tag += SplineSuffix;
    return tag;
}

// A coin that is not solid is a trigger, and StartDisappear reads that state back to tell a
// falling or spline-borne coin from a loose one.
void Coin::SetSolid(bool solid) {
    if (Engine::Physics::Collider* collider = myCollider.Get())
        collider->SetTrigger(!solid);
}

// The copy in _isGravity also gates the timer in OnUpdate, so a coin with gravity off cannot time
// out.
void Coin::SetGravity(bool on) {
    _isGravity = on;
    if (Engine::Physics::RigidBody* body = rb.Get())
        body->useGravity = on;
}

void Coin::SetCarried(bool carried) {
    // A coin moved by its spline is moved by code, so its body is kinematic meanwhile: the
    // physics layer pairs a dynamic body only where it moves itself, and the fall point's
    // trigger would never see a following coin.
    if (Engine::Physics::RigidBody* body = rb.Get())
        body->isKinematic = carried;
}

void Coin::AddForce(Vector3 force) {
    if (Engine::Physics::RigidBody* body = rb.Get())
        body->AddForce(force);
}

// The new life number lets a conveyor end recognise an entry from an earlier life as stale. Tweens
// are killed because a leftover shrink would go on scaling the reused coin, and the body is woken
// because the ways back to the pool put it to sleep.
void Coin::BeginLife() {
    ++life;
    isParentChanged = isParentChangedTwice = false;
    _disappearTimer = 0;
    _startDisappear = false;
    Engine::Tweens::Kill(GetObject());
    if (Engine::Physics::RigidBody* body = rb.Get()) {
        body->WakeUp();
        body->SetVelocity({});
    }
    isInGame = true;
}

// The parent and position must be set before this call: the scale is worked out from the parent,
// and on map 7 the side of x = 0 can decide the push.
void Coin::AddedGame(int32_t mapOfLine) {
    BeginLife();
    SetCarried(false);
    SetSolid(true);
    // The normal scale in the world, whatever the parent the coin hangs under.
    Engine::Transform& t = GetTransform();
    const Engine::Object* parent = GetObject().Parent();
    const Vector3 parentScale = parent ? parent->GetTransform().LossyScale() : Vector3::One();
    // Under a parent scaled by 2, a myScale of 1 becomes a local 0.5 and still shows as 1. A
    // parent axis of zero gives 0 instead of a division by zero.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    t.localScale = {div(myScale.x, parentScale.x), div(myScale.y, parentScale.y),
                    div(myScale.z, parentScale.z)};
    levelIndex = mapOfLine;

    const Where w = Here();
    if (moneyIndex >= 3 && moneyIndex <= 6 && w.board == 1 && !w.inEvent) {
        if (w.current == 1 || w.current == 4)
            StartRoutine(MoneyScale(1.5f, 1.5f, 1.5f));
        else if (w.current != 5)
            StartRoutine(MoneyScale(1.25f, 1.25f, 1.25f));
    }

    const ABManager* ab = ABManager::Instance();
    const bool cover = ab && ab->isCoverOnEveryMapOn;
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    const int32_t L = mapOfLine;
    // The first match wins, so the order matters. For a line on map 7 outside the event, with
    // current map 3, the cover setting pushes the coin to negative x wherever it is; with that
    // setting off, the coin's own side of x = 0 decides.
    if (!w.inEvent && w.current == 1 && ab && ab->isMachineOn) {
        AddForce({0, Rf(120, 200), 0});
    } else if (w.inEvent && backup && backup->currentEventLevel == 2) {
        AddForce({Rf(-200, -120), 0, 0});
        // MoneyScale multiplies by myScale again, so for kinds up to 2 this factor makes the final
        // z equal the final x: a myScale of (1, 1, 0.5) gives a factor of 4 and a final z of 2. A
        // zero z keeps the plain factor 2.
        const float z = moneyIndex <= 2 && myScale.z != 0 ? 2 * myScale.x / myScale.z : 2;
        StartRoutine(MoneyScale(2, 2, z));
    } else if (cover && w.current != 1 && L == 7) {
        AddForce({Rf(-200, -120), 0, 0});
    } else if (cover && w.current != 1) {
        AddForce({0, Rf(120, 200), 0});
    } else if (cover) {
        AddForce({0, Rf(-200, -120), 0});
    } else if (L == 4) {
        AddForce({Rf(-200, -120), 0, 0});
        if (moneyIndex == 7)
            t.SetLocalEulerAngles({90, 180, 0});
    } else if (L == 7 && t.localPosition.x < 0) {
        AddForce({Rf(-200, -120), 0, 0});
    } else if (L == 7) {
        AddForce({Rf(160, 220), 0, 0});
    } else {
        AddForce({0, Rf(120, 200), 0});
    }
    // This second counts from touching the ground, not from the spawn, since OnUpdate adds time
    // only once _startDisappear is set.
    _disappearAfter = SpawnDisappearAfter;
}

void Coin::AddedGameSpline(Engine::SplineComputer* spline, double startPos,
                           Engine::Animator* pipeAnim, int32_t mapOfLine) {
    _isLv2 = true;
    // The fall point lets a coin go once per spawn, so a reused coin needs this cleared to leave
    // its spline again.
    _isCoinSentFromPipe = false;
    if (pipeAnim)
        targetPipeAnim = pipeAnim;
    BeginLife();
    // The follower moves the coin from here, so gravity, dynamic motion and solid contact are all
    // off until the fall point or PushLv2 turns them back on. Being a trigger meanwhile, the coin
    // also ignores StartDisappear.
    SetGravity(false);
    SetCarried(true);
    SetSolid(false);
    Engine::Transform& t = GetTransform();
    const Engine::Object* parent = GetObject().Parent();
    const Vector3 parentScale = parent ? parent->GetTransform().LossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    t.localScale = {div(myScale.x, parentScale.x), div(myScale.y, parentScale.y),
                    div(myScale.z, parentScale.z)};
    levelIndex = mapOfLine;
    _disappearAfter = SpawnDisappearAfter;
    if (Engine::SplineFollower* follower = splineFollower.Get()) {
        follower->SetSpline(spline);
        follower->startPosition = startPos;
        follower->SetPercent(startPos);
        // Has to be switched on at each spawn, because the fall point switched it off in the life
        // before.
        follower->follow = true;
        follower->followSpeed = SplineFollowSpeed;
    }
}

// Without a pool the coin is only switched off and stays under its present parent.
void Coin::Release() {
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(PoolTag(), GetObject(), false);
    else
        GetObject().SetActive(false);
}

void Coin::DisappearCoin() {
    // Must be cleared before the shrink starts: the timer is already past its limit, so OnUpdate
    // would otherwise come back each frame and restart the shrink before it could finish.
    _startDisappear = false;
    Engine::Tweens::Kill(GetObject());
    Engine::Tweens::Scale(GetObject(), 0, ShrinkTime).SetLink(*this).OnComplete([this] {
        // Leaves the conveyor end's list before going to the pool, so that no entry follows the
        // coin into its next life.
        if (ConveyorDestroyArea* area = destroyArea.Get())
            area->RemoveCoin(GetObject());
        isInGame = false;
        if (Engine::Physics::RigidBody* body = rb.Get())
            body->Sleep();
        Release();
    });
}

void Coin::DisappearCoinSuddenly() {
    // Stops a shrink under way, whose completion would otherwise release the coin a second time.
    Engine::Tweens::Kill(GetObject());
    isInGame = false;
    if (Engine::Physics::RigidBody* body = rb.Get())
        body->Sleep();
    // Out from under a collector the coin no longer adds to that collector's volume. With no level
    // parent it stays where it hangs.
    if (const LevelHelper* helper = LevelHelper::Instance(); helper && helper->levelParent)
        GetObject().SetParent(helper->levelParent.Get());
    Release();
    _startDisappear = false;
}

void Coin::StartDisappear(bool kill) {
    const Engine::Physics::Collider* collider = myCollider.Get();
    // This also makes the call safe to repeat: the conveyor end and the coin's own contact can
    // both ask for the drop, but the first call turns the collider into a trigger, so the second
    // stops here and only one fall routine runs.
    if (!collider || collider->IsTrigger())
        return;
    if (kill)
        Engine::Tweens::Kill(GetObject());
    SetCarried(false);
    SetGravity(true);
    SetSolid(false);
    if (Engine::Physics::RigidBody* body = rb.Get())
        body->Sleep();
    StartRoutine(ReleaseAfterFall());
}

Engine::Routine Coin::ReleaseAfterFall() {
    co_await Engine::WaitSeconds(FallThroughTime);
    // Taken by another path meanwhile: that path has released it already.
    if (!isInGame)
        co_return;
    SetSolid(true);
    isInGame = false;
    Release();
}

// The z of direction is ignored. A direction of (1, 0) on board 3 gives a push of 270 to 300 along
// x and none along y; board 6 pushes ten times as hard along x. The body must stop being kinematic
// before the force is added, since forces do not move a kinematic body.
void Coin::PushLv2(Vector3 direction) {
    SetCarried(false);
    SetSolid(true);
    SetGravity(true);
    const int32_t board = Here().board;
    const float a = board == 6 ? Rf(2700, 3000) : Rf(270, 300);
    const float y = Rf(270, 300);
    AddForce({direction.x * a, direction.y * y, 0});
    if (board <= 5 && board != 2 && moneyIndex >= 3 && moneyIndex <= 6)
        StartRoutine(MoneyScale(1.25f, 1.25f, 1.25f));
}

Engine::Routine Coin::MoneyScale(float x, float y, float z) {
    co_await Engine::WaitSeconds(MoneyScaleWait);
    Engine::Tweens::Scale(GetObject(), Times(myScale, {x, y, z}), MoneyScaleTime);
}

// Needs both gravity and a landing. With the limit of 1 second and the shrink of 1 more, a coin
// goes back about two seconds after it first touches the ground; touching it again does not
// restart the count.
void Coin::OnUpdate() {
    if (!_isGravity || !_startDisappear)
        return;
    _disappearTimer += GetTime().DeltaTime();
    if (_disappearTimer >= _disappearAfter)
        DisappearCoin();
}

Vector3 Coin::BoostPush() {
    if (CoverOnEveryMap())
        return {Rf(-100, 100), 350, -200};
    const int32_t board = Here().board;
    if (board == 1)
        return {0, Rf(400, 550), 0};
    if (board == 8) {
        const float x = Rf(-100, 100);
        return {x, Rf(200, 300), 0};
    }
    // Leaves maps 13, 14, 16 and those above 17 for the last line, which gives the same push as
    // the cover setting does.
    if (board == 15 || board == 17 || board < 13)
        return {0, Rf(200, 250), 0};
    return {Rf(-100, 100), 350, -200};
}

void Coin::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.other)
        return;
    if (contact.isTrigger)
        OnTriggerTag(*contact.other);
    else
        OnSolidTag(*contact.other);
}

// Callers do this before they look for the collector and have it count: the search climbs from the
// coin through its new parent, and the count then finds the coin in place.
void Coin::CollectInto(Engine::Object& trigger) {
    GetObject().SetParent(&trigger);
}

void Coin::OnTriggerTag(Engine::Object& other) {
    const std::string& tag = other.Tag();
    if (tag == "Boost") {
        AddForce(BoostPush());
    } else if (tag == "BoostYZ") {
        if (Here().board > 12 || CoverOnEveryMap()) {
            AddForce({350, Rf(-100, 100), -200});
        } else {
            const float x = Rf(-200, 200);
            AddForce({x, Rf(300, 450), 0});
        }
    } else if (tag == "Conveyor" && !isParentChanged) {
        // The flag is not set until the delay is over, so several pick-ups may be waiting for one
        // coin; PickUpLater lets the first through.
        if (Conveyor* conveyor = other.GetComponentInParent<Conveyor>())
            StartRoutine(PickUpLater(conveyor, false));
    } else if (tag == "Conveyor2" && !isParentChangedTwice) {
        if (Conveyor* conveyor = other.GetComponentInParent<Conveyor>())
            StartRoutine(PickUpLater(conveyor, true));
    } else if (tag == "DestroyArea") {
        const ConveyorDestroyArea* area = other.GetComponentInParent<ConveyorDestroyArea>();
        // With the cover shut nothing happens here: the area has listed the coin itself and drops
        // it at its next opening.
        if (area && area->isCoverOpened)
            StartDisappear(false);
    } else if (tag == "PiggyArea") {
        Piggy* piggy = other.GetComponentInParent<Piggy>();
        if (piggy && piggy->isCollecting) {
            CollectInto(other);
            if (Piggy* holder = GetComponentInParent<Piggy>())
                holder->CheckCount();
        }
    } else if (tag == "PlaneBoxArea") {
        PlaneBox* box = other.GetComponentInParent<PlaneBox>();
        if (box && box->isCollecting) {
            CollectInto(other);
            if (PlaneBox* holder = GetComponentInParent<PlaneBox>())
                holder->CheckCount();
        }
    } else if (tag == "ForkliftBoxArea") {
        ForkliftBox* box = other.GetComponentInParent<ForkliftBox>();
        if (box && box->isCollecting) {
            CollectInto(other);
            if (ForkliftBox* holder = GetComponentInParent<ForkliftBox>())
                holder->CheckCount();
        }
    } else if (tag == "CoverArea") {
        CollectInto(other);
        if (Cover* cover = GetComponentInParent<Cover>())
            cover->CheckCount();
    } else if (tag == "CoinFallPointLevel3" && !_isCoinSentFromPipe) {
        // Marked first, so a second touch in the same life does nothing. What follows undoes the
        // spline set-up: the follower lets go, and then the coin becomes dynamic, solid and
        // subject to gravity.
        _isCoinSentFromPipe = true;
        if (Engine::SplineFollower* follower = splineFollower.Get())
            follower->follow = false;
        SetCarried(false);
        SetSolid(true);
        SetGravity(true);
    }
}

void Coin::OnSolidTag(Engine::Object& other) {
    const std::string& tag = other.Tag();
    // Both flags must be clear, so a coin already on the second stage is not pulled back to the
    // first.
    if (tag == "Conveyor" && !isParentChanged && !isParentChangedTwice) {
        if (Conveyor* conveyor = other.GetComponentInParent<Conveyor>()) {
            // Set at once, so a delayed pick-up still waiting for this stage finds it taken and
            // gives up.
            isParentChanged = true;
            if (conveyor->movingObject)
                GetObject().SetParent(conveyor->movingObject.Get());
        }
    } else if (tag == "Conveyor2" && !isParentChangedTwice) {
        if (Conveyor* conveyor = other.GetComponentInParent<Conveyor>()) {
            isParentChangedTwice = true;
            if (conveyor->movingObject2)
                GetObject().SetParent(conveyor->movingObject2.Get());
        }
    } else if (tag == "Ground") {
        // Opens the gate in OnUpdate without touching the body's own setting. The move to the
        // level parent takes the coin off a belt's holder, which would carry it along while it
        // waits to vanish.
        _isGravity = true;
        if (const LevelHelper* helper = LevelHelper::Instance(); helper && helper->levelParent)
            GetObject().SetParent(helper->levelParent.Get());
        _startDisappear = true;
    }
}

Engine::Routine Coin::PickUpLater(Engine::Ref<Conveyor> conveyor, bool second) {
    co_await Engine::WaitSeconds(changeParentTime);
    // Chosen after the wait, so the check sees any solid landing or earlier pick-up that happened
    // during the delay.
    bool& flag = second ? isParentChangedTwice : isParentChanged;
    if (flag)
        co_return;
    flag = true;
    const Conveyor* belt = conveyor.Get();
    Engine::Object* rides =
        belt ? (second ? belt->movingObject2 : belt->movingObject).Get() : nullptr;
    if (rides)
        GetObject().SetParent(rides);
}

void Coin::Describe(Engine::Fields<Coin>& f) {
    // Each Optional speaks of the field named just before it.
    f("rb", &Coin::rb)("isParentChanged", &Coin::isParentChanged)(
        "isParentChangedTwice", &Coin::isParentChangedTwice)("moneyIndex", &Coin::moneyIndex)(
        "isDisappearing", &Coin::isDisappearing)("destroyArea", &Coin::destroyArea)
        .Optional("set by the conveyor's end when the coin reaches it")(
            "isInGame", &Coin::isInGame)("myCollider", &Coin::myCollider)(
            "myScale", &Coin::myScale)("splineFollower", &Coin::splineFollower)
        .Optional("only the coins that run on a spline have one")("targetPipeAnim",
                                                                  &Coin::targetPipeAnim)
        .Optional("set when the coin is thrown at a pipe")(
            "changeParentTime", &Coin::changeParentTime)("levelIndex", &Coin::levelIndex)(
            "volume", &Coin::volume)("progressForMachine", &Coin::progressForMachine);
}

ENGINE_REGISTER_COMPONENT(Coin, "Coin");

}  // namespace Rotamint
