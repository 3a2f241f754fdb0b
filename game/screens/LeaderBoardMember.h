#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Rotamint::UI {

// One row of the local leaderboard: a rival's or the player's name and wealth. The manager
// paints it. Main thread only.
class LeaderBoardMember : public Engine::Component {
public:
    static constexpr std::string_view PlayerNick = "YOU";

    Engine::Ref<Engine::UI::Text> nickText, moneyText;
    Engine::Ref<Engine::UI::Image> areaImage;
    Engine::Sprite memberSprite, playerSprite;
    Engine::Ref<Engine::Object> changeNameIcon;
    Engine::Ref<Engine::UI::Image> currencyImage;
    Engine::Sprite blueDiamondIcon;

    void UpdateValues(double money, bool isPlayer, const std::string& nick, bool changeNick);
    // The same, but while the board is off the screen the amount is only kept: its text is
    // written by ShowAmount, when the board comes back into view. Nobody reads the rows away
    // from the screen, and the board refreshes them many times a minute.
    void UpdateValues(double money, bool isPlayer, const std::string& nick, bool changeNick,
                      bool amountShown);
    // Writes a kept amount into the row's text; nothing when the text is current.
    void ShowAmount();

    static void Describe(Engine::Fields<LeaderBoardMember>& f);

protected:
    void OnStart() override;

private:
    double keptMoney = 0;
    bool amountKept = false;
};

}  // namespace Rotamint::UI
