/*
 * Describes the mesh reference of a filter and registers both types; Mesh has no described fields
 * itself.
 */
#include "engine/fx/MeshFilter.h"

#include "engine/Registry.h"

namespace Engine {

void Mesh::Describe(Fields<Mesh>&) {}

void MeshFilter::Describe(Fields<MeshFilter>& f) {
    f("mesh", &MeshFilter::mesh);
}

ENGINE_REGISTER_RECORD(Mesh, "Mesh");
ENGINE_REGISTER_COMPONENT(MeshFilter, "MeshFilter");

}  // namespace Engine
