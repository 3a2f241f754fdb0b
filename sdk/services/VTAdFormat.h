#pragma once
#include <string_view>

namespace VantorGames::Model {

// The format texts carried by ad records and events.
struct VTAdFormat final {
    static constexpr std::string_view Interstitial = "Fullscreen";
    static constexpr std::string_view RewardedAd = "Rewarded Video";
    static constexpr std::string_view Banner = "Banner";
};

}  // namespace VantorGames::Model
