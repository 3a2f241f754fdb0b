/*
 * Sets up a complete run of the ads manager on headless adapters and reads back what it did.
 * Launch builds the runtime, installs the mediation SDK and attaches adapters to the SDK core;
 * Open and Remote then feed in the backend answer and remote settings, and the Start methods bring
 * the manager to successive stages. Tests steer the SDK through raw pointers and check outcomes
 * through its load and show lists and the core's send queue.
 */
#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "platform/AdMediation.h"
#include "platform/HeadlessAdMediation.h"
#include "platform/HeadlessAnalyticsSdk.h"
#include "platform/HeadlessAttributionSdk.h"
#include "platform/HeadlessCrashReporter.h"
#include "platform/HeadlessSocialNetworkSdk.h"
#include "platform/HeadlessTolvoPublishing.h"
#include "platform/SystemTimer.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/RemoteConfig.h"
#include "tests/support/TempDir.h"

namespace AdsTest {

using Platform::HeadlessAdMediation;
using VantorGames::Advertisements::VTAdvertisementManager;

// One queued analytics event, read back from the SDK core's send queue.
struct SentEvent {
    std::string type;
    int level = 0;
    std::map<std::string, std::string> strings;
    std::map<std::string, int> ints;
    std::map<std::string, double> doubles;
    // Holds a discarded value when the custom data is text that is not valid JSON.
    nlohmann::json record;  // an ad event's record (custom data), or null
};

// A run context for the ads manager: a fresh save folder, the SDK core with recording
// stand-ins for its adapters, the headless mediation SDK, manual system-timer ticks and the
// built-in ids given as launch settings. Console logging is on so tests can capture lines.
class Harness {
public:
    // Each flag decides whether Launch attaches that adapter; a false one leaves the matching
    // pointer null. The crash reporter has no flag and is attached at each launch.
    struct Options {
        bool attribution = true;
        bool analytics = true;
        bool social = true;
        bool parentPublisher = true;
        std::map<std::string, std::string> ids;  // overrides of the default ids
    };

    // Keys are bare names. Launch adds the "vantorAds." prefix after merging the test's overrides,
    // so overrides use the same bare names.
    static std::map<std::string, std::string> DefaultIds() {
        return {
            {"SdkKey",
             "k3y_For-The-Headless-Mediation-Sdk-Only_"
             "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH"},
            {"BannerAdUnitAndroid", "banner0000000001"},
            {"InterstitialAdUnitAndroid", "inter00000000001"},
            {"RewardedAdUnitAndroid", "reward0000000001"},
            {"InterstitialHighAdUnitAndroid", "interhigh0000001"},
            {"InterstitialMidAdUnitAndroid", "intermid00000001"},
            {"InterstitialNormalAdUnitAndroid", "internorm0000001"},
            {"RewardedHighAdUnitAndroid", "rwhigh0000000001"},
            {"RewardedMidAdUnitAndroid", "rwmid00000000001"},
            {"RewardedNormalAdUnitAndroid", "rwnorm0000000001"},
            {"TestInterstitialHighAdUnitAndroid", "testinterhigh001"},
            {"TestInterstitialMidAdUnitAndroid", "testintermid0001"},
            {"TestInterstitialNormalAdUnitAndroid", "testinternorm001"},
            {"TestRewardedHighAdUnitAndroid", "testrwhigh000001"},
            {"TestRewardedMidAdUnitAndroid", "testrwmid0000001"},
            {"TestRewardedNormalAdUnitAndroid", "testrwnorm000001"},
            {"PostbidInterstitialAdUnitAAndroid", "interposta000001"},
            {"PostbidInterstitialAdUnitBAndroid", "interpostb000001"},
            {"PostbidInterstitialAdUnitCAndroid", "interpostc000001"},
            {"PostbidRewardedAdUnitAAndroid", "rwposta000000001"},
            {"PostbidRewardedAdUnitBAndroid", "rwpostb000000001"},
            {"PostbidRewardedAdUnitCAndroid", "rwpostc000000001"},
            {"PreBidAppIdAndroid", ""},
            {"PreBidBannerSlotIdAndroid", ""},
            {"PreBidInterstitialSlotIdAndroid", ""},
            {"PreBidRewardedSlotIdAndroid", ""},
        };
    }

    Harness() : Harness(Options{}) {}
    explicit Harness(Options o) : options(std::move(o)) { Launch(); }

