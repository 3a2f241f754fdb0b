// ScoreManager: gear buying (the price, the level draw of a bought gear, the choice of the
// inventory place and the replacement of the weakest waiting gear) and the creation of gears.
#include <algorithm>
#include <cmath>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/GearPlace.h"
#include "game/board/GearRotateParent.h"
#include "game/board/InGameLevel.h"
#include "game/board/LevelHelper.h"
#include "game/board/ObjectPool.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/GearButton.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Params.h"

namespace Rotamint::Managers {
namespace {

constexpr std::string_view Tag = "ScoreManager";
// The tag is both looked for by GearPoolReady and passed to GetPoolObject by InstantiateNewGear,
// so the check and the later request concern the same pool.
constexpr std::string_view GearPoolTag = "outsideGear";
using K = ScoreManager::Keys;

// With no screen manager nothing holds the tutorial back.
constexpr int32_t TutorialFinished = 7;

// Without a UIManager this gives 7, which matches none of the phases 0 to 3 tested in this file,
// so no tutorial rule applies.
int32_t TutorialPhase() {
    const UI::UIManager* ui = UI::UIManager::Instance();
    return ui ? ui->tutorialPhase : TutorialFinished;
}

// Only phases 0 and 3 move on; in any other phase a new gear leaves the tutorial where it is.
// AddNewGear and AddNewGearFromOffer call this after the gear exists, because InstantiateNewGear
// still has to see the phase the gear was made in.
void AdvanceTutorialAtBuyingSteps() {
    UI::UIManager* ui = UI::UIManager::Instance();
    if (ui && (ui->tutorialPhase == 0 || ui->tutorialPhase == 3))
        ui->IncreaseTutorialPhaseValue();
}

void UpdateIncrementals() {
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->UpdateIncrementals();
}

// The assigned reference wins and the singleton is the fallback. Both can be missing, so callers
// test the result before invoking an event.
AchievementManager* Missions(const Engine::Ref<AchievementManager>& ref) {
    if (AchievementManager* m = ref.Get())
        return m;
    return AchievementManager::Instance();
}

// Returns the first active child that carries an OutsideGear, or null when the place has no parent
// object or no such child. Inactive children are skipped, so a switched-off gear still parented
// here does not count as waiting.
OutsideGear* WaitingGear(const GearPlace& place) {
    const Engine::Object* parent = place.gearParent.Get();
    if (!parent)
        return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        Engine::Object& child = parent->Child(i);
        if (!child.ActiveSelf())
            continue;
        if (OutsideGear* gear = child.GetComponent<OutsideGear>())
            return gear;
    }
    return nullptr;
}

// Whether a gear can be made at all: without the pool's gear a purchase would charge, or a
// replacement give a waiting gear back, for nothing.
bool GearPoolReady() {
    const ObjectPool* pool = ObjectPool::instance();
    bool ready = pool && std::any_of(pool->pools.begin(), pool->pools.end(), [](const Pool& p) {
                     return p.tag == GearPoolTag && p.templateObject.Get();
                 });
    if (!ready)
        KestruneSDK::KestruneLog::LogError(Tag, "no pooled gear to make a new gear from", false);
    return ready;
}

// The band multiplier of the n-th purchase (n counting from 1), or -1 below the bands.
int32_t BandMultiplier(int64_t n, const std::vector<int32_t>& multipliers) {
    // The empty check must come first, since size() - 1 below would wrap around on an empty list.
    if (n <= 10 || multipliers.empty())
        return -1;
    // Upper bounds are inclusive: purchase 20 uses entry 0, purchase 21 entry 1, and everything
    // from 251 on entry 5. A shorter list repeats its last entry, so with three multipliers
    // purchase 180 asks for entry 3 and gets entry 2.
    size_t band = n <= 20 ? 0 : n <= 100 ? 1 : n <= 150 ? 2 : n <= 200 ? 3 : n <= 250 ? 4 : 5;
    return multipliers[std::min(band, multipliers.size() - 1)];
}

}  // namespace

// An installed drawInt function replaces the runtime's generator, which lets a caller script the
// level and place draws. The upper bound is excluded, so a percentage draw has to pass 101 to
// include 100.
int ScoreManager::DrawInt(int minInclusive, int maxExclusive) {
    if (drawInt)
        return drawInt(minInclusive, maxExclusive);
    return GetRuntime().Rand().Range(minInclusive, maxExclusive);
}

