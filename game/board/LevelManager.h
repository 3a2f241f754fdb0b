#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint {

class LevelHelper;

// The scene singleton that opens the saved map when the main scene starts: it makes the
// board from the map's template, whose start then restores the map from the saved arrays.
// Main thread only.
class LevelManager final : public Engine::Component {
public:
    static LevelManager* Instance();

    bool isGamePlayable = true;
    bool isInMenu = false;
    int32_t levelIndex = 0;  // the map made (0 = the live event)
    Engine::Ref<LevelHelper> currentLevelHelper;

    // Makes the board of the saved map ("openLevel"); right after the board layout change
    // (ScoreManager.isExpandAB) always map 1, which the slot migration works on.
    void CreateLevelHelper();

protected:
    void OnWake() override;
    void OnStart() override;
};

}  // namespace Rotamint
