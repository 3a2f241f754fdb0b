/*
 * Checks a repository that collects one type of object from the templates of a resource folder.
 * The data is a temporary folder of small JSON templates, which the runtime loads through a
 * component registered here. Loading waits for the first request for items, and the folder's load
 * counter shows that files are read once however many repositories use them.
 */
#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/core/ArgumentError.h"
#include "game/core/EngineObjectRepository.h"
#include "tests/support/TempDir.h"

using Core::Utility::EngineObjectRepository;
using Engine::Runtime;

namespace {

class MapBoard final : public Engine::Component {
public:
    int levelIndex = 0;
    // Ties the JSON field name to the member; without it the number in the template would not
    // reach the component.
    static void Describe(Engine::Fields<MapBoard>& f) { f("levelIndex", &MapBoard::levelIndex); }
};
// The registered name must match the type written in the templates below.
ENGINE_REGISTER_COMPONENT(MapBoard, "CoreTestMapBoard");

struct LevelsData {
    TestSupport::TempDir dir;
    LevelsData() {
        auto level = [](int index) {
            return R"({"objects": [{"name": "Level)" + std::to_string(index) +
                   R"(", "components": [{"type": "CoreTestMapBoard", "fields": {"levelIndex": )" +
                   std::to_string(index) + "}}]}]}";
        };
        // Level 2 is written before level 1, so the test's expected order of 1 then 2 cannot come
        // from the order of writing.
        dir.Write("templates/LEVELS/Level02.json", level(2));
        dir.Write("templates/LEVELS/Level01.json", level(1));
        dir.Write("templates/LEVELS/Decor.json", R"({"objects": [{"name": "Decor"}]})");
    }
};

}  // namespace

TEST(EngineObjectRepository, LoadsTheFolderOnceOnFirstUseAndKeepsIt) {
    // Declared before the runtime so that it is destroyed after it, and the folder object lasts as
    // long as the runtime that reads from it.
    LevelsData data;
    Runtime rt({.dataDir = data.dir.Path().string()});
    EngineObjectRepository<MapBoard> boards("LEVELS");
    EXPECT_FALSE(boards.IsInitialized());
    EXPECT_EQ(rt.GetResources().FolderLoads("LEVELS"), 0);

    const std::vector<MapBoard*>& items = boards.Items();
    EXPECT_TRUE(boards.IsInitialized());
    ASSERT_EQ(items.size(), 2u);  // the template without a board is not an item
    EXPECT_EQ(items[0]->levelIndex, 1);
    EXPECT_EQ(items[1]->levelIndex, 2);
    // Comparing addresses shows that the same list is handed out again, not an equal copy.
    EXPECT_EQ(&boards.Items(), &items);

    // A second repository of another type over the same folder reads no file again.
    EngineObjectRepository<Engine::Object> all("LEVELS");
    EXPECT_EQ(all.Items().size(), 3u);
    EXPECT_EQ(rt.GetResources().FolderLoads("LEVELS"), 1);
}

TEST(EngineObjectRepository, MissingFolderGivesNoItemsAndEmptyPathIsRefused) {
    LevelsData data;
    Runtime rt({.dataDir = data.dir.Path().string()});
    EngineObjectRepository<MapBoard> none("NOPE");
    EXPECT_TRUE(none.Items().empty());
    // An empty result still counts as loaded, so callers can tell a folder without items from one
    // not yet asked for. An empty path, by contrast, is refused at construction, before any
    // loading.
    EXPECT_TRUE(none.IsInitialized());
    try {
        EngineObjectRepository<MapBoard> bad("");
        FAIL() << "expected an argument error";
    } catch (const Core::ArgumentError& e) {
        EXPECT_EQ(e.ParamName(), "resourcesPath");
    }
}
