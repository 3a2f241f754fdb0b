/*
 * Turns a main gear and passes its motion on to the outside gears it touches, which leads to
 * coins, pipe animations, sound and haptics. OnUpdate works out currentSpeed from the gear speed
 * level, presses, auto-clicking and the boost, and OnPhysicsStep applies it or follows another
 * main gear's rotation. Contacts start the outside gears, with a short memory of the last one hit
 * so that it is not started repeatedly. isLocked stops both the turning and the contacts;
 * CheckLockedLevel derives it from the gears' levels on maps 4 and 5, and Unlock clears it
 * directly.
 */
#include "game/board/MainGear.h"

#include <algorithm>
#include <string>

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Material.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/SplineComputer.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/Coin.h"
#include "game/board/GearRotateParent.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/CoinProbabilitiesManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/RemoteConfig.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::ScoreManager;

namespace {

constexpr std::string_view GearTag = "OutsideGear";
constexpr float Map2SpeedMultiplier = 0.3805f;
constexpr float AutoClickFactor = 1.4f;
constexpr float BoostFactor = 2;
// The tap bar leaves this much headroom below the pressed cap unless its boost runs.
constexpr int32_t UnboostedHeadroom = 100;
constexpr float LookTweenTime = 0.5f;
constexpr float PipeStartDelay = 0.1f;
constexpr float PipeStartTime = 0.3f;
constexpr int32_t MaxCoinKind = 14;

// These maps send coins along a spline. The list decides both which gears take the coin tables on
// waking and which may spawn a coin, so the two cannot disagree.
bool IsCoinMap(int32_t map) {
    return map == 3 || map == 11 || map == 12;
}

int32_t CurrentMap() {
    const ScoreManager* score = ScoreManager::Instance();
    return score ? score->currentLevel : 0;
}

}  // namespace

void MainGear::OnWake() {
    AssignSpeedCaps();
    // startSpeed keeps the unraised speed, because CalculateSpeed writes the raised one back into
    // rotateSpeed. Raising from rotateSpeed would compound the bonus frame after frame.
    startSpeed = currentSpeed = rotateSpeed;
    // The gear's own value is the fallback when the remote config has none.
    hapticType = KestruneSDK::RemoteConfig::GetInstance().GetInt(HapticTypeKey, hapticType);

    const LevelHelper* board = LevelHelper::Instance();
    // Only a gear whose map is the board's map takes the tables. One that stands in for another
    // map keeps them as they were, and CoinTier gives no tier while the thresholds are empty.
    if (IsCoinMap(levelIndex) && board && board->levelIndex == levelIndex) {
        if (const auto* coins = Managers::CoinProbabilitiesManager::Instance()) {
            coinProbabilities = coins->coinProbabilities;
            incomeValues = coins->incomeValues;
        }
    }
}

void MainGear::AssignSpeedCaps() {
    // Map 2 gets only 0.3805 of the usual gain per speed level: a raise of 100 percent becomes
    // about 38 percent.
    gearSpeedLevelMultiplier = levelIndex == 2 ? Map2SpeedMultiplier : 1;
    // maxSpeed limits the plain speed and maxSpeedPressed the speed while pressed, auto-clicking
    // or boosted. A map not named here gets 500 and 700.
    switch (levelIndex) {
        case 2:
        case 4:
        case 5:
        case 6:
        case 14:
        case 23:
            maxSpeed = 250, maxSpeedPressed = 350;
            break;
        case 12:
            maxSpeed = 200, maxSpeedPressed = 250;
            break;
        default:
            maxSpeed = 500, maxSpeedPressed = 700;
    }
}

void MainGear::OnStart() {
    StartRoutine(StartSequence());
}

