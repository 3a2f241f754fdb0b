/*
 * Throws one coin for a multiplier line and picks its kind from recent income. The probability
 * rows and income thresholds are copied once at wake; a throw then maps the income of the last
 * second to a tier, draws a kind from that tier's row, and uses the kind number as the pool tag.
 * The coin comes out of ObjectPool with a random rotation and is hung under the board's level
 * parent.
 */
#include <algorithm>
#include <string>

#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/board/Coin.h"
#include "game/board/LevelHelper.h"
#include "game/board/MultiplierParent.h"
#include "game/board/ObjectPool.h"
#include "game/boot/CoinProbabilitiesManager.h"
#include "game/economy/ScoreManager.h"

namespace Rotamint {
namespace {

constexpr int32_t MaxCoinKind = 14;

// The tier of an income of the last second: the last one above every threshold, else one
// below the first threshold above it, within 0 to 14.
int32_t Tier(const std::vector<int64_t>& thresholds, double income) {
    // Expects ascending, non-empty thresholds: back() is undefined on an empty list, which
    // InstantiateCoin rules out first. With 0, 100, 1000 and an income of 250, the first larger
    // one is at index 2, so the tier is 1; an income below the first gives -1, clamped to 0.
    int32_t tier = 0;
    if (income > static_cast<double>(thresholds.back())) {
        tier = static_cast<int32_t>(thresholds.size()) - 1;
    } else {
        auto above = std::find_if(thresholds.begin(), thresholds.end(),
                                  [&](int64_t v) { return static_cast<double>(v) > income; });
        tier = static_cast<int32_t>(above - thresholds.begin()) - 1;
    }
    return std::clamp(tier, 0, MaxCoinKind);
}

int32_t Kind(const std::vector<int32_t>& row, Engine::Random& random) {
    using Managers::CoinProbabilitiesManager;
    const int r = random.Range(0, CoinProbabilitiesManager::DrawRange);
    return std::min(CoinProbabilitiesManager::KindOfDraw(row, r), MaxCoinKind);
}

}  // namespace

void MultiplierParent::OnWake() {
    if (const auto* coins = Managers::CoinProbabilitiesManager::Instance()) {
        coinProbabilities = coins->coinProbabilities;
        incomeValues = coins->incomeValues;
    }
}

void MultiplierParent::InstantiateCoin() {
    if (!(isRewarded || isNotLock) || (index_ != 0 && index_ != -1))
        return;
    // Without a CoinProbabilitiesManager at wake both lists stay empty and no coin is thrown.
    if (incomeValues.empty() || coinProbabilities.empty())
        return;
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    // Within the grid's rows whatever the number of thresholds.
    const int32_t tier = std::min(Tier(incomeValues, score ? score->incomeLastSec : 0),
                                  static_cast<int32_t>(coinProbabilities.size()) - 1);
    Engine::Random& random = GetRuntime().Rand();
    const int32_t kind = Kind(coinProbabilities[static_cast<size_t>(tier)], random);
    ObjectPool* pool = ObjectPool::instance();
    if (!pool)
        return;
    const float x = static_cast<float>(random.Range(0, 360));
    const float y = static_cast<float>(random.Range(0, 360));
    const float z = static_cast<float>(random.Range(0, 360));
    const Engine::Object* point = coinInstantiatePoint.Get();
    const Engine::Vector3 at = (point ? *point : GetObject()).GetTransform().Position();
    Engine::Object* made =
        pool->GetPoolObject(std::to_string(kind), at, Engine::Quaternion::Euler(x, y, z));
    // The pool returns null when it has no definition for this kind's tag.
    if (!made)
        return;
    if (Coin* coin = made->GetComponent<Coin>())
        coin->AddedGame(levelIndex);
    if (const LevelHelper* board = LevelHelper::Instance(); board && board->levelParent)
        made->SetParent(board->levelParent.Get());
}

}  // namespace Rotamint
