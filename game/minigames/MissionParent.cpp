/*
 * Carries one mission row from open to completed to collected, saving each step. Initialize copies
 * the definition; Begin then restores the saved flags by id and, for an open row of the active
 * set, subscribes to the event for its mission. Each event tests the goal and redraws the bar, and
 * reaching the goal ends the subscription. The id alone selects the rule in IsGoalMet,
 * ProgressValue and AssignSliderValue, so a change to an id range has to be carried through all
 * three. isEventMission must be set before Initialize, which uses it to choose a list.
 */
#include "game/minigames/MissionParent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "game/minigames/MissionCollectButton.h"
#include "game/minigames/MissionParentScObject.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {

using Managers::AchievementManager;
using Managers::ScoreManager;

namespace {

// Shown targets at or above this are written in the shortened money forms.
constexpr double PlainNumberLimit = 1002;
// Missions 7-12 ask for three gears of one level.
constexpr int32_t GearsOfALevel = 3;

// Both ends belong to the range: 6 is in 0 to 6, and 7 is not.
bool In(int32_t id, int32_t first, int32_t last) {
    return id >= first && id <= last;
}

// The levels on the board slots a row's set counts: the whole event board, or the open
// classic map's block of the flat array.
std::vector<int32_t> SlotLevels(const ScoreManager& score, bool isEvent) {
    const std::vector<int32_t>& all = score.gearLevelsPerParent;
    if (isEvent)
        return all;
    const LevelHelper* map = LevelHelper::Instance();
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    if (!map)
        return {};
    // The flat array holds the maps one after another, and levelIndex counts from 1. With lengths
    // 5 and 8 before it, map 3 starts at offset 13; map 1 starts at 0.
    size_t offset = 0;
    if (backup && map->levelIndex > 1) {
        offset = static_cast<size_t>(Managers::BackupManager::SumOfFirst(
            backup->levelGearLengths, static_cast<size_t>(map->levelIndex - 1)));
    }
    size_t count = map->gearParents.size();
    // This has to come before the subtraction below, which is unsigned and would wrap to a huge
    // count if the offset lay past the end.
    if (offset >= all.size())
        return {};
    // An array shorter than the map's slots gives fewer levels and is not read past its end.
    count = std::min(count, all.size() - offset);
    return {all.begin() + static_cast<std::ptrdiff_t>(offset),
            all.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// The event set has a ready table of counts, where level 4 is at index 3 and a level outside the
// table counts as 0. The classic set is counted here, over the open map's slots and the inventory
// places together.
int32_t GearsOfLevel(const ScoreManager& score, bool isEvent, double target) {
    const int32_t level = static_cast<int32_t>(target);
    if (isEvent) {
        const std::vector<int32_t>& counts = score.gearsPerLevelLiveEvent;
        if (level < 1 || static_cast<size_t>(level) > counts.size())
            return 0;
        return counts[static_cast<size_t>(level - 1)];
    }
    int32_t count = 0;
    for (int32_t l : SlotLevels(score, false))
        count += l == level ? 1 : 0;
    for (int32_t l : score.gearLevelsPerPlace)
        count += l == level ? 1 : 0;
    return count;
}

// The first live gear sets the result and later ones can only raise it. Handles whose gear is gone
// are skipped, and with no gear left the result is 0.
double HighestTurningIncome(const ScoreManager& score) {
    double best = 0;
    bool any = false;
    for (const Engine::Ref<OutsideGear>& ref : score.rotatingGears) {
        if (const OutsideGear* gear = ref.Get()) {
            best = any ? std::max(best, gear->income) : gear->income;
            any = true;
        }
    }
    return best;
}

// While this holds, missions 14 to 16 use their own id as the target, so mission 14 asks for 14
// merges.
bool DebugTargets() {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    return ab && ab->isShowDebugMenu;
}

int32_t CurrentEventIndex() {
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    return backup ? backup->currentEventLevel : 0;
}

// Both mission sets send the same event names; the isEventMission parameter tells them apart.
// Without a score manager the map is sent as 0.
void SendMissionEvent(std::string_view type, const MissionParent& row, const ScoreManager* score) {
    KestruneSDK::Params params;
    params.Set("mission_id", row.id)
        .Set("isEventMission", row.isEventMission ? "True" : "False")
        .Set("current_map", score ? score->currentLevel : 0);
    KestruneSDK::Kestrune::Event(type, CurrentEventIndex(), params);
}

std::string Plain(double v) {
    return NumberText::FormatDouble(v);
}

}  // namespace

// The set is part of the key because both sets may use the same id: mission 5 is saved under
// "missionIsCompleted5" in the classic set and "missionLiveEvent1IsCompleted5" in the event set.
// Changing this text would orphan the progress players have saved.
std::string MissionParent::CompletedKey(bool isEvent, int32_t id) {
    return (isEvent ? "missionLiveEvent1IsCompleted" : "missionIsCompleted") + std::to_string(id);
}

std::string MissionParent::CollectedKey(bool isEvent, int32_t id) {
    return (isEvent ? "missionLiveEvent1IsCollected" : "missionIsCollected") + std::to_string(id);
}

void MissionParent::Initialize(const MissionParentScObject& definition) {
    id = definition.id;
    missionText = definition.missionText;
    rewardType = static_cast<RewardType>(definition.rewardType);
    rewardAmount = definition.rewardAmount;
    targetAmount = definition.targetAmount;
    sortId = 0;
    if (const Managers::ABManager* ab = Managers::ABManager::Instance()) {
        const std::vector<int32_t>* list = &ab->challengeListClassicGame;
        if (isEventMission) {
            const size_t n = static_cast<size_t>(std::max(0, CurrentEventIndex()));
            // An event index past the configured lists leaves no list, and sortId then stays 0.
            list = n < ab->challengeListGeneral.size() ? &ab->challengeListGeneral[n] : nullptr;
        }
        if (list) {
            // sortId is the place in the configured list: with 12, 4, 30 the mission 4 gets 1. An
            // id that is not listed keeps 0, the same value as the first entry.
            auto at = std::find(list->begin(), list->end(), id);
            if (at != list->end())
                sortId = static_cast<int32_t>(at - list->begin());
        }
    }
}

void MissionParent::OnStart() {
    Begin();
}

void MissionParent::Begin() {
    // A second call does nothing; without this the row would be registered with the achievement
    // manager again.
    if (begun)
        return;
    begun = true;
    // Managers assigned from outside are kept, and the shared instances only fill the gaps.
    if (!achievementManager)
        achievementManager = AchievementManager::Instance();
    if (!scoreManager)
        scoreManager = ScoreManager::Instance();
    if (Engine::UI::Text* text = missionTextObj.Get())
        text->text = missionText;
    if (!isEventMission && bg)
        bg->sprite = classicGameBGSprite;

    Engine::PreferenceStore& prefs = Prefs();
    isCollected = prefs.GetInt(CollectedKey(isEventMission, id), 0) == 1;
    isCompleted = prefs.GetInt(CompletedKey(isEventMission, id), 0) == 1;
    AchievementManager* missions = achievementManager.Get();
    const ScoreManager* score = scoreManager.Get();
    if (isCompleted && !isCollected) {
        // False marks a state restored from the save; CompleteMission passes true for one reached
        // in play. AddCollectedTask is given the same distinction.
        if (missions)
            missions->AddCompletedTask(*this, false);
    } else if (!isCompleted && !isCollected) {
        // A row of the other set than the open map never listens: its counters are not the
        // ones the economy is moving.
        const bool inEvent = score && score->isInEvent;
        if (isEventMission == inEvent)
            Listen();
    } else if (isCollected) {
        ShowDone();
        if (missions)
            missions->AddCollectedTask(*this, false);
    }
    if (MissionCollectButton* button = collectButton.Get()) {
        if (isCollected)
            button->SetCollected();
        else
            button->SetCollectable(isCompleted);
    }
    // Has to follow the loading of the flags, since a completed row is drawn full without looking
    // at the counters.
    AssignSliderValue();
}

void MissionParent::OnDestroyed() {
    StopListening();
}

void MissionParent::Listen() {
    // Dropping any earlier subscription first keeps the row to one handler at a time.
    StopListening();
    AchievementManager* missions = achievementManager.Get();
    Engine::Event<>* event = missions ? missions->EventFor(id) : nullptr;
    if (!event)
        return;
    // Kept so that StopListening can unsubscribe from the very event that issued the listener.
    listenedEvent = event;
    // The row may be destroyed while the manager lives on: the handler goes through a handle.
    Engine::Ref<MissionParent> self(this);
    listener = event->Subscribe([self] {
        if (MissionParent* row = self.Get())
            row->OnMissionEvent();
    });
}

// The event pointer came from the manager, so it is followed only while the manager's handle still
// resolves. Clearing both fields afterwards makes a repeated call do nothing.
void MissionParent::StopListening() {
    if (listener != 0 && listenedEvent && achievementManager)
        listenedEvent->Unsubscribe(listener);
    listener = 0;
    listenedEvent = nullptr;
}

void MissionParent::OnMissionEvent() {
    if (IsGoalMet()) {
        // The row stops listening before it completes, so later events no longer reach it. The bar
        // is redrawn after this block so that it sees the new completed flag.
        StopListening();
        CompleteMission();
    }
    AssignSliderValue();
}

// Without a score manager no goal counts as met, and an id outside 0 to 51 is never met.
bool MissionParent::IsGoalMet() const {
    const ScoreManager* s = scoreManager.Get();
    if (!s)
        return false;
    // Chooses between paired counters for the event and classic sets. Goals on maxGearLevel,
    // incomeLastSec, incomeLevel, gearSpeedLevel and rotatingGears read one field for both.
    const bool ev = isEventMission;
    const double t = targetAmount;
    if (In(id, 0, 6))
        return t <= s->maxGearLevel;
    // Here the target is a gear level and not a count: with target 5, two gears of level 5 are not
    // enough and three are.
    if (In(id, 7, 12))
        return GearsOfLevel(*s, ev, t) > 2;
    // Level 0 is an empty slot, so the goal is a board with every slot filled; targetAmount plays
    // no part.
    if (id == 13) {
        const std::vector<int32_t> slots = SlotLevels(*s, ev);
        return std::none_of(slots.begin(), slots.end(), [](int32_t l) { return l == 0; });
    }
    if (In(id, 14, 16))
        return (DebugTargets() ? id : t) <= (ev ? s->totalMergeLiveEvent : s->totalMerge);
    if (In(id, 17, 20))
        return t <= (ev ? s->blueDiamondWealth : s->wealth);
    if (In(id, 21, 23))
        return s->incomeLastSec >= t;
    if (id == 24)
        return t <= (ev ? s->totalGainedAutoClickerOnLiveEvent : s->totalGainedAutoClicker);
    if (id == 25)
        return t <= (ev ? s->totalGainedx2IncomeOnLiveEvent : s->totalGainedx2Income);
    if (In(id, 26, 28))
        return scoreManager.Get()->GetCurrentGearCost() >= t;
    if (In(id, 29, 31))
        return t <= (ev ? s->totalTapCounterOnLiveEvent : s->totalTapCounter);
    // The weakest slot decides: with target 4, levels 4, 6, 5 meet it and 4, 6, 3 do not. An empty
    // slot fails a positive target.
    if (In(id, 32, 33)) {
        const std::vector<int32_t> slots = SlotLevels(*s, ev);
        return std::all_of(slots.begin(), slots.end(), [t](int32_t l) { return l >= t; });
    }
    // Levels are added over the slots, so 3, 0 and 5 meet a target of 8.
    if (In(id, 34, 36)) {
        const std::vector<int32_t> slots = SlotLevels(*s, ev);
        double sum = 0;
        for (int32_t l : slots)
            sum += l;
        return sum >= t;
    }
    // Has no condition of its own: the first event the row hears completes it.
    if (id == 37)
        return true;
    if (In(id, 38, 41))
        return t <= static_cast<double>(ev ? s->boughtGearLevelLiveEvent : s->boughtGearLevel);
    if (id == 42)
        return t <= (ev ? s->totalGainedGearByWatchingAdLiveEvent : s->totalGainedGearByWatchingAd);
    if (In(id, 43, 45))
        return t <= static_cast<double>(s->incomeLevel);
    if (In(id, 46, 48))
        return t <= s->gearSpeedLevel;
    // One gear must reach the target by itself; incomes are not added together.
    if (In(id, 49, 51)) {
        for (const Engine::Ref<OutsideGear>& ref : s->rotatingGears) {
            if (const OutsideGear* gear = ref.Get(); gear && gear->income >= t)
                return true;
        }
    }
    return false;
}

// Gives the current amount that the bar sets against the target. Mission 37 has no branch and
// yields 0, so its bar stays empty until the row is completed.
double MissionParent::ProgressValue() const {
    const ScoreManager* s = scoreManager.Get();
    if (!s)
        return 0;
    const bool ev = isEventMission;
    if (In(id, 0, 6))
        return s->maxGearLevel;
    if (In(id, 7, 12))
        return GearsOfLevel(*s, ev, targetAmount);
    // Counts filled slots, to be set against the slot total that AssignSliderValue uses as the
    // target: levels 2, 0, 1 give 2 of 3.
    if (id == 13) {
        const std::vector<int32_t> slots = SlotLevels(*s, ev);
        return static_cast<double>(
            std::count_if(slots.begin(), slots.end(), [](int32_t l) { return l != 0; }));
    }
    if (In(id, 14, 16))
        return ev ? s->totalMergeLiveEvent : s->totalMerge;
    if (In(id, 17, 20))
        return ev ? s->blueDiamondWealth : s->wealth;
    if (In(id, 21, 23))
        return s->incomeLastSec;
    if (id == 24)
        return ev ? s->totalGainedAutoClickerOnLiveEvent : s->totalGainedAutoClicker;
    if (id == 25)
        return ev ? s->totalGainedx2IncomeOnLiveEvent : s->totalGainedx2Income;
    if (In(id, 26, 28))
        return ev ? s->lastBoughtGearCostLiveEvent : s->lastBoughtGearCost;
    if (In(id, 29, 31))
        return ev ? s->totalTapCounterOnLiveEvent : s->totalTapCounter;
    if (In(id, 32, 33)) {
        const std::vector<int32_t> slots = SlotLevels(*s, ev);
        // min_element on an empty list returns the end, which must not be read. The largest
        // integer stands in and reads as met, in line with all_of in IsGoalMet, which holds for an
        // empty list.
        if (slots.empty())
            return std::numeric_limits<int32_t>::max();
        return *std::min_element(slots.begin(), slots.end());
    }
    if (In(id, 34, 36)) {
        double sum = 0;
        for (int32_t l : SlotLevels(*s, ev))
            sum += l;
        return sum;
    }
    if (In(id, 38, 41))
        return static_cast<double>(ev ? s->boughtGearLevelLiveEvent : s->boughtGearLevel);
    if (id == 42)
        return ev ? s->totalGainedGearByWatchingAdLiveEvent : s->totalGainedGearByWatchingAd;
    if (In(id, 43, 45))
        return static_cast<double>(s->incomeLevel);
    if (In(id, 46, 48))
        return s->gearSpeedLevel;
    // Comparing the highest income with the target gives the same answer as IsGoalMet's search for
    // one gear that reaches it.
    if (In(id, 49, 51))
        return HighestTurningIncome(*s);
    return 0;
}

void MissionParent::AssignSliderValue() {
    double t = targetAmount;
    // This mission has no amount to reach, so a target of 1 lets the bar go from 0 of 1 to 1 of 1.
    if (id == 37)
        t = 1;
    // The target follows the size of the current board and not the definition.
    if (id == 13) {
        const ScoreManager* s = scoreManager.Get();
        t = s ? static_cast<double>(SlotLevels(*s, isEventMission).size()) : 0;
    }
    // The same substitution as in IsGoalMet, so that the bar and the goal agree.
    if (In(id, 14, 16) && DebugTargets())
        t = id;

    std::string shown;
    double fill = 0;
    // A completed row is drawn from its target alone, so a counter that falls later, such as spent
    // money, cannot pull the bar back.
    if (isCompleted) {
        fill = 1;
        shown = In(id, 7, 12) ? "3/3" : Plain(t) + "/" + Plain(t);
    } else {
        const double v = ProgressValue();
        // The target is a level for these missions, so the bar is measured against three gears:
        // two of them fill it to about 0.67.
        if (In(id, 7, 12)) {
            shown = Plain(v) + "/3";
            fill = v / GearsOfALevel;
        } else {
            // A target of 1001 is written out plainly, while 1002 and above go to the shortened
            // forms.
            if (t < PlainNumberLimit) {
                shown = Plain(v) + "/" + Plain(t);
            } else {
                shown = UI::UIManager::MoneyFormat(v) + "/" +
                        UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(t);
            }
            // A target of nothing is met by anything.
            fill = t > 0 ? v / t : 1;
        }
    }
    // A quotient that is infinite or not a number is drawn as a full bar, so the slider receives
    // only finite values.
    if (Engine::UI::Slider* bar = slider.Get())
        bar->SetValue(std::isfinite(fill) ? static_cast<float>(fill) : 1.0f);
    if (Engine::UI::Text* text = sliderText.Get())
        text->text = shown;
}

void MissionParent::CompleteMission() {
    // The flag is tested and set before anything else, so the event, the save and the manager's
    // notice happen once per row.
    if (isCompleted)
        return;
    isCompleted = true;
    SendMissionEvent("live_event_mission_completed", *this, scoreManager.Get());
    Prefs().SetInt(CompletedKey(isEventMission, id), 1);
    if (AchievementManager* missions = achievementManager.Get())
        missions->AddCompletedTask(*this, true);
    if (MissionCollectButton* button = collectButton.Get())
        button->SetCollectable(true);
}

// Only gear needs room. For a level 5 reward, places holding 7, 5, 6 refuse it, since an equal
// gear is not replaced, while 7, 4, 6 accept it.
bool MissionParent::CanPayNow() const {
    if (rewardType != RewardType::Gear)
        return true;
    const ScoreManager* s = scoreManager.Get();
    if (!s)
        return false;
    // The gear goes to a free inventory place, or replaces a weaker waiting gear there.
    const int32_t level = static_cast<int32_t>(rewardAmount);
    return std::any_of(s->gearLevelsPerPlace.begin(), s->gearLevelsPerPlace.end(),
                       [level](int32_t l) { return l == 0 || l < level; });
}

Engine::Routine MissionParent::GiveReward() {
    if (isCollected)
        co_return;
    ScoreManager* score = scoreManager.Get();
    // Tested again here because the steps below cannot be undone: once the collected flag is
    // saved, the reward is not offered again.
    if (!score || !CanPayNow())
        co_return;
    // Set and saved before the payment and the wait, so a second start of this routine returns at
    // the top even while the first is still waiting.
    isCollected = true;
    SendMissionEvent("live_event_mission_collected", *this, score);
    Prefs().SetInt(CollectedKey(isEventMission, id), 1);
    // For a gear the amount is the level of a single gear, cut to a whole number just as CanPayNow
    // does; for Skipit it is a whole count of tickets.
    switch (rewardType) {
        case RewardType::BlueGem:
            score->ChangeBlueDiamondValue(rewardAmount);
            break;
        case RewardType::Money:
            score->ChangeMoneyValue(rewardAmount);
            break;
        case RewardType::Gear:
            score->AddNewGear(true, static_cast<int32_t>(rewardAmount), false, true);
            break;
        case RewardType::Skipit:
            score->AddTicket(static_cast<int32_t>(rewardAmount));
            break;
    }
    ShowDone();
    // Leaves the tick on screen for half a second before the manager is told. The manager is
    // looked up after the wait because it may have gone in the meantime.
    co_await Engine::WaitSeconds(0.5f);
    if (AchievementManager* missions = achievementManager.Get())
        missions->AddCollectedTask(*this, true);
}

// Serves both a row just collected and one restored as collected in Begin. Only classic rows
// change their background; event rows keep theirs.
void MissionParent::ShowDone() {
    if (Engine::Object* mark = tick.Get())
        mark->SetActive(true);
    if (Engine::Object* parent = finishParent.Get()) {
        if (Engine::Object* i = icon.Get())
            i->SetParent(parent);
        if (Engine::Object* v = value.Get())
            v->SetParent(parent);
    }
    if (!isEventMission && bg)
        bg->sprite = classigGameCollectedBGSprite;
}

// The two managers may be left unset because Begin finds them. The subscription and the begun flag
// are not listed, as they belong to the running row only.
void MissionParent::Describe(Engine::Fields<MissionParent>& f) {
    using M = MissionParent;
    f("missionText", &M::missionText)("isEventMission", &M::isEventMission)("id", &M::id)(
        "sortId", &M::sortId)("targetAmount", &M::targetAmount)("isCompleted", &M::isCompleted)(
        "isCollected", &M::isCollected)("missionTextObj", &M::missionTextObj)(
        "collectButton", &M::collectButton)("tick", &M::tick)("finishParent", &M::finishParent)(
        "icon", &M::icon)("value", &M::value)("bg", &M::bg)("classicGameBGSprite",
                                                            &M::classicGameBGSprite)(
        "classigGameCollectedBGSprite", &M::classigGameCollectedBGSprite)("achievementManager",
                                                                          &M::achievementManager)
        .Optional("set by the missions manager that makes the row, else found when it begins")(
            "scoreManager", &M::scoreManager)
        .Optional("found when the row begins")("rewardAmount", &M::rewardAmount)(
            "slider", &M::slider)("sliderText", &M::sliderText);
}

ENGINE_REGISTER_COMPONENT(MissionParent, "MissionParent");

}  // namespace Rotamint
