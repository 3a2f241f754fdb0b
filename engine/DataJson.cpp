#include "engine/DataJson.h"

#include "engine/JsonReader.h"

namespace Engine {

bool ReadDataJson(std::string_view text, nlohmann::json& out) {
    return JsonReader(text, 256).Document(out);
}

}  // namespace Engine
