#pragma once
#include <cstdint>
#include <string_view>

namespace KestruneSocial::Chat::Interface {

// The chat transport's own connection state; only Open counts as connected.
enum class WebSocketState : int32_t { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

constexpr std::string_view WebSocketStateName(WebSocketState state) {
    switch (state) {
        case WebSocketState::Connecting:
            return "Connecting";
        case WebSocketState::Open:
            return "Open";
        case WebSocketState::Closing:
            return "Closing";
        case WebSocketState::Closed:
            return "Closed";
    }
    return "Unknown";
}

}  // namespace KestruneSocial::Chat::Interface
