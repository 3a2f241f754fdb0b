/*
 * Tests two waits that hold a load back: the partner's answer before a load, limited to 3 seconds,
 * and the retry period after a failed one. Both tests find the frame in which the wait begins and
 * count loads from there, since a load too early or too late is the error they look for.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/HeadlessPreBidPartner.h"
#include "tests/sdk/ads/AdsHarness.h"

using AdsTest::Harness;
using AdsTest::NoFill;
using Platform::HeadlessAdMediation;
using VantorGames::Advertisements::VTAdvertisementManager;

TEST(PreBidPartner, ASilentPartnerDelaysALoadByThreeSecondsAndItsLateAnswerIsIgnored) {
    // One format per row, each with its own slot setting, because every format must keep to the
    // time limit by itself.
    struct Case {
        const char* slotSetting;
        HeadlessAdMediation::Format format;
        const char* unit;
    };
    const Case cases[] = {
        {"PreBidInterstitialSlotIdAndroid", Harness::Inter, "inter00000000001"},
        {"PreBidRewardedSlotIdAndroid", Harness::Rewarded, "reward0000000001"},
        {"PreBidBannerSlotIdAndroid", Harness::Banner, "banner0000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotSetting);
        Harness h(
            Harness::Options{.ids = {{c.slotSetting, "00000000-0000-4000-8000-0000000000aa"}}});
        auto partner = std::make_unique<Platform::HeadlessPreBidPartner>();
        Platform::HeadlessPreBidPartner* preBid = partner.get();
        // The partner still records requests but holds its answers until AnswerHeld() is called.
        preBid->answers = false;
        Platform::PreBidPartner::Install(std::move(partner));
        h.Open();
        VTAdvertisementManager& m = h.StartReady();
        // The other two formats load by themselves after the start; a banner has to be asked for.
        if (c.format == Harness::Banner)
            m.loadBanner(false);
        // The limit runs from the request, whenever that comes; the 10 s bound ends the loop if it
        // never does.
        while (preBid->requests.empty() && h.runtime->GetTime().RealtimeSinceStartup() < 10)
            h.runtime->Frame();
        ASSERT_EQ(preBid->requests.size(), 1u);

        // 2.9 s stays just under the limit, and the 0.2 s below brings the total to 3.1 s, just
        // past it.
        h.runtime->RunSeconds(2.9);
        EXPECT_TRUE(h.Loads(c.format).empty()) << "still waiting for the partner";
        Engine::LogCapture log;
        h.runtime->RunSeconds(0.2);
        EXPECT_EQ(h.Loads(c.format).size(), 1u);
        EXPECT_TRUE(log.Contains("not answered within 3 seconds: loading without it"));

        preBid->AnswerHeld();
        h.runtime->RunFrames(2);
        EXPECT_EQ(h.Loads(c.format).size(), 1u) << "a late answer loads nothing more";
        // The late bid must not be stored either, or a later load could carry it.
        EXPECT_EQ(h.sdk->localExtraParameters.count(HeadlessAdMediation::Key(c.format, c.unit)),
                  0u);
        EXPECT_TRUE(log.Contains("answer after the time-out: ignored"));
    }
}

TEST(RetryPeriods, APeriodOfZeroOrLessRetriesInALaterFrameAndWarnsOnce) {
    Harness h;
    nlohmann::json parameters = nlohmann::json::array();
    // Neither period is usable as a wait; with three failures both come into play.
    parameters.push_back({{"key", "retry_periods"}, {"value", "0,-3"}});
    h.Open({{"parameters", parameters}});
    const std::string unit = "inter00000000001";
    for (int i = 0; i < 3; ++i)
        h.sdk->ScriptLoad(unit, NoFill());
    Engine::LogCapture log;
    h.StartReady();
    while (h.Loads(Harness::Inter).empty())
        h.runtime->Frame();
    for (size_t loads = 1; loads <= 3; ++loads) {
        SCOPED_TRACE(loads);
        h.runtime->Frame();  // the failure arrives; its retry waits for a later frame
        EXPECT_EQ(h.Loads(Harness::Inter).size(), loads);
        h.runtime->Frame();
        EXPECT_EQ(h.Loads(Harness::Inter).size(), loads + 1);
    }
    // One warning for the whole run, although three retries met such a period.
    EXPECT_EQ(log.Count("retrying on the next frame instead"), 1u);
}
