#pragma once
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint {

class Coin;

// The collector with two doors used on every map when the remote switch asks for it: coins in
// its trigger (`moneyParent`, tagged "CoverArea") pile up until their volume fills it; then the
// doors open, the coins drop through and go back to the pool, and the doors close.
// Main thread only.
class Cover final : public Engine::Component {
public:
    static constexpr float DoorTime = 0.3f;
    static constexpr float OpenDoorX = 1.92f;
    static constexpr float ClosedDoorX = 1;

    float maxVolume = 0;
    Engine::Ref<Engine::Object> moneyParent;
    bool isOpening = false;
    Engine::Ref<Engine::Object> cover1, cover2;  // the doors
    float openWaitTime = 0.3f;                   // how long the coins fall before they go

    // Called by a coin right after it came under `moneyParent`: a full cover opens, unless its
    // coins are already dropping.
    void CheckCount();
    void OpenCover();
    // Lets every coin in the cover drop through, then sends them back to the pool.
    Engine::Routine Clear();

    static void Describe(Engine::Fields<Cover>& f);
};

}  // namespace Rotamint
