#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Rotamint::UI {

class LeaderBoardMember;

// The local leaderboard: the player's row sits at the saved position and every other row is a
// rival with a listed name and a wealth made up around the player's own, new at each refresh.
// A scene singleton; the economy and the screen manager refresh it. Main thread only.
class LeaderBoardManager : public Engine::Component {
public:
    static constexpr int32_t NewPlayerRow = 98;

    std::vector<Engine::Ref<LeaderBoardMember>> members;
    int32_t playerPos = 0;
    std::vector<std::string> selectedNames;
    Engine::Ref<Engine::UI::Text> leaderBoardHeader;
    Engine::Ref<Engine::UI::Image> leaderBoardBGImage;
    Engine::Sprite leaderBoardBGLiveEvent;
    bool _isLeaderBoardScaling = false;

    static LeaderBoardManager* Instance();

    // Full refresh with names, 0.1 s after it starts.
    Engine::Routine UpdateLeaderBoard();
    // Amounts only, at once; the rows keep their names.
    void UpdateLeaderBoardButtonClick();

    static void Describe(Engine::Fields<LeaderBoardManager>& f);

protected:
    void OnWake() override;
    void OnStart() override;

private:
    double TakeRankSource();
    // Whether the board is in view: the screen manager moves it off the screen to hide it.
    bool Shown() const;
    void FillRows(double amount, bool withNames);
};

}  // namespace Rotamint::UI
