/*
 * Computes where objects stand in the world and how the 3D shapes meet: overlap, penetration, ray
 * hits and closest points. Overlap and Penetrate first put a pair in ShapeType order, so each
 * pairing is written once, and Penetrate turns the normal round if it had to swap. A capsule is
 * handled as a segment with a radius, which reduces its tests to closest points between segments,
 * points and boxes. Shape axes and ray directions must have unit length, since dot products with
 * them are read as distances. Nothing is kept between calls.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Object.h"

namespace Engine::Physics::Geometry {

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float Tiny = 1e-12f;

float Dot(Vector3 a, Vector3 b) {
    return Vector3::Dot(a, b);
}
float Component(Vector3 v, int i) {
    // Reads x, y and z as three floats in a row; i must be from 0 to 2.
    return (&v.x)[i];
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float Sign(float v) {
    // Zero counts as positive, so a caller gets a usable direction even for a point exactly in the
    // middle.
    return v < 0 ? -1.0f : 1.0f;
}

// The hierarchy from the root down to `object`, without allocating for ordinary depths.
template <typename F>
void WalkDown(const Object& object, const Object* stopAt, F&& visit) {
    const Object* chain[64];
    int n = 0;
    // Parent links lead upwards, so the chain is gathered first and visited in reverse. `stopAt`
    // itself is not visited; if it is not an ancestor, the walk starts at the root.
    for (const Object* o = &object; o && o != stopAt; o = o->Parent()) {
        if (n == 64) {
            // Deeper than any scene we build: fall back to composing recursively.
            WalkDown(*o, stopAt, visit);
            // The recursive call has visited `o` and everything above it, which leaves just the 64
            // gathered objects for the loop below.
            break;
        }
        chain[n++] = o;
    }
    for (int i = n - 1; i >= 0; --i)
        visit(*chain[i]);
}

Pose LocalPose(const Object& o) {
    const Transform& t = o.GetTransform();
    return {t.localPosition, t.localRotation, t.localScale};
}

// ---- Boxes --------------------------------------------------------------------------------

Vector3 ToLocal(const Shape& box, Vector3 p) {
    Vector3 d = p - box.center;
    // Because the axes are perpendicular and of unit length, three dot products undo the box's
    // rotation.
    return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}

Vector3 FromLocal(const Shape& box, Vector3 l) {
    return box.center + box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z;
}

Vector3 ClosestOnBox(const Shape& box, Vector3 p) {
    Vector3 l = ToLocal(box, p);
    // With half sizes of 1, local (3, 0.5, -2) becomes (1, 0.5, -1). A point inside the box is
    // left as it is, so its distance to the result is zero.
    l = {std::clamp(l.x, -box.half.x, box.half.x), std::clamp(l.y, -box.half.y, box.half.y),
         std::clamp(l.z, -box.half.z, box.half.z)};
    return FromLocal(box, l);
}

// Half the box's extent along a unit direction.
float ProjectedRadius(const Shape& box, Vector3 n) {
    // A cube with half sizes of 1 reaches 1 along a face normal but about 1.41 along the diagonal
    // between two of them.
    return box.half.x * std::fabs(Dot(box.axis[0], n)) +
           box.half.y * std::fabs(Dot(box.axis[1], n)) +
           box.half.z * std::fabs(Dot(box.axis[2], n));
}

// The corner of the box furthest along -n.
Vector3 DeepestCorner(const Shape& box, Vector3 n) {
    Vector3 p = box.center;
    for (int i = 0; i < 3; ++i)
        p -= box.axis[i] * (Component(box.half, i) * Sign(Dot(box.axis[i], n)));
    return p;
}

// Clips segment [p, q] against the box; true with the entry parameter when they meet.
bool ClipSegment(const Shape& box, Vector3 p, Vector3 q, float& tEnter) {
    // The parameter runs from 0 at p to 1 at q, and each pair of opposite faces narrows the range
    // that is inside. Along one axis, going from -3 to 3 through a half size of 1 enters at 2/6
    // and leaves at 4/6. A segment that starts inside enters at 0.
    Vector3 lp = ToLocal(box, p);
    Vector3 d = ToLocal(box, q) - lp;
    float tmin = 0, tmax = 1;
    for (int i = 0; i < 3; ++i) {
        float o = Component(lp, i), di = Component(d, i), h = Component(box.half, i);
        // A segment parallel to these two faces is between them for its whole length or not at
        // all, and dividing by di would blow up.
        if (std::fabs(di) < 1e-9f) {
            if (o < -h || o > h)
                return false;
            continue;
        }
        float t1 = (-h - o) / di, t2 = (h - o) / di;
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    tEnter = tmin;
    return true;
}

// Squared distance between segment [p, q] and the box with the closest points. When they do
// not meet, the closest pair joins an end of the segment to the box or the segment to one of
// the box's twelve edges, so those candidates are exhaustive.
float SegmentBox(const Shape& box, Vector3 p, Vector3 q, Vector3& onSegment, Vector3& onBox) {
    float t;
    if (ClipSegment(box, p, q, t)) {
        // Both points are the entry point, and the exact zero sends BoxCapsule to its search over
        // axes.
        onSegment = onBox = p + (q - p) * t;
        return 0;
    }
    float best = Inf;
    for (Vector3 e : {p, q}) {
        Vector3 c = ClosestOnBox(box, e);
        float d2 = (e - c).SqrMagnitude();
        if (d2 < best)
            best = d2, onSegment = e, onBox = c;
    }
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // Each axis has four parallel edges. The two bits of s choose the side on the other axes:
        // s = 1 is the edge at +u, -v. The ends l0 and l1 differ only along `axis`.
        for (int s = 0; s < 4; ++s) {
            Vector3 l0, l1;
            (&l0.x)[u] = (&l1.x)[u] = (s & 1 ? 1.0f : -1.0f) * Component(box.half, u);
            (&l0.x)[v] = (&l1.x)[v] = (s & 2 ? 1.0f : -1.0f) * Component(box.half, v);
            (&l0.x)[axis] = -Component(box.half, axis);
            (&l1.x)[axis] = Component(box.half, axis);
            Vector3 c1, c2;
            float d2 = SegmentSegment(p, q, FromLocal(box, l0), FromLocal(box, l1), c1, c2);
            if (d2 < best)
                best = d2, onSegment = c1, onBox = c2;
        }
    }
    return best;
}

void CapsuleEnds(const Shape& c, Vector3& a, Vector3& b) {
    // With a half segment of zero both ends coincide, so the segment functions have to accept zero
    // length.
    a = c.center - c.axis[0] * c.halfSegment;
    b = c.center + c.axis[0] * c.halfSegment;
}

// Two spheres (a capsule's closest segment points count as spheres).
bool SpherePair(Vector3 ca, float ra, Vector3 cb, float rb, Penetration& out) {
    Vector3 d = ca - cb;
    float len2 = d.SqrMagnitude();
    // Comparing squares saves the root for pairs that are apart; spheres that just touch count as
    // a hit.
    if (len2 > (ra + rb) * (ra + rb))
        return false;
    float len = std::sqrt(len2);
    // Centres that coincide give no direction, so up is chosen rather than dividing by nearly
    // zero.
    out.normal = len > 1e-6f ? d / len : Vector3::Up();
    // Radii 1 and 0.5 with centres 1.2 apart give a depth of 0.3; the point lies on the second
    // sphere's surface.
    out.depth = ra + rb - len;
    out.point = cb + out.normal * rb;
    return true;
}

bool SphereBox(const Shape& s, const Shape& box, Penetration& out) {
    Vector3 l = ToLocal(box, s.center);
    // A negative gap on one axis is enough to put the centre outside the box.
    Vector3 gap = box.half - Abs(l);
    if (gap.x >= 0 && gap.y >= 0 && gap.z >= 0) {
        // Centre inside: leave through the nearest face.
        int i = gap.x <= gap.y && gap.x <= gap.z ? 0 : (gap.y <= gap.z ? 1 : 2);
        out.normal = box.axis[i] * Sign(Component(l, i));
        // The centre first has to reach the face and then clear it by the radius: a gap of 0.2 and
        // a radius of 0.5 make a depth of 0.7.
        out.depth = s.radius + Component(gap, i);
        out.point = s.center + out.normal * Component(gap, i);
        return true;
    }
    // Outside: the closest point of the box, from the local coordinates found above (as
    // ClosestOnBox would find them again).
    l = {std::clamp(l.x, -box.half.x, box.half.x), std::clamp(l.y, -box.half.y, box.half.y),
         std::clamp(l.z, -box.half.z, box.half.z)};
    Vector3 q = FromLocal(box, l);
    Vector3 d = s.center - q;
    float len2 = d.SqrMagnitude();
    if (len2 > s.radius * s.radius)
        return false;
    float len = std::sqrt(len2);
    // The centre is outside here, but it can be so close to the surface that d has no reliable
    // direction.
    out.normal = len > 1e-6f ? d / len : Vector3::Up();
    out.depth = s.radius - len;
    out.point = q;
    return true;
}

bool SpherePlane(Vector3 c, float r, const Shape& plane, Penetration& out) {
    // The plane is solid on the side behind its normal. A centre 1 behind it gives s = -1, so a
    // radius of 0.5 has a depth of 1.5.
    float s = Dot(c - plane.center, plane.axis[0]);
    if (s > r)
        return false;
    out.normal = plane.axis[0];
    out.depth = r - s;
    out.point = c - plane.axis[0] * s;
    return true;
}

// Separating axes of two boxes; with `out`, also the axis of least overlap.
bool BoxBox(const Shape& a, const Shape& b, Penetration* out) {
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // r holds b's axes as seen from a; together with t, b's centre in the same frame, it
            // spares the tests below from building most axes in world space.
            r[i][j] = Dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;  // parallel edges make a null cross axis
        }
    }
    Vector3 tw = b.center - a.center;
    float t[3] = {Dot(tw, a.axis[0]), Dot(tw, a.axis[1]), Dot(tw, a.axis[2])};
    const float* ah = &a.half.x;
    const float* bh = &b.half.x;

    float bestOverlap = Inf;
    Vector3 bestAxis;
    float bestSign = 1;
    auto consider = [&](float ra, float rb, float dist, Vector3 axis, float scale) {
        // An edge axis is a cross product and not of unit length, so the overlap and the axis are
        // both divided by its scale. Of `dist`, only the sign matters later.
        float overlap = (ra + rb - std::fabs(dist)) / scale;
        if (overlap < bestOverlap) {
            bestOverlap = overlap;
            bestAxis = axis / scale;
            bestSign = dist;
        }
    };

    // One axis with a gap between the projections proves the boxes apart, so each of the 15 tests
    // may return at once. Without `out` the overlaps are not compared.
    for (int i = 0; i < 3; ++i) {
        float ra = ah[i];
        float rb = bh[0] * absR[i][0] + bh[1] * absR[i][1] + bh[2] * absR[i][2];
        if (std::fabs(t[i]) > ra + rb)
            return false;
        if (out)
            consider(ra, rb, t[i], a.axis[i], 1);
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ah[0] * absR[0][j] + ah[1] * absR[1][j] + ah[2] * absR[2][j];
        float rb = bh[j];
        float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(dist) > ra + rb)
            return false;
        if (out)
            consider(ra, rb, dist, b.axis[j], 1);
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is the cross product of edge i of a and edge j of b, so those two half
            // sizes project to nothing and only the other two of each box count.
            float ra = ah[i1] * absR[i2][j] + ah[i2] * absR[i1][j];
            float rb = bh[j1] * absR[i][j2] + bh[j2] * absR[i][j1];
            float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(dist) > ra + rb)
                return false;
            if (out) {
                // Dividing by len / 1.05 makes an edge overlap count 5% larger: 0.100 competes as
                // 0.105 and loses to a face with 0.103.
                Vector3 axis = Vector3::Cross(a.axis[i], b.axis[j]);
                float len = axis.Magnitude();
                // Near-parallel edges give no useful direction; a small bias keeps face
                // normals preferred in a near tie, which keeps resting contacts steady.
                if (len > 1e-3f)
                    consider(ra, rb, dist, axis, len / 1.05f);
            }
        }
    }
    if (out) {
        // bestSign > 0: b lies along +axis from a, so a is pushed out along -axis.
        out->normal = bestSign > 0 ? -bestAxis : bestAxis;
        // An edge axis comes out 1.05 long because of that bias, so its length is set back to one.
        out->normal = out->normal.Normalized();
        out->depth = std::max(bestOverlap, 0.0f);
        // The normal pushes a out, so the corner furthest against it is the one deepest in b.
        out->point = DeepestCorner(a, out->normal);
    }
    return true;
}

bool BoxCapsule(const Shape& box, const Shape& cap, Penetration& out) {
    Vector3 a, b;
    CapsuleEnds(cap, a, b);
    Vector3 onSeg, onBox;
    float d2 = SegmentBox(box, a, b, onSeg, onBox);
    if (d2 > cap.radius * cap.radius)
        return false;
    // While the segment stays clear of the box, the closest points give the direction: 0.3 apart
    // with a radius of 0.5 is a depth of 0.2. At almost no distance that direction is meaningless.
    if (d2 > 1e-10f) {
        float len = std::sqrt(d2);
        out.normal = (onBox - onSeg) / len;  // from the capsule towards the box
        out.depth = cap.radius - len;
        out.point = onBox;
        return true;
    }
    // The segment itself enters the box: the least overlap over the box's axes and the axes
    // across the segment.
    float best = Inf;
    Vector3 bestAxis = box.axis[0];
    Vector3 candidates[6];
    int n = 0;
    for (int i = 0; i < 3; ++i)
        candidates[n++] = box.axis[i];
    for (int i = 0; i < 3; ++i) {
        // For a box axis parallel to the capsule the cross product vanishes and is skipped; the
        // box's own axes are already candidates.
        Vector3 c = Vector3::Cross(cap.axis[0], box.axis[i]);
        float len = c.Magnitude();
        if (len > 1e-3f)
            candidates[n++] = c / len;
    }
    for (int k = 0; k < n; ++k) {
        Vector3 l = candidates[k];
        float dist = Dot(box.center - cap.center, l);
        // The overlap is the sum of both reaches less the distance between centres. Along an
        // upright capsule of radius 0.5 and half segment 1, against a box of half size 1 with
        // centres 1.8 apart, it is 1 + 1 + 0.5 - 1.8 = 0.7.
        float overlap = ProjectedRadius(box, l) + cap.halfSegment * std::fabs(Dot(cap.axis[0], l)) +
                        cap.radius - std::fabs(dist);
        if (overlap < best) {
            best = overlap;
            // The axis is turned to point from the capsule to the box, since the normal must push
            // the box, the first shape, out.
            bestAxis = dist < 0 ? -l : l;
        }
    }
    out.normal = bestAxis;
    out.depth = std::max(best, 0.0f);
    out.point = onBox;
    return true;
}

bool BoxPlane(const Shape& box, const Shape& plane, Penetration& out) {
    Vector3 n = plane.axis[0];
    // The height of the box's lowest point over the plane: a centre at 0.8 with a reach of 1 gives
    // -0.2, a depth of 0.2.
    float s = Dot(box.center - plane.center, n) - ProjectedRadius(box, n);
    if (s > 0)
        return false;
    out.normal = n;
    out.depth = -s;
    out.point = DeepestCorner(box, n);
    return true;
}

bool CapsulePlane(const Shape& cap, const Shape& plane, Penetration& out) {
    Vector3 a, b;
    CapsuleEnds(cap, a, b);
    Vector3 n = plane.axis[0];
    float sa = Dot(a - plane.center, n), sb = Dot(b - plane.center, n);
    // Only the end nearer to the plane, or further behind it, can be deepest; on a tie the first
    // end is taken.
    Vector3 e = sa <= sb ? a : b;
    float s = std::min(sa, sb) - cap.radius;
    if (s > 0)
        return false;
    out.normal = n;
    out.depth = -s;
    out.point = e - n * std::min(sa, sb);
    return true;
}

// Penetration for a <= b in shape order.
bool PenetrateOrdered(const Shape& a, const Shape& b, Penetration& out) {
    using T = ShapeType;
    // Pairs without a case, such as two planes, fall through to false and never collide.
    switch (a.type) {
        case T::Sphere:
            switch (b.type) {
                case T::Sphere:
                    return SpherePair(a.center, a.radius, b.center, b.radius, out);
                case T::Box:
                    return SphereBox(a, b, out);
                case T::Capsule: {
                    Vector3 e0, e1;
                    CapsuleEnds(b, e0, e1);
                    // Against a sphere, a capsule acts as a sphere of its own radius at the
                    // segment point closest to the other centre.
                    return SpherePair(a.center, a.radius, ClosestOnSegment(a.center, e0, e1),
                                      b.radius, out);
                }
                case T::Plane:
                    return SpherePlane(a.center, a.radius, b, out);
            }
            break;
        case T::Box:
            switch (b.type) {
                case T::Box:
                    return BoxBox(a, b, &out);
                case T::Capsule:
                    return BoxCapsule(a, b, out);
                case T::Plane:
                    return BoxPlane(a, b, out);
                default:
                    break;
            }
            break;
        case T::Capsule:
            if (b.type == T::Capsule) {
                Vector3 a0, a1, b0, b1, c1, c2;
                CapsuleEnds(a, a0, a1);
                CapsuleEnds(b, b0, b1);
                // Only the closest points are needed; SpherePair measures the distance between
                // them again.
                SegmentSegment(a0, a1, b0, b1, c1, c2);
                return SpherePair(c1, a.radius, c2, b.radius, out);
            }
            if (b.type == T::Plane)
                return CapsulePlane(a, b, out);
            break;
        case T::Plane:
            break;
    }
    return false;
}

bool RaySphere(Vector3 center, float radius, Vector3 o, Vector3 d, float& t) {
    Vector3 m = o - center;
    // With d of unit length, the hit solves t² + 2bt + c = 0, and the smaller root is the entry.
    // Heading straight at a centre 5 away with radius 1, b = -5 and c = 24, so t = 5 - 1 = 4.
    float b = Dot(m, d);
    float c = m.SqrMagnitude() - radius * radius;
    if (c <= 0 || b > 0)
        return false;  // starts inside, or points away
    float disc = b * b - c;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    return true;
}

}  // namespace

// ---- Poses ----------------------------------------------------------------------------------

Pose Pose::Lerp(const Pose& a, const Pose& b, float t) {
    // Normalised linear blending of the rotations: not at constant speed, but along the same
    // arc and monotonic, which is all that sampling a sweep needs, at a fraction of the cost.
    Quaternion q = b.rotation;
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter arc.
    if (Quaternion::Dot(a.rotation, q) < 0)
        q = {-q.x, -q.y, -q.z, -q.w};
    float u = 1 - t;
    Quaternion r{a.rotation.x * u + q.x * t, a.rotation.y * u + q.y * t, a.rotation.z * u + q.z * t,
                 a.rotation.w * u + q.w * t};
    return {Vector3::Lerp(a.position, b.position, t), r.Normalized(),
            a.scale == b.scale ? a.scale : Vector3::Lerp(a.scale, b.scale, t)};
}

Pose WorldPose(const Object& object, Pose* parent) {
    if (!object.Parent()) {
        // A root, as most bodies are.
        if (parent)
            *parent = Pose{};
        return LocalPose(object);
    }
    Pose world;
    Pose above;
    bool root = true;
    // `above` trails `world` by one object, so it ends as the pose of the direct parent. The
    // root's pose is taken as it is, with nothing to compose it onto.
    WalkDown(object, nullptr, [&](const Object& o) {
        above = world;
        world = root ? LocalPose(o) : world.Compose(LocalPose(o));
        root = false;
    });
    if (parent)
        *parent = above;
    return world;
}

Pose RelativePose(const Object& object, const Object& top) {
    Pose pose;
    bool first = true;
    // `top` is left out of the walk, so the result is relative to it, and an object measured
    // against itself gets the default pose.
    WalkDown(object, &top, [&](const Object& o) {
        Pose local = LocalPose(o);
        pose = first ? local : pose.Compose(local);
        first = false;
    });
    return pose;
}

Vector3 LocalPositionFor(const Pose& parent, Vector3 world) {
    // Undoes the parent's pose in reverse: position, rotation, then scale. Under an unturned
    // parent at (1, 0, 0) with scale 2, world (5, 0, 0) becomes local (2, 0, 0).
    Vector3 l = parent.rotation.Inverse() * (world - parent.position);
    // On an axis scaled to zero no local value makes a difference, so 0 is returned instead of
    // dividing.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(l.x, parent.scale.x), div(l.y, parent.scale.y), div(l.z, parent.scale.z)};
}

// ---- Bounds ---------------------------------------------------------------------------------

// ---- Overlap and penetration ----------------------------------------------------------------

bool Overlap(const Shape& a, const Shape& b) {
    // Overlap reads the same both ways, so swapping needs no correction, unlike in Penetrate.
    if (a.type > b.type)
        return Overlap(b, a);
    using T = ShapeType;
    switch (a.type) {
        case T::Sphere:
            switch (b.type) {
                case T::Sphere: {
                    float r = a.radius + b.radius;
                    return (a.center - b.center).SqrMagnitude() <= r * r;
                }
                case T::Box:
                    // A centre inside the box is its own closest point, so the distance is zero
                    // and the test passes.
                    return (ClosestOnBox(b, a.center) - a.center).SqrMagnitude() <=
                           a.radius * a.radius;
                case T::Capsule: {
                    Vector3 e0, e1;
                    CapsuleEnds(b, e0, e1);
                    float r = a.radius + b.radius;
                    return (ClosestOnSegment(a.center, e0, e1) - a.center).SqrMagnitude() <= r * r;
                }
                case T::Plane:
                    return Dot(a.center - b.center, b.axis[0]) <= a.radius;
            }
            break;
        case T::Box:
            switch (b.type) {
                case T::Box:
                    return BoxBox(a, b, nullptr);
                case T::Capsule: {
                    Vector3 e0, e1, c1, c2;
                    CapsuleEnds(b, e0, e1);
                    // SegmentBox returns a squared distance, hence the squared radius.
                    return SegmentBox(a, e0, e1, c1, c2) <= b.radius * b.radius;
                }
                case T::Plane:
                    return Dot(a.center - b.center, b.axis[0]) <= ProjectedRadius(a, b.axis[0]);
                default:
                    break;
            }
            break;
        case T::Capsule:
            if (b.type == T::Capsule) {
                Vector3 a0, a1, b0, b1, c1, c2;
                CapsuleEnds(a, a0, a1);
                CapsuleEnds(b, b0, b1);
                float r = a.radius + b.radius;
                return SegmentSegment(a0, a1, b0, b1, c1, c2) <= r * r;
            }
            if (b.type == T::Plane) {
                Vector3 e0, e1;
                CapsuleEnds(a, e0, e1);
                float s = std::min(Dot(e0 - b.center, b.axis[0]), Dot(e1 - b.center, b.axis[0]));
                return s <= a.radius;
            }
            break;
        case T::Plane:
            break;
    }
    return false;
}

bool Penetrate(const Shape& a, const Shape& b, Penetration& out) {
    if (a.type <= b.type)
        return PenetrateOrdered(a, b, out);
    if (!PenetrateOrdered(b, a, out))
        return false;
    // The ordered test pushed b out of a; the caller asked for the push on a. Depth holds for both
    // directions.
    out.normal = -out.normal;
    return true;
}

// ---- Rays -----------------------------------------------------------------------------------

bool Raycast(const Shape& s, Vector3 o, Vector3 d, float maxDistance, float& distance,
             Vector3& normal) {
    // Infinity means no hit yet, which the capsule case uses to compare its candidates.
    float t = Inf;
    switch (s.type) {
        case ShapeType::Sphere:
            if (!RaySphere(s.center, s.radius, o, d, t))
                return false;
            // The hit lies one radius from the centre, so this division gives unit length.
            normal = (o + d * t - s.center) / s.radius;
            break;
        case ShapeType::Box: {
            Vector3 lo = ToLocal(s, o);
            Vector3 ld{Dot(d, s.axis[0]), Dot(d, s.axis[1]), Dot(d, s.axis[2])};
            // The range starts at minus infinity, not at zero as in ClipSegment, so a ray that
            // starts inside shows up as a negative entry and is refused.
            float tmin = -Inf, tmax = Inf;
            int enterAxis = -1;
            for (int i = 0; i < 3; ++i) {
                float oi = Component(lo, i), di = Component(ld, i), h = Component(s.half, i);
                if (std::fabs(di) < 1e-9f) {
                    if (oi < -h || oi > h)
                        return false;
                    continue;
                }
                float t1 = (-h - oi) / di, t2 = (h - oi) / di;
                if (t1 > t2)
                    std::swap(t1, t2);
                // The face pair entered last is the one actually hit. From x = -3 heading along +x
                // at a half size of 1, the entry is at 2 and the normal is -x.
                if (t1 > tmin)
                    tmin = t1, enterAxis = i;
                tmax = std::min(tmax, t2);
                if (tmin > tmax)
                    return false;
            }
            if (tmin < 0 || enterAxis < 0)
                return false;  // starts inside or behind
            t = tmin;
            normal = s.axis[enterAxis] * -Sign(Component(ld, enterAxis));
            break;
        }
        case ShapeType::Capsule: {
            Vector3 a, b;
            CapsuleEnds(s, a, b);
            // A ray that starts inside misses, as with the other shapes; testing here covers the
            // side and both caps at once.
            if ((ClosestOnSegment(o, a, b) - o).SqrMagnitude() <= s.radius * s.radius)
                return false;
            // The side: the ray against the infinite cylinder, kept where it lands between the
            // caps.
            Vector3 axis = s.axis[0];
            Vector3 m = o - a;
            // Removing the part along the axis turns the side test into a ray against a circle. A
            // ray parallel to the axis has nothing left, so qa is near zero and only the caps can
            // be hit.
            Vector3 dp = d - axis * Dot(d, axis);
            Vector3 mp = m - axis * Dot(m, axis);
            float qa = dp.SqrMagnitude();
            if (qa > Tiny) {
                float qb = Dot(mp, dp), qc = mp.SqrMagnitude() - s.radius * s.radius;
                float disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    float tc = (-qb - std::sqrt(disc)) / qa;
                    float along = Dot(m + d * tc, axis);
                    // `along` is measured from end a, so the straight side spans 0 to twice the
                    // half segment.
                    if (tc >= 0 && along >= 0 && along <= 2 * s.halfSegment) {
                        t = tc;
                        Vector3 p = o + d * tc;
                        normal = (p - (a + axis * along)) / s.radius;
                    }
                }
            }
            // Whole spheres are tested. Their inner halves lie within the capsule, so a ray gets
            // there only after a nearer hit, and the smaller t wins.
            for (Vector3 cap : {a, b}) {
                float tc;
                if (RaySphere(cap, s.radius, o, d, tc) && tc < t) {
                    t = tc;
                    normal = (o + d * tc - cap) / s.radius;
                }
            }
            if (t == Inf)
                return false;
            break;
        }
        case ShapeType::Plane: {
            Vector3 n = s.axis[0];
            float side = Dot(o - s.center, n);
            float dn = Dot(d, n);
            // Only a ray from in front of the plane and heading towards it can hit: at height 3
            // with dn = -0.6 it travels 5.
            if (side <= 0 || dn >= 0)
                return false;
            t = side / -dn;
            normal = n;
            break;
        }
    }
    // By now `normal` may be written although the result is false; `distance` is set only on a
    // hit.
    if (t > maxDistance)
        return false;
    distance = t;
    return true;
}

bool RayHitsAabb(const Aabb& box, Vector3 o, Vector3 d, float maxDistance) {
    // Starting at zero makes a ray from inside the bounds count as a hit, unlike in Raycast,
    // because the shape within them may still lie ahead.
    float tmin = 0, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float oi = Component(o, i), di = Component(d, i);
        float lo = box.Min(i), hi = box.Max(i);
        if (std::fabs(di) < 1e-12f) {
            if (oi < lo || oi > hi)
                return false;
            continue;
        }
        float inv = 1.0f / di;
        float t1 = (lo - oi) * inv, t2 = (hi - oi) * inv;
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    return true;
}

// ---- Closest points -------------------------------------------------------------------------

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // A segment shrunk to a point has no direction to project on, and dividing by its length would
    // fail.
    if (len2 <= Tiny)
        return a;
    // From (0, 0, 0) to (4, 0, 0), the point (3, 2, 0) projects to 12/16 = 0.75, giving (3, 0, 0);
    // points beyond an end clamp to that end.
    return a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

float SegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
    // s and t run from 0 to 1 along the first and second segment. The cases below first deal with
    // segments that are mere points, since a and e are divisors later.
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Dot(d2, r);
    float s = 0, t = 0;
    if (a <= Tiny && e <= Tiny) {
        c1 = p1;
        c2 = p2;
        return (c1 - c2).SqrMagnitude();
    }
    if (a <= Tiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Dot(d1, r);
        if (e <= Tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Dot(d1, d2);
            float denom = a * e - b * b;
            // For nearly parallel lines the divisor vanishes and many pairs are equally close, so
            // s starts at 0. The limit scales with a * e so that it does not depend on the
            // lengths.
            s = denom > 1e-7f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the segment it is clamped, and s must be solved again for that end.
            // For (0, 0, 0)-(4, 0, 0) and (3, 1, 0)-(3, 5, 0), s = 0.75 and t = -0.25; t becomes
            // 0, s stays 0.75, and the squared distance is 1.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return (c1 - c2).SqrMagnitude();
}

}  // namespace Engine::Physics::Geometry
