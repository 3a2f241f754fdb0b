/*
 * Checks the noise function by its properties instead of by stored samples: its value on whole
 * coordinates, its range, its smoothness and its period. A formation's noise is then compared with
 * direct calls to that function, which shows how position and frequency enter it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Runtime.h"
#include "game/board/FormationBase.h"

using Engine::Vector3;
using Rotamint::FormationBase;
using Rotamint::PerlinNoise;

namespace {

// Implements EvaluatePoints so that a formation can be created; it returns no points because only
// the noise is under test.
class LineFormation final : public FormationBase {
public:
    std::vector<Vector3> EvaluatePoints() const override { return {}; }
};

}  // namespace

TEST(PerlinNoise, IsOneHalfOnTheLatticeAndWithinZeroAndOne) {
    // Whole coordinates are lattice points, where gradient noise is zero and the shift to the 0 to
    // 1 range gives one half. Negative and very large values are included, and a million is still
    // exact as a float.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {3.0f, -7.0f}, {-256.0f, 255.0f}, {1e6f, -1e6f}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_FLOAT_EQ(PerlinNoise(x, y), 0.5f);
    }
    float lowest = 1, highest = 0;
    for (int i = -400; i <= 400; ++i) {
        for (int j = -40; j <= 40; ++j) {
            // The odd step sizes spread the samples inside the cells. Apart from index 0, neither
            // coordinate lands on a whole number within the sweep, where each value would be
            // pulled towards one half.
            float v = PerlinNoise(i * 0.137f, j * 0.291f);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    // Noise, not a constant: the sweep reaches well to both sides of one half.
    EXPECT_LT(lowest, 0.3f);
    EXPECT_GT(highest, 0.7f);
}

TEST(PerlinNoise, IsSmoothAcrossCellsAndRepeatsEvery256Units) {
    const float step = 1e-3f;
    for (float x = -3.0f; x < 3.0f; x += 0.05f) {
        for (float y : {-2.5f, -1.0f, 0.0f, 0.999f, 1.0f, 1.001f}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            // A change below 0.01 over a step of 0.001 allows a slope of up to 10 and still
            // catches a jump at a cell border. The y values just below, at and above 1 test such a
            // border.
            EXPECT_LT(std::fabs(PerlinNoise(x + step, y) - PerlinNoise(x, y)), 0.01f);
            EXPECT_LT(std::fabs(PerlinNoise(x, y + step) - PerlinNoise(x, y)), 0.01f);
            // Adding 256 costs a float some of its fractional digits, so the repeated value is
            // compared with a tolerance and not exactly.
            EXPECT_NEAR(PerlinNoise(x + 256, y - 256), PerlinNoise(x, y), 1e-3f);
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN and infinity belong to no lattice cell, so the middle value is expected in place of a
    // computed one.
    EXPECT_EQ(PerlinNoise(nan, 1), 0.5f);
    EXPECT_EQ(PerlinNoise(std::numeric_limits<float>::infinity(), 1), 0.5f);
}

TEST(FormationBase, NoiseIsSampledOverTheGroundPlaneAtTheFormationFrequency) {
    Engine::Runtime rt;
    rt.NewScene("Main");
    auto& formation = rt.CreateObject("Formation").AddComponent<LineFormation>();
    formation.noise = 0.37f;
    Vector3 p{2.5f, 100, -4.25f};
    float n = PerlinNoise(2.5f * 0.37f, -4.25f * 0.37f);
    // A single sample fills both x and z, and y stays zero, so the noise shifts a point along the
    // ground diagonal and never in height.
    EXPECT_EQ(formation.GetNoise(p), (Vector3{n, 0, n}));
    EXPECT_EQ(formation.GetNoise({2.5f, -9, -4.25f}), formation.GetNoise(p));  // height is ignored

    formation.noise = 0;
    // A frequency of zero maps any position to the lattice point (0, 0), which gives one half and
    // not zero.
    EXPECT_EQ(formation.GetNoise(p), (Vector3{0.5f, 0, 0.5f}));
}
