#pragma once
// Shared by the fuzz targets: each target is one libFuzzer entry point over one reader of
// untrusted text; a reader may refuse its input (an exception or an empty result), but it must
// never crash, leak or run into undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"

namespace FuzzSupport {

// The readers log what they refuse; thousands of runs a second would bury the fuzzer's own
// report.
inline void QuietLogs() {
    static const int sink [[maybe_unused]] = Engine::Log::AddSink([](const Engine::LogEntry&) {});
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace FuzzSupport
