#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

class Piggy;

// The pair of piggy-bank trucks under a map's collector: when one is full it drives off to be
// emptied while the other comes in to stand where it stood. A second belt that feeds the
// trucks stands still during the swap. Main thread only.
class PiggyParent final : public Engine::Component {
public:
    static constexpr float SwapTime = 0.6f;

    Engine::Ref<Engine::Object> piggy1, piggy2;  // the truck objects
    Engine::Ref<Piggy> piggy1Cs, piggy2Cs;       // their Piggy components
    Engine::Ref<Engine::Object> piggyStartPosition, piggyStandPosition, piggyGoPosition;
    bool isMoving = false;

    // Drives the full truck `piggy` (one of the two truck objects) away and brings the other
    // in. Any other object only marks the pair moving.
    void MovePiggy(Engine::Object* piggy);

    static void Describe(Engine::Fields<PiggyParent>& f);
};

}  // namespace Rotamint
