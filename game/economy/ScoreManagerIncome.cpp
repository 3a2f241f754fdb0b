// Money from what the player is not looking at (the other maps, the other mode), the two timed
// boosts (doubled income, the auto-clicker), and what pausing and quitting save or refund.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/Finger.h"
#include "game/board/LevelHelper.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/boot/ABManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/minigames/AchievementManager.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint::Managers {
namespace {

using K = ScoreManager::Keys;

constexpr std::string_view Tag = "ScoreManager";
constexpr std::string_view TutorialPhaseKey = "tutorialPhase";
constexpr int32_t TutorialFinishedAbove = 6;
constexpr float OtherModeInterval = 1.0f;
constexpr int32_t AutoClickerLevelsThatLengthen = 3;
constexpr float FingerWalkInSeconds = 2.0f;
constexpr float AutoClickerCoolDownSeconds = 3.0f;
constexpr std::string_view RingAngle = "_Arc1";
constexpr int RingFullAngle = 360;

AchievementManager* Missions(const Engine::Ref<AchievementManager>& ref) {
    if (AchievementManager* m = ref.Get())
        return m;
    return AchievementManager::Instance();
}

// A saved per-second income; text that is not a number pays nothing (reported once a loop).
double SavedIncome(Engine::PreferenceStore& prefs, std::string_view key, bool& reported) {
    std::string text = prefs.GetString(key, "0");
    if (auto v = NumberText::ParseDouble(text))
        return *v;
    if (!reported) {
        KestruneSDK::KestruneLog::LogError(Tag, "saved \"" + std::string(key) + "\" (\"" + text +
                                                    "\") is not a number; it pays nothing");
        reported = true;
    }
    return 0;
}

// A saved upgrade level as whole seconds; unreadable text adds nothing.
int64_t SavedLevel(Engine::PreferenceStore& prefs, std::string_view key) {
    return NumberText::ParseInt64(prefs.GetString(key, "0")).value_or(0);
}

void SetRingAngle(Engine::Renderer* ring, float angle) {
    if (!ring)
        return;
    if (Engine::Material* material = ring->GetMaterial())
        material->SetFloat(RingAngle, angle);
}

Engine::Renderer* Ring(const LevelHelper* board) {
    if (!board)
        return nullptr;
    Engine::UI::Image* filler = board->x2IncomeTimerFiller.Get();
    return filler ? filler->GetComponent<Engine::Renderer>() : nullptr;
}

void SetTimerText(const LevelHelper* board, int64_t seconds) {
    if (!board)
        return;
    if (Engine::UI::Text* text = board->x2IncomeTimerText.Get())
        text->text = std::to_string(seconds);
}

void ShowTimer(const LevelHelper* board, bool value) {
    if (!board)
        return;
    if (Engine::Object* timer = board->x2IncomeTimerParent.Get())
        timer->SetActive(value);
}

}  // namespace

// ---- Start-up -------------------------------------------------------------------------------

// Only the first main scene of a launch (or one loaded within the remote minutes) offers the
// offline earnings; later map switches do not.
void ScoreManager::OfferOfflineEarnings() {
    const ABManager* ab = ABManager::Instance();
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!ab || !ui)
        return;
    const double minutesSinceLaunch = GetTime().RealtimeSinceStartup() / 60.0;
    if (minutesSinceLaunch < ab->offlineEarningMinShowUpTime &&
        Prefs().GetInt(TutorialPhaseKey, 0) > TutorialFinishedAbove) {
        ui->StartOfflineEarningPopUp();
    }
}

void ScoreManager::StartBackgroundIncome() {
    // A boost carried over a map switch (the splash clears it at every launch).
    const int32_t carried = Prefs().GetInt(K::IncomeTimer, 0);
    if (carried > 0)
        X2IncomeOfferGained(carried);
    StartRoutine(GiveMoneyForOtherLevels());
    const ABManager* ab = ABManager::Instance();
    const DateMaster* dates = DateMaster::Instance();
    if (ab && ab->isLiveEventOn && !(dates && dates->isLiveEventTimeUp))
        StartRoutine(GiveMoneyOnEvent());
}

Engine::Routine ScoreManager::GiveMoneyForOtherLevels() {
    for (;;) {
        co_await Engine::WaitSeconds(giveCurrencyWaitTime);
        ChangeMoneyValue(incomeForOtherLevels);
    }
}

// Pays at once when the scene starts, then every second: the classic maps' idle income while
// the live event is open, the live event's income (blue diamonds) while a classic map is.
Engine::Routine ScoreManager::GiveMoneyOnEvent() {
    bool reported = false;
    for (;;) {
        if (isInEvent)
            ChangeMoneyValue(SavedIncome(Prefs(), K::IncomeLastSec, reported));
        else
            ChangeBlueDiamondValue(SavedIncome(Prefs(), K::IncomeLastSecLiveEventLv, reported));
        co_await Engine::WaitSeconds(OtherModeInterval);
    }
}

void ScoreManager::AssignLastIncome(double amount) {
    incomeLastSec = amount;
    if (!isInEvent)
        return;
    if (AchievementManager* missions = Missions(achievementManager))
        missions->earnPerSecondEvent.Invoke();
}

// ---- Doubled income --------------------------------------------------------------------------

