#pragma once
#include <string>
#include <string_view>

namespace Engine {

class Component;

// Calls of a component's operation by name after a delay in scaled seconds (see
// Operations.h). A call fires in phase 6 of the first frame whose time reaches it; a delay of 0
// or less fires in the next frame. Calls of a destroyed component are dropped; disabling or
// deactivating does not stop them. Main thread only.
class DelayedCalls final {
public:
    static void Invoke(Component& host, std::string operation, float seconds);
    // Drops the host's pending calls of that operation, or all of them for an empty name.
    static void Cancel(Component& host, std::string_view operation = {});
    static bool IsInvoking(const Component& host, std::string_view operation = {});
};

}  // namespace Engine