Engine::Routine MainGear::StartSequence() {
    const ABManager* ab = ABManager::Instance();
    // A negative index_ would turn into a huge unsigned value, so it is raised to 0. An index past
    // the end of the remote list leaves the needed level as it was.
    const size_t i = static_cast<size_t>(std::max(index_, 0));
    if (ab && levelIndex == 5 && i < ab->lvl5PowerSourceUnlockLevels.size())
        neededLevelsToUnlock = ab->lvl5PowerSourceUnlockLevels[i];
    else if (ab && levelIndex == 4 && i < ab->lvl4PowerSourceUnlockLevels.size())
        neededLevelsToUnlock = ab->lvl4PowerSourceUnlockLevels[i];
    // This must follow the choice of neededLevelsToUnlock, which it compares with the sum of
    // levels.
    CheckLockedLevel();
    if (LevelManager* levels = LevelManager::Instance()) {
        // The handler holds a Ref rather than a bare this, so a press arriving after the gear is
        // gone does nothing. It only stores the flag; CalculateSpeed reads it on the next frame.
        Engine::Ref<MainGear> self = this;
        pressSubscription = levels->OnPressScreen.Subscribe([self](bool pressed) {
            if (MainGear* gear = self.Get())
                gear->pressedScreen = pressed;
        });
    }

    co_await Engine::WaitSeconds(PipeStartDelay);
    const ScoreManager* score = ScoreManager::Instance();
    const bool inEvent = score && score->isInEvent;
    // Looked up again because the manager may have changed during the wait.
    ab = ABManager::Instance();
    // The machine's pipe goes before the cover's. On map 1 with the machine on and no event
    // running, the cover's pipe is not tried even if the machine's is unset.
    if (ab && ab->isMachineOn && CurrentMap() == 1 && !inEvent) {
        if (pipeMainAnimatorMachineAB)
            pipeMainAnimator = pipeMainAnimatorMachineAB;
    } else if (ab && ab->isCoverOnEveryMapOn && pipeMainAnimatorCoverAB) {
        pipeMainAnimator = pipeMainAnimatorCoverAB;
        // Both pipes change together, so a cover without a second pipe also clears the ordinary
        // second one.
        pipeMainAnimatorSecond = pipeMainAnimatorSecondCoverAB;
    }
}

void MainGear::OnDestroyed() {
    if (LevelManager* levels = LevelManager::Instance(); levels && pressSubscription)
        levels->OnPressScreen.Unsubscribe(pressSubscription);
}

void MainGear::OnUpdate() {
    CalculateSpeed();
    // lastHitOutsideGear blocks repeated contacts with the same gear until lastHitDuration has
    // passed. A contact with a different gear replaces it and starts the time again.
    if (lastHitTimerStart) {
        lastHitTimer += GetTime().DeltaTime();
        if (lastHitTimer >= lastHitDuration) {
            lastHitTimerStart = false;
            lastHitTimer = 0;
            lastHitOutsideGear.Reset();
        }
    }
}

