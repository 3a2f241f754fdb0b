#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VantorGames::Utils {

// One unit of a post-bid chain at run time. Fields in the order the chain's log and records
// read them.
struct PostBidAdUnitState {
    int32_t Index = 0;
    std::string Id;
    double LastECPM = 0;  // 0 = no successful load yet
    int32_t RetryAttempts = 0;
    int32_t MaxRetryCount = 1;  // -1 = unlimited
    int32_t ConsecutiveFailCycles = 0;
    int32_t MaxConsecutiveFailCycles = 0;  // -1 = never disabled
    double FloorMultiplier = 0;
    double LastLoadFloorMultiplier = 0;
    std::string PostbidAdUnitName;  // "postbid_interstitial_adunit_b"
    bool DynamicMultiplierEnabled = false;
    bool PersistDynamicMultiplier = false;
    double BaseMultiplier = 0;
    double MinMultiplier = 0;
    double MaxMultiplier = 0;
    double StepUp = 0;
    double StepDown = 0;
};

// A chain's settings as its manager uses them.
struct PostBidConfig {
    bool PostBidEnabled = false;
    bool DisableUnitAfterConsecutiveFailCycles = false;
    bool FailApplyNextCycle = false;
    bool MidMultRetries = false;
    std::vector<PostBidAdUnitState> Units;  // chain order

    bool IsFlowActive() const { return PostBidEnabled && !Units.empty(); }
};

// Owns one post-bid chain of at most three mediation ad units: the first loads without a
// price floor, every later one with the eCPM its predecessor reached times its own floor
// multiplier. It keeps each unit's retries and failed cycles, the start of the current cycle,
// and for dynamic units a multiplier that steps up after a success and down after a failure,
// optionally kept across runs in a small file per unit. Lookups give null (or false, or 0)
// for a missing unit and change nothing. Used by the ads manager's interstitial and rewarded
// handlers and retry routines; main thread only. Logs under "POSTBID".
class PostBidAdUnitManager final {
public:
    static constexpr std::string_view Tag = "POSTBID";
    static constexpr std::string_view FloorKeySetting = "max_price_floor_extra_param_key";
    static constexpr std::string_view DefaultFloorKey = "uF5Bi";
    static constexpr std::string_view FilePrefix = "postbid_dynamic_multiplier_";

    // The unit id, the parameter key and the floor text.
    using ApplyFloorPrice =
        std::function<void(const std::string&, const std::string&, const std::string&)>;
    using IsReady = std::function<bool(const std::string&)>;

    explicit PostBidAdUnitManager(PostBidConfig config);

    PostBidConfig Config;
    ApplyFloorPrice OnApplyFloorPrice;

    // ---- Lookup -----------------------------------------------------------------------------
    PostBidAdUnitState* GetUnit(std::string_view adUnitId);
    PostBidAdUnitState* GetNextUnit(const PostBidAdUnitState* unit);
    PostBidAdUnitState* GetPreviousUnit(const PostBidAdUnitState* unit);
    PostBidAdUnitState* GetFirstUnit();  // the start of the current cycle
    PostBidAdUnitState* GetChainFirstUnit();
    bool IsFirstUnit(std::string_view adUnitId) const;
    int32_t CycleStartIndex() const { return cycleStartIndex; }

    // From the last unit down to the cycle start, the first one ready.
    PostBidAdUnitState* GetHighestPriorityReadyUnit(const IsReady& isReady);
    // The same down to the first unit of the chain.
    PostBidAdUnitState* GetAnyReadyUnit(const IsReady& isReady);

    // ---- Floors -----------------------------------------------------------------------------
    // The floor text ("3.00") when the unit is not the first and its predecessor has an eCPM.
    std::optional<std::string> TryGetFloorPrice(const PostBidAdUnitState* unit);
    void LoadWithEcpmFloor(std::string_view adUnitId,
                           const std::function<void(const std::string&)>& loadAdFunc);

    // ---- Multipliers ------------------------------------------------------------------------
    // Rounded to 4 decimals, midpoints away from zero; values <= 0 unchanged.
    static double NormalizeFloorMultiplier(double value);
    static double GetFloorMultiplier(const PostBidAdUnitState* unit);
    static bool IsDynamicMultiplierConfigValid(double min, double max, double stepUp,
                                               double stepDown);
    static bool IsDynamicMultiplierEnabled(const PostBidAdUnitState* unit);
    static bool IsAboveMinMultiplier(const PostBidAdUnitState* unit);
    static double ClampFloorMultiplier(double value, double min, double max);
    static std::string GetDynamicFloorMultiplierFileName(std::string_view postbidAdUnitName);
    static std::optional<double> TryLoadPersistedFloorMultiplier(std::string_view postbidAdUnitName,
                                                                 double min, double max);
    static void ClearPersistedFloorMultiplier(std::string_view postbidAdUnitName);
    static void PersistFloorMultiplier(const PostBidAdUnitState* unit);
    void StepFloorMultiplierUp(PostBidAdUnitState* unit);
    void StepFloorMultiplierDown(PostBidAdUnitState* unit);

    // ---- Results and failures ---------------------------------------------------------------
    bool IsEcpmValid(const PostBidAdUnitState* unit, double ecpm);
    void UpdateLastEcpm(PostBidAdUnitState* unit, double ecpm);
    // True: request the same unit again.
    bool HasRetryAttemptsLeft(PostBidAdUnitState* unit);
    static bool HasMaxRetryAttemptsLeft(PostBidAdUnitState* unit);
    bool HandleSameCycleFail(PostBidAdUnitState* unit, bool aboveMin, bool midMultRetries);
    bool HandleNextCycleFail(PostBidAdUnitState* unit, bool aboveMin, bool midMultRetries);
    void ResetEcpm(PostBidAdUnitState* unit);
    void AddConsecutiveFailCycle(PostBidAdUnitState* unit);
    bool IsUnitDisabledDueToConsecutiveFails(const PostBidAdUnitState* unit) const;

    // ---- Cycles -----------------------------------------------------------------------------
    void SetCycleStartUnit(std::string_view adUnitId);
    void ResetCycle();

private:
    PostBidAdUnitState* UnitAt(int32_t index);

    int32_t cycleStartIndex = 0;
};

}  // namespace VantorGames::Utils
