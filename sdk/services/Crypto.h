#pragma once
#include <string>
#include <string_view>

namespace KestruneSDK {

// The digests and encodings the SDK needs (request signatures, token signatures, cache file
// names), all through OpenSSL. Safe on any thread: the HMAC keeps one keyed context per
// thread, for the key that thread used last.
class Crypto final {
public:
    // HMAC-SHA256 of the bytes of `data` keyed with the bytes of `key`, as 64 lower-case hex
    // digits. The key is used as given: a hex-looking secret is not decoded first.
    static std::string HmacSha256Hex(std::string_view data, std::string_view key);
    // The raw 32-byte HMAC-SHA256, for callers that encode it themselves (Base64 tokens).
    static std::string HmacSha256(std::string_view data, std::string_view key);
    static std::string Sha256Hex(std::string_view data);
    // Standard Base64 with padding ("+", "/", "=").
    static std::string Base64(std::string_view data);
    // The URL-safe alphabet ("-", "_") without padding, as signed web tokens carry it.
    static std::string Base64Url(std::string_view data);
    static std::string Hex(std::string_view bytes);
};

}  // namespace KestruneSDK
