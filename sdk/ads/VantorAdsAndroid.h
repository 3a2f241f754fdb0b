#pragma once

namespace VantorGames::Advertisements {

// The platform-side advertising controller of the ads layer: created once when the ads
// manager wakes; converts density-independent points to pixels (0 without a controller).
// Main thread only.
class VantorAdsAndroid final {
public:
    static void Init();
    static float ConvertDpToPixel(float dp);
};

}  // namespace VantorGames::Advertisements
