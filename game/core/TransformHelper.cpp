#include "game/core/TransformHelper.h"

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "game/core/ArgumentError.h"

namespace Core::Utility {

void TransformHelper::DestroyChildren(Engine::Transform* transform) {
    if (!transform)
        throw ArgumentError("this");
    Engine::Object& parent = transform->GetObject();
    // Destroy is deferred, so the children stay in place while this walks them.
    for (size_t i = 0; i < parent.ChildCount(); ++i)
        Engine::Destroy(parent.Child(i));
}

}  // namespace Core::Utility