void MainGear::CalculateSpeed() {
    const ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    // Without either manager the last speed stays in force.
    if (!score || !ab)
        return;
    const bool inEvent = score->isInEvent;
    const float level = static_cast<float>(score->gearSpeedLevel);
    const float u = score->gearSpeedIncreasePerLevel;
    const float m = gearSpeedLevelMultiplier;
    const float s = startSpeed;
    // The board's speed factor counts only while pressed or auto-clicking: most frames of
    // every gear look it up for nothing.
    const auto k = [] {
        const LevelManager* levels = LevelManager::Instance();
        return levels ? levels->speedMultiplier : 1.0f;
    };
    const float pressedCap = static_cast<float>(maxSpeedPressed);
    const float cap = static_cast<float>(maxSpeed);

    if (ab->isx2ClickBarOn) {
        // An event counts as one speed level, whatever the player's level is.
        const float counted = inEvent ? 1 : level;
        // The gain is a percentage of startSpeed: a start of 100, 10 percent per level, level 5
        // and a multiplier of 1 give 150. Without the boost the base stops at 600 when the pressed
        // cap is 700.
        float base = s + s * (m * (u * counted) / 100);
        base =
            std::min(base, IsBoostActive ? pressedCap
                                         : static_cast<float>(maxSpeedPressed - UnboostedHeadroom));
        notClickingSpeed = base;
        // From a base of 150, auto-clicking with the boost gives 150 * 1.4 * 2 = 420, and either
        // one alone gives 300. The minimum after the branches also holds the auto-click case to
        // the pressed cap.
        if (isAutoClicking && IsBoostActive)
            currentSpeed = std::min(base * AutoClickFactor * BoostFactor, pressedCap);
        else if (isAutoClicking)
            currentSpeed = base * BoostFactor;
        else if (IsBoostActive)
            currentSpeed = std::min(base * BoostFactor, pressedCap);
        else
            currentSpeed = base;
        currentSpeed = std::min(currentSpeed, pressedCap);
        return;
    }

    if (pressedScreen) {
        // Unless the global click switch is on, a press speeds up only the gears of the current
        // map; the others run at rotateSpeed.
        if (!ab->isGlobalClickAB && levelIndex != score->currentLevel) {
            currentSpeed = rotateSpeed;
            return;
        }
        if (isAutoClicking) {
            // Worked out from rotateSpeed on each frame, not from currentSpeed, so holding the
            // press does not multiply the speed again and again.
            notClickingSpeed = std::min(rotateSpeed * AutoClickFactor, cap);
            currentSpeed = std::min(rotateSpeed * k() * AutoClickFactor, pressedCap);
        } else if (currentSpeed == rotateSpeed) {
            // The first frame of the press; later frames of it leave the speed alone.
            notClickingSpeed = std::min(rotateSpeed, cap);
            // The result usually differs from rotateSpeed, which is what makes the equality above
            // fail on later frames. With a factor of 1 it stays equal, and repeating the step
            // changes nothing.
            currentSpeed = std::min(rotateSpeed * k(), pressedCap);
        }
        return;
    }

    const float raise = inEvent ? u : u * level;
    // Once rotateSpeed equals the cap it stays there and the level is no longer looked at.
    if (rotateSpeed == cap) {
        currentSpeed = notClickingSpeed = cap;
    } else {
        const float target = s + (raise * m / 100) * s;
        // After a press currentSpeed differs from the target, so this brings it back down. A
        // target above the cap settles in two frames: with a cap of 500 and a target of 520,
        // rotateSpeed becomes 520, then 500, while currentSpeed is cut to 500 below both times.
        if (currentSpeed != target) {
            currentSpeed = notClickingSpeed = target;
            rotateSpeed = rotateSpeed < cap ? target : cap;
        }
    }
    if (isAutoClicking)
        currentSpeed = std::min(k() * rotateSpeed, pressedCap);
    else
        currentSpeed = notClickingSpeed = std::min(currentSpeed, cap);
}

void MainGear::OnPhysicsStep() {
    Engine::Transform& transform = GetTransform();
    const float step = GetTime().FixedDeltaTime();
    if (connectRotationToAnotherMainGear) {
        const MainGear* other = connectedMainGear.Get();
        if (!other)
            return;
        // The gear closes only a part of the gap in each step, so it trails the one it follows.
        // With a step of 0.02 and an offset of 0.1 it covers a fifth of the gap, and a larger
        // offset trails further.
        const Engine::Quaternion r =
            Engine::Quaternion::Slerp(transform.localRotation, other->pseudoRotation,
                                      step / rotationOffsetToConnectedMainGear);
        pseudoRotation = r;
        if (!isLocked) {
            transform.SetRotation(r);
            if (Engine::UI::Text* label = levelFourthText.Get())
                label->GetTransform().SetRotation(Engine::Quaternion::Identity());
        } else {
            // The chain passes through a locked gear.
            pseudoRotation = other->pseudoRotation;
        }
        return;
    }
    if (!level2LockedOnes && !isLocked) {
        Rotate();
    } else if (level2LockedOnes && !isLocked) {
        // Such a gear does not turn by its own speed but copies the rotation of the board's first
        // main gear. If it is that first gear itself, it stays still.
        const LevelHelper* board = LevelHelper::Instance();
        const MainGear* leader =
            board && !board->mainGears.empty() ? board->mainGears[0].Get() : nullptr;
        if (leader && leader != this)
            transform.SetRotation(leader->GetTransform().Rotation());
    }
    // Written even when the gear stands still, because a connected gear reads pseudoRotation and
    // not the transform.
    pseudoRotation = transform.localRotation;
}

void MainGear::Rotate() {
    // The speed is per second, so at 250 with a step of 0.02 the gear turns by 5.
    GetTransform().Rotate(Engine::Vector3::Up(), currentSpeed * GetTime().FixedDeltaTime(),
                          Engine::Transform::Space::Self);
    KeepLabelUpright();
}

