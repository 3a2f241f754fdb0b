/*
 * Tests missions from the single row up to the full lists, in a launched game. A row reads its
 * saved flags when it starts, listens to the one event its id maps to, completes when that event
 * finds the goal met, and is collected through its button. The achievement manager owns the events
 * and the lists of open, completed and collected rows, sorts them and opens the reward for a
 * finished set. Tests build rows with MakeRow, run a frame so that they start, then trigger events
 * and check rows, lists, preferences and analytics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/minigames/LiveEventCompleteAllMissionsButton.h"
#include "game/minigames/MissionCollectButton.h"
#include "game/minigames/MissionParent.h"
#include "game/minigames/MissionParentScObject.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

namespace {

using Rotamint::MissionCollectButton;
using Rotamint::MissionParent;
using Rotamint::MissionParentScObject;
using Rotamint::RewardType;
using Rotamint::Managers::AchievementManager;
using TestSupport::Game;

// The instance exists only once a game has been launched, so this must not be called before
// Launch.
AchievementManager& Manager() {
    return *AchievementManager::Instance();
}

// Removes the rows the scene built, so that a test's own rows are the whole classic set.
void ForgetSceneRows() {
    AchievementManager& m = Manager();
    for (auto& row : m.missionParentsClassicGame)
        Engine::Destroy(row->GetObject());
    // Destroying the rows does not empty the manager's lists. Entries left behind would still
    // count when the manager checks whether a whole set is collected.
    for (auto* list :
         {&m.missionParentsClassicGame, &m.collectedMissionParentsClassicGame,
          &m.completedMissionParentsClassicGame, &m.uncompletedMissionParentsClassicGame})
        list->clear();
}

// A mission row as the pool's template lays it out: text, progress bar and its label, the
// done mark, and a collect button.
struct Row {
    // These pointers refer to objects of the running game and do not own them, so a Row is only
    // good as long as that game.
    MissionParent* row = nullptr;
    MissionCollectButton* collect = nullptr;
    Engine::UI::Button* button = nullptr;
    Engine::UI::Slider* slider = nullptr;
    Engine::UI::Text* label = nullptr;
    Engine::Object* tick = nullptr;
    Engine::Object* notYet = nullptr;

    std::string Label() const { return label->text; }
};

// Wires the row completely before Initialize hands it its definition. The row is not added to the
// manager's lists, so a test that sorts or counts rows has to register it. It starts with the next
// frame, which leaves room to change the score or the row first.
Row MakeRow(Engine::Runtime& rt, int id, double target, bool isEvent = false,
            RewardType reward = RewardType::Money, double amount = 100) {
    Row r;
    Engine::Object& object = rt.CreateObject("Mission" + std::to_string(id));
    r.row = &object.AddComponent<MissionParent>();
    Engine::Object& bar = rt.CreateObject("Slider", &object);
    r.slider = &bar.AddComponent<Engine::UI::Slider>();
    Engine::Object& label = rt.CreateObject("SliderText", &object);
    r.label = &label.AddComponent<Engine::UI::Text>();
    r.tick = &rt.CreateObject("Tick", &object);
    r.tick->SetActive(false);
    Engine::Object& collect = rt.CreateObject("Collect", &object);
    r.button = &collect.AddComponent<Engine::UI::Button>();
    r.collect = &collect.AddComponent<MissionCollectButton>();
    r.notYet = &rt.CreateObject("NotYet", &collect);
    r.notYet->SetActive(false);

    r.row->slider = r.slider;
    r.row->sliderText = r.label;
    r.row->tick = r.tick;
    r.row->collectButton = r.collect;
    r.row->achievementManager = &Manager();
    r.row->isEventMission = isEvent;
    // The link runs both ways: the row switches its button on or off, and the button tells its row
    // about a tap.
    r.collect->missionParent = r.row;
    r.collect->floatingTextGO = r.notYet;

    MissionParentScObject definition;
    definition.id = id;
    definition.missionText = "mission " + std::to_string(id);
    definition.rewardType = static_cast<int32_t>(reward);
    definition.rewardAmount = amount;
    definition.targetAmount = target;
    r.row->Initialize(definition);
    return r;
}

// The store of the launch in progress (the harness's own is not reachable until it returns).
Engine::PreferenceStore& Store() {
    return Engine::Runtime::Current()->Prefs();
}

// Launches a game for each test and by default clears the scene's own missions, so that list sizes
// reflect only the rows a test adds.
class Missions : public ::testing::Test {
protected:
    // beforeMain runs during start-up and is the place to write saved flags. It must use Store(),
    // because the game member is not set yet at that point. With keepSceneRows the rows built from
    // the shipped lists stay.
    void Launch(int map = 1, const std::function<void()>& beforeMain = {},
                bool keepSceneRows = false) {
        game = std::make_unique<Game>(map, 1000, true, [&] {
            core = &TestSupport::AddAnalytics(*Engine::Runtime::Current());
            if (beforeMain)
                beforeMain();
        });
        Game::Levels().areButtonsClickable = true;
        if (!keepSceneRows) {
            ForgetSceneRows();
            // Lets a frame pass after the old rows are destroyed, before a test adds its own.
            Rt().RunFrames(1);
        }
    }
    Engine::Runtime& Rt() { return game->Rt(); }
    // The rows start in the start pass of the next frame.
    void Start() { Rt().RunFrames(1); }

    std::unique_ptr<Game> game;
    KestruneSDK::KestruneCore* core = nullptr;
};

TEST_F(Missions, ARowShowsItsProgressAndCompletesWhenItsEventFindsTheGoalMet) {
    Launch();
    auto& score = Game::Score();
    // Set before the row starts, so the first label already shows 7 of 10 and the bar stands at
    // 0.7.
    score.maxGearLevel = 7;
    Row r = MakeRow(Rt(), 3, 10);
    Start();
    EXPECT_TRUE(r.row->IsListening());
    EXPECT_EQ(r.Label(), "7/10");
    EXPECT_FLOAT_EQ(r.slider->Value(), 0.7f);

    // Another event leaves the row alone; its own event completes it.
    score.maxGearLevel = 10;
    // The goal is met at this point, but the row checks it only when its own event fires, so a tap
    // event changes nothing.
    Manager().TriggerTapEvent();
    EXPECT_FALSE(r.row->isCompleted);
    Manager().TriggerReachGearEvent();
    EXPECT_TRUE(r.row->isCompleted);
    // A completed row stops listening, so later firings of the event no longer reach it.
    EXPECT_FALSE(r.row->IsListening());
    EXPECT_EQ(r.Label(), "10/10");
    EXPECT_FLOAT_EQ(r.slider->Value(), 1.0f);
    EXPECT_TRUE(r.button->interactable);
    EXPECT_EQ(game->prefs.GetInt("missionIsCompleted3", 0), 1);
    ASSERT_EQ(Manager().completedMissionParentsClassicGame.size(), 1u);

    auto sent = TestSupport::Queued(*core, "live_event_mission_completed");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].level, Game::Backup().currentEventLevel);
    bool sawId = false, sawSet = false;
    for (const auto& [k, v] : sent[0].params) {
        // The flags gather over all parameters, so the check does not depend on their order.
        sawId |= k == "mission_id" && v == "3";
        sawSet |= k == "isEventMission" && v == "False";
    }
    EXPECT_TRUE(sawId && sawSet);

    // Completing again changes nothing and sends nothing.
    r.row->CompleteMission();
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_mission_completed").size(), 1u);
}

TEST_F(Missions, ProgressTextsTakeTheShortFormsFromATargetOf1002) {
    Launch();
    struct Case {
        int id;
        double target;
        std::function<void()> set;
        std::string shown;
    };
    auto& score = Game::Score();
    // The target decides the form for both numbers: with 5000 the wealth of 1500 reads "1.5K",
    // while with 1000 both stay plain. A target of 0 is shown as 1.
    const Case cases[] = {
        {17, 5000, [&] { score.wealth = 1500; }, "1.5K/5K"},
        {17, 1000, [&] { score.wealth = 500; }, "500/1000"},
        {37, 0, [] {}, "0/1"},
        {29, 50, [&] { score.totalTapCounter = 12; }, "12/50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The score is set before the row is made and started, because the label is written at the
        // start.
        c.set();
        Row r = MakeRow(Rt(), c.id, c.target);
        Start();
        EXPECT_EQ(r.Label(), c.shown);
    }
}

TEST_F(Missions, AFreeGearMissionCompletesAtItsFirstFiring) {
    Launch();
    Row r = MakeRow(Rt(), 37, 0);
    Start();
    EXPECT_EQ(r.Label(), "0/1");
    // A target of 0 needs just one firing, which also takes the label from "0/1" to "1/1".
    Manager().TriggerGetGearByWatchingAdEvent();
    EXPECT_TRUE(r.row->isCompleted);
    EXPECT_EQ(r.Label(), "1/1");
}

TEST_F(Missions, ARowOfTheOtherSetNeverListens) {
    Launch();
    // Gear level 20 meets the target of both rows, so only the set they belong to can make the
    // difference. The classic row completing on the same event proves that the event did fire.
    Game::Score().maxGearLevel = 20;
    Row event = MakeRow(Rt(), 3, 10, /*isEvent=*/true);
    Row classic = MakeRow(Rt(), 4, 10);
    Start();
    EXPECT_FALSE(event.row->IsListening());
    Manager().TriggerReachGearEvent();
    EXPECT_FALSE(event.row->isCompleted);
    EXPECT_TRUE(classic.row->isCompleted);
    EXPECT_EQ(game->prefs.GetInt("missionLiveEvent1IsCompleted3", 0), 0);
}

