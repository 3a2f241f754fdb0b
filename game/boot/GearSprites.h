#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Record.h"
#include "engine/ui/Sprite.h"

namespace Engine {
template <typename Owner>
class Fields;
}

namespace Rotamint {

// The picture of each gear level as a named sprite handle (entry level - 1). BackupManager
// hands it to the board, the offers and the store cards. Main thread only.
class GearSprites final : public Engine::Record {
public:
    std::vector<Engine::Sprite> gearSprites;

    static void Describe(Engine::Fields<GearSprites>& f);
};

}  // namespace Rotamint
