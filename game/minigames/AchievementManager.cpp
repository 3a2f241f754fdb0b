/*
 * Builds the mission rows of two parallel sets, event and classic, and moves them through shared
 * bookkeeping lists. OnStart takes ids from ABManager, and BuildSet turns each into a pooled row
 * held in the set's full and uncompleted lists. AddCompletedTask and AddCollectedTask then record
 * progress, refresh the exclamation marks and, if asked, sort. The sorting paths all end in
 * SortSet, which lays out the rows, updates the totals and finishes with the complete-all check.
 * Lists hold references whose objects may be gone, so they are pruned or null-checked before rows
 * are used.
 */
#include "game/minigames/AchievementManager.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/board/ObjectPool.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/LiveEventCompleteAllMissionsButton.h"
#include "game/minigames/MissionParent.h"
#include "game/minigames/MissionParentScObject.h"
#include "game/screens/UIManager.h"

namespace Rotamint::Managers {

namespace {

constexpr std::string_view Tag = "AchievementManager";
constexpr float TotalSliderTime = 0.3f;
constexpr float UpgradeCheckDelay = 0.5f;
// The event set's total bar starts a little filled.
constexpr float EventSliderBase = 0.08f;
// Base and span add up to 1, so a finished event set still fills the bar exactly.
constexpr float EventSliderSpan = 0.92f;

using Rows = std::vector<Engine::Ref<MissionParent>>;

// Erases references whose row no longer exists. Code that dereferences list entries without a
// check relies on this having run first.
void DropGone(Rows& rows) {
    std::erase_if(rows, [](const Engine::Ref<MissionParent>& r) { return !r.Get(); });
}

bool Contains(const Rows& rows, const MissionParent& row) {
    return std::any_of(rows.begin(), rows.end(),
                       [&row](const Engine::Ref<MissionParent>& r) { return r.Get() == &row; });
}

// Pruning has to come first because the comparison dereferences both entries. The sort is stable,
// so rows with equal sortId keep the order in which they were added.
void SortBySortId(Rows& rows) {
    DropGone(rows);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Engine::Ref<MissionParent>& a, const Engine::Ref<MissionParent>& b) {
                         return a->sortId < b->sortId;
                     });
}

// A missing ScoreManager counts as not being in an event, so callers fall back to the classic set
// alone.
bool InEvent() {
    const ScoreManager* score = ScoreManager::Instance();
    return score && score->isInEvent;
}

// The current event's index while one remains.
std::optional<size_t> CurrentEvent() {
    const BackupManager* backup = BackupManager::Instance();
    const ABManager* ab = ABManager::Instance();
    // The negative check must precede the cast to size_t, which would turn -1 into a huge index.
    if (!backup || !ab || backup->currentEventLevel < 0)
        return std::nullopt;
    const size_t n = static_cast<size_t>(backup->currentEventLevel);
    // The index has to fit both lists, since callers use it on challengeListGeneral without
    // checking again. With 3 events and 2 challenge lists, index 2 is refused.
    if (n >= backup->events.size() || n >= ab->challengeListGeneral.size())
        return std::nullopt;
    return n;
}

}  // namespace

AchievementManager* AchievementManager::Instance() {
    return Engine::InstanceOf<AchievementManager>().Get();
}

