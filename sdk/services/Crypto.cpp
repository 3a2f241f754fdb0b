#include "sdk/services/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

namespace KestruneSDK {

std::string Crypto::HmacSha256(std::string_view data, std::string_view key) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // A null data pointer is not accepted by every OpenSSL build even with length 0.
    static constexpr unsigned char Empty = 0;
    const auto* bytes = data.empty() ? &Empty : reinterpret_cast<const unsigned char*>(data.data());
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes, data.size(),
              digest.data(), &length)) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

std::string Crypto::HmacSha256Hex(std::string_view data, std::string_view key) {
    return Hex(HmacSha256(data, key));
}

std::string Crypto::Sha256Hex(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
    return Hex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string Crypto::Base64(std::string_view data) {
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()),
                                  static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string Crypto::Base64Url(std::string_view data) {
    std::string out = Base64(data);
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& c : out) {
        if (c == '+') {
            c = '-';
        } else if (c == '/') {
            c = '_';
        }
    }
    return out;
}

std::string Crypto::Hex(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(Digits[b >> 4]);
        out.push_back(Digits[b & 0x0f]);
    }
    return out;
}

}  // namespace KestruneSDK
