#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Math.h"

namespace Engine {
class Object;
}

// The shape mathematics behind the 3D world: world poses composed from the hierarchy, world
// shapes with their bounds, overlap and penetration of every pair of shapes, and rays.
// Internal to the physics layer (its tests use it directly). Pure functions, any thread.
namespace Engine::Physics::Geometry {

// Turns v by the unit quaternion q (the same result as q * v, in fewer operations).
inline Vector3 Rotate(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// A world pose as the transform hierarchy composes it: a point p of the object's local space
// lands at position + rotation * (scale ⊙ p). Scale is the lossy (component-wise) scale.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();

    Vector3 Apply(Vector3 local) const {
        return position + Rotate(rotation, Vector3::Scale(scale, local));
    }
    Pose Compose(const Pose& local) const {
        return {Apply(local.position), rotation * local.rotation,
                Vector3::Scale(scale, local.scale)};
    }
    // Between two poses, for sampling a move within a step.
    static Pose Lerp(const Pose& a, const Pose& b, float t);
    bool operator==(const Pose&) const = default;
};

// The world pose of an object; `parent`, when given, receives its parent's world pose (identity
// for a root), which is what a world position is written back through.
Pose WorldPose(const Object& object, Pose* parent = nullptr);
// The pose of `object` relative to `top`, one of its ancestors or itself (identity then).
Pose RelativePose(const Object& object, const Object& top);
// The local position that puts an object under a parent of pose `parent` at `world`.
Vector3 LocalPositionFor(const Pose& parent, Vector3 world);

enum class ShapeType : uint8_t { Sphere, Box, Capsule, Plane };

struct Aabb {
    Vector3 min;
    Vector3 max;

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    Aabb Inflated(float d) const { return {min - Vector3{d, d, d}, max + Vector3{d, d, d}}; }
    static Aabb Union(const Aabb& a, const Aabb& b) {
        return {{a.min.x < b.min.x ? a.min.x : b.min.x, a.min.y < b.min.y ? a.min.y : b.min.y,
                 a.min.z < b.min.z ? a.min.z : b.min.z},
                {a.max.x > b.max.x ? a.max.x : b.max.x, a.max.y > b.max.y ? a.max.y : b.max.y,
                 a.max.z > b.max.z ? a.max.z : b.max.z}};
    }
    float Min(int axis) const { return (&min.x)[axis]; }
    float Max(int axis) const { return (&max.x)[axis]; }
};

// A shape in world space. Box: centre, unit axes, half extents. Sphere: centre, radius.
// Capsule: centre, axis[0] the unit direction of its segment, halfSegment (half the distance
// between the cap centres), radius. Plane: a point (centre) and axis[0] its unit normal; the
// plane is solid behind its normal, so anything on the back side overlaps it.
struct Shape {
    ShapeType type = ShapeType::Sphere;
    Vector3 center;
    Vector3 axis[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 half;
    float radius = 0;
    float halfSegment = 0;
};

// Planes: everything.
inline Aabb Bounds(const Shape& s) {
    auto abs = [](Vector3 v) { return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; };
    switch (s.type) {
        case ShapeType::Sphere: {
            Vector3 r{s.radius, s.radius, s.radius};
            return {s.center - r, s.center + r};
        }
        case ShapeType::Box: {
            Vector3 e =
                abs(s.axis[0]) * s.half.x + abs(s.axis[1]) * s.half.y + abs(s.axis[2]) * s.half.z;
            return {s.center - e, s.center + e};
        }
        case ShapeType::Capsule: {
            Vector3 e = abs(s.axis[0]) * s.halfSegment + Vector3{s.radius, s.radius, s.radius};
            return {s.center - e, s.center + e};
        }
        case ShapeType::Plane:
            break;
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {{-inf, -inf, -inf}, {inf, inf, inf}};
}

// The smallest half size (how far the shape may move before it could skip over something
// of its own size) and the radius of a sphere around its centre that holds it.
inline float MinExtent(const Shape& s) {
    switch (s.type) {
        case ShapeType::Sphere:
        case ShapeType::Capsule:
            return s.radius;
        case ShapeType::Box:
            return std::min({s.half.x, s.half.y, s.half.z});
        case ShapeType::Plane:
            break;
    }
    return std::numeric_limits<float>::infinity();
}
inline float BoundingRadius(const Shape& s) {
    switch (s.type) {
        case ShapeType::Sphere:
            return s.radius;
        case ShapeType::Capsule:
            return s.radius + s.halfSegment;
        case ShapeType::Box:
            return s.half.Magnitude();
        case ShapeType::Plane:
            break;
    }
    return 0;
}

// True when the shapes touch or overlap. Two planes never do.
bool Overlap(const Shape& a, const Shape& b);

struct Penetration {
    Vector3 normal;  // unit, pointing from b towards a: moving a along it by depth separates them
    float depth = 0;
    Vector3 point;  // a point of the touching region
};
bool Penetrate(const Shape& a, const Shape& b, Penetration& out);

// The first hit of a ray (unit direction) with the shape within maxDistance. A ray that starts
// inside the shape does not hit it; a plane is hit only from its front side.
bool Raycast(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
             Vector3& normal);
// Whether the ray's part [0, maxDistance] crosses the box (inside counts).
bool RayHitsAabb(const Aabb& box, Vector3 origin, Vector3 direction, float maxDistance);

// Closest points, exposed for tests: on segment [a, b] to p; between two segments (returns the
// squared distance).
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b);
float SegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2);

}  // namespace Engine::Physics::Geometry