// The first instance to wake keeps the slot. A later one destroys its own object and returns
// before it can replace the registered instance.
void AchievementManager::OnWake() {
    Engine::Ref<AchievementManager>& instance = Engine::InstanceOf<AchievementManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void AchievementManager::OnStart() {
    const bool inEvent = InEvent();
    if (!inEvent)
        content = contentClassicMenu;
    const ABManager* ab = ABManager::Instance();
    if (inEvent) {
        // CurrentEvent yields a value only when ABManager exists and the index fits its list, so
        // ab needs no null check of its own here.
        if (std::optional<size_t> n = CurrentEvent())
            BuildSet(true, ab->challengeListGeneral[*n]);
    }
    // The classic set is built during an event too, so both sets can have rows at the same time.
    if (ab)
        BuildSet(false, ab->challengeListClassicGame);
    if (!inEvent)
        StartRoutine(RaiseUpgradeEventsLater());
}

// Creates one row for each usable id, in list order, and starts them once all are in place. An
// empty id list returns before anything is touched: no log line, no resize, and the uncompleted
// list stays as it was.
void AchievementManager::BuildSet(bool isEvent, const std::vector<int32_t>& ids) {
    Engine::UI::RectTransform* container = (isEvent ? content : contentClassicMenu).Get();
    const std::vector<MissionParentScObject*>& definitions =
        isEvent ? missionParentScObjectsEvents : missionParentScObjectsClassicGame;
    Rows& rows = isEvent ? missionParentsEvent : missionParentsClassicGame;
    if (ids.empty())
        return;
    if (definitions.empty()) {
        // A scene that configures no missions of this set shows none.
        Engine::Log::Info(Tag, "missions: no definitions for this set");
        return;
    }
    ObjectPool* pool = ObjectPool::instance();
    if (!pool) {
        Engine::Log::Error(Tag, "missions: no object pool, no mission rows");
        return;
    }
    for (int32_t id : ids) {
        // The range test runs before the lookup, so a negative or too large id never indexes the
        // vector. A null entry inside the range is treated like a missing definition.
        const MissionParentScObject* definition =
            id >= 0 && static_cast<size_t>(id) < definitions.size() ? definitions[id] : nullptr;
        if (!definition) {
            // A remote list naming a mission we have no definition of: that row is left out.
            Engine::Log::Error(Tag, "missions: no definition of mission " + std::to_string(id));
            continue;
        }
        const Engine::Vector3 at =
            container ? container->GetObject().GetTransform().Position() : Engine::Vector3{};
        Engine::Object* object = pool->GetPoolObject(RowTag, at, Engine::Quaternion::Identity());
        MissionParent* row = object ? object->GetComponent<MissionParent>() : nullptr;
        if (!row) {
            Engine::Log::Error(Tag, "missions: the pool's mission row has no MissionParent");
            continue;
        }
        // Without a container the row is still built and tracked; only the parenting here and the
        // resize after the loop are skipped.
        if (container)
            object->SetParent(&container->GetObject());
        // Set after parenting, so the scale of one is relative to the container.
        object->GetTransform().localScale = Engine::Vector3::One();
        // The set flag and the manager pointer are assigned before Initialize, so that they are
        // already in place when it runs.
        row->isEventMission = isEvent;
        row->achievementManager = this;
        row->Initialize(*definition);
        // The size before the append is the new row's index, so the first row of an empty list
        // gets 0. Skipped ids leave no gap because they never reach this line.
        StackRow(*row, static_cast<int>(rows.size()));
        rows.emplace_back(row);
    }
    if (container) {
        // Uses the same step per row as StackRow. With bgHeight 100 and spaceHeight 10, three rows
        // make the container 330 high; its width is kept.
        const float height = static_cast<float>(rows.size()) * (bgHeight + spaceHeight);
        container->sizeDelta = {container->sizeDelta.x, height};
    }
    (isEvent ? uncompletedMissionParentsEvent : uncompletedMissionParentsClassicGame) = rows;
    // The rows sit in a menu that stays hidden until opened, so they would not start before
    // it first shows; their missions have to listen from now on.
    for (const Engine::Ref<MissionParent>& row : Rows(rows)) {
        // The loop walks a copy of the list, so a change to the member list during Begin cannot
        // invalidate the iteration.
        if (MissionParent* r = row.Get())
            r->Begin();
    }
}

Engine::Routine AchievementManager::RaiseUpgradeEventsLater() {
    co_await Engine::WaitSeconds(UpgradeCheckDelay);
    // The event state is read again after the wait, because it may have changed since OnStart
    // started this routine.
    if (!InEvent()) {
        TriggerUpgradeIncomeXTimesEvent();
        TriggerUpgradeGearSpeedXTimesEvent();
    }
}

Engine::Event<>* AchievementManager::EventFor(int32_t id) {
    struct Range {
        int32_t first, last;
        Engine::Event<> AchievementManager::*event;
    };
    // Both ends of a range are inclusive, and together the ranges cover 0 to 51 with no gap or
    // overlap. Id 15, for example, falls in 14 to 16 and gives mergeEvent. A new mission id needs
    // an entry here, or EventFor returns null for it.
    static constexpr Range ranges[] = {
        {0, 6, &AchievementManager::reachGearEvent},
        {7, 12, &AchievementManager::haveXLevelGearEvent},
        {13, 13, &AchievementManager::unlockAreasEvent},
        {14, 16, &AchievementManager::mergeEvent},
        {17, 20, &AchievementManager::earnTotalEvent},
        {21, 23, &AchievementManager::earnPerSecondEvent},
        {24, 24, &AchievementManager::getAutoClickerEvent},
        {25, 25, &AchievementManager::getx2IncomeEvent},
        {26, 28, &AchievementManager::buyAGearWorthOfEvent},
        {29, 31, &AchievementManager::tapEvent},
        {32, 33, &AchievementManager::fillAllBoardAndMinimumXEvent},
        {34, 36, &AchievementManager::makeGearTotalEvent},
        {37, 37, &AchievementManager::getGearByWatchingAdEvent},
        {38, 41, &AchievementManager::buyxTimesGearWithEvent},
        {42, 42, &AchievementManager::getXTimesGearByWatchingAdEvent},
        {43, 45, &AchievementManager::upgradeIncomeXTimesEvent},
        {46, 48, &AchievementManager::upgradeGearSpeedXTimesEvent},
        {49, 51, &AchievementManager::earnXFromASingleGearEvent},
    };
    for (const Range& r : ranges) {
        if (id >= r.first && id <= r.last)
            return &(this->*r.event);
    }
    return nullptr;
}

// ---- Lists -----------------------------------------------------------------------------------

void AchievementManager::AddCompletedTask(MissionParent& row, bool isSort) {
    // The row's own isEventMission picks the set. The row is not taken out of the uncompleted
    // list; SortSet skips it there by its isCompleted and isCollected flags.
    Rows& completed =
        row.isEventMission ? completedMissionParentsEvent : completedMissionParentsClassicGame;
    // Reporting the same row twice adds it once, which keeps SortSet from placing it twice.
    if (!Contains(completed, row))
        completed.emplace_back(&row);
    CheckExclamationMark();
    if (isSort)
        SortMissions(false, row.isEventMission);
}

void AchievementManager::AddCollectedTask(MissionParent& row, bool isSort) {
    Rows& completed =
        row.isEventMission ? completedMissionParentsEvent : completedMissionParentsClassicGame;
    Rows& collected =
        row.isEventMission ? collectedMissionParentsEvent : collectedMissionParentsClassicGame;
    // Leaving the completed list is what lets the exclamation mark go out once nothing is left to
    // collect. A row that was never in that list is simply added to the collected ones.
    std::erase_if(completed,
                  [&row](const Engine::Ref<MissionParent>& r) { return r.Get() == &row; });
    if (!Contains(collected, row))
        collected.emplace_back(&row);
    CheckExclamationMark();
    if (isSort)
        SortMissions(false, row.isEventMission);
}

void AchievementManager::CheckExclamationMark() {
    // Pruned first, so that a destroyed row cannot keep a mark lit through a list that only looks
    // non-empty.
    DropGone(completedMissionParentsEvent);
    DropGone(completedMissionParentsClassicGame);
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!ui)
        return;
    if (InEvent()) {
        if (Engine::Object* mark = ui->achievementsButtonExclamationMark.Get())
            mark->SetActive(!completedMissionParentsEvent.empty());
    }
    // The home marks follow the classic set whether or not an event is running; the event mark
    // above is touched only during one.
    ui->ChangeVisibilityOfHomeButtonExclamationMarks(!completedMissionParentsClassicGame.empty());
}

