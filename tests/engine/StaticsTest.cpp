#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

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

namespace {

struct FirstModule final : FrameModule {};
struct SecondModule final : FrameModule {
    Runtime* runtime = nullptr;
    bool* sawFirst = nullptr;
    ~SecondModule() override { *sawFirst = runtime->GetModule<FirstModule>() != nullptr; }
};

}  // namespace

TEST(RuntimeModules, AreFoundOnceAddedAndNotHandedOutOnceFreed) {
    bool sawFirst = true;
    {
        Runtime runtime;
        // Asked for before it exists: found all the same once it is added.
        EXPECT_EQ(runtime.GetModule<FirstModule>(), nullptr);
        FirstModule& first = runtime.AddModule<FirstModule>();
        EXPECT_EQ(runtime.GetModule<FirstModule>(), &first);
        EXPECT_EQ(runtime.GetModule<FrameModule>(), &first);  // the first that is one
        SecondModule& second = runtime.AddModule<SecondModule>();
        second.runtime = &runtime;
        second.sawFirst = &sawFirst;
        EXPECT_EQ(runtime.GetModule<SecondModule>(), &second);
        EXPECT_EQ(runtime.GetModule<FrameModule>(), &first);
    }
    // The first module was freed before the second: the second must not be handed it.
    EXPECT_FALSE(sawFirst);
    Runtime next;
    EXPECT_EQ(next.GetModule<FirstModule>(), nullptr);
}

TEST(Ticks, FloatSecondsConvertAsWrittenWhateverTheOrder) {
    // Many distinct values, back and forth, so that remembered answers of one value never
    // stand in for another.
    auto asWritten = [](float seconds) {
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text - 1, seconds);
        *end = '\0';
        return static_cast<Ticks>(
            std::llround(std::strtod(text, nullptr) * static_cast<double>(TicksPerSecond)));
    };
    std::vector<float> values;
    for (int i = 0; i < 600; ++i)
        values.push_back(static_cast<float>(i) * 0.01f);
    values.insert(values.end(), {0.1f, 0.3f, 1.0f / 3.0f, 2.5e-7f, -0.25f, 86400.5f});
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < values.size(); ++i) {
            const float v = round == 0 ? values[i] : values[values.size() - 1 - i];
            ASSERT_EQ(SecondsToTicks(v), asWritten(v)) << v;
        }
    }
    EXPECT_EQ(SecondsToTicks(0.1f), TicksPerSecond / 10);
    EXPECT_EQ(SecondsToTicks(0.3f), TicksPerSecond / 10 * 3);
}

}  // namespace Engine::StaticsProbe