    // Calling it again acts as an app relaunch: the save folder and preferences carry over, while
    // the runtime, core and adapters are rebuilt. Raw pointers a test copied from the earlier run
    // are then stale.
    void Launch() {
        // Ends the old runtime first; otherwise the assignment below would construct the new one
        // while the old was still alive, giving two run contexts at once.
        runtime.reset();
        Engine::Runtime::Options rt;
        // The runtime gets a pointer to the harness's own store, which is how preferences outlast
        // a relaunch.
        rt.prefs = &prefs;
        // One millisecond is 10,000 ticks, so the default start lies 17,000,000,000,000,000 ticks
        // after the Unix epoch.
        rt.wallClockStart = Engine::UnixEpochDateTicks + startUnixMs * 10'000;
        rt.settings["saveDir"] = dir.Path().string();
        rt.settings["kestruneGameId"] = "game-7";
        rt.settings["kestruneGameSecret"] =
            "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";
        rt.settings["kestruneBackendHost"] = "https://backend.test";
        // Overrides are written on top of the defaults, so a test names just the ids it changes;
        // an unknown key is added rather than rejected.
        std::map<std::string, std::string> ids = DefaultIds();
        for (const auto& [k, v] : options.ids)
            ids[k] = v;
        for (const auto& [k, v] : ids)
            rt.settings["vantorAds." + k] = v;
        runtime = std::make_unique<Engine::Runtime>(std::move(rt));
        KestruneSDK::KestruneLog::GetInstance(KestruneSDK::KestruneLogLevel::Debug);
        ticks = &Platform::ManualTimerTicks::Install(*runtime);
        auto mediation = std::make_unique<HeadlessAdMediation>();
        // Taken before the move, because ownership passes to AdMediation and the unique_ptr is
        // empty afterwards.
        sdk = mediation.get();
        Platform::AdMediation::Install(std::move(mediation));

        // The core has to exist before the Add calls below, which hand their adapters to it.
        core = &runtime->CreateObject("KestruneCore").AddComponent<KestruneSDK::KestruneCore>();
        crash = Add(std::make_unique<Platform::HeadlessCrashReporter>());
        attribution = options.attribution
                          ? Add(std::make_unique<Platform::HeadlessAttributionSdk>())
                          : nullptr;
        analytics =
            options.analytics ? Add(std::make_unique<Platform::HeadlessAnalyticsSdk>()) : nullptr;
        social =
            options.social ? Add(std::make_unique<Platform::HeadlessSocialNetworkSdk>()) : nullptr;
        publisher = options.parentPublisher
                        ? Add(std::make_unique<Platform::HeadlessTolvoPublishing>())
                        : nullptr;
    }

    // Gives the adapter to the core and returns a plain pointer for inspection, which the caller
    // must not delete. T is the concrete headless type, so its recording members stay reachable.
    template <typename T>
    T* Add(std::unique_ptr<T> adapter) {
        T* raw = adapter.get();
        core->AddAdapters(std::move(adapter));
        return raw;
    }

    // The backend's open answer, with ad callback logs on so every ad event is queued.
    // `adConfig` members are merged into the ad configuration.
    void Open(const nlohmann::json& adConfig = nlohmann::json::object(),
              const nlohmann::json& extra = nlohmann::json::object()) {
        // adConfig is written over this default, so a test that passes ad_callback_logs itself
        // overrides it.
        nlohmann::json config = {{"ad_callback_logs", true}};
        for (const auto& [k, v] : adConfig.items())
            config[k] = v;
        nlohmann::json answer = {{"ad_config", config}};
        // Merges at the top level: an "ad_config" in extra replaces the whole section built above,
        // not single members of it.
        for (const auto& [k, v] : extra.items())
            answer[k] = v;
        core->HandleOpenResponse(answer.dump());
        // The answer sets the console from its own configuration; tests read the lines.
        KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
    }

    // Sends the settings as two parallel arrays in which position links key and value: {{"a",
    // "1"}, {"b", "2"}} becomes keys ["a", "b"] and values ["1", "2"]. Values are text even when
    // they stand for numbers or flags.
    void Remote(const std::vector<std::pair<std::string, std::string>>& values) {
        nlohmann::json keys = nlohmann::json::array();
        nlohmann::json texts = nlohmann::json::array();
        for (const auto& [k, v] : values) {
            keys.push_back(k);
            texts.push_back(v);
        }
        nlohmann::json doc = {{"tag", "test"}, {"data", {{"keys", keys}, {"values", texts}}}};
        KestruneSDK::RemoteConfig::GetInstance().Init(doc.dump());
    }

    // Makes the manager and configures it as the game's facade does, then lets it start.
    VTAdvertisementManager& Start() {
        VTAdvertisementManager& manager = VTAdvertisementManager::Instance();
        manager.init(false);
        runtime->Frame();
        return manager;
    }

    // Start, then the frame in which the mediation SDK reports ready.
    VTAdvertisementManager& StartReady() {
        VTAdvertisementManager& manager = Start();
        runtime->Frame();
        return manager;
    }

    // Ready, first loads requested (1 s and 2 s later) and answered.
    VTAdvertisementManager& StartLoaded() {
        VTAdvertisementManager& manager = StartReady();
        // The extra tenth of a second leaves frames for the answer to the second load.
        runtime->RunSeconds(2.1);
        return manager;
    }