// ---- Sorting ---------------------------------------------------------------------------------

void AchievementManager::SortFirstTime() {
    if (isSortedFirstTime)
        return;
    // Set before the routine starts, so further calls during the one-frame wait do not queue
    // another sort.
    isSortedFirstTime = true;
    StartRoutine(SortNextFrame());
}

Engine::Routine AchievementManager::SortNextFrame() {
    co_await Engine::WaitNextFrame();
    SortMissions(true, false);
}

void AchievementManager::SortWithDelay() {
    StartRoutine(SortAtEndOfFrame());
}

Engine::Routine AchievementManager::SortAtEndOfFrame() {
    co_await Engine::WaitEndOfFrame();
    SortMissions(true, false);
}

// The rows stand one under the other in their display order, from the container's pivot at
// its top edge down: the container is the list's column, as tall as its rows.
void AchievementManager::StackRow(MissionParent& row, int index) const {
    // The half step puts the row's position at the middle of its slot, and y goes down as the
    // index grows. With bgHeight 100 and spaceHeight 10 the step is 110, so index 0 lies at -55
    // and index 1 at -165.
    const float step = bgHeight + spaceHeight;
    Engine::Vector3& at = row.GetTransform().localPosition;
    at = {0.0f, -(static_cast<float>(index) + 0.5f) * step, 0.0f};
}

