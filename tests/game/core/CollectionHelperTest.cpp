/*
 * Checks random picking and iteration over several kinds of sequence. A runtime is created in
 * every test because picks draw on its seeded random source, which is also what makes them
 * repeatable. Having nothing to pick gives an empty result, while a null sequence is an argument
 * error.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <list>
#include <map>
#include <vector>

#include "engine/Runtime.h"
#include "game/core/ArgumentError.h"
#include "game/core/CollectionHelper.h"

using Core::Utility::CollectionHelper;
using Engine::Runtime;

TEST(CollectionHelper, RandomItemHonoursThePredicate) {
    Runtime rt;
    const std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Fifty repeats make luck no explanation: picks that ignored the predicate would hit 7 every
    // time with a chance of one in 10 to the power 50.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(CollectionHelper::GetRandomItem(ten, [](int v) { return v == 7; }), 7);
    }
    EXPECT_EQ(CollectionHelper::GetRandomItem(ten, [](int) { return false; }), std::nullopt);
    EXPECT_EQ(CollectionHelper::GetRandomItem(std::vector<int>{}), std::nullopt);
    // An empty predicate narrows nothing.
    EXPECT_TRUE(CollectionHelper::GetRandomItem(ten, std::function<bool(int)>{}).has_value());
}

TEST(CollectionHelper, RandomItemIsUniformOverAnySequence) {
    Runtime rt;
    const std::list<char> items{'a', 'b', 'c', 'd'};  // not an array: it is copied first
    std::map<char, int> counts;
    for (int i = 0; i < 4000; ++i)
        ++counts[*CollectionHelper::GetRandomItem(items)];
    ASSERT_EQ(counts.size(), 4u);
    for (auto [item, n] : counts) {
        SCOPED_TRACE(item);
        // Each item is expected 1000 times with a standard deviation of about 27, so the margin of
        // 150 is more than five deviations wide and still catches a real bias.
        EXPECT_GT(n, 850);
        EXPECT_LT(n, 1150);
    }
}

TEST(CollectionHelper, RunsWithTheSameSeedPickTheSameItems) {
    auto picks = [](uint64_t seed) {
        // Each call gets a fresh runtime that ends with the call, so the random sequence starts
        // again from the seed and nothing carries over from the call before.
        Runtime rt({.seed = seed});
        std::vector<int> out;
        const std::array<int, 100> items = [] {
            std::array<int, 100> a{};
            for (int i = 0; i < 100; ++i)
                a[static_cast<size_t>(i)] = i;
            return a;
        }();
        for (int i = 0; i < 20; ++i)
            out.push_back(*CollectionHelper::GetRandomItem(items));
        return out;
    };
    EXPECT_EQ(picks(42), picks(42));
    EXPECT_NE(picks(42), picks(43));
}

TEST(CollectionHelper, ForEachVisitsInOrderAndMissingArgumentsAreRefused) {
    Runtime rt;
    std::vector<int> items{3, 1, 2};
    std::vector<int> seen;
    CollectionHelper::ForEach(items, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, items);
    CollectionHelper::ForEach(items, std::function<void(int)>{});  // no action: nothing happens

    // The pointer overloads report the missing sequence under the name "this", as if the helper
    // were a method of the sequence. The check therefore looks at the parameter name and not just
    // at the error type.
    const std::vector<int>* none = nullptr;
    auto expectThis = [](const std::function<void()>& call) {
        try {
            call();
            FAIL() << "expected an argument error";
        } catch (const Core::ArgumentError& e) {
            EXPECT_EQ(e.ParamName(), "this");
        }
    };
    expectThis([&] { (void)CollectionHelper::GetRandomItem(none); });
    expectThis([&] { CollectionHelper::ForEach(none, [](int) {}); });
}
