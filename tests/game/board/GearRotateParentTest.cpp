/*
 * Checks how a slot finds its neighbours and how it guards the record of the gear on it. The first
 * test instantiates each map of the repository and compares every slot's connections and trigger
 * boxes with a JSON oracle, using short slot names to match the two sides. The other tests build
 * slots by hand in a bare scene, where the slot component sits on an inactive anchor until the
 * test wakes it. Gears are then set, swapped and removed through the slot, and the outcome is read
 * back from its record.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/physics/LayerMaskField.h"
#include "engine/physics/SphereCollider.h"
#include "game/board/GearPlace.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelHelperRepository.h"
#include "game/board/OutsideGear.h"
#include "game/board/RotateParent.h"
#include "game/board/TriggerBox.h"

using Rotamint::GearRotateParent;
using Rotamint::LevelHelper;
using Rotamint::OutsideGear;
using Rotamint::TriggerBox;

namespace {

// The oracle lies in the tests folder next to the data directory. If it is missing or malformed,
// parse throws and the test fails before any board is made.
nlohmann::json Oracle() {
    std::ifstream in(std::string(ROTAMINT_DATA_DIR) + "/../tests/game/board/SlotGraphs.json");
    return nlohmann::json::parse(in);
}

// Slot names as the oracle writes them: "s" + saved index, "b" + big-gear index.
std::map<const GearRotateParent*, std::string> SlotNames(const LevelHelper& board) {
    // The keys are component addresses, so the map is good only while this board exists. Null
    // slots would all fall on one null key, which the caller catches by comparing sizes and by
    // refusing a null slot.
    std::map<const GearRotateParent*, std::string> names;
    for (size_t j = 0; j < board.gearParents.size(); ++j)
        names[board.Slot(j)] = "s" + std::to_string(j);
    for (size_t k = 0; k < board.biggerParents.size(); ++k)
        names[board.biggerParents[k].Get()] = "b" + std::to_string(k);
    return names;
}

}  // namespace

// Every board, made from its template, finds exactly the neighbours its map was drawn with.
TEST(GearRotateParent, EveryMapsOverlapSearchYieldsItsIntendedGraph) {
    const nlohmann::json oracle = Oracle();
    Engine::Runtime runtime(Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR});
    const auto& maps = Rotamint::LevelHelperRepository::All();
    ASSERT_EQ(maps.size(), 20u);
    for (LevelHelper* map : maps) {
        const std::string name = map->GetObject().Name();
        SCOPED_TRACE(name);
        ASSERT_TRUE(oracle.contains(name));
        // A fresh scene for each map keeps the colliders of the previous board out of this one's
        // overlap search.
        runtime.NewScene(name);
        Engine::Object& made = runtime.Instantiate(map->GetObject());
        const LevelHelper& board = *made.GetComponent<LevelHelper>();
        const auto names = SlotNames(board);
        const nlohmann::json& graph = oracle[name]["graph"];
        ASSERT_EQ(graph.size(), names.size());
        for (const auto& [slot, slotName] : names) {
            SCOPED_TRACE(slotName);
            ASSERT_NE(slot, nullptr);
            std::set<std::string> found;
            // Empty entries are legal and skipped. A neighbour that is not one of the board's
            // named slots makes names.at throw, so a stray link cannot pass unnoticed. Comparing
            // sets leaves the order of the hits out of the test.
            for (const auto& next : slot->connections) {
                if (next)
                    found.insert(names.at(next.Get()));
            }
            std::set<std::string> meant;
            for (const auto& n : graph[slotName])
                meant.insert(n.get<std::string>());
            EXPECT_EQ(found, meant);
            // Comparing addresses shows that the getter hands out the slot's own list and not a
            // copy, so callers see later changes to it.
            EXPECT_EQ(slot->GetConnections(), &slot->connections);

            // The oracle identifies boxes by their index in the board's list, so each box the slot
            // holds is first turned back into that index.
            std::set<size_t> boxes, meantBoxes;
            for (const auto& box : slot->triggerBoxes) {
                for (size_t k = 0; k < board.triggerBoxes.size(); ++k) {
                    if (board.triggerBoxes[k] == box)
                        boxes.insert(k);
                }
            }
            // A slot the oracle lists no boxes for must have none: meantBoxes then stays empty and
            // the comparison still runs.
            if (oracle[name]["boxes"].contains(slotName)) {
                for (const auto& k : oracle[name]["boxes"][slotName])
                    meantBoxes.insert(k.get<size_t>());
            }
            EXPECT_EQ(boxes, meantBoxes);
        }
        // The inventory places mesh with nothing.
        for (const auto& place : board.gearPlaceParents) {
            const GearRotateParent* slot = place->gearParentSc.Get();
            if (slot && slot->HasWoken()) {
                for (const auto& next : slot->connections)
                    EXPECT_FALSE(next) << place->GetObject().Name();
            }
        }
    }
}

namespace {

// A small board built in code: slots on the slot layer, each an object with a collider and an
// anchor child carrying the slot component.
struct Bench {
    Engine::Runtime runtime{Engine::Runtime::Options{.dataDir = ROTAMINT_DATA_DIR}};
    Engine::Object* container = nullptr;

    // The scene has to exist before the container is created, since new objects go into the
    // current scene. Slots hang under this one container as they would under a board.
    Bench() {
        runtime.NewScene("bench");
        container = &Engine::Object::Create("Board");
    }

    // The anchor is switched off before the component is added, so nothing wakes while the layer
    // mask and the two flags are still unset; Wake switches it on once they are. The collider sits
    // on the slot object and not on the anchor, so it is active from the start.
    GearRotateParent& Slot(Engine::Vector3 at, bool place = false, bool fixed = false) {
        Engine::Object& slot = Engine::Object::Create(place ? "Place" : "Slot", container);
        slot.SetLayer(runtime.LayerFromName("GearParent"));
        slot.GetTransform().localPosition = at;
        slot.AddComponent<Engine::Physics::SphereCollider>().SetRadius(0.7f);
        Engine::Object& anchor = Engine::Object::Create("Anchor", &slot);
        anchor.SetActive(false);
        auto& component = anchor.AddComponent<GearRotateParent>();
        component.gearParentLayer =
            Engine::Physics::LayerMask::Of(runtime.LayerFromName("GearParent"));
        component.isGearPlaceParent = place;
        component.nonAccesable = fixed;
        return component;
    }
    void Wake(GearRotateParent& slot) { slot.GetObject().SetActive(true); }

    OutsideGear& Gear(const char* name) {
        return Engine::Object::Create(name).AddComponent<OutsideGear>();
    }
};

}  // namespace

TEST(GearRotateParent, SkippedHitsLeaveEmptyEntriesAtTheEnd) {
    Bench bench;
    // With a radius of 0.7 the spheres end 0.2 short of each other (1.6 - 1.4), so the middle slot
    // finds its neighbours only because its search reaches further than its own collider.
    GearRotateParent& middle = bench.Slot({0, 0, 0});
    GearRotateParent& left = bench.Slot({-1.6f, 0, 0});
    GearRotateParent& place = bench.Slot({1.6f, 0, 0}, true);  // an inventory place within reach
    bench.Wake(left);
    bench.Wake(place);
    bench.Wake(middle);
    // Itself, one board slot and one place: three entries, the board slot first.
    ASSERT_EQ(middle.connections.size(), 3u);
    // Rejected hits still count towards the length, while accepted ones fill the list from the
    // front. Code that walks connections must therefore test each entry before using it.
    EXPECT_EQ(middle.connections[0].Get(), &left);
    EXPECT_FALSE(middle.connections[1]);
    EXPECT_FALSE(middle.connections[2]);
}

TEST(GearRotateParent, AFixedSlotRecordsOnlyItsFirstGear) {
    Bench bench;
    GearRotateParent& fixed = bench.Slot({0, 0, 0}, false, true);
    bench.Wake(fixed);
    OutsideGear& first = bench.Gear("First");
    OutsideGear& second = bench.Gear("Second");
    // Only this first call may take effect. One check at the end covers the three that follow: a
    // set or swap that slipped through would leave Second recorded, and a removal that slipped
    // through would leave nothing.
    fixed.SetGear(&first);
    fixed.SetGear(&second);
    fixed.SwapGear(&second);
    fixed.RemoveGear(&first);
    EXPECT_EQ(fixed.GetGear(), &first);
    EXPECT_TRUE(fixed.GetRotateParent()->IsOccupied());
}

TEST(GearRotateParent, TheRecordKeepsItsGearAgainstStrangers) {
    Bench bench;
    GearRotateParent& slot = bench.Slot({0, 0, 0});
    bench.Wake(slot);
    OutsideGear& mine = bench.Gear("Mine");
    OutsideGear& other = bench.Gear("Other");
    Engine::LogCapture log;
    slot.SetGear(&mine);
    slot.SetGear(&other);  // refused: the record is taken
    EXPECT_TRUE(log.Contains("Rotate Parent already occupied with: Other"));
    slot.RemoveGear(&other);  // not the recorded gear
    EXPECT_EQ(slot.GetGear(), &mine);
    // A swap replaces the recorded gear whoever it is, where a set is refused and a removal needs
    // the matching gear.
    slot.SwapGear(&other);
    EXPECT_EQ(slot.GetGear(), &other);
    slot.RemoveGear(&other);
    EXPECT_EQ(slot.GetGear(), nullptr);
    EXPECT_FALSE(slot.GetRotateParent()->IsOccupied());
    slot.SwapGear(&mine);  // only while occupied
    EXPECT_EQ(slot.GetGear(), nullptr);
}

TEST(GearRotateParent, ASlotThatNeverWokeHasNoRecord) {
    Bench bench;
    GearRotateParent& slot = bench.Slot({0, 0, 0});
    Engine::LogCapture log;
    // The record is made on waking. Until then the getter logs and answers null although the slot
    // has a connections list, so callers must check the pointer.
    EXPECT_EQ(slot.GetConnections(), nullptr);
    EXPECT_TRUE(log.Contains("Rotate Parent is null!"));
}
