/*
 * Offers one gear level at a time and replaces it when its interval runs out. ChangeLevel() drives
 * this: it picks or restores a level, waits until a rewarded ad is ready and the time has passed,
 * then starts its own successor. OnUpdate() counts _remainedTime down beside it, for the slider
 * and for a restored wait. A press pins the level in _lastCurrentLevel, so later rolls do not
 * change the gear granted. Ticket and ad both end in RewardedComplete(), which restarts the rolls.
 */
#include "game/shop/FreeGearButton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/ads/StoreManager.h"
#include "game/board/LevelHelper.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/shop/LoadingReward.h"

namespace Rotamint {

using Managers::ABManager;
using Managers::AdManager;
using Managers::BackupManager;
using Managers::ScoreManager;
using Managers::StoreManager;

namespace {

constexpr std::string_view Tag = "FreeGearButton";

std::string Keyed(std::string_view key, int32_t map) {
    return std::string(key) + std::to_string(map);
}

int32_t ChangeSeconds() {
    const ABManager* ab = ABManager::Instance();
    return ab ? ab->changeFreeGearLevelInTime : 0;
}

// The board's random draws, so that a test scripting them scripts these too.
int DrawInt(ScoreManager& score, int minInclusive, int maxExclusive) {
    return score.drawInt ? score.drawInt(minInclusive, maxExclusive)
                         : score.GetRuntime().Rand().Range(minInclusive, maxExclusive);
}

float DrawFloat(ScoreManager& score, float minInclusive, float maxInclusive) {
    return score.drawFloat ? score.drawFloat(minInclusive, maxInclusive)
                           : score.GetRuntime().Rand().Range(minInclusive, maxInclusive);
}

bool RewardedReady() {
    return AdManager::State().isSdkInitialized && AdManager::IsRewardedAvailable();
}

}  // namespace

int32_t FreeGearButton::MapNumber() {
    const LevelHelper* map = LevelHelper::Instance();
    return map ? map->levelIndex : 0;
}

void FreeGearButton::OnWake() {
    if (const BackupManager* backup = BackupManager::Instance())
        gearIcons = backup->gearSpritesArray;
}

void FreeGearButton::OnStart() {
    _remainedTime = changeTime = static_cast<float>(ChangeSeconds());
    StartRoutine(StartAfterFirstFrame());
}

Engine::Routine FreeGearButton::StartAfterFirstFrame() {
    co_await Engine::WaitEndOfFrame();
    StartChangeLevel(true);
}

void FreeGearButton::OnUpdate() {
    // Runs on below zero while no ad is ready, which ChangeLevel() allows for. The slider shows
    // the share left, such as 0.25 for 15 of 60 seconds; a zero interval gives 0 instead of a
    // division by zero.
    _remainedTime -= GetTime().DeltaTime();
    if (Engine::UI::Slider* s = slider.Get())
        s->SetValueWithoutNotify(changeTime > 0 ? _remainedTime / changeTime : 0);
}

void FreeGearButton::StartChangeLevel(bool isStart) {
    StopRoutine(levelRoutine);
    levelRoutine = StartRoutine(ChangeLevel(isStart));
}

Engine::Routine FreeGearButton::ChangeLevel(bool isStart) {
    const int32_t map = MapNumber();
    Engine::PreferenceStore& prefs = Prefs();
    const ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    const bool minIsMap = ab && ab->isMinGearEqualToLevelNumber;
    // Up to maximum level 3 the offer is simply the map number. Above it, a saved level comes back
    // only on a start with openLevel nonzero or absent; otherwise a new one is drawn.
    if (score && score->maxGearLevel > 3) {
        const int32_t saved = prefs.GetInt(Keyed(LevelKey, map), 0);
        if (prefs.GetInt("openLevel", 1) != 0 && isStart && saved != 0)
            currentLevel = saved;
        else
            GetRandomGearLevel();
        // The draw may give 1, or leave an initial 0 when a manager is missing. The first case
        // lifts a level below the map number to it, the second turns 0 into 1.
        if (currentLevel < map && minIsMap)
            currentLevel = map;
        else if (currentLevel == 0 && !minIsMap)
            currentLevel = 1;
    } else {
        currentLevel = map;
    }
    AssignIconAndLevel();

    const int32_t savedSeconds = prefs.GetInt(Keyed(RemainedTimeKey, map), 0);
    // A restored time goes on falling in OnUpdate() during the poll: with 20 seconds saved and an
    // ad ready after 5, about 15 are still waited.
    if (savedSeconds > 0) {
        _remainedTime = static_cast<float>(savedSeconds);
        while (!RewardedReady())
            co_await Engine::WaitSeconds(PollTime);
        // What is left once an ad is ready (it fell meanwhile); at once when it ran out.
        if (_remainedTime > 0)
            co_await Engine::WaitSeconds(_remainedTime);
    } else {
        _remainedTime = static_cast<float>(ChangeSeconds());
        while (!RewardedReady())
            co_await Engine::WaitSeconds(PollTime);
        co_await Engine::WaitSeconds(changeTime);
    }
    _remainedTime = static_cast<float>(ChangeSeconds());
    prefs.SetInt(Keyed(RemainedTimeKey, map), static_cast<int32_t>(_remainedTime));
    // The handle moves to the successor, so StartChangeLevel() can still stop the chain. Passing
    // false makes it draw a level instead of restoring the saved one.
    levelRoutine = StartRoutine(ChangeLevel(false));
}

void FreeGearButton::GetRandomGearLevel() {
    ScoreManager* score = ScoreManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!score || !ab)
        return;
    const int32_t m = score->maxGearLevel;
    const int32_t L = MapNumber();
    // Requiring m above L also keeps the weight table below from being empty, since it has m - L
    // entries.
    if (m < 4 || m <= L) {
        currentLevel = 1;
        return;
    }
    const float luckFactor = static_cast<float>(ab->luckFactorForRWGears);
    // With the new menu on, m = 12, luckLevel 5 and luckFactor 1 give (0.5 + 1) * 10 = 15; with it
    // off, 0.1 * 1 * 10 = 1. A min1LvlChanceForRWGears of 20 caps the chance at 80.
    float chance =
        ab->isNewUpgradeMenuOn
            ? (0.1f * static_cast<float>(score->luckLevel) + luckFactor) * static_cast<float>(m - 2)
            : 0.1f * luckFactor * static_cast<float>(m - 2);
    chance = std::min(chance, static_cast<float>(100 - ab->min1LvlChanceForRWGears));
    const int32_t r = DrawInt(*score, 0, 101);
    // The draw runs from 0 to 100, so a chance of 15 passes on 16 of 101 values. An offer already
    // at the map number goes on to a roll whenever the chance is positive.
    if (!(static_cast<float>(r) <= chance || (chance > 0 && currentLevel == L))) {
        currentLevel = 1;
        return;
    }
    auto roll = [&]() -> int32_t {
        if (!ab->isMinGearEqualToLevelNumber)
            return DrawInt(*score, 2, m);
        if (!ab->isNewUpgradeMenuOn)
            return DrawInt(*score, L, m);
        const int32_t n = m - L;
        // Each entry is the upper bound of one level's slice. With m = 10, L = 7 and
        // skewnessFactor 9 the base is 2 and the bounds are 1, 3 and 6: level 7 gets a sixth of
        // the range, 8 a third and 9 half.
        const float base = score->skewnessFactor / (0.9f * static_cast<float>(m)) + 1;
        std::vector<float> c(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            c[static_cast<size_t>(i)] =
                std::pow(base, static_cast<float>(i)) + static_cast<float>(i);
        // The range is kept finite because the power can overflow to infinity.
        const float x = DrawFloat(*score, 0, std::min(c.back(), std::numeric_limits<float>::max()));
        for (int32_t i = 0; i < n; ++i)
            if (c[static_cast<size_t>(i)] >= x)
                return L + i;
        return L + n - 1;
    };
    int32_t rolled = roll();
    // A two-level range can only repeat itself, so it is not drawn again.
    while (rolled == currentLevel && L + 1 != m)
        rolled = roll();
    currentLevel = rolled;
}

void FreeGearButton::AssignIconAndLevel() {
    if (Engine::UI::Text* text = levelText.Get())
        text->text = std::to_string(currentLevel);
    Engine::UI::Image* image = gearImage.Get();
    if (!image)
        return;
    // A level outside the sprite table keeps the image it has.
    if (currentLevel >= 1 && static_cast<size_t>(currentLevel) <= gearIcons.size())
        image->sprite = gearIcons[static_cast<size_t>(currentLevel - 1)];
    if (Engine::Object* parent = image->GetObject().Parent()) {
        // The pulse returns to startScale, so one begun halfway through another does not take the
        // enlarged scale as its rest.
        const Engine::Vector3 rest = startScale;
        Engine::Ref<Engine::Object> target(parent);
        Engine::Tweens::Scale(*parent, rest * PulseScale, PulseTime)
            .SetLink(*parent)
            .OnComplete([target, rest] {
                if (Engine::Object* o = target.Get())
                    Engine::Tweens::Scale(*o, rest, PulseTime).SetLink(*o);
            });
    }
}

void FreeGearButton::SaveLevel() {
    Engine::PreferenceStore& prefs = Prefs();
    const int32_t map = MapNumber();
    prefs.SetInt(Keyed(LevelKey, map), currentLevel);
    // The cast drops the fraction: 12.7 is saved as 12. Less than one second is saved as zero or
    // below, which makes the next ChangeLevel() take a full interval.
    prefs.SetInt(Keyed(RemainedTimeKey, map), static_cast<int32_t>(_remainedTime));
}

void FreeGearButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    // Must come before the level is pinned, or a second press during the lock could change what
    // the first one is granted.
    if (isClicked)
        return;
    _lastCurrentLevel = currentLevel;
    if (const Engine::UI::Button* b = button.Get(); b && b->interactable)
        OnRewardedButtonTapped();
}