// Unlike DrawInt, the upper bound here may itself be drawn.
float ScoreManager::DrawFloat(float minInclusive, float maxInclusive) {
    if (drawFloat)
        return drawFloat(minInclusive, maxInclusive);
    return GetRuntime().Rand().Range(minInclusive, maxInclusive);
}

// ---- Price and level ---------------------------------------------------------------------------

double ScoreManager::GetCurrentGearCost() {
    // The event and the normal game keep separate purchase counters and cost differences, so
    // buying in one does not raise the price in the other. The counter is the number of the
    // purchase about to be made, and number 1 is free.
    int64_t n = isInEvent ? boughtGearLevelLiveEvent : boughtGearLevel;
    double difference = isInEvent ? currentCostDifferenceLiveEvent : currentCostDifference;
    if (n == 1)
        return 0;
    LevelHelper* map = LevelHelper::Instance();
    if (!map)
        return difference;
    const ABManager* ab = ABManager::Instance();
    // Purchases 2 to 10, or a missing ABManager, give -1 here, and the multiplier already on the
    // map stays in force.
    int32_t band = BandMultiplier(n, ab ? ab->gearCostUpgradeMultipliers : std::vector<int32_t>{});
    // The map keeps the band's multiplier until the scene reloads.
    if (band >= 0 && map->gearCostMultiplierPerLevel != band)
        map->gearCostMultiplierPerLevel = band;
    // With a difference of 5, a multiplier of 3 and a start value of 100, the price is 5 * 3 + 100
    // = 115.
    return difference * static_cast<double>(map->gearCostMultiplierPerLevel) +
           static_cast<double>(map->gearCostStartValue);
}

// Draws the level in two stages: first whether the gear rises above level 1 at all, then which
// higher level it gets, with lower levels favoured. The reachable range grows by one level for
// each full step of maxGearLevel.
int32_t ScoreManager::GetLevelInProbabilities() {
    const ABManager* ab = ABManager::Instance();
    const int32_t top = maxGearLevel;
    const int32_t every = ab ? ab->buyGearsIncreaseCountEveryXLevel : 0;
    // A missing ABManager leaves the step at 0 and returns here, so the code below can use ab
    // without a null test. It also keeps the division by the step from dividing by zero.
    if (every <= 0 || top < every)
        return 1;
    const int32_t k = top / every;
    // The chance grows with each step but is capped so that level 1 keeps its minimum share. With
    // a luck factor of 5, k = 3 and a minimum of 80, it is min(15, 20) = 15; the draw covers 0 to
    // 100, so the 16 values from 0 to 15 go on to a higher level.
    const int32_t chance =
        std::min(ab->luckFactorForBuyGears * k, 100 - ab->min1LvlChanceForBuyGears);
    if (DrawInt(0, 101) > chance)
        return 1;
    // With a single step completed, level 2 is the only higher level, so no second draw is made.
    if (top < 2 * every)
        return 2;

    // The weights are running totals, and entry i stands for level i + 2. For k = 3 and a skew of
    // at most 1 they are 100, 150 and 183 (100 / 3 is an integer division), so a draw of 120
    // passes the first, stops at the second and gives level 3.
    const float s = skewnessFactor;
    std::vector<float> weights(static_cast<size_t>(k));
    float cumulative = 0;
    for (int32_t i = 0; i < k; ++i) {
        cumulative += static_cast<float>(100 / (i + 1));
        // A skew above 1 widens the later intervals more than the early ones. With k = 3 and s =
        // 2.7 the base is 2 and the additions are 1, 3 and 6, so the totals become 101, 153 and
        // 189. The additions rise with i, which keeps the totals ascending as the search below
        // requires.
        float luck = std::pow(s / (0.9f * static_cast<float>(k)) + 1.0f, static_cast<float>(i)) +
                     static_cast<float>(i);
        weights[static_cast<size_t>(i)] = s > 1 ? cumulative + luck : cumulative;
    }
    float u = DrawFloat(0, weights.back());
    for (int32_t i = 0; i < k; ++i) {
        if (u <= weights[static_cast<size_t>(i)])
            return i + 2;
    }
    // Reached only when the draw lies above the last total, which an installed drawFloat could
    // return.
    return k + 2;
}

