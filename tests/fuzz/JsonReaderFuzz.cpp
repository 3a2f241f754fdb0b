// Any text through the engine's direct JSON reader and the JSON library's parser: what the
// reader takes it must take as the library does, value for value and type for type, and a text
// the library refuses the reader must refuse too.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/SameJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzSupport::Text(data, size);
    nlohmann::json read;
    const bool taken = Engine::JsonReader(text, 64).Document(read);
    const nlohmann::json general = nlohmann::json::parse(text, nullptr, false);
    if (taken && (general.is_discarded() || !TestSupport::SameJson(read, general)))
        std::abort();
    return 0;
}
