#include "game/board/LevelHelperRepository.h"

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/board/LevelHelper.h"
#include "game/boot/MapPieceCounts.h"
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

// Until the folder is read whole, a classic map is found through the record of the maps, which
// names its template: one template is parsed instead of every one. The record is written from the
// templates when the data is built (one template per map number); a template whose number does
// not match, or a missing or malformed record, leaves the search to the whole folder.
LevelHelper* RecordedLevel(int level) {
    if (level < 1 || Repository().IsInitialized())
        return nullptr;
    Engine::Resources& resources = Engine::Runtime::Get().GetResources();
    const auto* counts = resources.GetRecord<MapPieceCounts>(MapPieceCounts::RecordName);
    if (!counts || !counts->IsWellFormed() || static_cast<size_t>(level) > counts->templates.size())
        return nullptr;
    Engine::Object* map = resources.Template(std::string(MapPieceCounts::Folder) + "/" +
                                             counts->templates[static_cast<size_t>(level) - 1]);
    LevelHelper* helper = map ? map->GetComponent<LevelHelper>() : nullptr;
    return helper && helper->levelIndex == level ? helper : nullptr;
}

}  // namespace

const std::vector<LevelHelper*>& LevelHelperRepository::All() {
    return Repository().Items();
}

LevelHelper* LevelHelperRepository::GetLevel(int level) {
    if (LevelHelper* recorded = RecordedLevel(level))
        return recorded;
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
