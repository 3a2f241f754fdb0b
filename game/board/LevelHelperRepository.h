#pragma once
#include <vector>

namespace Rotamint {

class LevelHelper;

// The map templates of the resource folder "LEVELS", found by their map number. The folder is
// read once per run context. Main thread only.
class LevelHelperRepository final {
public:
    // The single template whose levelIndex equals `level`, or null (also when several have it).
    static LevelHelper* GetLevel(int level);
    static LevelHelper* GetRandomLevel();
    static int LevelHelperCount();
    static const std::vector<LevelHelper*>& All();
};

}  // namespace Rotamint
