// Field declarations and registration of the boot configuration records authored under
// data/records.
#include <algorithm>

#include "engine/Registry.h"
#include "game/boot/CoinInstantiateProbabilitiesSortGame.h"
#include "game/boot/DiamondValues.h"
#include "game/boot/GearIncomesPerLevel.h"
#include "game/boot/GearSprites.h"
#include "game/boot/HeaderNames.h"
#include "game/boot/MapPieceCounts.h"
#include "game/boot/SelectedNames.h"

namespace Rotamint {

void GearIncomesPerLevel::Describe(Engine::Fields<GearIncomesPerLevel>& f) {
    f("gearIncomesPerLevel", &GearIncomesPerLevel::gearIncomesPerLevel);
}

void DiamondValues::Describe(Engine::Fields<DiamondValues>& f) {
    f("diamondValueArray", &DiamondValues::diamondValueArray);
}

void CoinInstantiateProbabilitiesSortGame::Describe(
    Engine::Fields<CoinInstantiateProbabilitiesSortGame>& f) {
    using C = CoinInstantiateProbabilitiesSortGame;
    // Each call returns something that takes the next name and member, so nine declarations form
    // one chain. The pairing is by hand: two swapped members would exchange two income rows, and
    // CoinProbabilitiesManager's check would still pass because each row would still sum to 100.
    f("level1CoinProbabilities", &C::level1CoinProbabilities)(
        "level2CoinProbabilities", &C::level2CoinProbabilities)("level3CoinProbabilities",
                                                                &C::level3CoinProbabilities)(
        "level4CoinProbabilities", &C::level4CoinProbabilities)("level5CoinProbabilities",
                                                                &C::level5CoinProbabilities)(
        "level6CoinProbabilities", &C::level6CoinProbabilities)("level7CoinProbabilities",
                                                                &C::level7CoinProbabilities)(
        "level8CoinProbabilities", &C::level8CoinProbabilities)("level9CoinProbabilities",
                                                                &C::level9CoinProbabilities);
}

const std::vector<int32_t>& CoinInstantiateProbabilitiesSortGame::Row(int r) const {
    // The array is local but holds pointers to the record's own vectors, so the returned reference
    // outlives the call and lasts as long as the record. The order here defines the row numbers: r
    // = 0 is level 1 and r = 8 is level 9.
    const std::vector<int32_t>* rows[] = {
        &level1CoinProbabilities, &level2CoinProbabilities, &level3CoinProbabilities,
        &level4CoinProbabilities, &level5CoinProbabilities, &level6CoinProbabilities,
        &level7CoinProbabilities, &level8CoinProbabilities, &level9CoinProbabilities};
    // The index is used as given, so callers must keep r within 0 to 8, as
    // CoinProbabilitiesManager does by looping to Rows.
    return *rows[r];
}

void GearSprites::Describe(Engine::Fields<GearSprites>& f) {
    f("gearSprites", &GearSprites::gearSprites);
}

void HeaderNames::Describe(Engine::Fields<HeaderNames>& f) {
    f("headerNamesArray", &HeaderNames::headerNamesArray);
}

void SelectedNames::Describe(Engine::Fields<SelectedNames>& f) {
    f("selectedNames", &SelectedNames::selectedNames);
}

void MapPieceCounts::Describe(Engine::Fields<MapPieceCounts>& f) {
    using M = MapPieceCounts;
    // The five lists run in parallel by map, so a change to one needs the same change in the
    // others; IsWellFormed tests their lengths.
    f("templates", &M::templates)("gearParents", &M::gearParents)("lockedAreas", &M::lockedAreas)(
        "multiplierParents", &M::multiplierParents)("triggerBoxes", &M::triggerBoxes);
}

bool MapPieceCounts::IsWellFormed() const {
    const size_t maps = templates.size();
    // An empty record needs its own test, since four empty lists would match a map count of zero
    // and pass the loop below.
    if (maps == 0)
        return false;
    for (const std::vector<int32_t>* list :
         {&gearParents, &lockedAreas, &multiplierParents, &triggerBoxes}) {
        // With three templates, {4, 5, 6} passes, {4, 5} fails on length and {4, -1, 6} fails on
        // the negative count. A count of zero is allowed.
        if (list->size() != maps ||
            std::any_of(list->begin(), list->end(), [](int32_t n) { return n < 0; })) {
            return false;
        }
    }
    return true;
}

ENGINE_REGISTER_RECORD(GearIncomesPerLevel, "GearIncomesPerLevel");
ENGINE_REGISTER_RECORD(DiamondValues, "DiamondValues");
ENGINE_REGISTER_RECORD(CoinInstantiateProbabilitiesSortGame,
                       "CoinInstantiateProbabilitiesSortGame");
ENGINE_REGISTER_RECORD(GearSprites, "GearSprites");
ENGINE_REGISTER_RECORD(HeaderNames, "HeaderNames");
// MapPieceCounts::RecordName holds this same text, so the two must change together.
ENGINE_REGISTER_RECORD(MapPieceCounts, "MapPieceCounts");
ENGINE_REGISTER_RECORD(SelectedNames, "SelectedNames");

}  // namespace Rotamint
