#pragma once
#include <string>
#include <string_view>

namespace KestruneSocial::Chat {

// The chat socket's address carries the signed token as the query value "token"; this is the
// form of such an address that may be logged. Stateless.
class ChatUrl final {
public:
    static constexpr std::string_view TokenMask = "***";

    // The address with the value of every "token" query parameter replaced by TokenMask.
    static std::string MaskToken(std::string_view url);
};

}  // namespace KestruneSocial::Chat
