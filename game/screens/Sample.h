#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// A demonstration of the panel framework driven from the keyboard: A and S open the panels
// "test" and "test2", W the popup "message", Q loads the first scene. Main thread only.
class Sample final : public Engine::Component {
public:
    static void Describe(Engine::Fields<Sample>& f) {}

protected:
    void OnUpdate() override;
};

}  // namespace Rotamint::UI
