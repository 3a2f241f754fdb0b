#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Ref.h"

namespace Rotamint {

class GearRotateParent;
class OutsideGear;

// The occupancy record of one board slot: the gear on it and the slot's neighbour list, which
// the turning and the bookkeeping walk. Made and owned by its slot when the slot wakes; gears
// reach it through the slot. Main thread only.
class RotateParent final {
public:
    using Connections = std::vector<Engine::Ref<GearRotateParent>>;

    explicit RotateParent(GearRotateParent& slot);
    ~RotateParent();
    RotateParent(const RotateParent&) = delete;
    RotateParent& operator=(const RotateParent&) = delete;

    // Counts, per run, every change that can change a walk over the records: a record made or
    // gone, its gear set, swapped or removed, its neighbour list set, and a gear moved to
    // another slot (OutsideGear::SetRotateParent). Equal counts: no such change in between.
    static uint64_t Revision();
    static void Changed();

    GearRotateParent* GetRotateParent() const;
    OutsideGear* GetGear() const;
    bool IsOccupied() const { return isOccupied; }

    // The list is the slot's own, not a copy: the record sees it as the slot fills it.
    void SetConnections(const Connections* list) {
        connections = list;
        Changed();
    }
    // The slot's neighbour list; null (logged) when none was set.
    const Connections* GetConnections() const;

    // Records the gear when the record is free; an occupied record keeps its gear and logs.
    void SetGear(OutsideGear* gear);
    // Replaces the gear, only while occupied.
    void SwapGears(OutsideGear* gear);
    void RemoveGear();

    // Same gear, same neighbour list and same slot; false for none, true for itself.
    bool Equals(const RotateParent* other) const;
    size_t GetHashCode() const;

private:
    Engine::Ref<OutsideGear> outsideGear;
    const Connections* connections = nullptr;
    Engine::Ref<GearRotateParent> gearRotateParent;
    bool isOccupied = false;
};

}  // namespace Rotamint
