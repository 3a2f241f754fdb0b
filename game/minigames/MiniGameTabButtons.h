#pragma once
#include <cstdint>

#include "engine/Ref.h"
#include "game/core/UIButton.h"

namespace Engine::UI {
class Text;
}

namespace Rotamint::MiniGames {

// The mini-games tab's entry button of one game: opens the game over the closed tab. During
// the tutorial only the slot machine's opens, at its step. Main thread only.
class MiniGamePlayItButton final : public Core::UI::UIButton {
public:
    Engine::Ref<Engine::Object> targetMiniGame;
    Engine::Ref<Engine::UI::Text> costText;
    int32_t index = 0;

    static void Describe(Engine::Fields<MiniGamePlayItButton>& f);

protected:
    void OnStart() override;
    void DoAction() override;
};

// A game's close button: the game goes and the tab comes back without its animation.
class CloseMiniGame final : public Core::UI::UIButton {
public:
    Engine::Ref<Engine::Object> targetMiniGame;
    static void Describe(Engine::Fields<CloseMiniGame>& f);

protected:
    void DoAction() override;
};

// The tab's own close button, live once the tutorial has ended.
class MiniGamesTabCloseButton final : public Core::UI::UIButton {
protected:
    void DoAction() override;
};

// The plus beside the token counter: opens the store on its token tab, after the tutorial.
class TokenPlusButton final : public Core::UI::UIButton {
public:
    int32_t tabIndex = 0;
    static void Describe(Engine::Fields<TokenPlusButton>& f);

protected:
    void DoAction() override;
};

}  // namespace Rotamint::MiniGames
