/*
 * Builds, converts and blends rotations held as quaternions, with angles in degrees at the
 * interface and radians inside. Euler and EulerMemo both multiply single-axis turns in the order
 * y, x, z, and EulerAngles undoes that order, so the three must change together. EulerMemo also
 * keeps its x and z turns between calls, while the Quaternion methods keep no state.
 */
#include "engine/Math.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/TurnBits.h"

namespace Engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    // An axis of exactly unit length is what normalising it gives (it divides by a square
    // root of one): skip the root and the divisions.
    Vector3 n = axis.SqrMagnitude() == 1.0f ? axis : axis.Normalized();
    // A quaternion holds half the angle: 90 degrees about y gives sine and cosine of 45, so (0,
    // 0.707, 0, 0.707).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion EulerMemo::operator()(Vector3 degrees) {
    // Bits are compared rather than values, so 0 and -0 count as different angles and an unchanged
    // NaN counts as the same.
    if (!kept || std::bit_cast<uint32_t>(degrees.x) != std::bit_cast<uint32_t>(keptX)) {
        keptX = degrees.x;
        qx = Quaternion::AngleAxisUnit(degrees.x, Vector3::Right());
        xTurns = !TurnBits::NoTurn(qx);
    }
    if (!kept || std::bit_cast<uint32_t>(degrees.z) != std::bit_cast<uint32_t>(keptZ)) {
        keptZ = degrees.z;
        qz = Quaternion::AngleAxisUnit(degrees.z, Vector3::Forward());
        zTurns = !TurnBits::NoTurn(qz);
    }
    kept = true;
    // The turn about y alone is the usual case: x and z at zero add nothing to it.
    Quaternion q = Quaternion::AngleAxisUnit(degrees.y, Vector3::Up());
    if (xTurns || !TurnBits::KeptByNoTurn(q))
        q = q * qx;
    // This tests q as the x step left it, so the order of the two steps matters.
    if (zTurns || !TurnBits::KeptByNoTurn(q))
        q = q * qz;
    return q;
}

Quaternion Quaternion::Euler(Vector3 d) {
    Quaternion qx = AngleAxisUnit(d.x, Vector3::Right());
    Quaternion qy = AngleAxisUnit(d.y, Vector3::Up());
    Quaternion qz = AngleAxisUnit(d.z, Vector3::Forward());
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler above (y * x * z order).
    Quaternion q = Normalized();
    float sinX = 2 * (q.w * q.x - q.y * q.z);
    Vector3 r;
    // With x within about 0.26 degrees of a quarter turn, y and z turn about the same axis and
    // cannot be told apart: z is set to 0 and y carries both. This also keeps a sine rounded past
    // 1 away from asin.
    if (std::fabs(sinX) >= 0.99999f) {
        r.x = std::copysign(90.0f, sinX);
        r.y = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) *
              Mathf::Rad2Deg;
        r.z = 0;
    } else {
        r.x = std::asin(sinX) * Mathf::Rad2Deg;
        r.y = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y)) *
              Mathf::Rad2Deg;
        r.z = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z)) *
              Mathf::Rad2Deg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        if (a < 0)
            a += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay
        // below the upper bound.
        if (a >= 360.0f)
            a -= 360.0f;
        return a;
    };
    return {wrap(r.x), wrap(r.y), wrap(r.z)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain. Angles under about 0.16 degrees read as 0.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    // Negating b leaves its rotation unchanged but makes the blend take the shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // Nearly equal rotations would divide by a sine close to zero, so they are blended linearly.
    // Otherwise, with theta at 60 degrees and t at 0.5, both weights are 0.5 / 0.866 = 0.577.
    if (cosTheta > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(cosTheta);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0)
        return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // The cross product vanishes when up is parallel to forward, as when looking straight up, so a
    // fixed right axis is used.
    if (r.SqrMagnitude() == 0)
        r = Vector3::Right();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is not near zero, so the divisions by s stay
    // accurate. Facing backwards gives a diagonal of -1, 1, -1: the y branch has s = 4 and yields
    // (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace Engine
