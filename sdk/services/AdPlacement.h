/*
 * Defines the enums, result codes and event names for ad placements, with WireText overloads that
 * turn an enum value into its text. Each overload uses the value's number as an array index, so an
 * enum and its text array must keep the same order and length.
 */
#pragma once
#include <cstdint>
#include <string_view>

namespace VantorGames::Model {

// The placement vocabulary of the ad trackers: where an advertisement was asked for, what a
// rewarded one grants, how it ended, and the placement event names. The wire text of a value
// is the declared text, not the member's name ("gotcha" for Gatcha).

enum class InterstitialAdSource {
    // Numbering runs from 0 without gaps to suit that indexing: LevelFail is 2 and finds
    // "level_fail", the third text. A member inserted in the middle needs its text at the same
    // position.
    InLevel = 0,
    LevelComplete,
    LevelFail,
    Restart,
    InMeta,
    InSideLoop,
    Other
};
enum class RewardedAdCategory { Upgrade = 0, Cosmetic, Booster, Income, Gatcha, Level, Other };
enum class RewardedAdSource {
    NormalLevel = 0,
    Shop,
    SpecialLevel,
    Meta,
    IapStore,
    LiveEvent,
    Other
};

std::string_view WireText(InterstitialAdSource value);
std::string_view WireText(RewardedAdCategory value);
std::string_view WireText(RewardedAdSource value);

struct InterstitialAdResult final {
    // Zero is success, and the other codes tell a failed load from a failed show. RewardedAdResult
    // uses the same numbers.
    static constexpr int32_t Success = 0;
    static constexpr int32_t LoadFailed = 1;
    static constexpr int32_t ShowFailed = 2;
};
struct RewardedAdResult final {
    static constexpr int32_t Success = 0;
    static constexpr int32_t LoadFailed = 1;
    static constexpr int32_t ShowFailed = 2;
};

struct InterstitialAdEventType final {
    static constexpr std::string_view TypeShowCalled = "ad_placement_interstitial_ad_show_called";
    static constexpr std::string_view ShowFailed = "ad_placement_interstitial_ad_show_failed";
    static constexpr std::string_view Closed = "ad_placement_interstitial_ad_closed";
    static constexpr std::string_view TypeImpression = "ad_placement_interstitial_ad_impression";
};
struct RewardedAdEventType final {
    // Rewarded ads have tapped and skipped events where interstitials have show called and closed,
    // so the two sets are not interchangeable.
    static constexpr std::string_view Tapped = "ad_placement_rewarded_ad_tapped";
    static constexpr std::string_view ShowFailed = "ad_placement_rewarded_ad_show_failed";
    static constexpr std::string_view Skipped = "ad_placement_rewarded_ad_skipped";
    static constexpr std::string_view TypeImpression = "ad_placement_rewarded_ad_impression";
};

inline std::string_view WireText(InterstitialAdSource value) {
    constexpr std::string_view texts[] = {"in_level", "level_complete", "level_fail", "restart",
                                          "in_meta",  "in_side_loop",   "other"};
    // The value must be a declared member, 0 to 6, because the index is not checked. The view
    // points at a string literal and so stays valid after the local array is gone.
    return texts[static_cast<int>(value)];
}
inline std::string_view WireText(RewardedAdCategory value) {
    constexpr std::string_view texts[] = {"upgrade", "cosmetic", "booster", "income",
                                          "gotcha",  "level",    "other"};
    return texts[static_cast<int>(value)];
}
inline std::string_view WireText(RewardedAdSource value) {
    constexpr std::string_view texts[] = {"normal_level", "shop",       "special_level", "meta",
                                          "iap_store",    "live_event", "other"};
    return texts[static_cast<int>(value)];
}

}  // namespace VantorGames::Model
