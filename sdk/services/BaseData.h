#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/services/OpenResponse.h"

namespace KestruneSDK {

class JsonWriter;

// The envelope of every request to the publisher's backend: application, device, install,
// user, consent, attribution and session state. Members are the JSON names; null texts are
// written as JSON null. EventData and the social request envelope extend it. Main thread only.
class BaseData {
public:
    static constexpr std::string_view SdkVersion = "2026.09.2";

    BaseData();
    virtual ~BaseData() = default;
    BaseData(const BaseData&) = default;
    BaseData& operator=(const BaseData&) = default;

    // Fills the members from the SDK core (when there is one) and the run's clocks; `order`
    // takes the core's event counter and raises it.
    void FillBaseData(int64_t sessionId);
    // Compact JSON, members in declared order (a derived record adds its own after these).
    virtual std::string ToJson() const;

    std::optional<std::string> platform;
    std::optional<std::string> idfa;
    std::optional<std::string> idfv;
    std::optional<std::string> bundle;
    std::optional<std::string> lang;
    std::optional<std::string> app_version;
    std::optional<std::string> build_number;
    std::optional<std::string> device_cpu_arch;
    std::optional<std::string> os_version;
    std::optional<std::string> sdk_version;
    std::optional<std::string> quorvex_version;
    std::optional<std::string> device_model;
    std::optional<std::string> user_tag;
    int64_t create_date = 0;
    int64_t session_id = 0;
    int64_t real_session_id = 0;
    float real_time_since_start_up = 0;
    int64_t first_install_time = 0;
    int64_t install_time = 0;
    std::optional<std::string> timezone_offset;
    std::optional<std::string> user_id;
    std::optional<std::string> kestrune_id;
    std::optional<std::string> consent_status;
    int32_t order = 0;
    std::vector<MirrorData> mirror_data;
    std::optional<std::string> adid;
    std::optional<std::string> network_name;
    std::optional<std::string> campaign_name;
    std::optional<std::string> adgroup_name;
    std::optional<std::string> creative_name;
    double ua_cost = 0;
    std::optional<std::string> locale;

    // An offset from UTC in date ticks as the time-span text "hh:mm:ss", "-" west of UTC.
    static std::string FormatOffset(int64_t offsetTicks);

protected:
    // The envelope's members in declared order, into an object the caller opened.
    void WriteMembers(JsonWriter& out) const;
};

}  // namespace KestruneSDK
