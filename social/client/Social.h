#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "social/client/Player.h"
#include "social/client/SocialConfig.h"

namespace KestruneSocial {

class SocialInternal;

// Sort orders a listing may ask for.
struct Filter {
    static constexpr std::string_view ByDate = "date";
    static constexpr std::string_view ByName = "name";
};

// The entry point of the social client: its configuration (which environment's endpoints),
// the current player and other players' profiles. An embedding application calls Init once
// after the SDK core has started; until then requests go to production and the current player
// is the saved one or an empty one. One per run, made on first use. Main thread only.
class Social final {
public:
    using ErrorCallback = std::function<void(const std::string&)>;

    std::function<void()> OnInitializeCallback;
    std::function<void(const std::string&)> OnInitializeFailedCallback;

    static Social& Instance();
    ~Social();

    const SocialConfig& GetSocialConfig() const;
    // Reads the current player from the server (or, offline, falls back to the saved one), then
    // starts the chat the remote switches ask for and reports through the two callbacks.
    void Init(const SocialConfig& socialConfig);
    // A copy of the current player.
    Model::Player GetPlayer();
    // onSuccess once the server's answer became the current player; onFailed with the server's
    // message after an HTTP error answer; onError after any other failure. The current player
    // changes only by the server's answer.
    void UpdatePlayer(const Model::Player& newPlayer, std::function<void()> onSuccess,
                      ErrorCallback onFailed, ErrorCallback onError);
    // Another player's profile through the in-memory cache.
    void GetPlayer(const std::string& socialId,
                   std::function<void(const std::optional<Model::Player>&)> response,
                   ErrorCallback onFailed, ErrorCallback onError, bool forceRefresh = false);

private:
    Social();

    std::unique_ptr<SocialInternal> internal;
};

}  // namespace KestruneSocial