// Call this after boughtGearLevel has been raised and only once it is at least 3, as AddNewGear
// does. The step then grows by one per purchase: a counter of 3 adds 1, 4 adds 2 and 5 adds 3, so
// the difference rises ever faster.
void ScoreManager::IncreaseGearCost() {
    currentCostDifference += static_cast<double>(boughtGearLevel - 2);
    Prefs().SetString(K::CurrentCostDifferenceV2, NumberText::FormatDouble(currentCostDifference));
}

// Same rule as IncreaseGearCost, applied to the event's own counter, difference and preference
// key.
void ScoreManager::IncreaseGearCostLiveEvent() {
    currentCostDifferenceLiveEvent += static_cast<double>(boughtGearLevelLiveEvent - 2);
    Prefs().SetString(K::CurrentCostDifferenceLiveEvent,
                      NumberText::FormatDouble(currentCostDifferenceLiveEvent));
}

// ---- Places ------------------------------------------------------------------------------------

size_t ScoreManager::UsablePlaceCount() const {
    const LevelHelper* map = LevelHelper::Instance();
    return map ? std::min(map->gearPlaceParents.size(), gearLevelsPerPlace.size()) : 0;
}

bool ScoreManager::CheckIsThereAPlaceInGearPlaces() const {
    const LevelHelper* map = LevelHelper::Instance();
    for (size_t i = 0; i < UsablePlaceCount(); ++i) {
        const GearPlace* place = map->gearPlaceParents[i].Get();
        if (place && place->CheckIsEmpty())
            return true;
    }
    return false;
}

// Returns the index of a place ready to take a gear, or -1 if there is none. This is not a pure
// query: when all places are full it removes the weakest waiting gear and sets replaced, so call
// it only when a new gear is really about to be made.
int32_t ScoreManager::ChoosePlace(int32_t level, bool tutorialPlaceZero, bool& replaced) {
    replaced = false;
    const LevelHelper* map = LevelHelper::Instance();
    const size_t count = UsablePlaceCount();
    auto isEmpty = [&](size_t i) {
        const GearPlace* place = map->gearPlaceParents[i].Get();
        return place && place->CheckIsEmpty();
    };
    if (CheckIsThereAPlaceInGearPlaces()) {
        // The tutorial's first gear waits on place 0; a second gear there would hide the first
        // from the save.
        if (tutorialPlaceZero && TutorialPhase() == 0 && isEmpty(0))
            return 0;
        // Uniform over the places in play until an empty one comes up. Past a generous number
        // of draws the first empty place is taken, so a scripted source cannot stall a frame.
        for (size_t tries = 0; tries < count * 64; ++tries) {
            int drawn = DrawInt(0, static_cast<int>(count));
            if (drawn >= 0 && static_cast<size_t>(drawn) < count &&
                isEmpty(static_cast<size_t>(drawn)))
                return drawn;
        }
        for (size_t i = 0; i < count; ++i) {
            if (isEmpty(i))
                return static_cast<int32_t>(i);
        }
    }

    // Every place is taken: the first of the weakest waiting gears gives way to a stronger one.
    const int32_t weakest = WeakestPlaceBelow(level);
    if (weakest < 0)
        return -1;
    // WeakestPlaceBelow found this gear through the same lookup and nothing has changed since, so
    // both the place and the gear are non-null.
    OutsideGear* gear = WaitingGear(*map->gearPlaceParents[static_cast<size_t>(weakest)].Get());
    // The level is read while the gear is still in play, so that the per-level count lowered below
    // does not depend on what ReturnPool does to the gear.
    const int32_t weakestLevel = gear->level;
    // The list entry has to go before the gear returns to the pool. Otherwise gears would keep
    // pointing at a pooled object and would list it twice once InstantiateNewGear reused it.
    std::erase_if(gears, [gear](const Engine::Ref<OutsideGear>& g) { return g.Get() == gear; });
    gear->GetObject().SetParent(nullptr);
    gear->ReturnPool();
    LowerGearsPerLevel(weakestLevel);
    replaced = true;
    return weakest;
}

