#pragma once

namespace Engine {
class Transform;
}

namespace Core::Utility {

// Operations on a transform's hierarchy. Main thread only.
class TransformHelper final {
public:
    // Destroys the objects of all children of the transform; the engine removes them at the
    // end of the frame. Throws ArgumentError("this") when the transform is null.
    static void DestroyChildren(Engine::Transform* transform);
};

}  // namespace Core::Utility