void MainGear::OnContactBegin(const Engine::Contact& contact) {
    if (isLocked || !contact.other || !contact.other->CompareTag(GearTag))
        return;
    ScoreManager* score = ScoreManager::Instance();
    // This runs before the repeat check, so it also happens for a contact with the gear hit last.
    if (score)
        score->CheckRotatingGears();
    OutsideGear* gear = contact.other->GetComponent<OutsideGear>();
    if (!gear || lastHitOutsideGear.Get() == gear)
        return;
    gear->StartRotate(false, willNotSpawnCoin, &GetObject(), nullptr, nullptr);
    lastHitOutsideGear = gear;
    lastHitTimerStart = true;
    lastHitTimer = 0;

    // A pipe that starts disabled is switched on by the first hit. Maps 7 and 8 have two pipes and
    // PlayPipe may choose either, so both are enabled here.
    if (Engine::Animator* pipe = pipeMainAnimator.Get(); pipe && !pipe->IsEnabled()) {
        pipe->SetEnabled(true);
        if (levelIndex == 7 || levelIndex == 8) {
            if (Engine::Animator* second = pipeMainAnimatorSecond.Get())
                second->SetEnabled(true);
        }
    }
    const LevelManager* levels = LevelManager::Instance();
    const bool onThisMap = levelIndex == CurrentMap();
    if (levels && levels->isAudio && onThisMap && !HomePopUpShown()) {
        if (LevelHelper* board = LevelHelper::Instance())
            board->PlaySound();
    }
    if (pipeMainAnimator && onThisMap)
        PlayPipe();

    const ABManager* ab = ABManager::Instance();
    // Coins are spawned only while the cover switch is off; a missing manager counts as off. On
    // map 12 a hit within CoinSpawnGuard seconds of the last accepted one makes no coin, while
    // maps 3 and 11 have no such limit.
    if (!(ab && ab->isCoverOnEveryMapOn)) {
        if (levelIndex == 3 || levelIndex == 11) {
            InstantiateCoin();
        } else if (levelIndex == 12 && !isHitRecently) {
            StartRoutine(HitGear());
            InstantiateCoin();
        }
    }
    // Only 1 and 2 reach the cast to HapticType. Other values, which the remote config may supply,
    // give no haptic.
    if (!willNotSpawnCoin && !HomePopUpShown() && (hapticType == 1 || hapticType == 2))
        Managers::HapticManager::PlayHaptic(static_cast<Managers::HapticType>(hapticType));
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->AssignIncomeTextValue();
}

void MainGear::PlayPipe() {
    Engine::Animator* chosen = nullptr;
    // The gear's angle tells which side it is throwing from. On map 7 an x angle of 200 picks the
    // first pipe and 90 the second; on map 8 the y angle is split at 180.
    const Engine::Vector3 angles = GetTransform().LocalEulerAngles();
    switch (levelIndex) {
        case 7:
            chosen = angles.x > 150 ? pipeMainAnimator.Get() : pipeMainAnimatorSecond.Get();
            break;
        case 8:
            chosen = angles.y > 180 ? pipeMainAnimator.Get() : pipeMainAnimatorSecond.Get();
            break;
        case 10:
            // Map 10 shares isHitRecently with map 12's coins, so hits close together play the
            // pipe once.
            if (isHitRecently)
                return;
            StartRoutine(HitGear());
            chosen = pipeMainAnimator.Get();
            break;
        default:
            chosen = pipeMainAnimator.Get();
    }
    if (!chosen)
        return;
    if (!chosen->GetBool("isCoin"))
        chosen->SetBool("isCoin", true);
    // Called on each hit, even when isCoin is already set, so that every throw shows.
    chosen->Play("Coin", 0, PipeStartTime);
}

Engine::Routine MainGear::HitGear() {
    isHitRecently = true;
    co_await Engine::WaitSeconds(CoinSpawnGuard);
    isHitRecently = false;
}

// Finds the last threshold not above the income, which needs incomeValues in ascending order. With
// 10, 100 and 1000, an income of 250 gives tier 1, 1000 or more gives tier 2, and 5 gives -1,
// meaning no coin.
int32_t MainGear::CoinTier(double incomeLastSecond) const {
    if (incomeValues.empty())
        return -1;
    int32_t tier = 0;
    if (incomeLastSecond > static_cast<double>(incomeValues.back())) {
        tier = static_cast<int32_t>(incomeValues.size()) - 1;
    } else {
        auto above = std::find_if(incomeValues.begin(), incomeValues.end(), [&](int64_t v) {
            return static_cast<double>(v) > incomeLastSecond;
        });
        tier = static_cast<int32_t>(above - incomeValues.begin()) - 1;
    }
    // Within the grid's rows whatever the number of thresholds.
    const int32_t lastRow = static_cast<int32_t>(coinProbabilities.size()) - 1;
    // An empty probability grid makes lastRow -1, so the result is again "no coin".
    return std::min({tier, MaxCoinKind, lastRow});
}