// The limit starts at the new gear's level and the comparison is strict, so an equal gear is never
// displaced and the first of several equals wins. For level 5 against waiting levels 4, 2, 2 and 6
// the result is index 1.
int32_t ScoreManager::WeakestPlaceBelow(int32_t level) const {
    const LevelHelper* map = LevelHelper::Instance();
    int32_t weakest = -1;
    int32_t weakestLevel = level;
    for (size_t i = 0; i < UsablePlaceCount(); ++i) {
        const GearPlace* place = map->gearPlaceParents[i].Get();
        const OutsideGear* gear = place ? WaitingGear(*place) : nullptr;
        if (gear && gear->level < weakestLevel) {
            weakest = static_cast<int32_t>(i);
            weakestLevel = gear->level;
        }
    }
    return weakest;
}

// Answers, without changing anything, whether the free branch of AddNewGear would find a place;
// keep the two conditions in step. Level 0, which asks for a drawn level, therefore needs an empty
// place.
bool ScoreManager::CanPlaceFreeGear(int32_t level) const {
    return CheckIsThereAPlaceInGearPlaces() || (level >= 2 && WeakestPlaceBelow(level) >= 0);
}

// ---- Giving gears ------------------------------------------------------------------------------

void ScoreManager::AddNewGear(bool isFree, int32_t level, bool updateMaxGear, bool isAchievement) {
    if (!GearPoolReady())
        return;
    bool replaced = false;
    if (isFree) {
        if (!isAchievement) {
            // The reference selects the event or the normal counter once, so the increment, the
            // stored value and the threshold below all use the same one.
            int32_t& counter =
                isInEvent ? totalGainedGearByWatchingAdLiveEvent : totalGainedGearByWatchingAd;
            counter += 1;
            Prefs().SetInt(isInEvent ? K::TotalGainedGearByWatchingAdLiveEvent
                                     : K::TotalGainedGearByWatchingAd,
                           counter);
            if (AchievementManager* missions = Missions(achievementManager)) {
                // Fires on the third such gear and again on each later one, not just once.
                if (counter >= 3)
                    missions->getXTimesGearByWatchingAdEvent.Invoke();
                // This tests the level that was passed in. A request with level 0 has its level
                // drawn further down and so does not fire the event.
                if (level >= 10)
                    missions->getGearByWatchingAdEvent.Invoke();
            }
        }
        int32_t place = -1;
        // With an empty place any level is accepted and 0 is replaced by a draw. With all places
        // full only a gear of level 2 or more may push out a weaker one.
        if (CheckIsThereAPlaceInGearPlaces()) {
            place = ChoosePlace(level, true, replaced);
            if (level == 0)
                level = GetLevelInProbabilities();
        } else if (level >= 2) {
            place = ChoosePlace(level, true, replaced);
        }
        if (place < 0)
            return;
        if (!InstantiateNewGear(place, level, false, true, updateMaxGear))
            return;
    } else {
        double price = GetCurrentGearCost();
        double purse = isInEvent ? blueDiamond : money;
        int32_t tutorial = TutorialPhase();
        // A purchase needs an empty place, so paying never displaces a waiting gear. Writing the
        // test as !(price <= purse) also refuses a price that is NaN, which price > purse would
        // let through. Tutorial phases 1 and 2 block buying.
        if (!CheckIsThereAPlaceInGearPlaces() || !(price <= purse) || tutorial == 1 ||
            tutorial == 2 || !IsChargeablePrice(price, "a gear"))
            return;
        int32_t place = ChoosePlace(level, true, replaced);
        if (place < 0)
            return;
        if (level == 0)
            level = GetLevelInProbabilities();

        KestruneSDK::Params params;
        // The event is built before InstantiateNewGear raises gearLevel, hence the + 1 for the
        // gear being bought.
        params.Set("upgrade_name", "add_gear")
            .Set("value", price)
            .Set("button_level", gearLevel + 1)
            .Set("current_map", currentLevel);
        KestruneSDK::Kestrune::Event("upgrade", PlayerLevel(), params);

        // The gear is made before any currency is taken, so a failure here returns with the purse
        // and the purchase counter unchanged.
        if (!InstantiateNewGear(place, level, false, false, true))
            return;
        Engine::PreferenceStore& prefs = Prefs();
        if (isInEvent) {
            // The price was captured before the counter moves; calling GetCurrentGearCost again
            // here would do for the charge only until the next line changes its input.
            ChangeBlueDiamondValue(-price);
            boughtGearLevelLiveEvent += 1;
            // The counter has already risen but the difference has not, so the stored cost
            // combines the new purchase number with the old difference. Moving either step changes
            // the saved value.
            lastBoughtGearCostLiveEvent = GetCurrentGearCost();
            prefs.SetString(K::LastBoughtGearCostLiveEvent,
                            NumberText::FormatDouble(lastBoughtGearCostLiveEvent));
            prefs.SetString(K::BoughtGearLevelLiveEvent,
                            NumberText::FormatInt64(boughtGearLevelLiveEvent));
            if (boughtGearLevelLiveEvent >= 3)
                IncreaseGearCostLiveEvent();
        } else {
            // Same order as the event branch: charge, raise the counter, store the cost, then
            // raise the difference from the third count on.
            ChangeMoneyValue(-price);
            boughtGearLevel += 1;
            lastBoughtGearCost = GetCurrentGearCost();
            prefs.SetString(K::LastBoughtGearCost, NumberText::FormatDouble(lastBoughtGearCost));
            prefs.SetString(K::BoughtGearLevelV2, NumberText::FormatInt64(boughtGearLevel));
            if (boughtGearLevel >= 3)
                IncreaseGearCost();
        }
        if (AchievementManager* missions = Missions(achievementManager))
            missions->buyxTimesGearWithEvent.Invoke();
    }

    UpdateIncrementals();
    AdvanceTutorialAtBuyingSteps();
    // A gear that took the place of a weaker one does not count towards this event.
    if (!replaced) {
        if (AchievementManager* missions = Missions(achievementManager))
            missions->buyAGearWorthOfEvent.Invoke();
    }
}

