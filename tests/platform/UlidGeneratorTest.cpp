/*
 * Pins the 26-character text form of ULIDs, then drives the monotonic generator with a hand-moved
 * clock to check that its ids stay unique and strictly increasing.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/UlidGenerator.h"

using Platform::MonotonicUlidGenerator;
using Platform::UlidGenerator;

TEST(UlidGenerator, EncodesTimeAndRandomnessInCrockfordBase32) {
    EXPECT_EQ(UlidGenerator::Encode(0, 0, 0), "00000000000000000000000000");
    // 26 characters could carry 130 bits but a ULID has 128, so the first character cannot exceed
    // 7.
    EXPECT_EQ(UlidGenerator::Encode((uint64_t{1} << 48) - 1, 0xFFFF, ~uint64_t{0}),
              "7ZZZZZZZZZZZZZZZZZZZZZZZZZ");
    // 1469918176385 ms is 01ARYZ6S41 in the published examples.
    EXPECT_EQ(UlidGenerator::Encode(1469918176385, 0, 1).substr(0, 10), "01ARYZ6S41");
    EXPECT_EQ(UlidGenerator::Encode(0, 0, 1), "00000000000000000000000001");
    // The twelve trailing characters hold bits 0 to 59; bit 64 is then the top bit of the next
    // one, value 16, which is written G.
    EXPECT_EQ(UlidGenerator::Encode(0, 1, 0), "0000000000000G000000000000");  // bit 64
}

TEST(UlidGenerator, IdsInOneMillisecondAreDistinctAndSorted) {
    int64_t now = 1700000000000;
    MonotonicUlidGenerator generator([&] { return now; }, 42);
    std::string previous = generator.NewUlid();
    std::set<std::string> seen{previous};
    for (int i = 0; i < 100; ++i) {
        if (i == 50)
            now += 1;
        // The clock now reads four milliseconds before the first id's time, yet each id must still
        // sort after its predecessor.
        if (i == 70)
            now -= 5;  // a clock stepping back never breaks the order
        std::string id = generator.NewUlid();
        ASSERT_EQ(id.size(), 26u);
        EXPECT_LT(previous, id);
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos);
        seen.insert(id);
        previous = id;
    }
    EXPECT_EQ(seen.size(), 101u);
}
