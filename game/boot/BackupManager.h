#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Sprite.h"

namespace Rotamint {
class GearSprites;
class HeaderNames;
class LevelHelper;
class MapPieceCounts;
class SelectedNames;
}  // namespace Rotamint

namespace Rotamint::Managers {

// The boot data kept for the whole run: engine settings, the per-map counts of board pieces
// that lay out the flat saved arrays, the live-event templates and the current event, the gear
// sprites and the rival names of the local leaderboards. Made once in the splash scene and kept
// across every scene load; its start-up work never runs again in the run. Main thread only.
class BackupManager final : public Engine::Component {
public:
    static BackupManager* Instance();

    GearSprites* gearSpritesScObject = nullptr;
    std::vector<Engine::Sprite> gearSpritesArray;  // entry level - 1
    std::vector<std::string> names;
    std::vector<std::string> removedClonNames;
    std::vector<std::string> selectedNames;
    SelectedNames* selectedNamesScObject = nullptr;
    SelectedNames* selectedNamesScObjectLiveEvent = nullptr;
    HeaderNames* headerNamesForLiveEvent = nullptr;
    std::vector<int32_t> levelGearLengths, levelAreaLengths, levelMultiplierParentLengths,
        levelTriggerBoxLengths;
    std::vector<Engine::Ref<LevelHelper>> events;
    int32_t currentEventLevel = 0;
    bool isBoughtExtraPlaceSlot = false;
    bool isBoughtRemoveAds = false;
    int32_t maxGearSpeed = 0;

    // The live events' lists of remote values hold this many events.
    static constexpr size_t MaxLiveEvents = 4;
    // The rival boards show 101 names, so the pool needs at least as many short ones.
    static constexpr size_t DrawnNames = 101;
    static constexpr size_t MaxNameLength = 12;

    // Gives the current event's template the map number 0 and the others -1, so the board
    // repository finds the current live event under map 0.
    void UpdateEventIndexes();

    // Sum of the first `maps` entries of a count list (the offset of map maps + 1's block).
    static int32_t SumOfFirst(const std::vector<int32_t>& counts, size_t maps);
    static int32_t Total(const std::vector<int32_t>& counts) {
        return SumOfFirst(counts, counts.size());
    }
    // Length of a text in UTF-16 units, as the name limit counts it.
    static size_t Utf16Length(const std::string& utf8);

    static void Describe(Engine::Fields<BackupManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    bool CountBoardPieces();
    const MapPieceCounts* RecordedCounts() const;
    bool CountFromTemplates();
    bool CheckConfiguration();
    void DrawNames(SelectedNames& record);
    void ShufflePairs(SelectedNames& record);
};

}  // namespace Rotamint::Managers
