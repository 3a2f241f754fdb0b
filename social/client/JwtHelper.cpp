#include "social/client/JwtHelper.h"

#include <nlohmann/json.hpp>

#include "sdk/services/Crypto.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Utils.h"

namespace KestruneSocial::Chat::Util {

std::string JwtHelper::GenerateJwtToken(std::string_view kestruneId, std::string_view gameId,
                                        std::string_view gameSecret, std::string_view socialId) {
    const std::vector<Claim> header = {{"alg", std::string("HS256")}, {"typ", std::string("JWT")}};
    // Whole seconds, kept in 64 bits so that the expiry does not wrap in 2037.
    const int64_t issuedAt = KestruneSDK::Utils::Timestamp() / 1000;
    std::vector<Claim> claims = {{"sub", std::string(kestruneId)},
                                 {"iss", std::string(gameId)},
                                 {"iat", issuedAt},
                                 {"exp", issuedAt + LifetimeSeconds}};
    if (!socialId.empty())
        claims.push_back({"social_id", std::string(socialId)});

    const std::string input =
        Base64UrlEncode(SerializeJson(header)) + "." + Base64UrlEncode(SerializeJson(claims));
    std::string token = input + "." + CreateSignature(input, gameSecret);
    // Masked by its value from now on, wherever it is logged and however the text around it
    // names it.
    KestruneSDK::KestruneLog::AddSecret(token);
    return token;
}

std::string JwtHelper::SerializeJson(const std::vector<Claim>& members) {
    std::string out = "{";
    for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += ",";
        // Keys and texts go through the JSON writer, so a quote in a claim stays inside it.
        out += nlohmann::json(members[i].first).dump() + ":";
        if (const auto* text = std::get_if<std::string>(&members[i].second)) {
            out += nlohmann::json(*text).dump(-1, ' ', false,
                                              nlohmann::json::error_handler_t::replace);
        } else {
            out += std::to_string(std::get<int64_t>(members[i].second));
        }
    }
    return out + "}";
}

std::string JwtHelper::Base64UrlEncode(std::string_view bytes) {
    return KestruneSDK::Crypto::Base64Url(bytes);
}

std::string JwtHelper::CreateSignature(std::string_view input, std::string_view secret) {
    return Base64UrlEncode(KestruneSDK::Crypto::HmacSha256(input, secret));
}

}  // namespace KestruneSocial::Chat::Util
