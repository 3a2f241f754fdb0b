#pragma once

namespace Engine {
class Object;
}

namespace Rotamint::CoinCollection {

// What the collectors share: the coins they caught hang under their `moneyParent`, and they
// count and empty it the same way. Main thread only.

// The summed `Coin.volume` of the coins directly under `moneyParent` (0 without one).
float Volume(const Engine::Object* moneyParent);
// Sends every coin directly under `moneyParent` back to the pool at once; how many it sent.
// Children that are not coins stay where they are.
int Clear(Engine::Object* moneyParent);

}  // namespace Rotamint::CoinCollection
