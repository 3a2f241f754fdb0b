#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint::UI {

// Brings a tab in front of its siblings; bound to tab buttons in scene data. Main thread only.
class TabController : public Engine::Component {
public:
    int32_t tabCount = 0;

    void SetTabFront(Engine::Object& tabObject);

    static void Describe(Engine::Fields<TabController>& f);
};

}  // namespace Rotamint::UI
