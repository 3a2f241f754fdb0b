// The local leaderboard: its manager, rows and HUD button.
#include <algorithm>

#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/boot/BackupManager.h"
#include "game/boot/HeaderNames.h"
#include "game/boot/SelectedNames.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/LeaderBoardButton.h"
#include "game/screens/LeaderBoardManager.h"
#include "game/screens/LeaderBoardMember.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

using Managers::BackupManager;
using Managers::ScoreManager;

namespace {

// Builds the leaderboard from the player's own amount and random steps around it. Start picks the
// name list for the current mode, then UpdateLeaderBoard waits briefly, reads amount and position
// through TakeRankSource and has FillRows write the rows; UpdateLeaderBoardButtonClick does the
// same at once, without rival names. TakeRankSource has to run before FillRows and the rank
// button, since both depend on the playerPos it stores. While the board is out of view, rows keep
// their amount as a number and ShowAmount turns it into text later.
constexpr float RefreshDelay = 0.1f;
constexpr double PunchAfterRunSeconds = 5;
// Size of one random step between rows: in percent above the player, and in thirds of a percent
// below.
constexpr float StepMin = 1.2f, StepMax = 3.0f;
// Base for the rows above a player who has less than this. Multiplying an amount of 0 would give
// every rival above 0 as well.
constexpr double SmallestTop = 10;

// A stored level of 0 means the live event; a missing key reads as 1 and so counts as the ordinary
// game.
bool LiveEventOpen(const Engine::PreferenceStore& prefs) {
    return prefs.GetInt(UIManager::Keys::OpenLevel, 1) == 0;
}

}  // namespace

// ---- Manager -------------------------------------------------------------------------------

LeaderBoardManager* LeaderBoardManager::Instance() {
    return Engine::InstanceOf<LeaderBoardManager>().Get();
}

void LeaderBoardManager::OnWake() {
    Engine::Ref<LeaderBoardManager>& instance = Engine::InstanceOf<LeaderBoardManager>();
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
}

void LeaderBoardManager::OnStart() {
    // A duplicate that OnWake has given up for removal may still be started; it must not load
    // names or begin a refresh.
    if (Instance() != this)
        return;
    const BackupManager* backup = BackupManager::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    if (score && score->isInEvent) {
        if (backup && backup->selectedNamesScObjectLiveEvent)
            selectedNames = backup->selectedNamesScObjectLiveEvent->selectedNames;
        const HeaderNames* headers = backup ? backup->headerNamesForLiveEvent : nullptr;
        const int32_t n = backup ? backup->currentEventLevel : 0;
        Engine::UI::Text* header = leaderBoardHeader.Get();
        // headers is set only when backup exists, so testing it first also guards the use of
        // backup here. The level has to fit both the event list and the header list, and the text
        // is assigned only if it differs.
        if (headers && header && n >= 0 && static_cast<size_t>(n) < backup->events.size() &&
            static_cast<size_t>(n) < headers->headerNamesArray.size() &&
            header->text != headers->headerNamesArray[static_cast<size_t>(n)])
            header->text = headers->headerNamesArray[static_cast<size_t>(n)];
        if (Engine::UI::Image* bg = leaderBoardBGImage.Get())
            bg->sprite = leaderBoardBGLiveEvent;
    } else if (backup && backup->selectedNamesScObject) {
        selectedNames = backup->selectedNamesScObject->selectedNames;
    }
    // The board is filled once the economy has started, as every later move refreshes it.
    StartRoutine(UpdateLeaderBoard());
}

// Returns the amount to rank by and, as a side effect, stores the matching position in playerPos.
// Without a score manager it returns 0 and leaves playerPos as it was.
double LeaderBoardManager::TakeRankSource() {
    const ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return 0;
    playerPos = score->isInEvent ? score->playerPosLiveEvent : score->playerPos;
    return score->isInEvent ? score->blueDiamondWealth : score->wealth;
}

bool LeaderBoardManager::Shown() const {
    const UIManager* ui = UIManager::Instance();
    const Engine::Object* board = ui ? ui->leaderBoardParent.Get() : nullptr;
    // The board is in view only at exactly x = 0, so one still sliding in counts as hidden. With
    // no board to ask, the answer is true and amounts are written at once.
    return !board || board->GetTransform().localPosition.x == 0;
}

