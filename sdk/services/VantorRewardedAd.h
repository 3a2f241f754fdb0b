#pragma once
#include <cstdint>
#include <string>

#include "sdk/services/AdPlacement.h"

namespace KestruneSDK {
class Ilrd;
}

namespace VantorGames::Model {

// Follows one rewarded placement from the tap to its end under its own ad uuid (a ULID) and
// sends its placement events, with the category, source and item the game chose.
// Main thread only.
class VantorRewardedAd final {
public:
    static constexpr std::string_view Tag = "VantorRewardedAd";

    std::string _category;
    std::string _source;
    std::string _item;
    std::string adUuid;
    std::string mediation_info;
    std::string _eventType;
    int32_t _result = -1;

    static VantorRewardedAd RefreshAd();
    static VantorRewardedAd& ShowTapped(VantorRewardedAd& ad, RewardedAdCategory category,
                                        RewardedAdSource source, std::string_view item);
    static VantorRewardedAd& VideoShown(VantorRewardedAd& ad, const KestruneSDK::Ilrd& record);
    static VantorRewardedAd& VideoFailedToPlay(VantorRewardedAd& ad);
    static VantorRewardedAd& VideoSkipped(VantorRewardedAd& ad);
    static VantorRewardedAd& Impression(VantorRewardedAd& ad);

    std::string ToString() const;

private:
    void FireEvent() const;
};

}  // namespace VantorGames::Model
