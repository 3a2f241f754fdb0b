#include "game/board/FormationBase.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/Registry.h"

namespace Rotamint {

namespace {

// A fixed shuffle of 0..255 (a small linear congruential generator driving Fisher-Yates),
// repeated once so that corner hashes never need a wrap.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    uint32_t state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        int j = static_cast<int>((state >> 8) % static_cast<uint32_t>(i + 1));
        uint8_t t = p[static_cast<size_t>(i)];
        p[static_cast<size_t>(i)] = p[static_cast<size_t>(j)];
        p[static_cast<size_t>(j)] = t;
    }
    std::array<uint8_t, 512> out{};
    for (size_t i = 0; i < 512; ++i)
        out[i] = p[i & 255];
    return out;
}

constexpr std::array<uint8_t, 512> Permutation = MakePermutation();

float Fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Dot product of the lattice corner's gradient (one of eight: the axes and the diagonals) with
// the offset from that corner.
float Gradient(uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

// The lattice cell's index within the 256-cell period; exact for every finite float.
size_t Cell(float floored) {
    float m = std::fmod(floored, 256.0f);
    return static_cast<size_t>(m < 0 ? m + 256.0f : m);
}

}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    size_t xi = Cell(fx), yi = Cell(fy);
    float dx = x - fx, dy = y - fy;
    float u = Fade(dx), v = Fade(dy);
    uint8_t aa = Permutation[Permutation[xi] + yi], ab = Permutation[Permutation[xi] + yi + 1];
    uint8_t ba = Permutation[Permutation[xi + 1] + yi],
            bb = Permutation[Permutation[xi + 1] + yi + 1];
    float bottom = Engine::Mathf::LerpUnclamped(Gradient(aa, dx, dy), Gradient(ba, dx - 1, dy), u);
    float top =
        Engine::Mathf::LerpUnclamped(Gradient(ab, dx, dy - 1), Gradient(bb, dx - 1, dy - 1), u);
    float n = Engine::Mathf::LerpUnclamped(bottom, top, v);  // within [-1, 1] for these gradients
    return Engine::Mathf::Clamp01((n + 1) * 0.5f);
}

Engine::Vector3 FormationBase::GetNoise(Engine::Vector3 position) const {
    float n = PerlinNoise(position.x * noise, position.z * noise);
    return {n, 0, n};
}

void FormationBase::Describe(Engine::Fields<FormationBase>& f) {
    f("noise", &FormationBase::noise)("Spread", &FormationBase::Spread);
}

}  // namespace Rotamint