void LeaderBoardManager::FillRows(double amount, bool withNames) {
    if (members.empty())
        return;
    const bool shown = Shown();
    const int32_t last = static_cast<int32_t>(members.size()) - 1;
    // Only the row is limited, not playerPos. With 50 members and a position of 98 the player sits
    // in row 49, while the rank button still shows 99.
    const int32_t player = std::clamp(playerPos, 0, last);
    Engine::Random& random = GetRuntime().Rand();
    auto name = [this](int32_t i) -> std::string {
        // A list too short for the board leaves the remaining rows unnamed.
        return i >= 0 && static_cast<size_t>(i) < selectedNames.size()
                   ? selectedNames[static_cast<size_t>(i)]
                   : std::string();
    };
    const double top = std::max(amount, SmallestTop);
    float sum = 0;
    // Walks up from the player, so sums grow towards row 0. With an amount of 1000 and steps of 2,
    // the row just above the player gets 1000 * 1.04 = 1040.
    for (int32_t i = player; i >= 0; --i) {
        sum += random.Range(StepMin, StepMax);
        const float factor = 1 + sum / 100;
        // Rows above take the name one further on, rows below their own number. With the player in
        // row 3, rows 0 to 2 use names 1 to 3 and row 4 uses name 4, so none repeats. If the
        // player climbs to row 2, name 3 moves down to row 3: the overtaken rival keeps its name.
        if (LeaderBoardMember* row = members[static_cast<size_t>(i)].Get())
            row->UpdateValues(top * factor, false, name(i + 1), withNames, shown);
    }
    float t = 0;
    for (int32_t k = player; k <= last; ++k) {
        t -= random.Range(StepMin, StepMax);
        // Steps are divided by 300, so amounts fall more slowly than they rise above: with 1000
        // and steps of 2, the row just below the player gets about 987. A very long board could
        // push the factor under zero, hence the floor.
        const double value = std::max(0.0, amount * (1 + t / 300.0));
        if (LeaderBoardMember* row = members[static_cast<size_t>(k)].Get())
            row->UpdateValues(value, false, name(k), withNames, shown);
    }
    const UIManager* ui = UIManager::Instance();
    // Both loops also pass over the player's row, so this write comes last to replace theirs. The
    // name is set even when rivals keep theirs, because the player may have moved to another row.
    if (LeaderBoardMember* row = members[static_cast<size_t>(player)].Get())
        row->UpdateValues(amount, true,
                          ui ? ui->playerName : std::string(LeaderBoardMember::PlayerNick), true,
                          shown);
}

Engine::Routine LeaderBoardManager::UpdateLeaderBoard() {
    co_await Engine::WaitSeconds(RefreshDelay);
    UIManager* ui = UIManager::Instance();
    if (!ui)
        co_return;
    Engine::Object* button = ui->leaderBoardButton.Get();
    // Refreshes in the first seconds of a run do not punch the button, and the flag stops a second
    // punch from starting on a button whose scale is still moving.
    if (GetTime().TimeSeconds() > PunchAfterRunSeconds && !_isLeaderBoardScaling && button) {
        _isLeaderBoardScaling = true;
        Engine::Ref<LeaderBoardManager> self(this);
        Engine::Tweens::PunchScale(*button, {0.2f, 0.2f, 0.2f}, 0.3f, 10, 1).OnComplete([self] {
            if (LeaderBoardManager* me = self.Get())
                me->_isLeaderBoardScaling = false;
        });
    }
    const double amount = TakeRankSource();
    const Managers::StoreManager* store = Managers::StoreManager::Instance();
    // Has to follow TakeRankSource, which would overwrite it. At level 0 the player is put in row
    // 98, shown as rank 99.
    if (store && store->kestruneLevel == 0)
        playerPos = NewPlayerRow;
    if (GetObject().ActiveInHierarchy())
        FillRows(amount, true);
    // The rank button is updated even when the board is inactive. Positions count from 0 and ranks
    // from 1.
    ui->UpdatePlayerRankOnLeaderBoardRankButton(playerPos + 1);
}

void LeaderBoardManager::UpdateLeaderBoardButtonClick() {
    // An inactive board is not refreshed below: its rows show what they were last given.
    if (Shown() && !GetObject().ActiveInHierarchy()) {
        // These amounts were stored while the board was out of view and have not been written as
        // text yet. An active board needs no such step, as FillRows gives it new ones.
        for (const Engine::Ref<LeaderBoardMember>& member : members) {
            if (LeaderBoardMember* row = member.Get())
                row->ShowAmount();
        }
    }
    const double amount = TakeRankSource();
    if (GetObject().ActiveInHierarchy())
        FillRows(amount, false);
    if (UIManager* ui = UIManager::Instance())
        ui->UpdatePlayerRankOnLeaderBoardRankButton(playerPos + 1);
}

