#pragma once
#include <cstddef>

#include <nlohmann/json.hpp>

namespace TestSupport {

// Equal in value and in how each number is stored, all the way down (nlohmann's == takes 1, 1u
// and 1.0 as equal, which a reader that must give the parser's document may not).
inline bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type())
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
            if (it.key() != jt.key() || !SameJson(*it, *jt))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!SameJson(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace TestSupport
