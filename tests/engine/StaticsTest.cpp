#include <gtest/gtest.h>

#include "engine/Runtime.h"

namespace Engine::StaticsProbe {

int& OtherFileSlotValue();
std::string& OtherFileSlotText();

namespace {

// Same name, same enclosing namespace as the type of StaticsOtherFile.cpp, another layout.
struct Slot {
    double value = 10;
};

struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

}  // namespace

TEST(RuntimeStatics, SameNamedTypesOfTwoFilesKeepTheirOwnValues) {
    Runtime runtime;
    Runtime::Get().Statics<Slot>().value = 1.5;
    EXPECT_EQ(OtherFileSlotValue(), 20);
    EXPECT_EQ(OtherFileSlotText(), "other file");
    OtherFileSlotValue() = 7;
    EXPECT_EQ(Runtime::Get().Statics<Slot>().value, 1.5);
    EXPECT_EQ(OtherFileSlotValue(), 7);
}

TEST(RuntimeStatics, LiveForOneRunContext) {
    {
        Runtime first;
        Runtime::Get().Statics<Counted>();
        Runtime::Get().Statics<Slot>().value = 3;
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
    Runtime second;
    EXPECT_EQ(Runtime::Get().Statics<Slot>().value, 10);
}

}  // namespace Engine::StaticsProbe