TEST_F(Missions, SavedStateIsReadBackWhenARowStarts) {
    // Mission 5 is completed but not collected, while mission 6 carries both flags.
    Launch(1, [&] {
        Store().SetInt("missionIsCompleted5", 1);
        Store().SetInt("missionIsCompleted6", 1);
        Store().SetInt("missionIsCollected6", 1);
    });
    Row waiting = MakeRow(Rt(), 5, 10);
    Row done = MakeRow(Rt(), 6, 10);
    Start();
    EXPECT_TRUE(waiting.row->isCompleted);
    EXPECT_FALSE(waiting.row->IsListening());
    EXPECT_TRUE(done.row->isCollected);
    EXPECT_TRUE(done.tick->ActiveSelf());
    EXPECT_FALSE(done.button->interactable);
    // One entry in each list: a row with both flags is filed under the collected ones only, not
    // under the completed ones as well.
    EXPECT_EQ(Manager().completedMissionParentsClassicGame.size(), 1u);
    EXPECT_EQ(Manager().collectedMissionParentsClassicGame.size(), 1u);
}

TEST_F(Missions, CollectingPaysOnceAndTheRowJoinsTheCollectedHalfASecondLater) {
    Launch();
    auto& score = Game::Score();
    score.maxGearLevel = 12;
    Row r = MakeRow(Rt(), 2, 10, false, RewardType::Money, 250);
    Start();
    Manager().TriggerReachGearEvent();
    const double before = score.money;

    // The payment, the flags and the saved value follow at once from the tap. Only the move to the
    // collected list is delayed, which is why that list is still empty just below.
    ASSERT_TRUE(r.button->Click());
    EXPECT_DOUBLE_EQ(score.money, before + 250);
    EXPECT_TRUE(r.row->isCollected);
    EXPECT_TRUE(r.tick->ActiveSelf());
    EXPECT_FALSE(r.button->interactable);
    EXPECT_EQ(game->prefs.GetInt("missionIsCollected2", 0), 1);
    EXPECT_EQ(TestSupport::Queued(*core, "live_event_mission_collected").size(), 1u);
    EXPECT_TRUE(Manager().collectedMissionParentsClassicGame.empty());

    Rt().RunSeconds(0.6);
    EXPECT_EQ(Manager().collectedMissionParentsClassicGame.size(), 1u);
    EXPECT_TRUE(Manager().completedMissionParentsClassicGame.empty());

    // Starts the payout a second time by hand, past the disabled button. The row is already
    // collected, so the money stays the same.
    r.row->StartRoutine(r.row->GiveReward());
    EXPECT_DOUBLE_EQ(score.money, before + 250);
}

