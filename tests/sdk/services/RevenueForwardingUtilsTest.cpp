/*
 * Drives revenue through RevenueForwardingUtils and checks what reaches the social network
 * adapter, the core's event queue and the preference store. Revenue piles up until it reaches a
 * threshold; then the sum goes out as one purchase together with one event, and the pile returns
 * to zero. The first forward uses the large threshold and has to happen within a day of the first
 * open, while later ones need the smaller frequency alone. The Forwarding fixture supplies the
 * launch, and its store and folder carry the state into a relaunch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/HeadlessSocialNetworkSdk.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RevenueForwardingUtils.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/services/SdkTestRun.h"

using VantorGames::Utils::RevenueForwardingUtils;

namespace {

// A launch with the core (whose first open is now, unless the file says otherwise) and a
// social network stand-in that records the purchases it is told of.
struct Forwarding {
    SdkTest::Run run;
    // This pointer and the next are borrowed and belong to the current launch; Relaunch sets both
    // anew, so copies taken before it must not be used after it.
    Platform::HeadlessSocialNetworkSdk* social = nullptr;
    KestruneSDK::KestruneCore* core = nullptr;

    Forwarding() { Relaunch(); }

    void Relaunch() {
        run.Launch();
        core = &run.AddCore();
        auto adapter = std::make_unique<Platform::HeadlessSocialNetworkSdk>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        social = adapter.get();
        core->AddAdapters(std::move(adapter));
    }
    // The arguments 1000 and 10 result in a threshold of 1000 and a frequency of 100. They count
    // on the first call of a launch; after that the existing instance is returned.
    RevenueForwardingUtils& Utils() { return RevenueForwardingUtils::GetInstance(1000, 10); }
    std::vector<nlohmann::json> ForwardEvents() const {
        std::vector<nlohmann::json> out;
        for (const auto& request : core->Queue()) {
            auto j = nlohmann::json::parse(request.data);
            // A queued object without a type yields null here, which does not equal the event
            // name, so it is passed over.
            if (j["type"] == RevenueForwardingUtils::EventName)
                out.push_back(j);
        }
        return out;
    }
};

}  // namespace

TEST(RevenueForwardingUtils, ForwardsTheThresholdThenEveryFrequencyOfNewRevenue) {
    Forwarding f;
    RevenueForwardingUtils& utils = f.Utils();
    EXPECT_EQ(utils.Threshold(), 1000);
    EXPECT_EQ(utils.Frequency(), 100);

    // One unit short of 1000: nothing is sent and the lock is stored as "False". The next call
    // brings the sum to exactly 1000, which is enough.
    utils.UpdateRevenue(999.0);
    EXPECT_TRUE(f.social->purchases.empty());
    EXPECT_EQ(f.run.prefs.GetString(RevenueForwardingUtils::LockKey), "False");
    utils.UpdateRevenue(1.0);
    ASSERT_EQ(f.social->purchases.size(), 1u);
    EXPECT_EQ(f.social->purchases[0], std::make_pair(1000.0f, std::string("USD")));
    EXPECT_EQ(utils.RevenueToSend(), 0);
    EXPECT_EQ(utils.Threshold(), 100);
    EXPECT_EQ(f.run.prefs.GetString(RevenueForwardingUtils::FirstForwardKey), "True");

    const auto events = f.ForwardEvents();
    ASSERT_EQ(events.size(), 1u);
    // The event reports the state from before the reset: 1000 to send and a threshold of 1000,
    // although by now the instance holds 0 and 100. The order matters, as the loop below matches
    // the entries to the numbered fields key_double1 to key_double4.
    const std::pair<const char*, double> expected[] = {{"lifetime_revenue", 1000},
                                                       {"revenue_to_send", 1000},
                                                       {"frequency", 100},
                                                       {"threshold", 1000}};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(events[0]["key_double" + n], expected[i].first);
        EXPECT_EQ(events[0]["value_double" + n], expected[i].second);
    }

    // Since the last forward 60 is below the frequency of 100; another 40 reaches it. The lifetime
    // sum is never reduced by a forward, so it stands at 1000 + 60 + 40 = 1100.
    utils.UpdateRevenue(60.0);
    EXPECT_EQ(f.social->purchases.size(), 1u);
    utils.UpdateRevenue(40.0);
    ASSERT_EQ(f.social->purchases.size(), 2u);
    EXPECT_EQ(f.social->purchases[1].first, 100.0f);
    EXPECT_EQ(utils.LifeTimeRevenue(), 1100);
}

TEST(RevenueForwardingUtils, BeforeAnyForwardOnlyTheFirstDayMayUnlock) {
    constexpr int64_t Day = RevenueForwardingUtils::OneDayMilliseconds;
    EXPECT_EQ(Day, 86'400'000);
    struct Case {
        const char* name;
        std::optional<std::string> firstOpenFile;  // null: no file
        bool forwards;
    };
    // A throwaway Run supplies the default start time. Each fixture below launches at that same
    // time, so the ages in the table are exact to the millisecond.
    const int64_t now = SdkTest::Run().startUnixMs;
    const Case cases[] = {
        {"two minutes after install", std::to_string(now - 120'000), true},
        {"the last millisecond of the first day", std::to_string(now - Day + 1), true},
        {"exactly one day later", std::to_string(now - Day), false},
        {"a week later", std::to_string(now - 7 * Day), false},
        {"an empty file", std::string(""), false},
        {"a damaged file", std::string("soon"), false},
        {"no file", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forwarding f;
        // The launch has already counted as the first open, so its file is removed and the case's
        // own put in place before any revenue arrives.
        KestruneSDK::Utils::DeleteFile(KestruneSDK::KestruneCore::FirstOpenFile);
        if (c.firstOpenFile) {
            KestruneSDK::Utils::SaveToFile(KestruneSDK::KestruneCore::FirstOpenFile,
                                           *c.firstOpenFile);
        }
        RevenueForwardingUtils& utils = f.Utils();
        // 1200 is well past the threshold, so the age of the install alone decides whether it goes
        // out.
        utils.UpdateRevenue(1200.0);
        EXPECT_EQ(f.social->purchases.size(), c.forwards ? 1u : 0u);
        EXPECT_EQ(f.ForwardEvents().size(), c.forwards ? 1u : 0u);
        if (!c.forwards) {
            // Locked: the revenue waits in the store.
            EXPECT_EQ(f.run.prefs.GetFloat(RevenueForwardingUtils::RevenueToSendKey), 1200.0f);
            EXPECT_EQ(f.run.prefs.GetString(RevenueForwardingUtils::LockKey), "False");
        }
    }
}

TEST(RevenueForwardingUtils, StateSurvivesARelaunchAndLaterArgumentsAreIgnored) {
    Forwarding f;
    f.Utils().UpdateRevenue(1000.0);  // first forward on the first day
    // 30.5 stays below the frequency of 100 and is therefore still pending when the relaunch
    // comes.
    f.Utils().UpdateRevenue(30.5);
    ASSERT_EQ(f.social->purchases.size(), 1u);

    // Launch derives the wall clock from this field, so the change takes effect with the Relaunch
    // that follows.
    f.run.startUnixMs += 30 * RevenueForwardingUtils::OneDayMilliseconds;
    f.Relaunch();
    KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
    // Debug level and capture must both be in place before Utils() creates the instance, or the
    // line about the stored lock would be missed.
    Engine::LogCapture log;
    RevenueForwardingUtils& utils = f.Utils();
    EXPECT_TRUE(
        log.Contains("<RevenueForwardingUtils> _isRevenueForwardingUnlocked value = False"));
    EXPECT_TRUE(utils.FirstForwarding());
    EXPECT_EQ(utils.Threshold(), 100) << "after the first forward the frequency is the threshold";
    EXPECT_EQ(utils.RevenueToSend(), 30.5);
    EXPECT_EQ(utils.LifeTimeRevenue(), 1030.5);
    // A second call with other arguments returns the same object, and its frequency stays at 100.
    EXPECT_EQ(&RevenueForwardingUtils::GetInstance(5, 50), &utils);
    EXPECT_EQ(utils.Frequency(), 100);

    // Long after install, but a forward has happened: unlocking needs only the frequency.
    utils.UpdateRevenue(69.5);
    // The stored 30.5 plus 69.5 makes exactly 100. The count is 1 because the relaunch brought a
    // new adapter with an empty purchase list.
    ASSERT_EQ(f.social->purchases.size(), 1u);
    EXPECT_EQ(f.social->purchases[0].first, 100.0f);
}
