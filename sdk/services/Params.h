#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KestruneSDK {

// The parameter bag of one analytics event: up to 8 text, 8 integer and 8 double values, each
// kind in insertion order (overwriting a key keeps its place), and a free custom text.
// A ninth key of a kind is refused with a console error. Main thread only.
class Params final {
public:
    static constexpr int MaxParameterCount = 8;

    template <typename T>
    using OrderedMap = std::vector<std::pair<std::string, T>>;

    static Params New() { return Params(); }

    Params& Set(std::string_view key, std::string_view value);
    Params& Set(std::string_view key, const char* value) {
        return Set(key, std::string_view(value));
    }
    Params& Set(std::string_view key, int32_t value);
    Params& Set(std::string_view key, double value);
    Params& CustomString(std::string_view text);

    // "key: value" entries (texts, integers, doubles), then "customData: ..." when set,
    // joined by ", "; "no parameters" for an empty bag.
    std::string ToString() const;

    OrderedMap<std::string> stringVals;
    OrderedMap<int32_t> intVals;
    OrderedMap<double> doubleVals;
    std::optional<std::string> customData;
};

}  // namespace KestruneSDK
