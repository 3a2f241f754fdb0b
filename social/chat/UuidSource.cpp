/*
 * Makes random UUID text for the current run. Next() asks Current(), which creates a system-seeded
 * source in the runtime's slot unless Install() has put one there. Each NewUuid() of the headless
 * source advances its generator by two 64-bit words.
 */
#include "social/chat/UuidSource.h"

#include <array>
#include <utility>

#include "engine/Runtime.h"

namespace Platform {
namespace {

struct Slot {
    std::unique_ptr<UuidSource> source;
};

uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

UuidSource& UuidSource::Current() {
    Slot& slot = Engine::Runtime::Get().Statics<Slot>();
    if (!slot.source)
        slot.source = std::make_unique<HeadlessUuidSource>();
    return *slot.source;
}

void UuidSource::Install(std::unique_ptr<UuidSource> source) {
    // Destroys the previous source, so references from an earlier Current() end here; after a null
    // one, the next Current() builds the default.
    Engine::Runtime::Get().Statics<Slot>().source = std::move(source);
}

std::string UuidSource::Next() {
    return Current().NewUuid();
}

HeadlessUuidSource::HeadlessUuidSource(std::optional<uint64_t> seed)
    : generator(seed ? *seed : SystemSeed()) {}

std::string HeadlessUuidSource::NewUuid() {
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 8) {
        uint64_t word = generator();
        for (size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
    // For example 0xAB becomes 0x4B: the low four bits stay random.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char Digits[] = "0123456789abcdef";
    std::array<char, 36> text{};
    size_t at = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, which fill the 36
        // characters exactly.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        text[at++] = Digits[bytes[i] >> 4];
        text[at++] = Digits[bytes[i] & 15];
    }
    return std::string(text.data(), text.size());
}

}  // namespace Platform
