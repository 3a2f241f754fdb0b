#include "platform/UlidGenerator.h"

#include "engine/Runtime.h"

namespace Platform {
namespace {

constexpr char Alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

struct CurrentGenerator {
    std::unique_ptr<UlidGenerator> generator;
};

}  // namespace

UlidGenerator& UlidGenerator::Current() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    auto& slot = runtime.Statics<CurrentGenerator>();
    if (!slot.generator) {
        Engine::Runtime* owner = &runtime;
        slot.generator = std::make_unique<MonotonicUlidGenerator>(
            [owner] { return owner->Clock().UnixMilliseconds(); }, runtime.NextSeed());
    }
    return *slot.generator;
}

void UlidGenerator::SetCurrent(std::unique_ptr<UlidGenerator> generator) {
    Engine::Runtime::Get().Statics<CurrentGenerator>().generator = std::move(generator);
}

std::string UlidGenerator::Encode(uint64_t milliseconds, uint16_t randomHigh, uint64_t randomLow) {
    std::string out(26, '0');
    uint64_t time = milliseconds & ((uint64_t{1} << 48) - 1);
    for (int i = 9; i >= 0; --i) {
        out[i] = Alphabet[time & 31];
        time >>= 5;
    }
    // 80 random bits as 16 groups of 5, most significant first.
    for (int i = 0; i < 16; ++i) {
        int shift = 75 - 5 * i;  // bit offset of this group within the 80 bits
        uint32_t group;
        if (shift >= 64) {
            group = (randomHigh >> (shift - 64)) & 31;
        } else if (shift > 59) {
            // straddles the two halves
            group = static_cast<uint32_t>(
                ((static_cast<uint64_t>(randomHigh) << (64 - shift)) | (randomLow >> shift)) & 31);
        } else {
            group = static_cast<uint32_t>((randomLow >> shift) & 31);
        }
        out[10 + i] = Alphabet[group];
    }
    return out;
}

MonotonicUlidGenerator::MonotonicUlidGenerator(std::function<int64_t()> unixMilliseconds,
                                               uint64_t seed)
    : clock(std::move(unixMilliseconds)), random(seed) {}

std::string MonotonicUlidGenerator::NewUlid() {
    int64_t nowSigned = clock();
    uint64_t now = nowSigned < 0 ? 0 : static_cast<uint64_t>(nowSigned);
    if (started && now <= lastMilliseconds) {
        // Same (or an earlier) millisecond: keep the last time and count the random part up,
        // carrying into the next millisecond on the (practically unreachable) overflow.
        now = lastMilliseconds;
        if (++low == 0 && ++high == 0)
            ++now;
    } else {
        high = static_cast<uint16_t>(random.NextU64());
        low = random.NextU64();
    }
    started = true;
    lastMilliseconds = now;
    return Encode(now, high, low);
}

}  // namespace Platform
