// Any text through the engine's direct JSON reader and the JSON library's parser: what the
// reader takes it must take as the library does, value for value and type for type, and a text
// the library refuses the reader must refuse too.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool Same(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type())
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !Same(it.value(), *other))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!Same(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzSupport::Text(data, size);
    nlohmann::json read;
    const bool taken = Engine::JsonReader(text, 64).Document(read);
    const nlohmann::json general = nlohmann::json::parse(text, nullptr, false);
    if (taken && (general.is_discarded() || !Same(read, general)))
        std::abort();
    return 0;
}
