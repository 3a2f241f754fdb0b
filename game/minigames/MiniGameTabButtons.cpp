/*
 * Handles the taps that move the player between the mini-games tab, a single game and the token
 * store. Opening and closing a game both toggle the tab through the same screen manager call, so
 * each must run once per change to keep game and tab in step. The tutorial phase gates these
 * buttons, except for closing a game: phases up to 4 count as tutorial.
 */
#include "game/minigames/MiniGameTabButtons.h"

#include "engine/Registry.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/boot/ABManager.h"
#include "game/minigames/MiniGameController.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint::MiniGames {

namespace {
void SoftHaptic() {
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
}
}  // namespace

// Reads the cost from the same table as the game's own price. A missing manager or an index
// outside the table shows 0.
void MiniGamePlayItButton::OnStart() {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    int32_t cost = 0;
    if (ab && index >= 0 && static_cast<size_t>(index) < ab->miniGamesPlayCostsArray.size())
        cost = ab->miniGamesPlayCostsArray[static_cast<size_t>(index)];
    if (Engine::UI::Text* t = costText.Get())
        t->text = std::to_string(cost) + " <sprite=0>";
}

void MiniGamePlayItButton::DoAction() {
    const int32_t phase = MiniGameTutorialPhase();
    // Game 0 at phase 2 is the one tap the tutorial waits for. The result is kept, because it is
    // needed again after the game has been opened.
    const bool tutorialStep = index == 0 && phase == 2;
    // During the tutorial the tap also passes while the home pop-up is open. For example, at phase
    // 3 any game is blocked with the pop-up closed and opens with it open.
    if (phase <= 4 && !IsHomePopUpOpen() && !tutorialStep)
        return;
    SoftHaptic();
    KestruneSDK::Params params;
    params.Set("game_index", index);
    params.Set("current_map", CurrentMap());
    KestruneSDK::Kestrune::Event("mini_game_tap", KestruneLevel(), params);
    if (Engine::Object* game = targetMiniGame.Get())
        game->SetActive(true);
    // Advances only for the awaited tap, so a game opened through the home pop-up leaves the phase
    // as it is.
    if (tutorialStep)
        AdvanceMiniGameTutorial();
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityOfMiniGamesTabSuddenly();
}

void MiniGamePlayItButton::Describe(Engine::Fields<MiniGamePlayItButton>& f) {
    using T = MiniGamePlayItButton;
    f("targetMiniGame", &T::targetMiniGame)("costText", &T::costText)("index", &T::index);
}

// Has no tutorial check, so a game can be left at any phase.
void CloseMiniGame::DoAction() {
    if (Engine::Object* game = targetMiniGame.Get())
        game->SetActive(false);
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityOfMiniGamesTabSuddenly();
}

void CloseMiniGame::Describe(Engine::Fields<CloseMiniGame>& f) {
    f("targetMiniGame", &CloseMiniGame::targetMiniGame);
}

// Uses the ordinary tab change and not the sudden one, since no game takes the tab's place here.
void MiniGamesTabCloseButton::DoAction() {
    if (MiniGameTutorialPhase() <= 4)
        return;
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeActivityOfMiniGamesTab();
}

void TokenPlusButton::DoAction() {
    if (MiniGameTutorialPhase() <= 4)
        return;
    SoftHaptic();
    KestruneSDK::Params params;
    params.Set("current_map", CurrentMap());
    KestruneSDK::Kestrune::Event("token_game_tap", KestruneLevel(), params);
    if (UI::UIManager* ui = UI::UIManager::Instance()) {
        // The store is opened before its tab is chosen, the same order as after a failed price
        // check in a game.
        ui->ChangeActivityOfStore();
        ui->ChangeStoreTab(tabIndex);
    }
}

void TokenPlusButton::Describe(Engine::Fields<TokenPlusButton>& f) {
    f("tabIndex", &TokenPlusButton::tabIndex);
}

// The strings are the names under which the engine knows these components.
ENGINE_REGISTER_COMPONENT(MiniGamePlayItButton, "MiniGamePlayItButton");
ENGINE_REGISTER_COMPONENT(CloseMiniGame, "CloseMiniGame");
ENGINE_REGISTER_COMPONENT(MiniGamesTabCloseButton, "MiniGamesTabCloseButton");
ENGINE_REGISTER_COMPONENT(TokenPlusButton, "TokenPlusButton");

}  // namespace Rotamint::MiniGames
