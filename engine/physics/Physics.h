#pragma once
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>

#include "engine/Math.h"

namespace Engine {
class Object;
}

// The 3D query vocabulary (rays, hits, layer masks) and shortcuts that run the queries on the
// current run context's world. Main thread only.
namespace Engine::Physics {

class Collider;
class RigidBody;

inline constexpr float Infinity = std::numeric_limits<float>::infinity();

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length (normalised on construction)

    Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction(direction.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the body the collider moves with, or null
    Object* object = nullptr;        // the collider's object
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

// A set of layers (bit n = layer n). Scene data writes one as a number, a layer name or a list
// of layer names (engine/physics/LayerMaskField.h).
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

    static constexpr LayerMask All() { return LayerMask(~0u); }
    // What rays see unless told otherwise: every layer but "Ignore Raycast" (layer 2).
    static constexpr LayerMask DefaultRaycast() { return LayerMask(~(1u << 2)); }
    static constexpr LayerMask Of(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask();
    }
    // The layers of the current run context with these names; an unknown name adds nothing
    // and is logged.
    static LayerMask FromNames(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0;
    }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Whether queries see trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// The nearest hit along the ray within maxDistance on the given layers (ties go to the
// collider registered first). False, leaving `hit` untouched, when nothing is hit.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
             LayerMask mask = LayerMask::DefaultRaycast(),
             QueryTriggers triggers = QueryTriggers::Collide);
// The colliders touching the sphere, in the order they were registered, written into
// `results` up to its size; returns how many were written.
int OverlapSphere(Vector3 center, float radius, std::span<Collider*> results,
                  LayerMask mask = LayerMask::All(),
                  QueryTriggers triggers = QueryTriggers::Collide);
// Re-reads the poses of static colliders (those without a body), for code that moved one, and
// which body every collider belongs to, for code that moved one under another body.
void SyncTransforms();

}  // namespace Engine::Physics
