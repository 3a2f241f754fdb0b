#pragma once
#include <cstdint>
#include <string_view>

namespace VantorGames::Utils {

// The player's persisted lifetime revenue: advertising revenue (carried by every analytics
// event and read by the user segments), purchase revenue with the buyer flag, and the last
// conversion value. Each advertising increase drives the attribution revenue milestones and
// the dynamic event rules. One per run context, made on first use from the preference store.
// Main thread only.
class LtvManager final {
public:
    static constexpr std::string_view LtvKey = "LtvManagerltv_storage_key";
    static constexpr std::string_view ConversionValueKey = "LtvManagercv_history";
    static constexpr std::string_view IapLtvKey = "LtvManageriap_ltv_storage_key";

    static LtvManager& GetInstance();

    LtvManager();

    float LifeTimeRevenue() const { return lifeTimeRevenue; }
    int32_t ConversionValue() const { return conversionValue; }
    float IapLifetimeRevenue() const { return iapLifetimeRevenue; }
    bool IsBuyer() const { return isBuyer; }

    // Adds advertising revenue (US dollars), saves it, then sends the revenue milestones and
    // checks the dynamic event rules. A revenue that is not a finite number is refused with an
    // error line: it would spoil the saved total for good.
    void UpdateRevenue(float rev);
    void UpdateIAPRevenue(float rev);
    void UpdateConversionValue(int32_t value);

private:
    float lifeTimeRevenue = 0;
    int32_t conversionValue = -1;
    float iapLifetimeRevenue = 0;
    bool isBuyer = false;
};

}  // namespace VantorGames::Utils
