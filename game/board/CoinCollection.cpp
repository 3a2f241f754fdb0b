#include "game/board/CoinCollection.h"

#include <vector>

#include "engine/Object.h"
#include "game/board/Coin.h"

namespace Rotamint::CoinCollection {

float Volume(const Engine::Object* moneyParent) {
    if (!moneyParent)
        return 0;
    float sum = 0;
    for (size_t i = 0; i < moneyParent->ChildCount(); ++i) {
        if (const Coin* coin = moneyParent->Child(i).GetComponent<Coin>())
            sum += coin->volume;
    }
    return sum;
}

int Clear(Engine::Object* moneyParent) {
    if (!moneyParent)
        return 0;
    // Each removal takes the coin out from under the parent; a snapshot keeps the walk finite
    // even when a coin has nowhere else to go.
    std::vector<Coin*> coins;
    coins.reserve(moneyParent->ChildCount());
    for (size_t i = 0; i < moneyParent->ChildCount(); ++i) {
        if (Coin* coin = moneyParent->Child(i).GetComponent<Coin>())
            coins.push_back(coin);
    }
    for (Coin* coin : coins)
        coin->DisappearCoinSuddenly();
    return static_cast<int>(coins.size());
}

}  // namespace Rotamint::CoinCollection