void FreeGearButton::OnRewardedButtonTapped() {
    // A gear with nowhere to go would take the ticket or the ad and give nothing.
    const ScoreManager* score = ScoreManager::Instance();
    if (!score || !score->CanPlaceFreeGear(_lastCurrentLevel)) {
        Engine::Log::Info(Tag, "no inventory place for the free gear: the tap is ignored");
        return;
    }
    TapRoad(Source, TicketVariant::Delayed, rewardedIcon.Get(), &isClicked,
            [self = Engine::Ref<FreeGearButton>(this)] {
                if (FreeGearButton* b = self.Get())
                    b->RewardedComplete();
            });
}

void FreeGearButton::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, Source, [this] { RewardedComplete(); });
}

void FreeGearButton::RewardedComplete() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    score->AddNewGear(true, _lastCurrentLevel, true, false);
    // Written before the restart because ChangeLevel() reads it; the new offer would otherwise
    // inherit the old offer's saved seconds.
    Prefs().SetInt(Keyed(RemainedTimeKey, MapNumber()), ChangeSeconds());
    StartChangeLevel(false);
    StoreManager::Rewarded();
}

void FreeGearButton::Describe(Engine::Fields<FreeGearButton>& f) {
    using B = FreeGearButton;
    f("button", &B::button)("levelText", &B::levelText)("gearImage", &B::gearImage)(
        "currentLevel", &B::currentLevel)("index", &B::index)("startScale", &B::startScale)(
        "rewardedIcon", &B::rewardedIcon)("changeTime", &B::changeTime)("slider", &B::slider)(
        "isClicked", &B::isClicked);
}

ENGINE_REGISTER_COMPONENT(FreeGearButton, "FreeGearButton");
ENGINE_REGISTER_OPERATION(FreeGearButton, "SaveLevel", &FreeGearButton::SaveLevel);
// Bound to the variant without an argument, which passes true and so lets a saved level come back.
ENGINE_REGISTER_OPERATION(FreeGearButton, "StartChangeLevel",
                          &FreeGearButton::StartChangeLevelAtStart);

}  // namespace Rotamint
