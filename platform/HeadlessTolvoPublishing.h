/*
 * Turns each typed ad event into a uniform record of strings, so that different events can be
 * compared in one list. Every logging override converts its arguments to text and passes them to
 * Note, which appends to `calls`. The single list keeps the order of events across all operations.
 * Numbers and formats are stored as text, so a reader must compare strings.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/ITolvoPublishingKestruneAdapter.h"

namespace Platform {

// A stand-in for the parent publisher's SDK that records each call as its operation name and
// impression id ("-" when absent), with the call's other values in order. Main thread only.
class HeadlessTolvoPublishing final : public ITolvoPublishingKestruneAdapter {
public:
    struct Call {
        std::string operation;
        std::string impressionId;
        // The meaning of each position depends on `operation`. A LogAdLoadedEvent for creative
        // "c1" after 250 ms holds {"c1", "250"}.
        std::vector<std::string> values;
    };

    std::string_view AdapterName() const override { return "HeadlessTolvoPublishing"; }

    void LogAdLoadEvent(const ImpressionId& id) override { Note("LogAdLoadEvent", id, {}); }
    void LogAdLoadedEvent(const ImpressionId& id, std::string_view creativeId,
                          int64_t loadMs) override {
        Note("LogAdLoadedEvent", id, {std::string(creativeId), std::to_string(loadMs)});
    }
    void LogAdLoadedDetailsEvent(std::string_view adUnitId, const ImpressionId& id,
                                 std::string_view networkName, TBAdFormat format,
                                 double revenue) override {
        // std::to_string writes a double with six decimals, so a revenue of 0.0125 is recorded as
        // "0.012500" and one of 0.0000001 as "0.000000".
        Note("LogAdLoadedDetailsEvent", id,
             {std::string(adUnitId), std::string(networkName), Name(format),
              std::to_string(revenue)});
    }
    void LogAdLoadFailedEvent(const ImpressionId& id, int64_t loadMs, std::string_view code,
                              std::string_view message) override {
        // The load time comes first here because this event has no creative id; in
        // LogAdFailedEvent it is second, after the creative id.
        Note("LogAdLoadFailedEvent", id,
             {std::to_string(loadMs), std::string(code), std::string(message)});
    }
    void LogAdFailedEvent(const ImpressionId& id, std::string_view creativeId, int64_t loadMs,
                          std::string_view code, std::string_view message) override {
        Note("LogAdFailedEvent", id,
             {std::string(creativeId), std::to_string(loadMs), std::string(code),
              std::string(message)});
    }
    void LogAdClickEvent(const ImpressionId& id, std::string_view creativeId,
                         int64_t loadMs) override {
        Note("LogAdClickEvent", id, {std::string(creativeId), std::to_string(loadMs)});
    }
    void LogAdImpressionEvent(std::string_view adUnitId, const ImpressionId& id, TBAdFormat format,
                              std::string_view networkAdaptor, std::string_view placementId,
                              double revenue, std::string_view accuracy) override {
        // The impression id goes to its own field, so the format directly follows the ad unit id
        // in the values.
        Note("LogAdImpressionEvent", id,
             {std::string(adUnitId), Name(format), std::string(networkAdaptor),
              std::string(placementId), std::to_string(revenue), std::string(accuracy)});
    }

    static std::string Name(TBAdFormat format) {
        switch (format) {
            case TBAdFormat::Banner:
                return "Banner";
            case TBAdFormat::Interstitial:
                return "Interstitial";
            case TBAdFormat::Rewarded:
                return "Rewarded";
            // Leaves the switch for the shared return below, which also covers a value outside the
            // enumerators. Without a default label, compilers can warn when a new format is not
            // handled.
            case TBAdFormat::Unknown:
                break;
        }
        return "Unknown";
    }

    std::vector<Call> calls;

private:
    void Note(std::string operation, const ImpressionId& id, std::vector<std::string> values) {
        // Only an absent id becomes "-"; an id that is present but empty stays an empty string.
        calls.push_back({std::move(operation), id ? *id : "-", std::move(values)});
    }
};

}  // namespace Platform
