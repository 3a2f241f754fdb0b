#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Rotamint::UI {

class HomeMenuLevel;
class HomeTabMenuButton;

// The home popup's tab switcher and the owner of its map and event tiles; a scene singleton
// (a second one removes its own object). The screen manager, the tab buttons and the next-map
// button call it. Main thread only.
class HomeTabUIManager : public Engine::Component {
public:
    static constexpr int32_t MapTab = 0, MissionsTab = 1, EventsTab = 3;

    std::vector<Engine::Ref<Engine::Object>> tabs;
    std::vector<Engine::Ref<HomeTabMenuButton>> tabButtons;
    Engine::Ref<Engine::Object> playButton;
    std::vector<Engine::Ref<HomeMenuLevel>> homeMenuLevels;
    std::vector<Engine::Ref<HomeMenuLevel>> homeMenuEventLevels;

    static HomeTabUIManager* Instance();

    void ChangeTab(int32_t index, int32_t sortIndex);
    void UpdateAllEvents();
    void UnlockMenuLevel(int32_t index);

    static void Describe(Engine::Fields<HomeTabUIManager>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
