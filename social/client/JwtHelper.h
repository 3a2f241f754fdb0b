#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace KestruneSocial::Chat::Util {

// Builds the signed bearer token with which the client proves to the chat and report servers
// that it belongs to this game: a compact JSON Web Token signed with HMAC-SHA256 ("HS256")
// under the game secret, valid for 360 days from now. Each token made is registered with the
// SDK's logger as a secret. Stateless; main thread (it reads the run's wall clock).
class JwtHelper final {
public:
    static constexpr int64_t LifetimeSeconds = 31104000;

    // Claims in this order: "sub", "iss", "iat", "exp", then "social_id" only when one is given.
    static std::string GenerateJwtToken(std::string_view kestruneId, std::string_view gameId,
                                        std::string_view gameSecret, std::string_view socialId);

private:
    using Claim = std::pair<std::string, std::variant<std::string, int64_t>>;

    static std::string SerializeJson(const std::vector<Claim>& members);
    static std::string Base64UrlEncode(std::string_view bytes);
    static std::string CreateSignature(std::string_view input, std::string_view secret);
};

}  // namespace KestruneSocial::Chat::Util
