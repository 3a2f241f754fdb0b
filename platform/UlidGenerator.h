#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Random.h"

namespace Platform {

// Makes identifiers in the published ULID form: 26 characters of Crockford base 32, the first
// 10 the Unix milliseconds, the last 16 eighty random bits. The run context holds one
// generator (Current); tests may put their own in its place. Main thread only.
class UlidGenerator {
public:
    virtual ~UlidGenerator() = default;
    virtual std::string NewUlid() = 0;

    // The current run context's generator: the standard one on the run's wall clock and
    // random seed unless another was installed.
    static UlidGenerator& Current();
    static void SetCurrent(std::unique_ptr<UlidGenerator> generator);

    // The text form of a 48-bit time and an 80-bit random part (high 16 bits, low 64 bits).
    static std::string Encode(uint64_t milliseconds, uint16_t randomHigh, uint64_t randomLow);
};

// The standard generator. Within one millisecond the random part counts up from its first
// value, so identifiers made in a row sort in the order they were made.
class MonotonicUlidGenerator final : public UlidGenerator {
public:
    MonotonicUlidGenerator(std::function<int64_t()> unixMilliseconds, uint64_t seed);
    std::string NewUlid() override;

private:
    std::function<int64_t()> clock;
    Engine::Random random;
    uint64_t lastMilliseconds = 0;
    uint16_t high = 0;
    uint64_t low = 0;
    bool started = false;
};

}  // namespace Platform