void AchievementManager::SortMissions(bool isStart, bool isEvent) {
    // With isStart set, isEvent is ignored.
    if (isStart) {
        SortSet(true);
        SortSet(false);
    } else {
        SortSet(isEvent);
    }
}

void AchievementManager::SortSet(bool isEvent) {
    Rows& all = isEvent ? missionParentsEvent : missionParentsClassicGame;
    Rows& completed = isEvent ? completedMissionParentsEvent : completedMissionParentsClassicGame;
    Rows& collected = isEvent ? collectedMissionParentsEvent : collectedMissionParentsClassicGame;
    Rows& uncompleted =
        isEvent ? uncompletedMissionParentsEvent : uncompletedMissionParentsClassicGame;
    // The full list is pruned but not reordered, as only its size is used below. All four lists
    // are free of gone rows from here on, which is why the loops can dereference entries directly.
    DropGone(all);
    SortBySortId(completed);
    SortBySortId(collected);
    SortBySortId(uncompleted);

    // On screen: rows to collect first, then the open ones, then the collected.
    int index = 0;
    // One counter runs through the three loops, so sibling order and position stay in step. With 2
    // rows to collect, 3 open and 1 collected, they take indices 0 to 1, 2 to 4 and 5.
    auto place = [this, &index](MissionParent& row) {
        row.GetObject().SetSiblingIndex(index);
        StackRow(row, index++);
    };
    for (const Engine::Ref<MissionParent>& r : completed)
        place(*r);
    for (const Engine::Ref<MissionParent>& r : uncompleted) {
        // Needed because finished rows stay in the uncompleted list; without this test they would
        // be placed a second time.
        if (!r->isCompleted && !r->isCollected)
            place(*r);
    }
    for (const Engine::Ref<MissionParent>& r : collected)
        place(*r);

    const size_t count = all.size();
    const size_t done = collected.size();
    if (Engine::UI::Text* text = (isEvent ? sliderTextEvent : sliderTextClassicGame).Get())
        text->text = std::to_string(done) + "/" + std::to_string(count);
    if (Engine::UI::Slider* bar =
            (isEvent ? missionTotalSliderEvent : missionTotalSliderClassicGame).Get()) {
        // An empty set gives 0 instead of dividing by zero. For an event set with 5 of 10
        // collected, 0.5 becomes 0.5 * 0.92 + 0.08 = 0.54, while the classic bar shows 0.5.
        float share = count ? static_cast<float>(done) / static_cast<float>(count) : 0.0f;
        if (isEvent)
            share = share * EventSliderSpan + EventSliderBase;
        // Ends a tween still running from an earlier sort, so that two do not drive the bar
        // towards different values.
        Engine::Tweens::Kill(*bar);
        Engine::Tweens::Value(*bar, share, TotalSliderTime).SetEase(Engine::Ease::Linear);
    }
    CheckAllMissionsAreCompleted();
}

// ---- Complete-all ----------------------------------------------------------------------------

size_t AchievementManager::RowCount(bool isEvent) const {
    const Rows& rows = isEvent ? missionParentsEvent : missionParentsClassicGame;
    // Counts live references instead of erasing the gone ones, since the method is const and may
    // run before a sort has pruned the list.
    return static_cast<size_t>(std::count_if(
        rows.begin(), rows.end(), [](const Engine::Ref<MissionParent>& r) { return r.Get(); }));
}

size_t AchievementManager::CollectedCount(bool isEvent) const {
    const Rows& rows = isEvent ? collectedMissionParentsEvent : collectedMissionParentsClassicGame;
    return static_cast<size_t>(std::count_if(
        rows.begin(), rows.end(), [](const Engine::Ref<MissionParent>& r) { return r.Get(); }));
}

std::string AchievementManager::CompleteAllKey(bool isEvent, int32_t event) {
    // Each event has its own key: event 3 gives "isLiveEventCollectedAllMissions3". The classic
    // key ignores the number. Saved claims are found by these exact strings, so changing them
    // would lose existing claims.
    return isEvent ? "isLiveEventCollectedAllMissions" + std::to_string(event)
                   : std::string("isCollectedAllMissions");
}

