/*
 * Fills the parameter bag of an analytics event and renders it as one line of text. Each Set
 * overload hands its own list to the shared Put, which overwrites, appends or refuses. Because the
 * three lists are searched separately, the same key can be held once as text, once as an integer
 * and once as a double.
 */
#include "sdk/services/Params.h"

#include "engine/Log.h"
#include "sdk/services/InvariantNumber.h"

namespace KestruneSDK {
namespace {

// Keys are a few characters long, and numbered ones differ in their last: compared in place,
// the last character first, rather than through a call per key.
bool SameKey(const std::string& a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (b.empty())
        return true;
    if (a.back() != b.back())
        return false;
    // The last characters are already known to match, so `i + 1 < b.size()` leaves them out.
    // "level1" and "level2" part before this loop.
    for (size_t i = 0; i + 1 < b.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

template <typename T, typename V>
void Put(Params::OrderedMap<T>& map, std::string_view key, V&& value, const char* kind) {
    // The search comes before the size check, so a key that is already held can still be
    // overwritten when its list has 8 entries.
    for (auto& [k, v] : map) {
        if (SameKey(k, key)) {
            v = std::forward<V>(value);
            return;
        }
    }
    if (map.size() < static_cast<size_t>(Params::MaxParameterCount)) {
        // A bag is filled a few keys at a time: one allocation for all of them.
        if (map.empty())
            map.reserve(Params::MaxParameterCount);
        map.emplace_back(std::string(key), std::forward<V>(value));
        return;
    }
    Engine::Log::Error("Params", "You cannot set more than " +
                                     std::to_string(Params::MaxParameterCount) + " " + kind +
                                     " values for event parameters.");
}

}  // namespace

Params& Params::Set(std::string_view key, std::string_view value) {
    Put(stringVals, key, value, "string");
    return *this;
}

Params& Params::Set(std::string_view key, int32_t value) {
    Put(intVals, key, value, "int");
    return *this;
}

Params& Params::Set(std::string_view key, double value) {
    Put(doubleVals, key, value, "double");
    return *this;
}

Params& Params::CustomString(std::string_view text) {
    // Replaces any earlier custom text rather than adding to it.
    customData = std::string(text);
    return *this;
}

std::string Params::ToString() const {
    std::vector<std::string> parts;
    for (const auto& [k, v] : stringVals)
        parts.push_back(k + ": " + v);
    for (const auto& [k, v] : intVals)
        parts.push_back(k + ": " + std::to_string(v));
    for (const auto& [k, v] : doubleVals)
        parts.push_back(k + ": " + InvariantNumber::FormatDouble(v));
    // An empty custom text counts as not set: a bag holding nothing else still reads "no
    // parameters".
    if (customData && !customData->empty())
        parts.push_back("customData: " + *customData);
    if (parts.empty())
        return "no parameters";
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += ", ";
        out += parts[i];
    }
    return out;
}

}  // namespace KestruneSDK