int32_t MainGear::GetGemFromProbabilityArray(int32_t tier) const {
    if (tier < 0 || static_cast<size_t>(tier) >= coinProbabilities.size())
        return 0;
    using Managers::CoinProbabilitiesManager;
    // The row for the tier sets the odds and the draw picks the kind from it. The upper limit
    // keeps the kind within the coins that InstantiateCoin can name.
    const int r = Engine::Runtime::Get().Rand().Range(0, CoinProbabilitiesManager::DrawRange);
    return std::min(
        CoinProbabilitiesManager::KindOfDraw(coinProbabilities[static_cast<size_t>(tier)], r),
        MaxCoinKind);
}

void MainGear::InstantiateCoin() {
    if (!IsCoinMap(levelIndex) || incomeValues.empty())
        return;
    const ScoreManager* score = ScoreManager::Instance();
    const int32_t tier = CoinTier(score ? score->incomeLastSec : 0);
    if (tier < 0)
        return;
    const int32_t kind = GetGemFromProbabilityArray(tier);
    ObjectPool* pool = ObjectPool::instance();
    if (!pool)
        return;
    Engine::Random& random = GetRuntime().Rand();
    const Engine::Quaternion spin = Engine::Quaternion::Euler(
        static_cast<float>(random.Range(0, 360)), static_cast<float>(random.Range(0, 360)),
        static_cast<float>(random.Range(0, 360)));
    // The pool key is the kind followed by "Spline", such as "3Spline" for kind 3. The pool may
    // have nothing to give, and then the hit passes without a coin.
    Engine::Object* coin =
        pool->GetPoolObject(std::to_string(kind) + "Spline", GetTransform().Position(), spin);
    if (!coin)
        return;
    if (Coin* moving = coin->GetComponent<Coin>())
        moving->AddedGameSpline(splineComputer.Get(), 0, nullptr, levelIndex);
    const LevelHelper* board = LevelHelper::Instance();
    if (board && board->levelParent)
        coin->SetParent(board->levelParent.Get());
}

void MainGear::CheckLockedLevel() {
    // Only gears of maps 4 and 5 with an index above 0 are locked by levels; for others isLocked
    // is left alone.
    if ((levelIndex != 4 && levelIndex != 5) || index_ <= 0)
        return;
    int32_t sum = 0;
    for (const Engine::Ref<GearRotateParent>& ref : gearParents) {
        const GearRotateParent* slot = ref.Get();
        if (const OutsideGear* gear = slot ? slot->GetGear() : nullptr)
            sum += gear->level;
    }
    // The sum is made afresh from the slots, an empty one adding nothing, so taking a gear away
    // can lock this one again. With 10 needed, levels 4 and 3 lock it and show "7/10", while 5 and
    // 5 open it and show "10".
    isLocked = sum < neededLevelsToUnlock;
    KeepLabelUpright();
    Engine::UI::Text* label = levelFourthText.Get();
    if (isLocked) {
        if (label)
            label->text = std::to_string(sum) + "/" + std::to_string(neededLevelsToUnlock);
        SetRenderersMaterial(lockedMaterial);
        // This must come after isLocked is set, since the colour it returns to depends on it.
        ExitVisualFastMode();
    } else {
        if (label)
            label->text = std::to_string(neededLevelsToUnlock);
        SetRenderersMaterial(unlockedMaterial);
        // The tap bar's boost is what enters the fast look; without it the look is left.
        ExitVisualFastMode();
    }
}

void MainGear::Unlock() {
    // Opens the gear without looking at any level sum. Where CheckLockedLevel applies, its next
    // call decides the lock again.
    isLocked = false;
    startSpeed = rotateSpeed;
    SetRenderersMaterial(unlockedMaterial);
}