// Records a store purchase and tries to place its gear; the result is true only if the gear was
// placed. Tutorial phases do not block it, and place 0 gets no preference.
bool ScoreManager::AddNewGearStore(int32_t level, bool isBought) {
    Engine::PreferenceStore& prefs = Prefs();
    const bool poolReady = GearPoolReady();
    std::string delivered;
    if (isBought) {
        // The purchase is written and counted before placement is tried, so a full inventory does
        // not lose it. The delivery key is the purchase's key followed by "level" and the map
        // number, for example "level2" on map 2, or "level0" during the event.
        std::string gear = IndexedKey(K::BoughtGearIndex, boughtGearsOnStore);
        prefs.SetInt(gear, level);
        delivered = gear + "level" + std::to_string(isInEvent ? 0 : currentLevel);
        boughtGearsOnStore += 1;
        prefs.SetInt(K::BoughtGearsOnStore, boughtGearsOnStore);
    }
    bool replaced = false;
    // Without a ready pool ChoosePlace is not called at all, since it could give a waiting gear
    // back with nothing to replace it.
    int32_t place = poolReady ? ChoosePlace(level, false, replaced) : -1;
    if (place < 0 || !InstantiateNewGear(place, level, false, true, true)) {
        // No place and nothing weaker to give way: the gear stays owed to this map, whose
        // next opening delivers it.
        UpdateIncrementals();
        return false;
    }
    // Set only after the gear exists; for a gear that was not bought the key is empty and nothing
    // is written.
    if (!delivered.empty())
        prefs.SetInt(delivered, 1);
    const ABManager* ab = ABManager::Instance();
    const LevelHelper* map = LevelHelper::Instance();
    if (InGameLevel* timers = map ? map->levelSc.Get() : nullptr;
        timers && ab && level >= ab->rwSpinnerOfferStartLevel)
        timers->StartRewardedGearTimer();
    UpdateIncrementals();
    return true;
}

void ScoreManager::AddNewGearFromOffer(int32_t level) {
    int32_t tutorial = TutorialPhase();
    if (tutorial == 1 || tutorial == 2 || !GearPoolReady())
        return;
    bool replaced = false;
    // The event is sent only if a place is free. The check must precede ChoosePlace, which can
    // empty a place by removing a gear. With full places the offer still goes on and may replace a
    // weaker gear.
    if (CheckIsThereAPlaceInGearPlaces()) {
        KestruneSDK::Params params;
        params.Set("current_money", NumberText::FormatDouble(money))
            .Set("current_map", currentLevel);
        KestruneSDK::Kestrune::Event("gear_offer_new_gear", level, params);
    }
    int32_t place = ChoosePlace(level, true, replaced);
    if (place < 0 || !InstantiateNewGear(place, level, false, true, true))
        return;
    UpdateIncrementals();
    AdvanceTutorialAtBuyingSteps();
}

