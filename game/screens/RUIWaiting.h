#pragma once
#include "engine/Component.h"

namespace Rotamint::UI {

// Markers of the framework's waiting screen, with no behaviour of their own.
class RUIWaiting final : public Engine::Component {
public:
    static void Describe(Engine::Fields<RUIWaiting>& f) {}
};

class RUIWaitingChild final : public Engine::Component {
public:
    static void Describe(Engine::Fields<RUIWaitingChild>& f) {}
};

}  // namespace Rotamint::UI
