#pragma once
#include <string>

namespace VantorGames::Advertisements {

// The number texts of the ads layer's logs and parameters, culture-free ("." as the decimal
// point): fixed decimals rounded to nearest (ties to even on the exact binary value), the
// general shortest form, and flags as "True" / "False". Any thread.
struct AdsText final {
    static std::string Fixed(double value, int decimals);
    static std::string General(double value);
    static const char* Flag(bool value) { return value ? "True" : "False"; }
};

}  // namespace VantorGames::Advertisements
