/*
 * Keeps the gear, neighbour list and slot of one board place, and counts changes to all such
 * records in one shared counter. A caller can keep the result of a walk together with its
 * `Revision` and reuse it while the number stays equal, so code that alters what a walk sees must
 * call `Changed`.
 */
#include "game/board/RotateParent.h"

#include <functional>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/board/GearRotateParent.h"
#include "game/board/OutsideGear.h"

namespace Rotamint {
namespace {
constexpr std::string_view Tag = "RotateParent";

// Held in the runtime's statics, so each runtime has its own count; with no current runtime it
// reads 0 and changes go uncounted.
struct Revisions {
    uint64_t count = 0;
};
}  // namespace

RotateParent::RotateParent(GearRotateParent& slot) : gearRotateParent(&slot) {
    Changed();
}

RotateParent::~RotateParent() {
    Changed();
}

uint64_t RotateParent::Revision() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? runtime->Statics<Revisions>().count : 0;
}

void RotateParent::Changed() {
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
        ++runtime->Statics<Revisions>().count;
}

GearRotateParent* RotateParent::GetRotateParent() const {
    return gearRotateParent.Get();
}

OutsideGear* RotateParent::GetGear() const {
    return outsideGear.Get();
}

const RotateParent::Connections* RotateParent::GetConnections() const {
    if (!connections)
        Engine::Log::Warning(Tag, "connections are null!");
    return connections;
}

void RotateParent::SetGear(OutsideGear* gear) {
    // The flag decides, not the reference: a gear destroyed while recorded leaves the record
    // occupied until `RemoveGear`.
    if (isOccupied) {
        Engine::Log::Warning(Tag, "Rotate Parent already occupied with: " +
                                      (gear ? gear->Name() : std::string("null")));
        return;
    }
    outsideGear = gear;
    isOccupied = true;
    Changed();
}

void RotateParent::SwapGears(OutsideGear* gear) {
    if (isOccupied)
        outsideGear = gear;
    Changed();
}

void RotateParent::RemoveGear() {
    outsideGear.Reset();
    isOccupied = false;
    Changed();
}

bool RotateParent::Equals(const RotateParent* other) const {
    if (!other)
        return false;
    if (other == this)
        return true;
    return outsideGear.RawId() == other->outsideGear.RawId() && connections == other->connections &&
           gearRotateParent.RawId() == other->gearRotateParent.RawId();
}

size_t RotateParent::GetHashCode() const {
    // A missing part counts 0, as in the record's equality.
    size_t gear = outsideGear.IsSet() ? std::hash<uint64_t>{}(outsideGear.RawId()) : 0;
    size_t list = connections ? std::hash<const void*>{}(connections) : 0;
    size_t slot = gearRotateParent.IsSet() ? std::hash<uint64_t>{}(gearRotateParent.RawId()) : 0;
    // Mixes the three parts that `Equals` compares, so equal records hash alike. The factors make
    // position matter: parts 1, 0 and 2 give 157609 ^ 2, which is 157611.
    return ((gear * 397) ^ list) * 397 ^ slot;
}

}  // namespace Rotamint
