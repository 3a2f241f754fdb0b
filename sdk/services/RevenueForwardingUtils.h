#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VantorGames::Utils {

// An impression record in the mediation platform's second ad-network format. Nothing fills or
// reads it yet; revenue reports arrive as plain amounts.
struct NetworkImpressionData {
    std::string adNetwork;
    std::string instanceName;
    std::string adUnit;
    std::optional<double> revenue;
    std::string precision;
};

// Collects advertising revenue and forwards it in lumps to the social network's SDK as a
// purchase (with the analytics event "fb_revenue_forwarding") once the collected amount
// reaches the threshold. Before the first forward the threshold is the given one and a
// forward may only happen on the first day after install; after it, every further
// `_frequency` of new revenue forwards. The state survives relaunches in the preference
// store. One per run context, made by the first GetInstance with that call's arguments.
// Main thread only.
class RevenueForwardingUtils final {
public:
    static constexpr std::string_view Tag = "RevenueForwardingUtils";
    static constexpr std::string_view RevenueToSendKey = "revenue_to_send_key";
    static constexpr std::string_view LtvKey = "ltv_storage_key";
    static constexpr std::string_view LockKey = "revenue_forwarding_lock_key";
    static constexpr std::string_view FirstForwardKey = "first_forward_key";
    static constexpr std::string_view EventName = "fb_revenue_forwarding";
    // The first-day window after the SDK's first open.
    static constexpr int64_t OneDayMilliseconds = 24LL * 60 * 60 * 1000;

    // Later calls return the instance unchanged, whatever their arguments.
    static RevenueForwardingUtils& GetInstance(double threshold, int32_t frequencyPercentage);

    RevenueForwardingUtils(double threshold, int32_t frequencyPercentage);

    // The revenue of one paid impression (US dollars). A revenue that is not a finite number
    // is refused with an error line.
    void UpdateRevenue(double revenue);
    void UpdateRevenue(float revenue) { UpdateRevenue(static_cast<double>(revenue)); }

    double Threshold() const { return _threshold; }
    double Frequency() const { return _frequency; }
    double RevenueToSend() const { return _revenueToSend; }
    double LifeTimeRevenue() const { return _lifeTimeRevenue; }
    bool IsRevenueForwardingUnlocked() const { return _isRevenueForwardingUnlocked; }
    bool FirstForwarding() const { return _firstForwarding; }

private:
    // True while less than a day has passed since the SDK core's first open; false when that
    // time is not known.
    static bool IsFirstDay();
    void StoreLock();
    void Forward(double amount);

    double _threshold = 0;
    double _frequency = 0;
    double _revenueToSend = 0;
    double _lifeTimeRevenue = 0;
    bool _isRevenueForwardingUnlocked = false;
    bool _firstForwarding = false;
};

}  // namespace VantorGames::Utils