void ScoreManager::X2IncomeOfferGained(int64_t time) {
    isx2Income = true;
    UI::UIManager* ui = UI::UIManager::Instance();
    if (ui)
        ui->ChangeVisibilityOfx2Income(false);
    if (LevelManager* levels = LevelManager::Instance())
        levels->isIncomeOfferGained = true;

    // A grant while a boost runs starts it again: the earlier end and ring are dropped, so the
    // boost ends when the countdown it shows reaches zero.
    StopRoutine(x2IncomeEnd);
    Engine::Tween(x2IncomeRingTween).Kill();
    x2IncomeEnd = StartRoutine(CloseX2IncomeOffer(time));

    const LevelHelper* board = LevelHelper::Instance();
    ShowTimer(board, true);
    x2IncomeTotalTime = static_cast<float>(time);
    Engine::Renderer* ring = Ring(board);
    SetRingAngle(ring, 0);
    SetTimerText(board, time);
    x2IncomeStartTime = 0;
    x2IncomeStartCounting = true;

    if (ring) {
        Engine::Ref<Engine::Renderer> target = ring;
        x2IncomeRingTween =
            Engine::Tweens::ValueInt(
                0, RingFullAngle, static_cast<float>(time),
                [target](int angle) { SetRingAngle(target.Get(), static_cast<float>(angle)); },
                ring)
                .SetEase(Engine::Ease::Linear)
                .Id();
    }
}

void ScoreManager::OnUpdate() {
    if (!x2IncomeStartCounting)
        return;
    x2IncomeStartTime += GetTime().DeltaTime();
    x2Remained = x2IncomeTotalTime - x2IncomeStartTime;
    SetTimerText(LevelHelper::Instance(), static_cast<int64_t>(std::trunc(x2Remained)));
    if (x2Remained <= 0) {
        Prefs().SetInt(K::IncomeTimer, 0);
        x2IncomeStartTime = 0;
        x2IncomeStartCounting = false;
    }
}

Engine::Routine ScoreManager::CloseX2IncomeOffer(int64_t remainedTime) {
    co_await Engine::WaitSeconds(static_cast<float>(remainedTime));
    x2IncomeEnd = {};
    isx2Income = false;
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeVisibilityOfx2Income(true);
    if (LevelManager* levels = LevelManager::Instance())
        levels->isIncomeOfferGained = false;
    ShowTimer(LevelHelper::Instance(), false);
}

// ---- Auto-clicker ----------------------------------------------------------------------------

namespace {

// The open board's hand; null on a board without one.
Finger* TheHand() {
    const LevelHelper* board = LevelHelper::Instance();
    return board ? board->finger.Get() : nullptr;
}

}  // namespace

void ScoreManager::AutoClickerButton() {
    const ABManager* ab = ABManager::Instance();
    const int32_t taken = std::min(autoClickerLevel, AutoClickerLevelsThatLengthen);
    float length = 0;
    if (ab) {
        length = ab->autoClickerStartValue + ab->autoClickerIncrementalValue * taken;
        // One second more per auto-clicker upgrade level.
        if (ab->isNewUpgradeMenuOn)
            length += static_cast<float>(SavedLevel(Prefs(), K::AutoClickerUpgradeLevelV2));
    }
    autoClickerGrants += 1;
    StartRoutine(CloseAutoClicker(length));
    if (Finger* hand = TheHand())
        hand->StartAnimation(length);

    if (isInEvent) {
        totalGainedAutoClickerOnLiveEvent += 1;
        Prefs().SetInt(K::TotalGainedAutoClickerOnLiveEvent, totalGainedAutoClickerOnLiveEvent);
    } else {
        autoClickerLevel += 1;
        Prefs().SetInt(K::AutoClickerLevel, autoClickerLevel);
        totalGainedAutoClicker += 1;
        Prefs().SetInt(K::TotalGainedAutoClicker, totalGainedAutoClicker);
    }
    if (AchievementManager* missions = Missions(achievementManager))
        missions->getAutoClickerEvent.Invoke();
}

Engine::Routine ScoreManager::CloseAutoClicker(float waitSeconds) {
    const uint64_t grant = autoClickerGrants;
    co_await Engine::WaitSeconds(waitSeconds + FingerWalkInSeconds);
    if (grant != autoClickerGrants)
        co_return;
    if (const LevelHelper* board = LevelHelper::Instance()) {
        for (const Engine::Ref<MainGear>& gear : board->mainGears) {
            if (MainGear* main = gear.Get())
                main->isAutoClicking = false;
        }
    }
    if (Finger* hand = TheHand())
        hand->StopAnimation();
    co_await Engine::WaitSeconds(AutoClickerCoolDownSeconds);
    if (grant != autoClickerGrants)
        co_return;
    if (UI::UIManager* ui = UI::UIManager::Instance())
        ui->ChangeVisibilityOfAutoClicker(true);
    isAutoClicker = false;
}

// ---- Pause and quit --------------------------------------------------------------------------

void ScoreManager::OnAppPause(bool) {
    if (Instance() != this)
        return;
    const float left = std::max(0.0f, x2Remained);
    Prefs().SetInt(K::IncomeTimer, static_cast<int32_t>(std::trunc(left)));
}

void ScoreManager::OnAppQuit() {
    if (Instance() != this || !isPlayingMiniGame)
        return;
    // A mini-game cut short by quitting costs nothing.
    isPlayingMiniGame = false;
    AddToken(lastMiniGameCost);
}

}  // namespace Rotamint::Managers
