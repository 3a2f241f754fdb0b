// A second file with its own `Slot` in an anonymous namespace of the same named namespace as
// the one in StaticsTest.cpp: the two are different types and must keep different statics.
#include "engine/Runtime.h"

namespace Engine::StaticsProbe {
namespace {

struct Slot {
    int value = 20;
    std::string text = "other file";
};

}  // namespace

int& OtherFileSlotValue() {
    return Runtime::Get().Statics<Slot>().value;
}

std::string& OtherFileSlotText() {
    return Runtime::Get().Statics<Slot>().text;
}

}  // namespace Engine::StaticsProbe