bool AchievementManager::IsCompleteAllClaimed(bool isEvent) const {
    const BackupManager* backup = BackupManager::Instance();
    // Falls back to event 0 without a BackupManager, the same as CompleteAllMissionsClaimed, so
    // reading and writing agree on the key.
    const int32_t n = backup ? backup->currentEventLevel : 0;
    return Prefs().GetInt(CompleteAllKey(isEvent, n), 0) == 1;
}

void AchievementManager::CheckAllMissionsAreCompleted() {
    // Recomputes one set's state from the live rows and the saved claim, so it can be called at
    // any time. A claimed set gets its button switched off and leaves the animator alone.
    auto check = [this](bool isEvent) {
        const size_t count = RowCount(isEvent);
        const size_t done = CollectedCount(isEvent);
        const bool claimed = IsCompleteAllClaimed(isEvent);
        // An empty set has nothing to complete: its reward stays locked. The button is also
        // kept off until then, so the scene need not author it so.
        if (LiveEventCompleteAllMissionsButton* button =
                (isEvent ? completeAllMissionButtonEvent : completeAllMissionButtonClassicGame)
                    .Get())
            button->SetInteractable(!claimed && count > 0 && done == count);
        if (claimed)
            return;
        // Strictly greater, so with the threshold at 37 the animator is switched on from the 38th
        // collected row.
        if (done > BigChallengeAfter) {
            if (Engine::Animator* animator = (isEvent ? bigChallengeButtonAnimatorEvent
                                                      : bigChallengeButtonAnimatorClassicGame)
                                                 .Get())
                animator->SetEnabled(true);
        }
    };
    if (InEvent())
        check(true);
    check(false);
}

void AchievementManager::CompleteAllMissionsClaimed(bool isEvent) {
    const BackupManager* backup = BackupManager::Instance();
    // This saved flag keeps the button off in later checks, including after a restart; the direct
    // SetInteractable call below only spares waiting for the next check.
    Prefs().SetInt(CompleteAllKey(isEvent, backup ? backup->currentEventLevel : 0), 1);
    if (LiveEventCompleteAllMissionsButton* button =
            (isEvent ? completeAllMissionButtonEvent : completeAllMissionButtonClassicGame).Get())
        button->SetInteractable(false);
    if (ScoreManager* score = ScoreManager::Instance()) {
        score->AddNewGearStore(CompleteAllGearLevel, true);
        score->CheckMaxLevel(CompleteAllGearLevel, false);
    }
}

void AchievementManager::Describe(Engine::Fields<AchievementManager>& f) {
    using A = AchievementManager;
    // The completed, collected and uncompleted lists are not described, as they are filled at run
    // time.
    f("missionParentsEvent", &A::missionParentsEvent)("missionParentScObjectsEvents",
                                                      &A::missionParentScObjectsEvents)(
        "bigChallengeButtonAnimatorEvent", &A::bigChallengeButtonAnimatorEvent)(
        "content", &A::content)("missionParentsClassicGame", &A::missionParentsClassicGame)(
        "missionParentScObjectsClassicGame", &A::missionParentScObjectsClassicGame)(
        "bigChallengeButtonAnimatorClassicGame", &A::bigChallengeButtonAnimatorClassicGame)(
        "contentClassicMenu", &A::contentClassicMenu)("bgHeight", &A::bgHeight)(
        "spaceHeight", &A::spaceHeight)("missionTotalSliderEvent", &A::missionTotalSliderEvent)(
        "sliderTextEvent", &A::sliderTextEvent)("completeAllMissionButtonEvent",
                                                &A::completeAllMissionButtonEvent)(
        "missionTotalSliderClassicGame", &A::missionTotalSliderClassicGame)(
        "sliderTextClassicGame", &A::sliderTextClassicGame)(
        "completeAllMissionButtonClassicGame", &A::completeAllMissionButtonClassicGame);
}

ENGINE_REGISTER_COMPONENT(AchievementManager, "AchievementManager");
// Operations are looked up by these strings, so a rename must also reach whatever invokes them.
ENGINE_REGISTER_OPERATION(AchievementManager, "SortFirstTime", &AchievementManager::SortFirstTime);
ENGINE_REGISTER_OPERATION(AchievementManager, "SortWithDelay", &AchievementManager::SortWithDelay);

}  // namespace Rotamint::Managers