TEST_F(Missions, ATapOnAnOpenMissionRaisesTheNotYetLabel) {
    Launch();
    Row r = MakeRow(Rt(), 3, 10);
    Start();
    // The button accepts taps while the mission is still open, and the tap then shows the label in
    // place of a reward.
    ASSERT_TRUE(r.button->Click());
    EXPECT_TRUE(r.notYet->ActiveSelf());
    EXPECT_FALSE(r.row->isCollected);
    Rt().RunSeconds(1.6);
    EXPECT_FALSE(r.notYet->ActiveSelf());
}

TEST_F(Missions, AGearRewardWaitsWhileNoPlaceCanTakeIt) {
    Launch();
    auto& score = Game::Score();
    score.maxGearLevel = 12;
    Row r = MakeRow(Rt(), 2, 10, false, RewardType::Gear, 5);
    Start();
    Manager().TriggerReachGearEvent();
    // Fills all the places, so there is no room for the gear the mission pays.
    for (int32_t& place : score.gearLevelsPerPlace)
        place = 9;
    EXPECT_FALSE(r.row->CanPayNow());
    r.button->Click();
    // The refused payout leaves no trace in the flags or the preferences. The row stays completed,
    // so the reward can still be collected later.
    EXPECT_FALSE(r.row->isCollected);
    EXPECT_EQ(game->prefs.GetInt("missionIsCollected2", 0), 0);
    EXPECT_TRUE(r.row->isCompleted);
}

