#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/services/BaseData.h"

namespace KestruneSDK {

class Params;

// The analytics event record: the envelope, then the event's name, level, level id and time,
// the lifetime ad revenue, up to 8 parameters of each kind in numbered slots, the custom text
// and the user state. Unfilled slots stay null (texts) or 0 (numbers). Main thread only.
class EventData final : public BaseData {
public:
    static constexpr int Slots = 8;

    // The bag's entries into the slots, each kind from slot 1 in its insertion order.
    void FillParameters(const Params& parameters);
    std::string ToJson() const override;

    std::optional<std::string> type;
    int32_t level = 0;
    std::optional<std::string> level_id;
    int64_t level_time = 0;
    float ltv = 0;
    std::array<std::optional<std::string>, Slots> key_string;
    std::array<std::optional<std::string>, Slots> value_string;
    std::array<std::optional<std::string>, Slots> key_int;
    std::array<int32_t, Slots> value_int{};
    std::array<std::optional<std::string>, Slots> key_double;
    std::array<double, Slots> value_double{};
    std::optional<std::string> custom_data;
    std::optional<std::string> user_state;  // a JSON object's text
};

}  // namespace KestruneSDK
