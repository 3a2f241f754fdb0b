/*
 * Launches the economy on a store filled with chosen saved values, then checks what ScoreManager
 * holds in memory against what it leaves in that store. The first tests cover loading: defaults,
 * moved keys, clamps and rejected text. The later ones change money, diamonds, tokens, tickets and
 * leaderboard rows on a running game. Where refreshes matter, a probe takes the screen manager's
 * place and counts them while frames are run by hand, so timing is exact. The store is declared
 * before the launch in each test because the launch works on it by reference and must be destroyed
 * first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <variant>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/LoadingReward.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::PreferenceStore;
using Rotamint::LoadingReward;
using Rotamint::Managers::ABManager;
using Rotamint::Managers::AchievementManager;
using Rotamint::Managers::ScoreManager;
using TestSupport::EconomyLaunch;

namespace {

// Counts the refresh calls the economy makes, in place of the scene's screen manager.
class HudProbe final : public Rotamint::UI::UIManager {
public:
    // One counter per refresh kind. The overrides do nothing else, so a test can tell one refresh
    // from two, which the displayed text could not show.
    int money = 0, blueDiamonds = 0, tickets = 0, tokens = 0, incrementals = 0;
    void UpdateMoneyText() override { ++money; }
    void UpdateBlueDiamondMoneyText() override { ++blueDiamonds; }
    void UpdateTicketText() override { ++tickets; }
    void UpdateTokenText() override { ++tokens; }
    void UpdateIncrementals() override { ++incrementals; }

protected:
    // Taking the shared UIManager slot on wake is what routes the economy's refresh calls here.
    // Without it the counters would stay at zero whatever the economy did.
    void OnWake() override { Engine::InstanceOf<Rotamint::UI::UIManager>() = this; }
};

// Call this after the launch has run, so that refreshes made while loading are not counted. The
// runtime's object owns the probe, so the reference must not be used once the launch is gone.
HudProbe& InstallHudProbe(Engine::Runtime& rt) {
    return rt.CreateObject("HudProbe").AddComponent<HudProbe>();
}

using Saved = std::vector<std::pair<std::string, PreferenceStore::Value>>;

// Writes each value with the setter for the type it holds. The type matters: the old keys are
// integers and the moved ones are text, so a case has to save exactly what the game would find.
void Apply(PreferenceStore& prefs, const Saved& saved) {
    for (const auto& [key, value] : saved) {
        // get_if gives null when the variant holds another type, so the chain falls through to
        // text. A fourth type added to Value would make the last std::get throw.
        if (auto* i = std::get_if<int32_t>(&value))
            prefs.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&value))
            prefs.SetFloat(key, *f);
        else
            prefs.SetString(key, std::get<std::string>(value));
    }
}

}  // namespace

TEST(ScoreManager, FreshInstallStartsFromTheDocumentedDefaults) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Main();
    const ScoreManager& s = *ScoreManager::Instance();
    EXPECT_EQ(s.money, 4);
    EXPECT_EQ(s.blueDiamond, 4);
    EXPECT_EQ(s.token, 1);
    EXPECT_EQ(s.ticket, 0);
    EXPECT_EQ(s.offlineEarningLevel, 1);
    // The braces around gearSpeedLevel widen it to int64_t, since a braced list needs a single
    // element type.
    for (int64_t level : {s.incomeLevel, s.luckLevel, s.autoClickerUpgradeLevel, s.x2IncomeLevel,
                          int64_t{s.gearSpeedLevel}}) {
        EXPECT_EQ(level, 0);
    }
    EXPECT_EQ(s.boughtGearLevel, 1);  // the next gear is free
    EXPECT_EQ(s.playerPos, 98);       // player level 1 gives 99 - 1
    EXPECT_EQ(s.playerPosLiveEvent, 98);
    EXPECT_EQ(s.skewnessFactor, 1.0f);
    EXPECT_FALSE(s.isInEvent);
    EXPECT_EQ(s.currentLevel, 1);
    EXPECT_EQ(prefs.GetInt("openLevel"), 1);
    EXPECT_EQ(prefs.GetInt("playerPos"), 98);
    EXPECT_EQ(prefs.GetString("boughtGearLevelV2"), "1");
    EXPECT_EQ(prefs.GetString("incomeLevel2"), "0");
    EXPECT_EQ(prefs.GetString("currentCostDifferenceV2"), "0");
    // HasKey separates a stored 4 from a default of 4, which reading the amount could not do.
    EXPECT_FALSE(prefs.HasKey("money"));  // read with its default, written at the first change
}

// Each case saves some keys, launches once and looks at both memory and store, because several
// rules change one and leave the other. The player level gives the starting row as 99 minus the
// level, so level 40 starts at 59.
TEST(ScoreManager, WakeMovesOldKeysAndAppliesFirstRunRules) {
    struct Case {
        const char* what;
        Saved saved;
        // Remote settings handed to the launch as text. An empty list leaves them as the launch
        // sets them up.
        EconomyLaunch::Remote remote;
        std::function<void(const ScoreManager&, PreferenceStore&)> check;
    };
    const Case cases[] = {
        {"old bought-gear count is moved as its absolute value",
         {{"boughtGearLevel", -5}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             EXPECT_EQ(s.boughtGearLevel, 5);
             EXPECT_EQ(p.GetString("boughtGearLevelV2"), "5");
         }},
        {"a moved count wins over the old key",
         {{"boughtGearLevelV2", std::string("7")}, {"boughtGearLevel", 3}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             // The old key still holds 3, so a result of 3 would mean the move ran again over
             // newer progress.
             EXPECT_EQ(s.boughtGearLevel, 7);
             EXPECT_EQ(p.GetString("boughtGearLevelV2"), "7");
         }},
        {"a count of one is the number of gears made so far",
         {{"gearLevel", 12}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             // The count of one is replaced in memory by the 12 gears made, while the store keeps
             // the "1" that was written for it.
             EXPECT_EQ(s.boughtGearLevel, 12);
             EXPECT_EQ(p.GetString("boughtGearLevelV2"), "1");
         }},
        {"old income level",
         {{"incomeLevel", -12}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             EXPECT_EQ(s.incomeLevel, 12);
             EXPECT_EQ(p.GetString("incomeLevel2"), "12");
         }},
        {"old gear-price term",
         {{"currentCostDifference", -30}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             // The old term was an integer and the new one is text read as a double, hence the
             // whole number here and the 2.5 in the next case.
             EXPECT_EQ(s.currentCostDifference, 30);
             EXPECT_EQ(p.GetString("currentCostDifferenceV2"), "30");
         }},
        {"a negative moved term is used as its absolute value",
         {{"currentCostDifferenceV2", std::string("-2.5")}, {"currentCostDifference", 9}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             // The sign is dropped on reading and the saved text is not rewritten, so the same
             // correction has to happen at the next launch too.
             EXPECT_EQ(s.currentCostDifference, 2.5);
             EXPECT_EQ(p.GetString("currentCostDifferenceV2"), "-2.5");
         }},
        {"player level 150 without a row",
         {{"kestruneLevel", 150}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             // 99 - 150 would be -51, outside the board, so a high level gets row 2 instead. No
             // wealth target is set at 150; the next case shows one at 200.
             EXPECT_EQ(s.playerPos, 2);
             EXPECT_FALSE(p.HasKey("lastTargetWealth"));
         }},
        {"player level 200 also sets the next wealth target",
         {{"kestruneLevel", 200}, {"wealth", std::string("1000")}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             EXPECT_EQ(s.playerPos, 2);
             // The target is a tenth above the saved wealth, 1000 to 1100. Comparing for exact
             // equality also requires the saved text to give back the same double.
             EXPECT_EQ(std::stod(p.GetString("lastTargetWealth")), 1000 * 1.1);
         }},
        {"player level 40",
         {{"kestruneLevel", 40}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) { EXPECT_EQ(p.GetInt("playerPos"), 59); }},
        {"a saved row is kept",
         {{"playerPos", 0}, {"kestruneLevel", 40}},
         {},
         [](const ScoreManager& s, PreferenceStore&) { EXPECT_EQ(s.playerPos, 0); }},
        {"switching to the new offline system caps the level in memory only",
         {{"offlineEarningLevel", 75}},
         {{"isNewOfflineEarningActive", "true"}},
         [](const ScoreManager& s, PreferenceStore& p) {
             // The change of system is found by comparing the remote flag with the saved
             // newOfflineEarningSystem, missing here and so counted as the old one. The level
             // drops from 75 to 60 in memory, the key keeps 75, and the saved flag is brought up
             // to date.
             EXPECT_EQ(s.offlineEarningLevel, 60);
             EXPECT_EQ(p.GetInt("offlineEarningLevel"), 75);
             EXPECT_EQ(p.GetInt("newOfflineEarningSystem"), 1);
         }},
        {"switching back caps it as well",
         {{"offlineEarningLevel", 75}, {"newOfflineEarningSystem", 1}},
         {{"isNewOfflineEarningActive", "false"}},
         [](const ScoreManager& s, PreferenceStore& p) {
             EXPECT_EQ(s.offlineEarningLevel, 60);
             // The flag is stored again as 0. If it stayed 1, the next launch would see another
             // switch and cap the level once more.
             EXPECT_EQ(p.GetInt("newOfflineEarningSystem"), 0);
         }},
        {"no switch, no cap",
         {{"offlineEarningLevel", 75}, {"newOfflineEarningSystem", 1}},
         {{"isNewOfflineEarningActive", "true"}},
         [](const ScoreManager& s, PreferenceStore&) { EXPECT_EQ(s.offlineEarningLevel, 75); }},
        {"saved amounts and levels are read culture-free",
         {{"money", std::string("1234.5")},
          {"luckLevelV2", std::string(" 250 ")},
          {"wealth", std::string("1E+20")}},
         {},
         [](const ScoreManager& s, PreferenceStore&) {
             EXPECT_EQ(s.money, 1234.5);
             EXPECT_EQ(s.luckLevel, 250);
             EXPECT_EQ(s.wealth, 1e20);
             // The luck level feeds the skewness: 250 / 100 + 1 = 3.5. The spaces around the saved
             // 250 do not stop it from parsing.
             EXPECT_FLOAT_EQ(s.skewnessFactor, 3.5f);
         }},
        {"text that does not parse reads as the default and stays saved",
         {{"money", std::string("four")}, {"x2IncomeLevelV2", std::string("many")}},
         {},
         [](const ScoreManager& s, PreferenceStore& p) {
             EXPECT_EQ(s.money, 4);
             EXPECT_EQ(s.x2IncomeLevel, 0);
             // The key keeps its unreadable text after loading. It is the first change of money
             // that overwrites it.
             EXPECT_EQ(p.GetString("money"), "four");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each case keeps the keys that one launch writes from deciding the
        // outcome of the next.
        PreferenceStore prefs;
        Apply(prefs, c.saved);
        EconomyLaunch launch(prefs, 7, c.remote);
        launch.Main(false);
        c.check(*ScoreManager::Instance(), prefs);
    }
}

// The rules differ by kind of value: a row is clamped and saved back, while an amount or level
// that cannot be used gives way to its default and has its old text copied to a key ending in
// "_rejected".
TEST(ScoreManager, SavedValuesOutsideTheirRangeFollowTheirRule) {
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        Saved saved;
        std::function<void(const ScoreManager&, PreferenceStore&)> check;
    };
    const Case cases[] = {
        {"leaderboard rows are clamped to 0 to 98 and written back",
         {{"playerPos", Min}, {"playerPosLiveEvent", Max}},
         [](const ScoreManager& s, PreferenceStore& p) {
             // The integer limits are used because plain arithmetic on them could overflow. The
             // lowest value must end at row 0 and the highest at row 98.
             EXPECT_EQ(s.playerPos, 0);
             EXPECT_EQ(s.playerPosLiveEvent, 98);
             EXPECT_EQ(p.GetInt("playerPos"), 0);
             EXPECT_EQ(p.GetInt("playerPosLiveEvent"), 98);
         }},
        {"a row below the top",
         {{"playerPos", -3}, {"playerPosLiveEvent", 120}},
         [](const ScoreManager& s, PreferenceStore&) {
             EXPECT_EQ(s.playerPos, 0);
             EXPECT_EQ(s.playerPosLiveEvent, 98);
         }},
        {"amounts below 0, above 1e300 or not finite read as the default, kept aside",
         {{"money", std::string("-1e308")},
          {"wealth", std::string("1e308")},
          {"blueDiamond", std::string("-5")},
          {"blueDiamondWealth", std::string("inf")}},
         [](const ScoreManager& s, PreferenceStore& p) {
             // The default depends on the amount: 4 for money and diamonds, 0 for both wealth
             // totals. A rejected amount is not pulled to the nearest bound, which would have made
             // the money 0.
             EXPECT_EQ(s.money, 4);
             EXPECT_EQ(s.wealth, 0);
             EXPECT_EQ(s.blueDiamond, 4);
             EXPECT_EQ(s.blueDiamondWealth, 0);
             EXPECT_EQ(p.GetString("money_rejected"), "-1e308");
             EXPECT_EQ(p.GetString("wealth_rejected"), "1e308");
             EXPECT_EQ(p.GetString("blueDiamond_rejected"), "-5");
             // "inf" parses as a number, so rejecting it takes a range check as well as a parse
             // check.
             EXPECT_EQ(p.GetString("blueDiamondWealth_rejected"), "inf");
         }},
        {"amounts at the ends of the range are taken",
         {{"money", std::string("0")}, {"wealth", std::string("1e300")}},
         [](const ScoreManager& s, PreferenceStore& p) {
             // Both bounds belong to the range. The missing "_rejected" keys show that 0 was
             // really read and did not come from a failure.
             EXPECT_EQ(s.money, 0);
             EXPECT_EQ(s.wealth, 1e300);
             EXPECT_FALSE(p.HasKey("money_rejected"));
             EXPECT_FALSE(p.HasKey("wealth_rejected"));
         }},
        {"text that does not parse is kept aside, amounts and whole numbers alike",
         {{"money", std::string("four")}, {"luckLevelV2", std::string("many")}},
         [](const ScoreManager& s, PreferenceStore& p) {
             EXPECT_EQ(s.money, 4);
             EXPECT_EQ(s.luckLevel, 0);
             EXPECT_EQ(p.GetString("money_rejected"), "four");
             EXPECT_EQ(p.GetString("luckLevelV2_rejected"), "many");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreferenceStore prefs;
        Apply(prefs, c.saved);
        EconomyLaunch launch(prefs);
        launch.Main(false);
        c.check(*ScoreManager::Instance(), prefs);
    }
}

TEST(ScoreManager, TheFirstIncomeAfterUnreadableMoneyLosesNothingSaved) {
    PreferenceStore prefs;
    // The text starts with a number, yet it must count as unreadable as a whole. Reading just the
    // 12 would leave the money at 13 after the income below.
    prefs.SetString("money", "12 coins");
    prefs.SetInt("playerPos", std::numeric_limits<int32_t>::min());
    EconomyLaunch launch(prefs);
    launch.Main();
    ScoreManager& s = *ScoreManager::Instance();
    s.ChangeMoneyValue(1);
    // The unreadable text loads as the default 4, and the income of 1 makes it 5. This write
    // replaces the text under "money", so the copy under "money_rejected" is what preserves it.
    EXPECT_EQ(s.money, 5);
    EXPECT_EQ(prefs.GetString("money"), "5");
    EXPECT_EQ(prefs.GetString("money_rejected"), "12 coins");
    // At the top, moving up changes nothing (the clamped row cannot wrap around).
    EXPECT_FALSE(s.IncreasePlayerPos(false));
    EXPECT_EQ(prefs.GetInt("playerPos"), 0);
}

TEST(ScoreManager, MoneyRefusesToGoNegativeAndRefreshesTheHudOnceAfterTheLastChange) {
    PreferenceStore prefs;
    prefs.SetString("money", "10");
    EconomyLaunch launch(prefs);
    launch.Main();
    Engine::Runtime& rt = launch.Runtime();
    HudProbe& hud = InstallHudProbe(rt);
    ScoreManager& s = *ScoreManager::Instance();
    // The other maps' income (none here) pays every second, which refreshes the HUD too.
    s.StopAllRoutines();
    int earned = 0;
    // Counts the earning event, which must come for gains and not for spending or refused changes.
    AchievementManager::Instance()->earnTotalEvent.Subscribe([&] { ++earned; });

    // 10 - 10.5 would be -0.5, so the whole change is refused and not cut down to what is there.
    s.ChangeMoneyValue(-10.5);
    EXPECT_EQ(s.money, 10);
    EXPECT_EQ(prefs.GetString("money"), "10");
    // Three frames are 0.05 s, shorter than the 0.15 s wait, so a refresh asked for by the earlier
    // change is still waiting when the next one comes.
    rt.RunFrames(3);
    // Spending down to exactly 0 is allowed; the refusal starts below it.
    s.ChangeMoneyValue(-10);
    EXPECT_EQ(s.money, 0);
    EXPECT_EQ(prefs.GetString("money"), "0");
    rt.RunFrames(3);
    s.ChangeMoneyValue(0.25);
    EXPECT_EQ(prefs.GetString("money"), "0.25");
    // Wealth adds up gains alone. The 10 spent above is not taken off, and the 10 loaded at launch
    // was not added.
    EXPECT_EQ(prefs.GetString("wealth"), "0.25");
    EXPECT_EQ(earned, 1);

    rt.RunFrames(8);  // 0.133 s after the last change
    EXPECT_EQ(hud.money, 0);
    EXPECT_TRUE(s.IsHudRefreshPending());
    rt.RunFrames(1);  // 0.15 s
    EXPECT_EQ(hud.money, 1);
    EXPECT_EQ(hud.incrementals, 1);
    // A long run shows that the earlier changes left no second refresh behind.
    rt.RunSeconds(1);
    EXPECT_EQ(hud.money, 1);

    s.ChangeMoneyValue(0);  // written, no wealth, and the refusal still refreshes
    EXPECT_EQ(prefs.GetString("wealth"), "0.25");
    s.ChangeMoneyValue(-1);
    rt.RunSeconds(0.2);
    // The zero change and the refused one fall in the same wait, so they share one refresh and the
    // count goes from 1 to 2.
    EXPECT_EQ(hud.money, 2);
    EXPECT_EQ(earned, 1);
}

// A refresh stopped while it waits (the manager's routines ended, as a disable ends them) is
// not left counted as pending: the next change still brings one, and a change made while one
// waits moves it on to a wait after that change.
TEST(ScoreManager, AStoppedHudRefreshLeavesTheNextChangeItsOwn) {
    PreferenceStore prefs;
    EconomyLaunch launch(prefs);
    launch.Main();
    Engine::Runtime& rt = launch.Runtime();
    HudProbe& hud = InstallHudProbe(rt);
    ScoreManager& s = *ScoreManager::Instance();
    s.StopAllRoutines();

    s.ChangeMoneyValue(1);
    EXPECT_TRUE(s.IsHudRefreshPending());
    s.StopAllRoutines();
    EXPECT_FALSE(s.IsHudRefreshPending());
    // Runs well past the wait to show that the stopped refresh does not come back later.
    rt.RunSeconds(1);
    EXPECT_EQ(hud.money, 0);

    s.ChangeMoneyValue(1);
    // The second change comes at 0.1 s, before the first wait ends. Without a restart the refresh
    // would come at 0.15 s and the check after the next eight frames would fail.
    rt.RunFrames(6);  // 0.1 s
    s.ChangeMoneyValue(1);
    rt.RunFrames(8);  // 0.233 s after the first change, 0.133 s after the second
    EXPECT_EQ(hud.money, 0);
    rt.RunFrames(1);
    EXPECT_EQ(hud.money, 1);
    EXPECT_FALSE(s.IsHudRefreshPending());
}

TEST(ScoreManager, BlueDiamondsRefuseToGoNegativeAndRefreshAtOnce) {
    PreferenceStore prefs;
    // Without live events no background income pays (or writes) diamonds.
    EconomyLaunch launch(prefs, 7, {{"isLiveEventOn", "false"}});
    launch.Main();
    HudProbe& hud = InstallHudProbe(launch.Runtime());
    ScoreManager& s = *ScoreManager::Instance();

    // 4 - 5 is below zero, so nothing is changed or written, but the text is still refreshed. No
    // frame runs in this test, so the counts prove that the calls are immediate.
    s.ChangeBlueDiamondValue(-5);
    EXPECT_EQ(s.blueDiamond, 4);
    EXPECT_FALSE(prefs.HasKey("blueDiamond"));
    EXPECT_EQ(hud.blueDiamonds, 1);
    s.ChangeBlueDiamondValue(-4);
    EXPECT_EQ(prefs.GetString("blueDiamond"), "0");
    s.ChangeBlueDiamondValue(6);
    // As with money, the wealth total takes in the 6 gained and ignores the 4 spent.
    EXPECT_EQ(prefs.GetString("blueDiamondWealth"), "6");
    EXPECT_EQ(hud.blueDiamonds, 3);
    EXPECT_EQ(hud.money, 0);
}

TEST(ScoreManager, TokensTicketsAndTheLeaderboardRow) {
    PreferenceStore prefs;
    prefs.SetInt("token", 3);
    prefs.SetInt("playerPos", 1);
    EconomyLaunch launch(prefs);
    launch.Main();
    ScoreManager& s = *ScoreManager::Instance();

    // Unlike money, tokens do not refuse a loss that is too large: 3 - 5 stops at 0.
    s.AddToken(-5);
    EXPECT_EQ(s.token, 0);
    // The fallback of -1 tells a saved 0 from a missing key.
    EXPECT_EQ(prefs.GetInt("token", -1), 0);

    ABManager::Instance()->tokenGainAmountsArray = {1, 2, 3};
    // The streak is an index into the amounts and stays on the last one when it runs past them: 0
    // gives 1, 2 gives 3, and 7 also gives 3.
    for (auto [streak, amount] : {std::pair{0, 1}, {2, 3}, {7, 3}}) {
        s.tokenGainStreak = streak;
        EXPECT_EQ(s.GetCurrentDailyTokenAmount(), amount) << streak;
    }

    // Moving up lowers the row number. The first call goes from 1 to 0 and reports true; at 0
    // there is nowhere left to go, so the second reports false.
    EXPECT_TRUE(s.IncreasePlayerPos(false));
    EXPECT_FALSE(s.IncreasePlayerPos(false));
    EXPECT_EQ(prefs.GetInt("playerPos", -1), 0);

    ABManager::Instance()->totalMinutesToDowngradePlayerRank = 30;
    s.playerPosLiveEvent = 97;
    // At one row per 30 minutes, 95 minutes give three whole rows. The first board goes from 0 to
    // 3, and the live event board from 97 to 100, clamped to 98.
    s.DowngradePlayer(95 * 60 * Engine::DateTicksPerSecond);
    EXPECT_EQ(s.playerPos, 3);
    EXPECT_EQ(s.playerPosLiveEvent, 98);
    EXPECT_EQ(prefs.GetInt("playerPosLiveEvent"), 98);
    s.DowngradePlayer(-600 * 60 * Engine::DateTicksPerSecond);  // a clock set back
    // A negative time span must not lift the player, so the row stays at 3.
    EXPECT_EQ(s.playerPos, 3);
}

TEST(ScoreManager, SpendingATicketSwitchesEveryLiveRewardIcon) {
    PreferenceStore prefs;
    prefs.SetInt("ticket", 1);
    EconomyLaunch launch(prefs);
    launch.Main();
    Engine::Runtime& rt = launch.Runtime();
    // Builds a reward with its image and icons set before the first frame. It returns a reference
    // because the component belongs to its object and the test needs that very one.
    auto makeReward = [&](const char* name) -> LoadingReward& {
        Engine::Object& o = rt.CreateObject(name);
        LoadingReward& r = o.AddComponent<LoadingReward>();
        r.image = &o.AddComponent<Engine::UI::Image>();
        r.ticketIcon = Engine::Sprite{"ticket"};
        r.loadingIcon = Engine::Sprite{"loading"};
        return r;
    };
    LoadingReward& kept = makeReward("Kept");
    LoadingReward& gone = makeReward("Gone");
    // The frame lets both rewards start. By the end of it they are in the manager's list and, with
    // one ticket saved, show the ticket look.
    rt.Frame();
    ScoreManager& s = *ScoreManager::Instance();
    ASSERT_EQ(s.loadingRewards.size(), 2u);
    EXPECT_EQ(kept.CurrentLook(), LoadingReward::Look::Ticket);
    // Destroying one reward checks that spending the ticket copes with an icon that has gone. From
    // here on the reference "gone" must not be used.
    Engine::Destroy(gone.GetObject());
    rt.Frame();

    s.TicketUsed();
    EXPECT_EQ(prefs.GetInt("ticket", -1), 0);
    EXPECT_EQ(s.loadingRewards.size(), 1u);
    // The last ticket is spent, so the remaining reward changes both its state and the sprite on
    // its image.
    EXPECT_EQ(kept.CurrentLook(), LoadingReward::Look::Loading);
    EXPECT_EQ(kept.image->sprite.name, "loading");
}
