#pragma once
#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace Engine {

// Colours written as HTML text: "#RGB", "#RRGGBB", "#RGBA" or "#RRGGBBAA" (hexadecimal digits
// in either case), or one of the basic colour names ("red", "white", "navy" ... any letter
// case). Stateless; any thread.
class ColorUtility final {
public:
    // Nullopt for any other text.
    static std::optional<Color> TryParseHtmlString(std::string_view text);
};

}  // namespace Engine
