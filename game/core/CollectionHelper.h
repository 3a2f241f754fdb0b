#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/core/ArgumentError.h"

namespace Engine {
class SystemRandom;
}

namespace Core::Utility {

// Small operations on sequences. The random choice draws from one generator per run context,
// seeded from the run's seed on first use, so a run with the same seed picks the same items.
// Main thread only.
class CollectionHelper final {
public:
    // One item chosen uniformly among those the predicate accepts (all of them without one);
    // nothing when none is left.
    template <std::ranges::input_range R, typename Predicate = std::nullptr_t>
    static std::optional<std::ranges::range_value_t<R>> GetRandomItem(
        const R& collection, Predicate predicate = nullptr) {
        using Item = std::ranges::range_value_t<R>;
        std::vector<Item> items;
        for (const auto& item : collection) {
            if constexpr (std::is_same_v<Predicate, std::nullptr_t>) {
                items.push_back(item);
            } else if (!IsSet(predicate) || std::invoke(predicate, item)) {
                items.push_back(item);
            }
        }
        if (items.empty())
            return std::nullopt;
        return items[static_cast<size_t>(NextIndex(static_cast<int>(items.size())))];
    }
    // As above; throws ArgumentError("this") when the collection is null.
    template <std::ranges::input_range R, typename Predicate = std::nullptr_t>
    static std::optional<std::ranges::range_value_t<R>> GetRandomItem(
        const R* collection, Predicate predicate = nullptr) {
        if (!collection)
            throw ArgumentError("this");
        return GetRandomItem(*collection, std::move(predicate));
    }

    // Calls action with every item in order; an empty action does nothing.
    template <std::ranges::input_range R, typename Action>
    static void ForEach(R&& collection, Action action) {
        if (!IsSet(action))
            return;
        for (auto&& item : collection)
            std::invoke(action, item);
    }
    // As above; throws ArgumentError("this") when the collection is null.
    template <std::ranges::input_range R, typename Action>
    static void ForEach(R* collection, Action action) {
        if (!collection)
            throw ArgumentError("this");
        ForEach(*collection, std::move(action));
    }

    // The run context's generator behind GetRandomItem.
    static Engine::SystemRandom& Random();

private:
    // A uniform index in [0, count).
    static int NextIndex(int count);

    template <typename F>
    static bool IsSet(const F& f) {
        if constexpr (std::is_constructible_v<bool, const F&>)
            return static_cast<bool>(f);
        else
            return true;
    }
};

}  // namespace Core::Utility
