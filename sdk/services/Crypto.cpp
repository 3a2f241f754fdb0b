#include "sdk/services/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

namespace KestruneSDK {
namespace {

// One thread's HMAC-SHA256 context for the key it last signed with. Keying hashes the key's
// inner and outer pads; starting a message again without a key copies those hashed pads, so a
// run that signs every request under one secret keys the context once. Per thread, so that
// signing stays safe on any thread without a lock.
class KeyedHmac final {
public:
    KeyedHmac() = default;
    KeyedHmac(const KeyedHmac&) = delete;
    KeyedHmac& operator=(const KeyedHmac&) = delete;
    ~KeyedHmac() {
        Forget();
        EVP_MAC_free(mac);
    }

    // The context, keyed with `key` and ready for a message.
    EVP_MAC_CTX& Start(std::string_view key) {
        if (context && key == this->key) {
            if (EVP_MAC_init(context, nullptr, 0, nullptr) == 1)
                return *context;
        }
        Forget();
        if (!mac)
            mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        if (mac)
            context = EVP_MAC_CTX_new(mac);
        if (!context)
            throw std::runtime_error("HMAC-SHA256 failed");
        char digest[] = "SHA256";
        const OSSL_PARAM parameters[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_end(),
        };
        // A null key pointer would mean "keep the key": an empty key is given as one.
        static constexpr unsigned char Empty = 0;
        const auto* bytes =
            key.empty() ? &Empty : reinterpret_cast<const unsigned char*>(key.data());
        if (EVP_MAC_init(context, bytes, key.size(), parameters) != 1) {
            Forget();
            throw std::runtime_error("HMAC-SHA256 failed");
        }
        this->key.assign(key);
        return *context;
    }

    // After a failed message, so that the next one keys a fresh context.
    void Forget() {
        EVP_MAC_CTX_free(context);
        context = nullptr;
        key.clear();
    }

private:
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* context = nullptr;
    std::string key;  // what `context` is keyed with, when there is one
};

thread_local KeyedHmac hmac;

using Digest = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

Digest Hmac(std::string_view data, std::string_view key) {
    EVP_MAC_CTX& context = hmac.Start(key);
    Digest digest{};
    size_t length = 0;
    // A null data pointer is not accepted by every OpenSSL build even with length 0.
    static constexpr unsigned char Empty = 0;
    const auto* bytes = data.empty() ? &Empty : reinterpret_cast<const unsigned char*>(data.data());
    if (EVP_MAC_update(&context, bytes, data.size()) != 1 ||
        EVP_MAC_final(&context, digest.data(), &length, digest.size()) != 1 ||
        length != digest.size()) {
        hmac.Forget();
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return digest;
}

std::string_view View(const Digest& digest) {
    return std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size());
}

}  // namespace

std::string Crypto::HmacSha256(std::string_view data, std::string_view key) {
    return std::string(View(Hmac(data, key)));
}

std::string Crypto::HmacSha256Hex(std::string_view data, std::string_view key) {
    return Hex(View(Hmac(data, key)));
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
    std::string out(bytes.size() * 2, '\0');
    char* at = out.data();
    for (unsigned char b : bytes) {
        *at++ = Digits[b >> 4];
        *at++ = Digits[b & 0x0f];
    }
    return out;
}

}  // namespace KestruneSDK
