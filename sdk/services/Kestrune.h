#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Event.h"
#include "engine/Routine.h"

namespace KestruneSDK {

class Params;
struct KestruneLevel;

// The SDK's static facade for analytics: game, level, placement and ad events become event
// records that wait in the SDK core's send queue. Nothing here fails toward the caller; with
// no core object the event is dropped with a warning. Main thread only.
class Kestrune final {
public:
    static constexpr std::string_view LEVEL_STARTED = "level_started";
    static constexpr std::string_view LEVEL_FAILED = "level_failed";
    static constexpr std::string_view LEVEL_COMPLETED = "level_completed";
    static constexpr std::string_view REWARDED_IMPRESSION_LOST = "rewarded_impression_lost";
    static constexpr std::string_view IAP_SHOP_OPENED = "iap_shop_opened";
    static constexpr std::string_view IAP_ITEM_TAPPED = "iap_item_tapped";
    static constexpr std::string_view IAP_PURCHASE_STARTED = "iap_purchase_started";
    static constexpr std::string_view IAP_PURCHASE_COMPLETED = "iap_purchase_completed";
    static constexpr std::string_view IAP_PURCHASE_FAILED = "iap_purchase_failed";
    static constexpr std::string_view IAP_PURCHASE_RESTORED = "iap_purchase_restored";

    static constexpr std::string_view EventPath = "/v3/event";
    static constexpr std::string_view AdEventPath = "/v3/ad_event";

    // An empty level id takes the id of the level last started.
    static void Event(std::string_view type, int32_t level);
    static void Event(std::string_view type, int32_t level, const Params& parameters,
                      std::string_view originalLevelId = {});
    static void CustomEvent(std::string_view type, int32_t level, std::string_view originalLevelId,
                            int64_t levelTime, const Params* parameters);
    static void AdEvent(std::string_view type, int32_t level, std::string_view originalLevelId,
                        int64_t levelTime, const Params* parameters);

    static void LevelStarted(int32_t level, std::string_view originalLevelId,
                             const Params* parameters = nullptr);
    static void LevelCompleted(int32_t level, std::string_view originalLevelId,
                               const Params* parameters = nullptr);
    // An ad callback with its record's JSON; sent only when ad callback logs are switched on.
    static void AdEventV2(std::string_view type, std::string_view json);

    // The placement events of the ad trackers.
    static void InterstitialEvent(std::string_view eventType, const KestruneLevel& level,
                                  std::string_view source, std::string_view adUuid, int32_t result,
                                  std::string_view mediationInfo);
    static void RewardedEvent(std::string_view eventType, const KestruneLevel& level,
                              std::string_view type, std::string_view source, std::string_view item,
                              std::string_view adUuid, int32_t result,
                              std::string_view mediationInfo);

    // Starts the SDK: the core's open request, whose answer the loading screen waits for.
    static void Init(bool isOldUser, bool gdprSupported);
    // Opens the publisher's settings and privacy view.
    static void ShowSettingsView();
    // The store's review prompt with its events ("RateUs_ShowCalled", then "RateUs_Shown" or
    // "RateUs_NotShown"), each with the level and {"source": source}.
    static void RequestRateUs(int32_t level);  // source "level_completed"
    static void RequestRateUs(int32_t level, std::string_view source);

    // Raised by every LevelCompleted after its event is queued (one per run context).
    static Engine::Event<>& OnLevelCompleted();

    // Started by the ads manager after an advertisement loaded or closed: with the remote
    // switch "sound_fix_enabled" on, waits 3 s and resets the audio output; else ends at once.
    static Engine::Routine ResetSoundWithDelay();
};

}  // namespace KestruneSDK
