/*
 * Checks how a post-bid section becomes an ordered chain of ad units and how the manager then runs
 * that chain. JSON is read into a section, the section is resolved with ids and a key into a
 * config, and a PostBidAdUnitManager built from it holds retry counts, fail streaks, last eCPMs
 * and multipliers per unit. A unit's price floor depends on the unit before it, so eCPM updates on
 * one unit change how the next one loads. Dynamic multipliers can also outlive a manager through
 * small save files, which are consulted while the config is being built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/Log.h"
#include "sdk/ads/PostBidAdUnitManager.h"
#include "sdk/ads/PostbidResolvedChain.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/ads/AdsHarness.h"

using VantorGames::Utils::PostbidAdunitConfig;
using VantorGames::Utils::PostBidAdUnitManager;
using VantorGames::Utils::PostbidAdunitsConfig;
using VantorGames::Utils::PostBidAdUnitState;
using VantorGames::Utils::PostBidConfig;
using VantorGames::Utils::PostbidResolvedChain;

namespace {

PostbidAdunitConfig Slot(int order, double multiplier = 1.0, int maxRetry = 1, int maxFails = 2) {
    PostbidAdunitConfig slot;
    slot.enabled = true;
    slot.order = order;
    slot.multiplier = multiplier;
    slot.max_retry = maxRetry;
    slot.max_consecutive_fail_cycles = maxFails;
    return slot;
}

// The start value goes into the same multiplier field that a static slot uses; the range and the
// two steps are what make the slot dynamic. Retry and fail limits stay at Slot's defaults of 1 and
// 2, so a test that needs another retry limit has to set it afterwards.
PostbidAdunitConfig Dynamic(int order, double start, double min, double max, double up = 0.05,
                            double down = 0.1) {
    PostbidAdunitConfig slot = Slot(order, start);
    slot.min_multiplier = min;
    slot.max_multiplier = max;
    slot.step_up = up;
    slot.step_down = down;
    return slot;
}

// Takes the section by value, so enabling it here leaves the caller's object untouched and the
// same section can be changed and built again. The ids A, B and C belong to slots a, b and c, not
// to positions in the chain. The key feeds both the unit names and the names of the multiplier
// files.
PostBidConfig Build(PostbidAdunitsConfig section, std::string_view key = "postbid_interstitial") {
    section.enabled = true;
    return PostbidResolvedChain::BuildConfig(
        PostbidResolvedChain::TryFromAdChain(section, "A", "B", "C", key));
}

// A run context with a save folder, for the multiplier files.
struct FileRun {
    // Tests declare the run before they call Build, because building the config may already read a
    // stored multiplier. Being declared first, it is also destroyed after the managers in the same
    // scope.
    AdsTest::Harness harness;
};

}  // namespace

// Slots b and c share order 1, so the tie is settled by slot order and the chain becomes B, C, A.
// Out-of-range settings are normalised on the way: multiplier -2.0 becomes 0, max_retry -5 becomes
// -1 for unlimited, and max_retry 0 becomes 1.
TEST(PostBidChain, OrdersUnitsStablyAndSettlesTheirLimits) {
    FileRun run;
    PostbidAdunitsConfig section;
    section.disable_unit_after_consecutive_fail_cycles = true;
    section.adunit_a = Slot(2, 1.5, 0, 3);
    section.adunit_b = Slot(1, -2.0, -5, 0);
    section.adunit_c = Slot(1, 1.1, 4, 3);
    PostBidConfig config = Build(section);

    ASSERT_TRUE(config.IsFlowActive());
    ASSERT_EQ(config.Units.size(), 3u);
    struct Expect {
        std::string id;
        int index, maxRetry, maxFails;
        double multiplier;
        std::string name;
    };
    const Expect expected[] = {
        {"B", 0, -1, -1, 0.0, "postbid_interstitial_adunit_b"},  // first unit is never disabled
        {"C", 1, 4, 3, 1.1, "postbid_interstitial_adunit_c"},
        {"A", 2, 1, 3, 1.5, "postbid_interstitial_adunit_a"},  // max_retry 0 still gives one
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].id);
        const PostBidAdUnitState& u = config.Units[i];
        EXPECT_EQ(u.Id, expected[i].id);
        EXPECT_EQ(u.Index, expected[i].index);
        EXPECT_EQ(u.MaxRetryCount, expected[i].maxRetry);
        EXPECT_EQ(u.MaxConsecutiveFailCycles, expected[i].maxFails);
        EXPECT_DOUBLE_EQ(u.FloorMultiplier, expected[i].multiplier);
        EXPECT_EQ(u.PostbidAdUnitName, expected[i].name);
        EXPECT_FALSE(u.DynamicMultiplierEnabled);
    }
}

// No chain results from a section that is switched off, from an absent one, or from one whose
// slots all drop out. A slot drops out when it is disabled or when no ad unit id is given for it.
TEST(PostBidChain, UnusableSectionsGiveNoChain) {
    FileRun run;
    PostbidAdunitsConfig off;
    off.adunit_a = Slot(0);
    EXPECT_FALSE(PostbidResolvedChain::TryFromAdChain(off, "A", "B", "C", "postbid_rewarded"));
    EXPECT_FALSE(PostbidResolvedChain::TryFromAdChain(std::nullopt, "A", "B", "C", "k"));

    PostbidAdunitsConfig section;
    section.enabled = true;
    section.adunit_a = Slot(0);
    section.adunit_a->enabled = false;
    section.adunit_b = Slot(1);  // no built-in id for slot b
    EXPECT_FALSE(PostbidResolvedChain::TryFromAdChain(section, "A", "", "C", "k"));
    EXPECT_FALSE(PostbidResolvedChain::BuildConfig(std::nullopt).PostBidEnabled);

    // Slot c is now the one usable slot, so a chain of one unit appears. Its name still ends in
    // the slot letter c although it stands first, so names depend on the slot and not on the
    // position.
    section.adunit_c = Slot(5);
    auto chain = PostbidResolvedChain::TryFromAdChain(section, "A", "", "C", "postbid_rewarded");
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->Units.size(), 1u);
    EXPECT_EQ(chain->Units[0].PostbidAdUnitName, "postbid_rewarded_adunit_c");
}

// A member of the wrong kind does not spoil its section: it falls back to false or 0, its name
// goes into the error text, and the other members are still read. Here "yes" is no boolean and "2"
// is a string, not a number.
TEST(PostBidChain, ReadsSectionsAndReportsMembersOfTheWrongKind) {
    const std::string config = R"({"postbid_interstitial":{"enabled":true,"mid_mult_retries":"yes",
        "adunit_a":{"enabled":true,"multiplier":1.5,"max_retry":"2","order":1}},
        "postbid_rewarded":[1,2]})";
    std::string error;
    auto section = PostbidAdunitsConfig::Read(config, "postbid_interstitial", &error);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->enabled);
    EXPECT_FALSE(section->mid_mult_retries);
    ASSERT_TRUE(section->adunit_a);
    EXPECT_DOUBLE_EQ(section->adunit_a->multiplier, 1.5);
    EXPECT_EQ(section->adunit_a->max_retry, 0);
    EXPECT_NE(error.find("mid_mult_retries"), std::string::npos);
    EXPECT_NE(error.find("max_retry"), std::string::npos);

    // Cleared so that the exact comparison below sees just the message of the second read. An
    // array in place of an object yields no section at all, and neither does a missing key.
    error.clear();
    EXPECT_FALSE(PostbidAdunitsConfig::Read(config, "postbid_rewarded", &error));
    EXPECT_EQ(error, "postbid_rewarded is not an object");
    EXPECT_FALSE(PostbidAdunitsConfig::Read(config, "postbid_missing", &error));
}

// Unit B's floor is unit A's last eCPM times B's own multiplier: 2.5 * 1.2 gives the text "3.00"
// with two decimals. The floor callback is skipped when there is no floor, while the load callback
// runs in every case.
TEST(PostBidChain, FloorIsThePreviousEcpmTimesTheMultiplier) {
    FileRun run;
    PostbidAdunitsConfig section;
    section.adunit_a = Slot(0);
    section.adunit_b = Slot(1, 1.2);
    section.adunit_c = Slot(2, 0.0);
    PostBidAdUnitManager chain(Build(section));
    std::vector<std::string> applied, loaded;
    chain.OnApplyFloorPrice = [&](const std::string& id, const std::string& key,
                                  const std::string& floor) {
        applied.push_back(id + " " + key + " " + floor);
    };
    auto load = [&](const std::string& id) { loaded.push_back(id); };

    chain.LoadWithEcpmFloor("B", load);  // unit a has no eCPM yet: no floor
    EXPECT_TRUE(applied.empty());
    chain.UpdateLastEcpm(chain.GetUnit("A"), 2.5);
    chain.LoadWithEcpmFloor("B", load);
    chain.LoadWithEcpmFloor("A", load);  // the first unit never has a floor
    // Gives unit C a usable previous eCPM of 4.0, so the missing floor in the next load can be
    // blamed on its zero multiplier alone.
    chain.UpdateLastEcpm(chain.GetUnit("B"), 4.0);
    chain.LoadWithEcpmFloor("C", load);  // multiplier 0: no floor
    // Four loads but a single floor, from the second load of B. The multiplier used for a load is
    // remembered on the unit, as 1.2 for B and 0 for C.
    EXPECT_EQ(applied, (std::vector<std::string>{"B uF5Bi 3.00"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"B", "B", "A", "C"}));
    EXPECT_DOUBLE_EQ(chain.GetUnit("B")->LastLoadFloorMultiplier, 1.2);
    EXPECT_DOUBLE_EQ(chain.GetUnit("C")->LastLoadFloorMultiplier, 0.0);
}

TEST(PostBidChain, EcpmUpdatesKeepOnlyUsableValues) {
    FileRun run;
    PostbidAdunitsConfig section;
    section.adunit_a = Slot(0);
    section.adunit_b = Dynamic(1, 1.0, 0.5, 2.0);
    PostBidAdUnitManager chain(Build(section));
    PostBidAdUnitState* a = chain.GetUnit("A");
    PostBidAdUnitState* b = chain.GetUnit("B");
    // Non-zero counters are planted so that a rejected eCPM can be told from an accepted one,
    // which resets both of them.
    b->RetryAttempts = 1;
    b->ConsecutiveFailCycles = 2;
    // Zero, negative, infinite and NaN values are dropped whole: neither the stored eCPM nor the
    // retry count moves. Without this a NaN or infinity would carry over into the next unit's
    // floor.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        chain.UpdateLastEcpm(b, bad);
    }
    EXPECT_EQ(b->LastECPM, 0);
    EXPECT_EQ(b->RetryAttempts, 1);

    // Validity compares against the previous unit's eCPM, so with A at 5.0 a value of 4.0 fails
    // for B and 5.5 passes. It is a query and does not stop UpdateLastEcpm from storing a lower
    // value later.
    chain.UpdateLastEcpm(a, 5.0);
    EXPECT_TRUE(chain.IsEcpmValid(a, 0.1));  // the first unit is always valid
    EXPECT_FALSE(chain.IsEcpmValid(b, 4.0));
    EXPECT_TRUE(chain.IsEcpmValid(b, 5.5));
    chain.UpdateLastEcpm(b, 4.0);  // dropped below the previous unit, still taken
    EXPECT_EQ(b->LastECPM, 4.0);
    EXPECT_EQ(b->RetryAttempts, 0);
    EXPECT_EQ(b->ConsecutiveFailCycles, 0);
    // An accepted eCPM counts as a success and raises a dynamic multiplier by one step: 1.0 +
    // 0.05.
    EXPECT_DOUBLE_EQ(b->FloorMultiplier, 1.05);
}

TEST(PostBidChain, DynamicMultipliersAreRoundedClampedAndPersisted) {
    FileRun run;
    using KestruneSDK::Utils;
    PostbidAdunitsConfig section;
    section.persist_dynamic_multiplier = true;
    section.adunit_a = Slot(0);
    section.adunit_b = Dynamic(1, 1.23456, 1.0, 2.0, 0.5, 0.3);
    PostBidConfig config = Build(section);
    PostBidAdUnitState& b = config.Units[1];
    ASSERT_TRUE(b.DynamicMultiplierEnabled);
    EXPECT_DOUBLE_EQ(b.FloorMultiplier, 1.2346);
    EXPECT_DOUBLE_EQ(b.BaseMultiplier, 1.23456);

    PostBidAdUnitManager chain(config);
    // Steps start from the rounded value, 1.2346 + 0.5 = 1.7346, and the result is written to the
    // file at once. The next step would reach 2.2346 and is cut to the maximum, stored as "2".
    chain.StepFloorMultiplierUp(chain.GetUnit("B"));
    EXPECT_DOUBLE_EQ(chain.GetUnit("B")->FloorMultiplier, 1.7346);
    EXPECT_EQ(Utils::ReadFromFile("postbid_dynamic_multiplier_interstitial_b"), "1.7346");
    chain.StepFloorMultiplierUp(chain.GetUnit("B"));  // clamped at the maximum
    EXPECT_EQ(Utils::ReadFromFile("postbid_dynamic_multiplier_interstitial_b"), "2");

    // The next run starts from the kept value, whatever the configured start.
    EXPECT_DOUBLE_EQ(Build(section).Units[1].FloorMultiplier, 2.0);

    struct Stored {
        const char* text;
        double expected;
    };
    // Surrounding blanks and exponent notation are accepted, and accepted text is left in the file
    // as it was. Text that is no number, or a number outside the range 1.0 to 2.0, falls back to
    // the configured start, rounded to 1.2346.
    const Stored stored[] = {
        {" 1.5e0 \n", 1.5}, {"2.5", 1.2346}, {"abc", 1.2346}, {"-1", 1.2346}, {"   ", 1.2346}};
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.text);
        Utils::SaveToFile("postbid_dynamic_multiplier_interstitial_b", s.text);
        EXPECT_DOUBLE_EQ(Build(section).Units[1].FloorMultiplier, s.expected);
        const bool kept = s.expected != 1.2346;
        // Rejected text does not stay in the file, so the next build does not meet it again. The
        // "?" fallback keeps a missing file from passing as either outcome.
        EXPECT_EQ(Utils::ReadFromFile("postbid_dynamic_multiplier_interstitial_b").value_or("?"),
                  kept ? s.text : "");
    }

    // Without persistence the file is neither read nor written.
    Utils::SaveToFile("postbid_dynamic_multiplier_interstitial_b", "1.9");
    // The stored 1.9 lies inside the allowed range, so it would be taken if the file were read.
    // Starting at 1.2346 shows it was not, and the unchanged text after a step down shows that
    // nothing was written.
    section.persist_dynamic_multiplier = false;
    PostBidAdUnitManager plain(Build(section));
    EXPECT_DOUBLE_EQ(plain.GetUnit("B")->FloorMultiplier, 1.2346);
    plain.StepFloorMultiplierDown(plain.GetUnit("B"));
    EXPECT_EQ(Utils::ReadFromFile("postbid_dynamic_multiplier_interstitial_b"), "1.9");
}

// Covers the static helpers, which need no chain. Rounding to four decimals leaves a negative
// input such as -0.123456 as it is. A range with its minimum above its maximum, or a step of zero,
// makes a dynamic setup invalid.
TEST(PostBidChain, MultiplierArithmetic) {
    EXPECT_DOUBLE_EQ(PostBidAdUnitManager::NormalizeFloorMultiplier(1.23455), 1.2346);
    EXPECT_DOUBLE_EQ(PostBidAdUnitManager::NormalizeFloorMultiplier(1.00004), 1.0);
    EXPECT_DOUBLE_EQ(PostBidAdUnitManager::NormalizeFloorMultiplier(-0.123456), -0.123456);
    EXPECT_DOUBLE_EQ(PostBidAdUnitManager::ClampFloorMultiplier(0.2, 0.5, 2), 0.5);
    EXPECT_DOUBLE_EQ(PostBidAdUnitManager::ClampFloorMultiplier(3, 0.5, 2), 2);
    EXPECT_FALSE(PostBidAdUnitManager::IsDynamicMultiplierConfigValid(2, 1, 0.1, 0.1));
    EXPECT_FALSE(PostBidAdUnitManager::IsDynamicMultiplierConfigValid(0.5, 2, 0, 0.1));
    EXPECT_EQ(PostBidAdUnitManager::GetFloorMultiplier(nullptr), 0);

    // The file name drops a leading "postbid_" and the "adunit" part, then puts the dynamic
    // multiplier prefix in front. A name without that leading part, such as custom_adunit_x, still
    // works. Changing this mapping would cut units off from their saved values.
    const std::pair<const char*, const char*> names[] = {
        {"postbid_rewarded_adunit_c", "postbid_dynamic_multiplier_rewarded_c"},
        {"postbid_interstitial_adunit_b", "postbid_dynamic_multiplier_interstitial_b"},
        {"custom_adunit_x", "postbid_dynamic_multiplier_custom_x"},
    };
    for (const auto& [name, file] : names) {
        EXPECT_EQ(PostBidAdUnitManager::GetDynamicFloorMultiplierFileName(name), file);
    }
}

// HasRetryAttemptsLeft is not a plain query: it counts the attempt it grants, resets the count
// when it refuses or steps down, and may lower a dynamic multiplier. Calling it twice for one
// failure would therefore use up two attempts.
TEST(PostBidChain, RetryRulesByMultiplierAndSwitches) {
    FileRun run;
    struct Case {
        const char* name;
        bool dynamic;
        bool nextCycle;
        bool midMultRetries;
        double start;  // current multiplier (min 1.0, max 2.0, step down 0.25)
        int maxRetry;
        int attemptsBefore;
        bool retry;
        int attemptsAfter;
        double multiplierAfter;
    };
    // Above its minimum, a dynamic unit steps down, here 1.5 - 0.25 = 1.25, and resets its count.
    // It then retries at once, or waits if failures apply to the next cycle. With mid-multiplier
    // retries on, the attempts at the current multiplier are spent first. At the minimum there is
    // no step left, so the ordinary retry limit decides, as for static units.
    const Case cases[] = {
        {"static, retries left", false, false, false, 1.5, 2, 1, true, 2, 1.5},
        {"static, used up", false, false, false, 1.5, 2, 2, false, 0, 1.5},
        {"static, unlimited", false, false, false, 1.5, -1, 7, true, 8, 1.5},
        {"same cycle, above min", true, false, false, 1.5, 1, 1, true, 0, 1.25},
        {"same cycle, mid retries left", true, false, true, 1.5, 2, 1, true, 2, 1.5},
        {"same cycle, mid retries used", true, false, true, 1.5, 1, 1, true, 0, 1.25},
        {"same cycle, at min", true, false, false, 1.0, 1, 1, false, 0, 1.0},
        {"next cycle, above min", true, true, false, 1.5, 1, 0, false, 0, 1.25},
        {"next cycle, mid retries left", true, true, true, 1.5, 2, 0, true, 1, 1.5},
        {"next cycle, mid retries used", true, true, true, 1.5, 1, 1, false, 0, 1.25},
        {"next cycle, at min", true, true, false, 1.0, 1, 0, true, 1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostbidAdunitsConfig section;
        section.fail_apply_next_cycle = c.nextCycle;
        section.mid_mult_retries = c.midMultRetries;
        section.adunit_a = Slot(0);
        section.adunit_b =
            c.dynamic ? Dynamic(1, c.start, 1.0, 2.0, 0.1, 0.25) : Slot(1, c.start, c.maxRetry);
        // Needed for the dynamic cases, since Dynamic has no retry parameter and would leave the
        // limit at 1.
        section.adunit_b->max_retry = c.maxRetry;
        PostBidAdUnitManager chain(Build(section));
        PostBidAdUnitState* b = chain.GetUnit("B");
        b->RetryAttempts = c.attemptsBefore;
        EXPECT_EQ(chain.HasRetryAttemptsLeft(b), c.retry);
        EXPECT_EQ(b->RetryAttempts, c.attemptsAfter);
        EXPECT_DOUBLE_EQ(b->FloorMultiplier, c.multiplierAfter);
    }

    // The first unit always retries, whatever it was configured with.
    PostbidAdunitsConfig section;
    section.adunit_a = Slot(0, 1, 0);
    PostBidAdUnitManager chain(Build(section));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(chain.HasRetryAttemptsLeft(chain.GetUnit("A")));
    // Attempts are still counted for the first unit; they just have no limit to run into.
    EXPECT_EQ(chain.GetUnit("A")->RetryAttempts, 5);
}

// A streak that reaches the limit disables a unit: with a limit of 2, unit B survives one failed
// cycle and is out after the second. A limit of 0 disables unit C before it has failed at all. The
// first unit is exempt, and its failures are not even counted.
TEST(PostBidChain, ConsecutiveFailCyclesDisableLaterUnits) {
    FileRun run;
    PostbidAdunitsConfig section;
    section.disable_unit_after_consecutive_fail_cycles = true;
    section.adunit_a = Slot(0);
    section.adunit_b = Slot(1, 1, 1, 2);
    section.adunit_c = Slot(2, 1, 1, 0);
    PostBidAdUnitManager chain(Build(section));
    PostBidAdUnitState* a = chain.GetUnit("A");
    PostBidAdUnitState* b = chain.GetUnit("B");
    EXPECT_TRUE(chain.IsUnitDisabledDueToConsecutiveFails(chain.GetUnit("C")));  // limit 0
    chain.AddConsecutiveFailCycle(a);
    EXPECT_EQ(a->ConsecutiveFailCycles, 0);
    EXPECT_FALSE(chain.IsUnitDisabledDueToConsecutiveFails(a));
    chain.AddConsecutiveFailCycle(b);
    EXPECT_FALSE(chain.IsUnitDisabledDueToConsecutiveFails(b));
    chain.AddConsecutiveFailCycle(b);
    EXPECT_TRUE(chain.IsUnitDisabledDueToConsecutiveFails(b));
    chain.UpdateLastEcpm(b, 3.0);  // a success clears the streak
    EXPECT_FALSE(chain.IsUnitDisabledDueToConsecutiveFails(b));

    // With the switch off no streak is counted, and even the limit of 0 on unit C has no effect.
    section.disable_unit_after_consecutive_fail_cycles = false;
    PostBidAdUnitManager lenient(Build(section));
    lenient.AddConsecutiveFailCycle(lenient.GetUnit("B"));
    EXPECT_EQ(lenient.GetUnit("B")->ConsecutiveFailCycles, 0);
    EXPECT_FALSE(lenient.IsUnitDisabledDueToConsecutiveFails(lenient.GetUnit("C")));
}

// Among ready units the one latest in the chain wins, so C beats A. The search begins at the cycle
// start unit and leaves earlier units out.
TEST(PostBidChain, PicksReadyUnitsFromTheCycleStart) {
    FileRun run;
    PostbidAdunitsConfig section;
    section.adunit_a = Slot(0);
    section.adunit_b = Slot(1);
    section.adunit_c = Slot(2);
    PostBidAdUnitManager chain(Build(section));
    std::set<std::string> ready = {"A"};
    // Captures the set by reference, so inserting or erasing an id below changes what the next
    // lookup sees.
    auto isReady = [&](const std::string& id) { return ready.count(id) > 0; };

    EXPECT_EQ(chain.GetHighestPriorityReadyUnit(isReady)->Id, "A");
    ready.insert("C");
    EXPECT_EQ(chain.GetHighestPriorityReadyUnit(isReady)->Id, "C");
    chain.SetCycleStartUnit("B");
    EXPECT_EQ(chain.GetFirstUnit()->Id, "B");
    EXPECT_EQ(chain.GetChainFirstUnit()->Id, "A");
    // Leaves A as the one ready unit, and it stands before the cycle start B. The priority search
    // therefore finds nothing, while GetAnyReadyUnit ignores the cycle start and still returns A.
    ready.erase("C");
    EXPECT_EQ(chain.GetHighestPriorityReadyUnit(isReady), nullptr);
    EXPECT_EQ(chain.GetAnyReadyUnit(isReady)->Id, "A");
    // An unknown id leaves the earlier start in place instead of falling back to the head of the
    // chain.
    chain.SetCycleStartUnit("unknown");
    EXPECT_EQ(chain.CycleStartIndex(), 1);

    chain.GetUnit("B")->RetryAttempts = 3;
    chain.ResetCycle();
    EXPECT_EQ(chain.GetUnit("B")->RetryAttempts, 0);
    EXPECT_EQ(chain.CycleStartIndex(), 1) << "a reset keeps the cycle start";
    EXPECT_EQ(chain.GetPreviousUnit(chain.GetUnit("A")), nullptr);
    EXPECT_EQ(chain.GetNextUnit(chain.GetUnit("C")), nullptr);
    // IsFirstUnit refers to the head of the chain, so it holds for A even though the cycle now
    // starts at B.
    EXPECT_TRUE(chain.IsFirstUnit("A"));
    EXPECT_FALSE(chain.IsFirstUnit("B"));

    // A chain without units answers with null pointers and false, so callers have to check the
    // result before using it.
    PostBidAdUnitManager empty(PostBidConfig{});
    EXPECT_EQ(empty.GetFirstUnit(), nullptr);
    EXPECT_EQ(empty.GetAnyReadyUnit(isReady), nullptr);
    EXPECT_FALSE(empty.IsFirstUnit("A"));
}
