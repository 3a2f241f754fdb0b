#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace KestruneSDK {

// The remote-configuration values: key to value text, parsed at every typed read with the
// caller's default for a missing, null or unparsable value, and for a number that is not
// finite (culture-free: "." is the decimal point). Documents are {"tag": ..., "data": {"keys":
// [...], "values": [...]}}; loading one adds to what is held and never clears it. When the run was
// given a remote-configuration file (launch setting "remoteConfigFile"), that document is what the
// run holds: the stored copy and the backend's answers are then not loaded. One per run context.
// Main thread only.
class RemoteConfig final {
public:
    static constexpr std::string_view StoredFileName = "KESTRUNE_REMOTE_CONFIG_DATA";
    static constexpr std::string_view RunFileSetting = "remoteConfigFile";

    static RemoteConfig& GetInstance();

    // Loads a document; a damaged one is reported on the console and keeps what was stored
    // before the fault. False when the document could not be read whole.
    bool Init(std::string_view jsonText);

    std::string Get(std::string_view key, std::string_view def) const;
    int32_t GetInt(std::string_view key, int32_t def) const;
    int64_t GetLong(std::string_view key, int64_t def) const;
    bool GetBool(std::string_view key, bool def) const;
    float GetFloat(std::string_view key, float def) const;
    double GetDouble(std::string_view key, double def) const;
    // The value text, or nullopt when the key is missing or its value is null.
    std::optional<std::string> Find(std::string_view key) const;

    // "NOT_TAGGED" until a document is loaded; null when a document had a null tag.
    const std::optional<std::string>& GetTag() const { return userTag; }
    void SetTag(std::optional<std::string> tag) { userTag = std::move(tag); }
    bool IsFirstOpen() const { return _firstOpen; }
    void SetFirstOpen(bool value) { _firstOpen = value; }

    // Whether the run's own file fixes the configuration.
    bool IsPinned() const { return pinned; }

    // A flag's value in a document without loading it; nullopt when absent or unreadable.
    static std::optional<bool> ReadFlag(std::string_view jsonText, std::string_view key);

    RemoteConfig() = default;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void PrepareForRun();

    std::unordered_map<std::string, std::optional<std::string>, Hash, std::equal_to<>> variables;
    std::optional<std::string> userTag = std::string("NOT_TAGGED");
    bool _firstOpen = false;
    bool pinned = false;
    bool prepared = false;
};

}  // namespace KestruneSDK
