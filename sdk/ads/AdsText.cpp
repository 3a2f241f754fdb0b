/*
 * Turns doubles into text; Fixed(1.005, 2) gives "1.00", because the nearest double lies just
 * below 1.005.
 */
#include "sdk/ads/AdsText.h"

#include <fmt/format.h>

#include "sdk/services/InvariantNumber.h"

namespace VantorGames::Advertisements {

std::string AdsText::Fixed(double value, int decimals) {
    return fmt::format("{:.{}f}", value, decimals);
}

std::string AdsText::General(double value) {
    return KestruneSDK::InvariantNumber::FormatDouble(value);
}

}  // namespace VantorGames::Advertisements
