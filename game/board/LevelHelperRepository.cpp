#include "game/board/LevelHelperRepository.h"

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/core/EngineObjectRepository.h"

namespace Rotamint {
namespace {

ENGINE_NEEDS_RESOURCE(Folder, "LEVELS", "the map repository");

struct RepositoryHolder {
    Core::Utility::EngineObjectRepository<LevelHelper> levelHelperRepository{"LEVELS"};
};

Core::Utility::EngineObjectRepository<LevelHelper>& Repository() {
    return Engine::Runtime::Get().Statics<RepositoryHolder>().levelHelperRepository;
}

}  // namespace

const std::vector<LevelHelper*>& LevelHelperRepository::All() {
    return Repository().Items();
}

LevelHelper* LevelHelperRepository::GetLevel(int level) {
    LevelHelper* found = nullptr;
    for (LevelHelper* helper : All()) {
        if (helper->levelIndex != level)
            continue;
        if (found)
            return nullptr;
        found = helper;
    }
    return found;
}

LevelHelper* LevelHelperRepository::GetRandomLevel() {
    const std::vector<LevelHelper*>& all = All();
    if (all.empty())
        return nullptr;
    return all[static_cast<size_t>(
        Engine::Runtime::Get().Rand().Range(0, static_cast<int>(all.size())))];
}

int LevelHelperRepository::LevelHelperCount() {
    return static_cast<int>(All().size());
}

}  // namespace Rotamint
