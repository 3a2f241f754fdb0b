#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Engine {
class PreferenceStore;
class Random;
}  // namespace Engine

namespace Rotamint {

class GearIncomesPerLevel;

// The splash scene's director: clears the per-launch keys, draws the chest offer's contents,
// builds the gear income table and, after the remote splash wait, loads the main scene.
// Main thread only.
class SplashController final : public Engine::Component {
public:
    static constexpr std::string_view MainScene = "RuvuDudodEruri";
    // Levels 1 to 70 are computed; entry 0 keeps its authored value.
    static constexpr size_t IncomeTableLength = 71;

    std::vector<int64_t> gearIncomesPerLevel;  // scene data: the work array of the income table
    GearIncomesPerLevel* gearIncomesPerLevelSc = nullptr;

    // The chest offer's content for a draw r in 0..100 ("bundle1Gear", "bundle1Money",
    // "bundle1Ticket"); 0 for another key.
    static int64_t ChestOfferContent(std::string_view key, int r);
    // Draws each chest key that still reads "0" (one r from 0 to 100 each) and saves it; a
    // drawn value stays for good.
    static void DrawChestOffer(Engine::PreferenceStore& prefs, Engine::Random& random);
    // Entries 1 to 70 of the income table from the five stage multipliers, in single precision;
    // a product beyond the integer range saturates and is logged.
    static void ComputeIncomeTable(std::vector<int64_t>& table,
                                   const std::vector<float>& multipliers);

    static void Describe(Engine::Fields<SplashController>& f);

protected:
    void OnStart() override;

private:
    void ClearPerLaunchKeys();
    Engine::Routine OpenMainScene();
    Engine::Routine BuildIncomeTable();
};

}  // namespace Rotamint