// Widening this list is what opens the extra places, because UsablePlaceCount is bounded by its
// size. New entries start at 0, and a list of six or more is left alone, so repeated calls change
// nothing.
void ScoreManager::BoughtExtraSlots() {
    if (gearLevelsPerPlace.size() < 6)
        gearLevelsPerPlace.resize(6, 0);
}

// Makes one gear on a board slot (isInGame) or a waiting place and registers it. Each failure
// returns false before the gear list, the counter or the preferences are touched, so callers can
// charge or mark a delivery on true alone.
bool ScoreManager::InstantiateNewGear(int32_t parentIndex, int32_t level, bool isInGame,
                                      bool isFromRwGear, bool updateMaxGear) {
    LevelHelper* map = LevelHelper::Instance();
    ObjectPool* pool = ObjectPool::instance();
    if (!map || !pool || parentIndex < 0) {
        KestruneSDK::KestruneLog::LogError(Tag, "no board or pool to make a gear on", false);
        return false;
    }
    size_t at = static_cast<size_t>(parentIndex);
    Engine::Object* target = nullptr;
    if (isInGame) {
        target = at < map->gearParents.size() ? map->gearParents[at].Get() : nullptr;
    } else if (at < map->gearPlaceParents.size()) {
        GearPlace* place = map->gearPlaceParents[at].Get();
        target = place ? place->gearParent.Get() : nullptr;
    }
    if (!target) {
        KestruneSDK::KestruneLog::LogError(
            Tag, "no " + std::string(isInGame ? "slot " : "place ") + std::to_string(parentIndex),
            false);
        return false;
    }
    Engine::Object* made = pool->GetPoolObject(GearPoolTag, target->GetTransform().Position(),
                                               Engine::Quaternion::Identity());
    OutsideGear* gear = made ? made->GetComponent<OutsideGear>() : nullptr;
    if (!gear) {
        KestruneSDK::KestruneLog::LogError(Tag, "the pool gave no gear", false);
        return false;
    }
    made->SetParent(target);
    if (isInGame) {
        // Slot and gear are linked both ways: the gear learns its rotating parent and the slot
        // learns its gear. Waiting places need no such link, as WaitingGear finds the gear among
        // the children.
        if (GearRotateParent* slot = target->GetComponent<GearRotateParent>()) {
            gear->SetRotateParent(slot->GetRotateParent());
            slot->SetGear(gear);
        }
    }

    // The buy button draws the next purchase's level first, from the highest level before this
    // gear: a new highest level counts from the draw after.
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        Engine::Object* buyButton = ui->gearButtonSc.Get();
        if (GearButton* button = buyButton ? buyButton->GetComponent<GearButton>() : nullptr)
            button->AssignLevel(false);
    }

    Engine::Transform& transform = made->GetTransform();
    // Local rotation and scale are set after SetParent, so they are relative to the slot or place
    // the gear now sits in.
    transform.localRotation = Engine::Quaternion::Identity();
    gears.emplace_back(gear);
    gearLevel += 1;
    Prefs().SetInt(K::GearLevel, gearLevel);
    transform.localScale = Engine::Vector3{0, 0, 0};  // the gear grows in when it is set up
    // The level must be set before the calls below, which work on the gear without being given its
    // level.
    gear->level = level;
    if (updateMaxGear)
        CheckMaxLevel(level, false);

    // Counterpart of LowerGearsPerLevel in ChoosePlace: each gear made is counted here, and a
    // replaced one is taken off there.
    gear->AddGearsPerLevelValue();
    gear->AssignMaterial();
    gear->OnGetPool(isFromRwGear);
    // Runs after the gear has its parent, its level and its entry in gears, so the assignment can
    // take the new gear into account.
    AssignGearLevelsPerParent();

    // In phase 3 the second gear in the list is locked against moving. The callers advance the
    // tutorial only after this method returns, so the gear made in phase 3 still meets this
    // condition.
    if (TutorialPhase() == 3 && gears.size() >= 2) {
        if (OutsideGear* second = gears[1].Get())
            second->isCantMove = true;
    }
    return true;
}

}  // namespace Rotamint::Managers
