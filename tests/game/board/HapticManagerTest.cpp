/*
 * Pins down when HapticManager makes the device vibrate, by counting light impacts on a headless
 * facility. Waking gives one pulse if the saved isVibration is exactly 1, and later play requests
 * give none. Each test installs the counting facility before a manager can wake, because the pulse
 * comes during waking and would otherwise go uncounted.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/board/HapticManager.h"
#include "platform/HapticFeedback.h"
#include "platform/HeadlessHapticFeedback.h"
#include "tests/support/game/EconomyHarness.h"

using Engine::PreferenceStore;
using Engine::Runtime;
using Rotamint::Managers::HapticManager;
using Rotamint::Managers::HapticType;

namespace {

// The reference is taken before the move, which leaves the local pointer null. The platform layer
// owns the facility from then on, and the tests read its counter through the reference.
Platform::HeadlessHapticFeedback& InstallFacility() {
    auto facility = std::make_unique<Platform::HeadlessHapticFeedback>();
    auto& ref = *facility;
    Platform::HapticFeedback::Install(std::move(facility));
    return ref;
}

}  // namespace

TEST(HapticManager, WakingPlaysOneLightImpactOnlyWhenVibrationIsExactlyOne) {
    struct Case {
        const char* name;
        bool setKey;
        int value;
        int impacts;
    };
    const Case cases[] = {
        {"never set (read as 0)", false, 0, 0},
        {"on", true, 1, 1},
        {"off", true, 0, 0},
        {"any other number", true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceStore prefs;
        if (c.setKey)
            prefs.SetInt("isVibration", c.value);
        Runtime rt{{.prefs = &prefs}};
        // Each case gets its own facility, so its count starts from zero and owes nothing to the
        // case before.
        auto& facility = InstallFacility();
        rt.NewScene("Main");
        rt.CreateObject("HapticManager").AddComponent<HapticManager>();
        EXPECT_EQ(facility.lightImpacts, c.impacts);
    }
}

TEST(HapticManager, RequestsNeverVibrateWhateverTheSetting) {
    PreferenceStore prefs;
    prefs.SetInt("isVibration", 1);
    Runtime rt{{.prefs = &prefs}};
    auto& facility = InstallFacility();
    rt.NewScene("Main");
    rt.CreateObject("HapticManager").AddComponent<HapticManager>();
    ASSERT_EQ(facility.lightImpacts, 1);
    for (HapticType type : {HapticType::Soft, HapticType::Medium, HapticType::Heavy,
                            HapticType::Success, HapticType::Failure, HapticType::Selection}) {
        HapticManager::PlayHaptic(type);
        HapticManager::PlayHapticUI(type);
    }
    // A few frames give a pulse that was merely deferred the chance to show up before the count is
    // read again.
    rt.RunFrames(3);
    EXPECT_EQ(facility.lightImpacts, 1);
}

TEST(HapticManager, TheKeptInstancePulsesOncePerLaunchAndASecondCopyRemovesOnlyItsComponent) {
    PreferenceStore prefs;
    prefs.SetInt("isVibration", 1);
    Runtime rt{{.prefs = &prefs}};
    auto& facility = InstallFacility();
    rt.NewScene("First");
    HapticManager& kept = rt.CreateObject("HapticManager").AddComponent<HapticManager>();
    rt.NewScene("Second");
    // The manager outlives the scene change and does not wake a second time, so the count stays at
    // one.
    EXPECT_EQ(HapticManager::Instance(), &kept);
    EXPECT_EQ(facility.lightImpacts, 1);

    // A later scene carrying its own copy: that copy still greets with a pulse, then goes.
    Engine::Object& other = rt.CreateObject("OtherHaptics");
    other.AddComponent<HapticManager>();
    EXPECT_EQ(facility.lightImpacts, 2);
    // The surplus component is gone once a frame has run. Only the component goes: the object may
    // carry other things, so it has to survive.
    rt.Frame();
    EXPECT_EQ(HapticManager::Instance(), &kept);
    EXPECT_EQ(other.GetComponent<HapticManager>(), nullptr);
    EXPECT_EQ(rt.Find("OtherHaptics"), &other);
}

TEST(HapticManager, TheSplashSceneKeepsOneForTheRun) {
    PreferenceStore prefs;
    prefs.SetInt("isVibration", 1);
    TestSupport::EconomyLaunch launch(prefs);
    auto& facility = InstallFacility();
    launch.Main();
    ASSERT_NE(HapticManager::Instance(), nullptr);
    // Exactly one pulse means that no second manager woke on the way from the splash to the main
    // scene.
    EXPECT_EQ(facility.lightImpacts, 1);
}
