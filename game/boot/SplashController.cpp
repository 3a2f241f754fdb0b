/*
 * Runs the splash scene from OnStart: it resets saved keys, checks the income table's size, then
 * starts two routines side by side. One waits out the splash and loads the main scene; the other
 * builds the income table and copies it to the shared record. The chest offer is drawn in the same
 * call when ABManager has it switched on. ABManager supplies the wait, the multipliers and that
 * switch, and BootCheck can hold back the scene load.
 */
#include "game/boot/SplashController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelperRepository.h"
#include "game/boot/ABManager.h"
#include "game/boot/BootCheck.h"
#include "game/boot/GearIncomesPerLevel.h"
#include "game/format/NumberText.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint {
namespace {

using Managers::ABManager;

constexpr std::string_view Tag = "SplashController";

// Whole-number conversions of the single-precision products, held to the target's range:
// beyond it the value saturates instead of wrapping into garbage.
template <typename Int>
Int Saturate(double value, bool& saturated) {
    // -2^63 (-2^31) is exact as a double, and so is its negation, the first value past the top.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = -lo;
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        saturated = true;
        return 0;
    }
    if (value < lo) {
        saturated = true;
        return std::numeric_limits<Int>::min();
    }
    // The test includes hi itself, because 2^63 (or 2^31) is already one past the largest value
    // the type can hold.
    if (value >= hi) {
        saturated = true;
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

}  // namespace

int64_t SplashController::ChestOfferContent(std::string_view key, int r) {
    // Over the 101 draws from 0 to 100, the bands get 46 (0 to 45), 30 (46 to 75) and 25 (76 to
    // 100).
    int band = r <= 45 ? 0 : r <= 75 ? 1 : 2;
    if (key == "bundle1Gear")
        return std::array<int64_t, 3>{8, 10, 12}[static_cast<size_t>(band)];
    if (key == "bundle1Money") {
        return std::array<int64_t, 3>{1000000, 10000000, 100000000}[static_cast<size_t>(band)];
    }
    if (key == "bundle1Ticket")
        return std::array<int64_t, 3>{5, 10, 20}[static_cast<size_t>(band)];
    return 0;
}

void SplashController::ComputeIncomeTable(std::vector<int64_t>& a, const std::vector<float>& m) {
    if (a.size() < IncomeTableLength || m.size() < 5)
        return;
    // Keeps just the lowest level that hit the limit, so one log line covers the whole table.
    int firstSaturated = -1;
    auto note = [&](bool saturated, size_t n) {
        if (saturated && firstSaturated < 0)
            firstSaturated = static_cast<int>(n);
    };
    a[1] = 2;
    for (size_t n = 2; n <= 15; ++n) {
        float multiplier = n <= 5 ? m[0] : n <= 8 ? m[1] : m[2];
        float product = static_cast<float>(a[n - 1]) * multiplier;
        bool saturated = false;
        // Levels 2 to 15 round up and are held to the 32-bit range. With m[0] = 1.5, levels 1 to 5
        // come to 2, 3, 5, 8 and 12. Each level builds on the rounded one before it, so the
        // rounding carries forward.
        a[n] = Saturate<int32_t>(std::ceil(static_cast<double>(product)), saturated);
        note(saturated, n);
    }
    for (size_t n = 16; n <= 70; ++n) {
        float multiplier = n <= 50 ? m[3] : m[4];
        // The product stays in float on purpose of the table's rule of single precision; computing
        // it in double could give different incomes for large values.
        float product = multiplier * static_cast<float>(a[n - 1]);
        bool saturated = false;
        // From level 16 on the fraction is dropped and the limit is the 64-bit one: 101 times 1.5
        // gives 151.
        a[n] = Saturate<int64_t>(static_cast<double>(product), saturated);
        note(saturated, n);
    }
    if (firstSaturated >= 0) {
        KestruneSDK::KestruneLog::LogError(
            Tag,
            "gear income of level " + std::to_string(firstSaturated) +
                " and above exceeds the whole-number range and is held at its limit",
            false);
    }
}

void SplashController::OnStart() {
    ClearPerLaunchKeys();
    Engine::PreferenceStore& prefs = Prefs();
    // A missing openLevel reads as 1 and is left alone; a stored 0 is replaced by the level saved
    // under the event button key, or 1 without one.
    if (prefs.GetInt("openLevel", 1) == 0) {
        prefs.SetInt("openLevel", prefs.GetInt("lastLevelWhenClickEventButton", 1));
    }
    prefs.DeleteKey("speedBarCurrentAmount");
    // Returning here starts neither routine, so a short table also keeps this controller from
    // loading the main scene.
    if (gearIncomesPerLevel.size() < IncomeTableLength) {
        BootCheck::Fail("SplashController.gearIncomesPerLevel",
                        "the income table holds " + std::to_string(gearIncomesPerLevel.size()) +
                            " entries; gear levels 0 to 70 need " +
                            std::to_string(IncomeTableLength));
        return;
    }
    StartRoutine(OpenMainScene());
    StartRoutine(BuildIncomeTable());
    const ABManager* ab = ABManager::Instance();
    if (ab && ab->isBundleOfferOn)
        DrawChestOffer(Prefs(), GetRuntime().Rand());
}

// The offer timers are kept per map number, so all of them are cleared: none may survive a
// restart of the application.
void SplashController::ClearPerLaunchKeys() {
    Engine::PreferenceStore& prefs = Prefs();
    prefs.SetInt("autoClickerTimer", 0);
    prefs.SetInt("incomeTimer", 0);
    // Only the number of map templates matters here, and the folder's listing gives it without
    // parsing them (every file of the folder is one map template).
    const auto maps = static_cast<int>(GetRuntime().GetResources().FolderNames("LEVELS").size());
    // The loop includes lastMap, so numbers 0 to 5 are cleared even with few templates, and 12
    // templates clear 0 to 12.
    int lastMap = std::max(5, maps);
    for (int i = 0; i <= lastMap; ++i) {
        std::string n = std::to_string(i);
        prefs.SetInt("freeGearButtonRemainedTimeLv" + n, 0);
        prefs.SetInt("isKeepItReady" + n, 0);
        prefs.SetInt("keepItOfferSpentTime" + n, 0);
        prefs.SetInt("rewardedGearSpentTime" + n, 0);
        prefs.SetInt("isRewardedGearReady" + n, 0);
    }
}

void SplashController::DrawChestOffer(Engine::PreferenceStore& prefs, Engine::Random& random) {
    for (std::string_view key : {"bundle1Gear", "bundle1Money", "bundle1Ticket"}) {
        // A missing key also reads as "0" and gets drawn. None of the possible contents is 0, so a
        // key once drawn is skipped from then on.
        if (prefs.GetString(key, "0") != "0")
            continue;
        // The integer upper bound is exclusive, so 101 makes 100 possible. Each key has its own
        // draw, and the three can land in different bands.
        int r = random.Range(0, 101);
        prefs.SetString(key, NumberText::FormatInt64(ChestOfferContent(key, r)));
    }
}

Engine::Routine SplashController::OpenMainScene() {
    const ABManager* ab = ABManager::Instance();
    // A splashWaitTime of 3 seconds becomes a wait between 2.8 and 3.2.
    float wait = (ab ? ab->splashWaitTime : 0.0f) + GetRuntime().Rand().Range(-0.2f, 0.2f);
    co_await Engine::WaitSeconds(wait);
    // Tested after the wait, so a failure that another component reports during the splash still
    // stops the load.
    if (BootCheck::Failed())
        co_return;
    GetRuntime().LoadScene(MainScene);
}

Engine::Routine SplashController::BuildIncomeTable() {
    co_await Engine::WaitSeconds(0.1f);
    const ABManager* ab = ABManager::Instance();
    if (ab)
        ComputeIncomeTable(gearIncomesPerLevel, ab->gearIncomeUpgradeMultipliers);
    // The copy is made even when ABManager is absent or has fewer than five multipliers; the
    // scene's authored values then pass through unchanged.
    if (gearIncomesPerLevelSc)
        gearIncomesPerLevelSc->gearIncomesPerLevel = gearIncomesPerLevel;
}

void SplashController::Describe(Engine::Fields<SplashController>& f) {
    f("gearIncomesPerLevel", &SplashController::gearIncomesPerLevel)(
        "gearIncomesPerLevelSc", &SplashController::gearIncomesPerLevelSc);
}

ENGINE_REGISTER_COMPONENT(SplashController, "SplashController");

}  // namespace Rotamint