void LeaderBoardManager::Describe(Engine::Fields<LeaderBoardManager>& f) {
    f("members", &LeaderBoardManager::members)("leaderBoardHeader",
                                               &LeaderBoardManager::leaderBoardHeader)(
        "leaderBoardBGImage", &LeaderBoardManager::leaderBoardBGImage)(
        "leaderBoardBGLiveEvent", &LeaderBoardManager::leaderBoardBGLiveEvent);
}

// ---- Rows ----------------------------------------------------------------------------------

void LeaderBoardMember::OnStart() {
    if (!LiveEventOpen(Prefs()))
        return;
    if (Engine::UI::Image* currency = currencyImage.Get()) {
        currency->sprite = blueDiamondIcon;
        // Clears any tilt set for the ordinary currency icon, which would otherwise carry over to
        // the new sprite.
        currency->GetObject().GetTransform().SetLocalEulerAngles(Engine::Vector3::Zero());
    }
}

void LeaderBoardMember::UpdateValues(double money, bool isPlayer, const std::string& nick,
                                     bool changeNick) {
    UpdateValues(money, isPlayer, nick, changeNick, true);
}

void LeaderBoardMember::UpdateValues(double money, bool isPlayer, const std::string& nick,
                                     bool changeNick, bool amountShown) {
    Engine::UI::Image* area = areaImage.Get();
    Engine::UI::Text* nickLabel = nickText.Get();
    if (isPlayer) {
        // The current sprite doubles as the record of the row's role, so the icon and default nick
        // are touched only when the role changes. A row without an area image skips this part.
        if (area && !(area->sprite == playerSprite)) {
            area->sprite = playerSprite;
            if (nickLabel)
                nickLabel->text = PlayerNick;
            if (Engine::Object* icon = changeNameIcon.Get())
                icon->SetActive(true);
        }
    } else if (area && !(area->sprite == memberSprite)) {
        area->sprite = memberSprite;
        if (Engine::Object* icon = changeNameIcon.Get())
            icon->SetActive(false);
    }
    // The newest amount replaces one still waiting, so a hidden row refreshed several times
    // formats text only once, when it is finally shown.
    keptMoney = money;
    amountKept = true;
    if (amountShown)
        ShowAmount();
    if (changeNick && nickLabel)
        nickLabel->text = nick;
}

void LeaderBoardMember::ShowAmount() {
    if (!amountKept)
        return;
    // Cleared before the label is looked up, so a second call does nothing until UpdateValues
    // stores another amount.
    amountKept = false;
    if (Engine::UI::Text* amount = moneyText.Get())
        amount->text = UIManager::MoneyFormat(keptMoney);
}

void LeaderBoardMember::Describe(Engine::Fields<LeaderBoardMember>& f) {
    using M = LeaderBoardMember;
    f("nickText", &M::nickText)("moneyText", &M::moneyText)("areaImage", &M::areaImage)(
        "memberSprite", &M::memberSprite)("playerSprite", &M::playerSprite)(
        "changeNameIcon", &M::changeNameIcon)("currencyImage", &M::currencyImage)(
        "blueDiamondIcon", &M::blueDiamondIcon);
}

// ---- HUD button ----------------------------------------------------------------------------

void LeaderBoardButton::OnStart() {
    // A missing header image also leaves the icon in its ordinary look, as both are changed
    // together or not at all.
    if (!LiveEventOpen(Prefs()) || !headerBGImage)
        return;
    headerBGImage->sprite = headerLiveEvent;
    if (Engine::UI::Image* icon = iconImage.Get())
        icon->sprite = iconLiveEvent;
}

void LeaderBoardButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeVisibilityOfLeaderBoard();
}

void LeaderBoardButton::Describe(Engine::Fields<LeaderBoardButton>& f) {
    f("headerBGImage", &LeaderBoardButton::headerBGImage)("iconImage",
                                                          &LeaderBoardButton::iconImage)(
        "headerLiveEvent", &LeaderBoardButton::headerLiveEvent)("iconLiveEvent",
                                                                &LeaderBoardButton::iconLiveEvent);
}

ENGINE_REGISTER_COMPONENT(LeaderBoardManager, "LeaderBoardManager");
ENGINE_REGISTER_COMPONENT(LeaderBoardMember, "LeaderBoardMember");
ENGINE_REGISTER_COMPONENT(LeaderBoardButton, "LeaderBoardButton");

}  // namespace Rotamint::UI