TEST_F(Missions, SortingPutsCompletedFirstAndCollectedLastEachInListOrder) {
    // Missions 2 and 4 wait to be collected, 3 and 5 are open, and 1 is collected. Mission 1 also
    // has its completed flag set, so its last place shows that collected outranks completed.
    Launch(1, [&] {
        Store().SetInt("missionIsCompleted1", 1);
        Store().SetInt("missionIsCollected1", 1);
        Store().SetInt("missionIsCompleted4", 1);
        Store().SetInt("missionIsCompleted2", 1);
    });
    Engine::Object& content = Rt().CreateObject("Content");
    std::vector<Row> rows;
    for (int id : {1, 2, 3, 4, 5}) {
        // A target of 99 keeps missions 3 and 5 open, so that the saved flags alone decide the
        // groups.
        rows.push_back(MakeRow(Rt(), id, 99));
        // The order is read from the children of one parent, so the rows have to share it.
        rows.back().row->GetObject().SetParent(&content);
        rows.back().row->sortId = id;
        Manager().missionParentsClassicGame.emplace_back(rows.back().row);
        // All rows enter as uncompleted, including those saved as completed. Starting them reads
        // the flags, and that has to happen before the sort.
        Manager().uncompletedMissionParentsClassicGame.emplace_back(rows.back().row);
    }
    Start();
    Manager().SortMissions(false, false);
    std::vector<std::string> order;
    for (size_t i = 0; i < content.ChildCount(); ++i)
        order.push_back(content.Child(i).Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Mission2", "Mission4", "Mission3", "Mission5",
                                               "Mission1"}));
}

TEST_F(Missions, CompleteAllOpensWhenEveryRowIsCollectedAndPaysOnce) {
    Launch(1, [&] {
        for (int id : {1, 2}) {
            Store().SetInt("missionIsCompleted" + std::to_string(id), 1);
            Store().SetInt("missionIsCollected" + std::to_string(id), 1);
        }
    });
    Engine::Object& buttonObject = Rt().CreateObject("CompleteAll");
    auto& control = buttonObject.AddComponent<Engine::UI::Button>();
    control.interactable = false;
    auto& completeAll = buttonObject.AddComponent<Rotamint::LiveEventCompleteAllMissionsButton>();
    Manager().completeAllMissionButtonClassicGame = &completeAll;
    for (int id : {1, 2}) {
        Row r = MakeRow(Rt(), id, 10);
        // Registered in the main list, against which the manager checks whether the whole set is
        // collected.
        Manager().missionParentsClassicGame.emplace_back(r.row);
    }
    Start();
    // Sorting is also what makes the manager notice the finished set and enable the button.
    Manager().SortMissions(false, false);
    EXPECT_TRUE(control.interactable);

    auto& score = Game::Score();
    ASSERT_TRUE(control.Click());
    EXPECT_EQ(game->prefs.GetInt("isCollectedAllMissions", 0), 1);
    EXPECT_EQ(score.maxGearLevel, 50);
    EXPECT_FALSE(control.interactable);
    // Counts the gears of level 50 on the places: the reward adds exactly one.
    const int gears =
        std::count(score.gearLevelsPerPlace.begin(), score.gearLevelsPerPlace.end(), 50);
    EXPECT_EQ(gears, 1);

    // Enabled by force, so the second tap gets through to the component. The count staying at 1
    // shows that the reward itself is guarded, not just the button.
    control.interactable = true;
    control.Click();
    EXPECT_EQ(std::count(score.gearLevelsPerPlace.begin(), score.gearLevelsPerPlace.end(), 50),
              gears);
}

TEST_F(Missions, TheBigChallengeAnimatesPast37CollectedAndTheRewardOpensAtTheLast) {
    Launch();
    Engine::Object& animated = Rt().CreateObject("BigChallenge");
    auto& animator = animated.AddComponent<Engine::Animator>();
    // Disabled at first, so that it can only come on through the manager.
    animator.SetEnabled(false);
    Manager().bigChallengeButtonAnimatorClassicGame = &animator;
    Engine::Object& buttonObject = Rt().CreateObject("CompleteAll");
    auto& control = buttonObject.AddComponent<Engine::UI::Button>();
    Manager().completeAllMissionButtonClassicGame =
        &buttonObject.AddComponent<Rotamint::LiveEventCompleteAllMissionsButton>();
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i) {
        // A target of a billion keeps the rows from completing by themselves, so they count as
        // collected only through the calls below. The remainder keeps the ids within 0 to 51.
        rows.push_back(MakeRow(Rt(), i % 52, 1e9));
        Manager().missionParentsClassicGame.emplace_back(rows.back().row);
    }
    Start();
    for (int i = 0; i < 40; ++i) {
        Manager().AddCollectedTask(*rows[static_cast<size_t>(i)].row, true);
        SCOPED_TRACE(i + 1);
        // The 37th collected mission still leaves the animator off and the 38th turns it on. The
        // button waits for the 40th, the whole set.
        EXPECT_EQ(animator.IsEnabled(), i + 1 > 37);
        EXPECT_EQ(control.interactable, i + 1 == 40);
    }
}

