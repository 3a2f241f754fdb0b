#pragma once
// Bit tests that tell when a rotation's arithmetic can be skipped with the same bits as a
// result: for the rotation and transform code only, which ask them of every level and turn.
#include <cstdint>

#include <immintrin.h>

#include "engine/Math.h"

namespace Engine::TurnBits {

constexpr uint32_t OneBits = 0x3f800000u;  // 1.0f

// Neither a negative zero nor endless (nor NaN), in each lane: a turn by no angle gives such a
// value back as it is (the turn adds zeros to it, and adding a zero changes only a negative
// zero). Told from the bits, four at once.
inline bool KeptByNoTurn(__m128i v) {
    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    const __m128i negativeZero = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i endless = _mm_cmpeq_epi32(_mm_and_si128(v, exponent), exponent);
    return _mm_movemask_epi8(_mm_or_si128(endless, _mm_cmpeq_epi32(v, negativeZero))) == 0;
}

inline bool KeptByNoTurn(const Quaternion& q) {
    return KeptByNoTurn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&q.x)));
}

// A rotation that does not turn: signed zeros and w = 1, all four parts at once.
inline bool NoTurn(const Quaternion& q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&q.x));
    const __m128i sign = _mm_set_epi32(-1, 0x7fffffff, 0x7fffffff, 0x7fffffff);
    const __m128i one = _mm_set_epi32(static_cast<int>(OneBits), 0, 0, 0);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, sign), one)) == 0xffff;
}

}  // namespace Engine::TurnBits
