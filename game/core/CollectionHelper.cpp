/*
 * Keeps one random generator in the run context and draws the indexes for GetRandomItem from it.
 */
#include "game/core/CollectionHelper.h"

#include <optional>

#include "engine/Random.h"
#include "engine/Runtime.h"

namespace Core::Utility {
namespace {

struct RandomSlot {
    std::optional<Engine::SystemRandom> random;
};

}  // namespace

Engine::SystemRandom& CollectionHelper::Random() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    RandomSlot& slot = runtime.Statics<RandomSlot>();
    // Seeding happens once; later calls continue the same sequence.
    if (!slot.random)
        slot.random.emplace(runtime.NextSeed());
    return *slot.random;
}

int CollectionHelper::NextIndex(int count) {
    // Needs count above 0, which GetRandomItem ensures by returning early.
    return Random().Next(0, count);
}

}  // namespace Core::Utility
