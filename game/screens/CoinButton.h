#pragma once
#include "engine/Ref.h"
#include "game/core/UIButton.h"

namespace Engine::UI {
class Slider;
class Text;
}  // namespace Engine::UI

namespace Rotamint::UI {

// A debug giver of money, tickets, tokens, blue diamonds or a gear, present only while the
// remote switch for test buttons is on. Main thread only.
class CoinButton : public Core::UI::UIButton {
public:
    double coinAmount = 10'000'000;
    bool isSkipIt = false, isToken = false, isBlueDiamond = false, isGear = false;

    static void Describe(Engine::Fields<CoinButton>& f);

protected:
    void OnStart() override;
    void DoAction() override;
};

}  // namespace Rotamint::UI
