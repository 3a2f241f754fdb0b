#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "social/client/GenericResponseOps.h"

namespace KestruneSocial {

// Keeps records as JSON text in the run's preference store under "SocialDataStore" + key, so
// the client can start without a connection. Main thread only.
class SocialDataStore : public GenericResponseOps {
public:
    static constexpr std::string_view MainKey = "SocialDataStore";

protected:
    SocialDataStore() = default;
    ~SocialDataStore() = default;

    // Save and Load are defined in SocialJson.h, for .cpp files.
    template <typename T>
    void Save(std::string_view key, const T& data);
    // The stored record; none when nothing is stored, a JSON null is, or the text cannot be read
    // (logged: "TournamentDataStoreInternalJson" for text that is not the record's JSON,
    // "TournamentDataStoreInternal" for any other failure). Unreadable text stays stored until
    // the next Save.
    template <typename T>
    std::optional<T> Load(std::string_view key);

    static void SaveText(std::string_view key, std::string_view text);
    static std::string LoadText(std::string_view key);
    static void LogLoadFailure(bool isJsonError, std::string_view message);
};

}  // namespace KestruneSocial