void MainGear::EnterVisualFastMode() {
    // Only the look changes here, by colour and smoke; the speed is CalculateSpeed's matter.
    for (const Engine::Ref<Engine::MeshRenderer>& ref : meshRenderers) {
        if (Engine::MeshRenderer* renderer = ref.Get())
            Engine::Tweens::Color(*renderer, speedModeColor, LookTweenTime);
    }
    if (Engine::ParticleSystem* smoke = smokeParticle.Get())
        smoke->GetObject().SetActive(true);
}

void MainGear::ExitVisualFastMode() {
    const Engine::Color back = isLocked ? defaultColorLocked : defaultColor;
    for (const Engine::Ref<Engine::MeshRenderer>& ref : meshRenderers) {
        if (Engine::MeshRenderer* renderer = ref.Get())
            Engine::Tweens::Color(*renderer, back, LookTweenTime);
    }
    if (Engine::ParticleSystem* smoke = smokeParticle.Get())
        smoke->GetObject().SetActive(false);
}

void MainGear::SetRenderersMaterial(Engine::Material* material) {
    if (!material)
        return;
    for (const Engine::Ref<Engine::MeshRenderer>& ref : meshRenderers) {
        if (Engine::MeshRenderer* renderer = ref.Get()) {
            // Every material slot is replaced, and the first is set even when the renderer reports
            // none.
            for (size_t i = 0; i < std::max<size_t>(renderer->MaterialCount(), 1); ++i)
                renderer->SetSharedMaterial(i, material);
        }
    }
}

void MainGear::KeepLabelUpright() {
    // The identity is a world rotation, so it undoes whatever turn the gear has given the label.
    if (Engine::UI::Text* label = levelFourthText.Get())
        label->GetTransform().SetRotation(Engine::Quaternion::Identity());
}

bool MainGear::HomePopUpShown() const {
    const UI::UIManager* ui = UI::UIManager::Instance();
    const Engine::Object* home = ui ? ui->homeTabPopUp.Get() : nullptr;
    // A missing manager or pop-up counts as not shown, so sound and haptics are not held back by
    // it.
    return home && home->ActiveInHierarchy();
}

void MainGear::Describe(Engine::Fields<MainGear>& f) {
    using M = MainGear;
    // A map's board keeps one main gear per other classic map only for that map's speed.
    constexpr const char* StandInNoBody = "an income stand-in has no body to show";
    // The reason given to Optional belongs to the field named just before it. The coin tables and
    // neededLevelsToUnlock are not listed, as the managers supply them at run time.
    f("levelIndex", &M::levelIndex)("index_", &M::index_)("tip", &M::tip)(
        "rotateSpeed", &M::rotateSpeed)("hapticType", &M::hapticType)(
        "willNotSpawnCoin", &M::willNotSpawnCoin)("pipeMainAnimator", &M::pipeMainAnimator)
        .Optional("a map whose coins follow a spline has no pipe, nor has an income stand-in")(
            "pipeMainAnimatorSecond", &M::pipeMainAnimatorSecond)
        .Optional("only a map with two pipes throws from a second one")(
            "pipeMainAnimatorCoverAB", &M::pipeMainAnimatorCoverAB)(
            "pipeMainAnimatorSecondCoverAB", &M::pipeMainAnimatorSecondCoverAB)(
            "pipeMainAnimatorMachineAB", &M::pipeMainAnimatorMachineAB)("isLocked", &M::isLocked)(
            "gearParents", &M::gearParents)("levelFourthText", &M::levelFourthText)
        .Optional("only a main gear locked by level shows the level it needs")(
            "meshRenderers", &M::meshRenderers)("lockedMaterial", &M::lockedMaterial)
        .Optional(StandInNoBody)("unlockedMaterial", &M::unlockedMaterial)
        .Optional(StandInNoBody)("defaultColor", &M::defaultColor)(
            "defaultColorLocked", &M::defaultColorLocked)("speedModeColor", &M::speedModeColor)(
            "smokeParticle", &M::smokeParticle)
        .Optional(StandInNoBody)("level2LockedOnes", &M::level2LockedOnes)(
            "connectRotationToAnotherMainGear", &M::connectRotationToAnotherMainGear)(
            "connectedMainGear", &M::connectedMainGear)
        .Optional("only a main gear that follows another one's turn names it")("splineComputer",
                                                                               &M::splineComputer)
        .Optional("only a map whose coins follow a spline names one");
}

ENGINE_REGISTER_COMPONENT(MainGear, "MainGear");

}  // namespace Rotamint
