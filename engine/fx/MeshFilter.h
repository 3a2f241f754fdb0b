#pragma once
#include "engine/Component.h"
#include "engine/Record.h"

namespace Engine {

// A mesh, headless: only the handle that code assigns and compares ("gear10"), authored as a
// record so that templates and components can name the same one.
class Mesh : public Record {
public:
    static void Describe(Fields<Mesh>& f);
};

// Holds the mesh its object's renderer draws. Main thread only.
class MeshFilter : public Component {
public:
    Mesh* mesh = nullptr;

    static void Describe(Fields<MeshFilter>& f);
};

}  // namespace Engine
