/*
 * Builds the launched game the mini-game tests share, and offers short helpers that create objects
 * and read back queued analytics.
 */
#include "tests/game/minigames/MiniGamesHarness.h"

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneCore.h"

namespace TestSupport {

// The settings are applied in the start-up callback, so they hold before the constructor's body
// runs. 240 minutes is the four-hour wait between claims, and 2880 is two days.
MiniGamesGame::MiniGamesGame(int tokens, int tutorialPhase)
    : game(1, 1000, true, [] {
          Rotamint::Managers::ABManager& ab = Game::Ab();
          ab.isMiniGameOn = true;
          ab.miniGamesPlayCostsArray = {2, 3, 4, 5};
          ab.tokenGainAmountsArray = {5, 10, 15};
          ab.totalMinutesToGiveFreeMiniGamesToken = 240;
          ab.totalMinutesToResetDailyTokenStreak = 2880;
      }) {
    core = &AddAnalytics(Rt());
    Rt().Frame();
    // Assigned after the first frame, so nothing that start-up does in that frame can overwrite
    // them. Only the fields change; the preferences are not written here.
    Game::Score().token = tokens;
    Game::Ui().miniGameTutorialPhase = tutorialPhase;
}

Engine::Object& MiniGamesGame::Make(const std::string& name, Engine::Object* parent) {
    return Rt().CreateObject(name, parent);
}

Engine::UI::Button& MiniGamesGame::MakeButton(const std::string& name, Engine::Object* parent) {
    return Make(name, parent).AddComponent<Engine::UI::Button>();
}

Engine::UI::Text& MiniGamesGame::MakeText(const std::string& name, Engine::Object* parent) {
    return Make(name, parent).AddComponent<Engine::UI::Text>();
}

std::vector<QueuedEvent> MiniGamesGame::Events(const std::string& type) const {
    return Queued(*core, type);
}

}  // namespace TestSupport
