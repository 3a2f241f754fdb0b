/*
 * Runs the upgrade menu: opens and closes it, writes the upgrades' present and next effects, and
 * plays a short scale pop when one is bought. Opening raises the menu flag and recomputes the rows
 * from the levels ScoreManager holds, while closing goes through a timed routine that lowers the
 * flag last. A row shows either a pair of values or one final value, chosen in ChangeMenuLevels by
 * holding a price, level or speed against a limit. The Bought methods animate and refresh widgets
 * but do not rewrite the rows.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/fx/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelHelper.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::BackupManager;
using Managers::HapticManager;
using Managers::HapticType;
using Managers::ScoreManager;

// Whether upMenu is active decides the direction. It stays active while the closing routine waits,
// so the close control disappears at once and the panel later. The flag raised here is released at
// the end of CloseUpgradeMenuInTime.
void UIManager::ChangeUpMenuActivity() {
    HapticManager::PlayHapticUI(HapticType::Soft);
    if (ActiveSelf(upMenu)) {
        SetActive(upMenuCloseGO, false);
        StartRoutine(CloseUpgradeMenuInTime());
        return;
    }
    RaiseMenuFlag();
    SetActive(upMenuCloseGO, true);
    SetActive(upMenu, true);
    ChangeMenuLevels();
    UpdateIncrementals();
    UpdateMoneyText();
}

Engine::Routine UIManager::CloseUpgradeMenuInTime() {
    if (Engine::Animator* animator = upMenuAnimator.Get())
        animator->Play("MenuOut", 0, 0);
    // The panel has to stay active through this wait or the closing animation would not be seen,
    // so menuCloseTime must cover the length of MenuOut.
    co_await Engine::WaitSeconds(menuCloseTime);
    SetActive(upMenu, false);
    ReleaseMenuFlag();
}

}  // namespace Rotamint::UI

// ---- Effect labels ----------------------------------------------------------------------

namespace Rotamint::UI {
namespace {

// The single-precision product cut toward zero, written whole.
std::string Whole(float value) {
    // The cast drops the fraction: 2.5 per level at level 3 is 7.5 and prints as 7.
    return std::to_string(static_cast<int64_t>(value));
}

// The level picks the form, not the printed amount: 0 and 1 give " sec", 2 and up " secs".
std::string SecondsUnit(int64_t level) {
    return level > 1 ? " secs" : " sec";
}

void SetText(const Engine::Ref<Engine::UI::Text>& text, const std::string& value) {
    if (Engine::UI::Text* label = text.Get())
        label->text = value;
}

// Holds references to the Refs, not copies, so a Row must not outlive the UIManager fields it is
// built from. Here each one lasts for a single block or call.
struct Row {
    const Engine::Ref<Engine::UI::Text>& start;
    const Engine::Ref<Engine::UI::Text>& next;
    const Engine::Ref<Engine::Object>& arrow;
};

// The maxed form: the next value alone, where the pair was.
void ShowMaxed(const Row& row, const Engine::Vector3& maxPosition, const std::string& text) {
    // The label's parent is moved, so whatever shares that parent moves with it. ShowPair writes
    // only the two texts and does not undo this layout.
    if (Engine::UI::Text* next = row.next.Get()) {
        if (Engine::Object* parent = next->GetObject().Parent())
            parent->GetTransform().localPosition = maxPosition;
        next->text = text;
    }
    SetActive(row.arrow, false);
    if (Engine::UI::Text* start = row.start.Get())
        if (Engine::Object* parent = start->GetObject().Parent())
            parent->SetActive(false);
}

void ShowPair(const Row& row, const std::string& start, const std::string& next) {
    SetText(row.start, start);
    SetText(row.next, next);
}

}  // namespace

void UIManager::ChangeMenuLevels() {
    // The linked ScoreManager wins over the global instance. Without either there are no levels to
    // show and the texts stay as they were.
    ScoreManager* score = scoreManager.Get() ? scoreManager.Get() : ScoreManager::Instance();
    if (!score)
        return;
    const ABManager* ab = ABManager::Instance();
    const BackupManager* backup = BackupManager::Instance();
    const LevelHelper* board = LevelHelper::Instance();

    {
        const Row row{incomeStartValue, incomeNextValue, incomeArrow};
        const float m = score->incomeMultiplierPerLevel;
        const auto L = static_cast<float>(score->incomeLevel);
        // With 10 per level at level 3 the pair reads "+%30" and "+%40"; once the price reaches
        // maxMoney, "+%40" stands alone.
        const std::string next = "+%" + Whole(m * (L + 1));
        if (score->GetIncomeCost() >= maxMoney)
            ShowMaxed(row, menuMaxValueMaxPosition, next);
        else
            ShowPair(row, "+%" + Whole(m * L), next);
    }
    {
        const Row row{gearSpeedStartValue, gearSpeedNextValue, gearSpeedArrow};
        const float inc = score->gearSpeedIncreasePerLevel;
        const auto L = static_cast<float>(score->gearSpeedLevel);
        const int32_t maxSpeed = backup ? backup->maxGearSpeed : 0;
        // Prints up to seven significant digits without trailing zeros, so 142.5 keeps its
        // fraction and 145 has none.
        auto speed = [](float v) { return fmt::format("{:.7g}", v); };
        // The limit is the speed itself, not the price. With 5 per level at level 2 the pair is
        // 145 and 150; if maxSpeed were 145, the row would show 145 alone.
        if (board && inc * L + 135 >= static_cast<float>(maxSpeed))
            ShowMaxed(row, menuMaxValueMaxPosition, std::to_string(maxSpeed));
        else
            ShowPair(row, speed(inc * L + 135), speed(inc * (L + 1) + 135));
    }
    {
        const Row row{offlineEarningStartValue, offlineEarningNextValue, offlineEarningArrow};
        const int32_t N = score->offlineEarningLevel;
        auto perHour = [](double v) { return MoneyFormat(v) + "/h"; };
        if (ab && ab->isNewOfflineEarningActive) {
            // Income of the last second, times a bonus that grows with the level, times the
            // configured seconds. At 10 income, 5 percent per level, level 2 and 100 seconds: 10 *
            // 1.1 * 100 = 1100.
            auto V = [&](int32_t k) {
                const float bracket =
                    (ab->offlineEarningLevelIncrease * static_cast<float>(k) / 100 + 1) *
                    static_cast<float>(ab->offlineEarningIncomeSecondHR);
                return score->incomeLastSec * bracket;
            };
            if (score->GetOfflineEarningCost() >= maxMoney)
                ShowMaxed(row, menuMaxValueMaxPosition, perHour(V(N + 1)));
            else
                ShowPair(row, perHour(V(N)), perHour(V(N + 1)));
        } else {
            // The conditional yields a temporary vector in both cases, and the const reference
            // keeps it alive to the end of the block.
            const auto& incomes = board ? board->gearIncomesPerLevel : std::vector<int64_t>{};
            // Clamping comes before the unsigned cast: -1 uses entry 0 instead of turning into a
            // huge index. An index past the table gives an income of 0.
            const auto g = static_cast<size_t>(std::max(score->maxGearLevelAmongAllLevels, 0));
            const float G = g < incomes.size() ? static_cast<float>(incomes[g]) : 0;
            auto W = [&](int32_t k) {
                return static_cast<double>(score->offlineEarningIncreasePerLevel *
                                           static_cast<float>(k) / 100 * 3600 * G);
            };
            // This formula runs one level ahead of the one above: level 0 shows W(1) and W(2). The
            // price is tested first, so at level 60 the single value is W(62) if the price has
            // reached maxMoney and W(61) if not.
            if (score->GetOfflineEarningCost() >= maxMoney)
                ShowMaxed(row, menuMaxValueMaxPosition, perHour(W(N + 2)));
            else if (N >= 60)
                ShowMaxed(row, menuMaxValueMaxPosition, perHour(W(N + 1)));
            else
                ShowPair(row, perHour(W(N + 1)), perHour(W(N + 2)));
        }
    }
    // The luck, auto-clicker and doubled-income rows are filled only with the new upgrade menu;
    // otherwise their labels are left untouched.
    if (!(ab && ab->isNewUpgradeMenuOn))
        return;
    {
        const Row row{luckStartValue, luckNextValue, luckArrow};
        const float m = score->luckMultiplierPerLevel;
        const auto L = static_cast<float>(score->luckLevel);
        // Luck stops by level, and its final text is fixed rather than computed from the
        // multiplier.
        if (score->luckLevel >= 400)
            ShowMaxed(row, menuMaxValueMaxPosition, "+%400");
        else
            ShowPair(row, "+%" + Whole(m * L), "+%" + Whole(m * (L + 1)));
    }
    // Shared by the two timed boosts. With 1 per level at level 1 the pair is "+1 sec" and "+2
    // secs", since each side takes the unit of its own level.
    auto seconds = [&](const Row& row, float m, int64_t level, double cost) {
        const auto L = static_cast<float>(level);
        const std::string next = "+" + Whole(m * (L + 1)) + SecondsUnit(level + 1);
        if (cost >= maxMoney)
            ShowMaxed(row, menuMaxValueMaxPosition, next);
        else
            ShowPair(row, "+" + Whole(m * L) + SecondsUnit(level), next);
    };
    seconds({autoClickerStartValue, autoClickerNextValue, autoClickerArrow},
            score->autoClickerMultiplierPerLevel, score->autoClickerUpgradeLevel,
            score->GetAutoClickerCost());
    seconds({x2IncomeStartValue, x2IncomeNextValue, x2IncomeArrow},
            score->x2IncomeMultiplierPerLevel, score->x2IncomeLevel, score->Getx2IncomeCost());
}

// ---- Bought pops ------------------------------------------------------------------------

namespace {

// Up to `factor` of the resting scale in 0.2 s and back in 0.2 s; `then` runs when it is back.
void Pop(Engine::Object* object, Engine::Vector3 rest, float factor,
         std::function<void()> then = {}) {
    if (!object)
        return;
    // Earlier tweens are removed first so that two do not drive the same scale. The target is the
    // stored rest scale, not the current one, so quick repeats do not add up: rest 1 and factor
    // 1.2 go to 1.2 and back to 1.
    Engine::Tweens::Kill(*object, true);
    Engine::Ref<Engine::Object> target(object);
    Engine::Tweens::Scale(*object, rest * factor, 0.2f).OnComplete([target, rest, then] {
        // The object may be gone when the first half ends; then neither the way back nor `then`
        // runs.
        if (Engine::Object* o = target.Get()) {
            auto back = Engine::Tweens::Scale(*o, rest, 0.2f);
            if (then)
                back.OnComplete(then);
        }
    });
}

}  // namespace

void UIManager::BoughtIncome() {
    Pop(incomeNewValueParent.Get(), incomeNewValueParentStartScale, 1.2f);
}

void UIManager::BoughtGearSpeed() {
    Pop(gearSpeedNewValueParent.Get(), gearSpeedNewValueParentStartScale, 1.2f);
}

void UIManager::BoughtOfflineEarning() {
    Pop(offlineEarningNewValueParent.Get(), offlineEarningNewValueParentStartScale, 1.2f);
}

void UIManager::BoughtLuck() {
    // The odds are updated right away and do not depend on the animation finishing.
    if (ScoreManager* score = ScoreManager::Instance())
        score->UpdateSkewnessFactor();
    // The callback runs about 0.4 s later, so it holds a Ref and checks it in case the manager is
    // gone. If luckNewValueParent is empty, Pop returns early and the gear buttons do not pop
    // either.
    Engine::Ref<UIManager> self(this);
    Pop(luckNewValueParent.Get(), luckNewValueParentStartScale, 1.2f, [self] {
        UIManager* ui = self.Get();
        if (!ui)
            return;
        // The gear buttons pop with the better odds.
        if (Engine::UI::Button* gear = ui->gearButton.Get())
            Pop(&gear->GetObject(), ui->gearButtonStartScale, 1.1f);
        Pop(ui->freeGearButton.Get(), ui->freeGearButtonStartScale, 1.1f);
    });
}

void UIManager::BoughtAutoClicker() {
    Pop(autoClickerNewValueParent.Get(), autoClickerNewValueParentStartScale, 1.2f);
    // The string must match the operation name BoostButton registers. The call rewrites the length
    // on the HUD button, which includes the upgrade's level.
    CallWidget(autoClickerButtonGO, "UpdateText");
}

void UIManager::Boughtx2Income() {
    Pop(x2IncomeNewValueParent.Get(), x2IncomeNewValueParentStartScale, 1.2f);
    CallWidget(x2IncomeButtonGO, "UpdateText");
}

}  // namespace Rotamint::UI
