#pragma once
#include <cstdint>

namespace Engine {

// The engine's random source (one per run context, seedable). Ranges follow the engine the game
// was written for: integer ranges exclude the maximum, float ranges include both ends.
// Tests check ranges and frequencies, never sequences.
class Random final {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);

    float Value();                                  // [0, 1]
    int Range(int minInclusive, int maxExclusive);  // min when max <= min
    float Range(float minInclusive, float maxInclusive);
    uint64_t NextU64();

private:
    uint64_t s[4];
};

// A second, independent generator with the interface of the platform library's random class
// (Next / NextDouble), for code that made its own generator.
class SystemRandom final {
public:
    explicit SystemRandom(uint64_t seed) : random(seed) {}
    int Next() { return static_cast<int>(random.NextU64() >> 33); }  // [0, 2^31)
    int Next(int maxExclusive) { return random.Range(0, maxExclusive); }
    int Next(int minInclusive, int maxExclusive) {
        return random.Range(minInclusive, maxExclusive);
    }
    double NextDouble() { return static_cast<double>(random.NextU64() >> 11) * 0x1.0p-53; }

private:
    Random random;
};

}  // namespace Engine
