#pragma once
#include <cstdint>

namespace KestruneSDK {

// Which of the publisher's backends a client talks to; the social configuration carries it.
enum class KestruneEnvironment : int32_t { Development = 0, Production = 1 };

}  // namespace KestruneSDK