    // Parses the queue anew on each call and removes nothing, so calls can be repeated. An empty
    // type returns all events; otherwise the match is exact.
    std::vector<SentEvent> Events(std::string_view type = {}) const {
        std::vector<SentEvent> out;
        for (const auto& request : core->Queue()) {
            nlohmann::json j = nlohmann::json::parse(request.data);
            SentEvent e;
            e.type = j.value("type", "");
            if (!type.empty() && e.type != type)
                continue;
            e.level = j.value("level", 0);
            // Fields arrive in eight numbered slots per value type, and a slot counts when its key
            // is a string. For example, key_int3 "drought_seconds" with value_int3 2 becomes
            // ints["drought_seconds"] = 2. Indexing a missing key on this non-const object yields
            // null instead of throwing, so absent slots are skipped too.
            for (int i = 1; i <= 8; ++i) {
                const std::string n = std::to_string(i);
                if (j["key_string" + n].is_string())
                    e.strings[j["key_string" + n]] = j["value_string" + n];
                if (j["key_int" + n].is_string())
                    e.ints[j["key_int" + n]] = j["value_int" + n];
                if (j["key_double" + n].is_string())
                    e.doubles[j["key_double" + n]] = j["value_double" + n];
            }
            if (j["custom_data"].is_string()) {
                // Custom data is JSON text inside JSON and needs a second parse. The false
                // argument turns a syntax error into a discarded value instead of an exception.
                e.record =
                    nlohmann::json::parse(j["custom_data"].get<std::string>(), nullptr, false);
            }
            out.push_back(std::move(e));
        }
        return out;
    }
    // Takes the full event type: ad events need the "AdEvent_" prefix here, which Records adds by
    // itself.
    size_t Count(std::string_view type) const { return Events(type).size(); }
    // The records of one ad event type, oldest first.
    std::vector<nlohmann::json> Records(std::string_view adEvent) const {
        // An event without custom data still adds a null entry, so the length equals the number of
        // events.
        std::vector<nlohmann::json> out;
        for (const SentEvent& e : Events("AdEvent_" + std::string(adEvent)))
            out.push_back(e.record);
        return out;
    }
    // The units the SDK was asked to load for a format, in order.
    std::vector<std::string> Loads(HeadlessAdMediation::Format format) const {
        std::vector<std::string> out;
        for (const auto& l : sdk->loads) {
            if (l.format == format)
                out.push_back(l.adUnitId);
        }
        return out;
    }
    std::vector<std::string> Shows(HeadlessAdMediation::Format format) const {
        std::vector<std::string> out;
        for (const auto& s : sdk->shows) {
            if (s.format == format)
                out.push_back(s.adUnitId);
        }
        return out;
    }

    // A chain section with three usable slots (orders 0, 1, 2), static multipliers.
    static nlohmann::json ChainSection(const nlohmann::json& overrides = nlohmann::json::object()) {
        nlohmann::json slot = {{"enabled", true},
                               {"multiplier", 1.2},
                               {"max_retry", 1},
                               {"max_consecutive_fail_cycles", 2}};
        nlohmann::json section = {{"enabled", true}};
        int order = 0;
        for (const char* name : {"adunit_a", "adunit_b", "adunit_c"}) {
            section[name] = slot;
            section[name]["order"] = order++;
        }
        // Overrides replace whole top-level entries. Passing {"adunit_b": {"enabled": false}}
        // leaves that slot without its multiplier, limits and order, so a changed slot must be
        // given in full.
        for (const auto& [k, v] : overrides.items())
            section[k] = v;
        return section;
    }

    static constexpr HeadlessAdMediation::Format Inter = HeadlessAdMediation::Format::Interstitial;
    static constexpr HeadlessAdMediation::Format Rewarded = HeadlessAdMediation::Format::Rewarded;
    static constexpr HeadlessAdMediation::Format Banner = HeadlessAdMediation::Format::Banner;

    // Read by Launch, so a new value takes effect at the next launch.
    int64_t startUnixMs = 1'700'000'000'000;
    Options options;
    // dir and prefs are declared before runtime so that they are destroyed after it; the runtime
    // holds a pointer to prefs and was given the folder's path.
    TestSupport::TempDir dir;
    Engine::PreferenceStore prefs;
    std::unique_ptr<Engine::Runtime> runtime;
    // This and the pointers below do not own their objects; Launch sets them anew for the current
    // run.
    HeadlessAdMediation* sdk = nullptr;
    Platform::ManualTimerTicks* ticks = nullptr;
    KestruneSDK::KestruneCore* core = nullptr;
    Platform::HeadlessCrashReporter* crash = nullptr;
    Platform::HeadlessAttributionSdk* attribution = nullptr;
    Platform::HeadlessAnalyticsSdk* analytics = nullptr;
    Platform::HeadlessSocialNetworkSdk* social = nullptr;
    Platform::HeadlessTolvoPublishing* publisher = nullptr;
};

// A loaded ad's information as the headless SDK gives it, with a chosen revenue.
inline HeadlessAdMediation::LoadOutcome Fill(double revenue) {
    // Revenue is for one impression while eCPM is per thousand, so Fill(0.020) means an eCPM of
    // 20.
    HeadlessAdMediation::LoadOutcome outcome;
    outcome.revenue = revenue;
    return outcome;
}
// Scripted for a unit, this fails a single load; tests script it repeatedly for a run of failures.
inline HeadlessAdMediation::LoadOutcome NoFill() {
    HeadlessAdMediation::LoadOutcome outcome;
    outcome.fills = false;
    return outcome;
}

}  // namespace AdsTest