TEST_F(Missions, AnEmptySetHasNoCompleteAllReward) {
    Launch();
    Engine::Object& buttonObject = Rt().CreateObject("CompleteAll");
    auto& control = buttonObject.AddComponent<Engine::UI::Button>();
    control.interactable = false;
    auto& completeAll = buttonObject.AddComponent<Rotamint::LiveEventCompleteAllMissionsButton>();
    Manager().completeAllMissionButtonClassicGame = &completeAll;
    // None of none is collected, which a plain comparison of counts would take for a finished set.
    // The button must stay disabled.
    Manager().CheckAllMissionsAreCompleted();
    EXPECT_FALSE(control.interactable);
}

TEST_F(Missions, EachIdListensToItsOwnEvent) {
    Launch();
    AchievementManager& m = Manager();
    EXPECT_EQ(m.EventFor(0), &m.reachGearEvent);
    EXPECT_EQ(m.EventFor(13), &m.unlockAreasEvent);
    EXPECT_EQ(m.EventFor(25), &m.getx2IncomeEvent);
    EXPECT_EQ(m.EventFor(37), &m.getGearByWatchingAdEvent);
    EXPECT_EQ(m.EventFor(42), &m.getXTimesGearByWatchingAdEvent);
    EXPECT_EQ(m.EventFor(51), &m.earnXFromASingleGearEvent);
    // 52 and -1 lie just outside the ids 0 to 51 and have no event, so callers must be ready for
    // null.
    EXPECT_EQ(m.EventFor(52), nullptr);
    EXPECT_EQ(m.EventFor(-1), nullptr);
}

}  // namespace

namespace {

TEST_F(Missions, TheShippedSceneBuildsOneRowPerListedMission) {
    // Keeps the scene's own rows, since they are the subject here.
    Launch(1, {}, true);
    const auto& ids = Game::Ab().challengeListClassicGame;
    ASSERT_FALSE(ids.empty());
    auto& rows = Manager().missionParentsClassicGame;
    // Stops the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(rows.size(), ids.size());
    EXPECT_TRUE(Manager().missionParentsEvent.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->id, ids[i]);
        EXPECT_EQ(rows[i]->sortId, static_cast<int>(i));
        EXPECT_FALSE(rows[i]->isEventMission);
    }
    Start();
    EXPECT_TRUE(rows[0]->missionTextObj);
    EXPECT_EQ(rows[0]->missionTextObj->text, rows[0]->missionText);
    const Engine::UI::RectTransform* content = Manager().contentClassicMenu.Get();
    ASSERT_NE(content, nullptr);
    // The height allows one gap for every row, including the last one, so n rows take n times the
    // sum of row height and gap.
    EXPECT_FLOAT_EQ(content->sizeDelta.y,
                    static_cast<float>(ids.size()) * (Manager().bgHeight + Manager().spaceHeight));
}

TEST_F(Missions, TheEventMapBuildsTheCurrentEventsSet) {
    // Map 0 is the live event's map, where the event's rows are the active set.
    Launch(0, {}, true);
    const size_t n = static_cast<size_t>(Game::Backup().currentEventLevel);
    // Guards the lookup below: after the last event the index would lie past the end of the list.
    ASSERT_LT(n, Game::Ab().challengeListGeneral.size());
    EXPECT_EQ(Manager().missionParentsEvent.size(), Game::Ab().challengeListGeneral[n].size());
    Start();
    // A row beyond LastId has no event to listen to, and a completed one has stopped listening, so
    // both are expected to be silent. On this map the classic rows are silent too, whatever their
    // state.
    for (const auto& row : Manager().missionParentsEvent)
        EXPECT_EQ(row->IsListening(), row->id <= MissionParent::LastId && !row->isCompleted);
    for (const auto& row : Manager().missionParentsClassicGame)
        EXPECT_FALSE(row->IsListening());
}

}  // namespace
