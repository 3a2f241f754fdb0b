#include "engine/DataJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace Engine {
namespace {

class DataJsonReader {
public:
    explicit DataJsonReader(std::string_view text)
        : at(text.data()), end(text.data() + text.size()) {}

    bool Read(nlohmann::json& out) {
        if (!Value(out, 0))
            return false;
        SkipBlank();
        return at == end;
    }

private:
    static constexpr int MaxDepth = 256;

    void SkipBlank() {
        // Indentation comes in long runs of spaces: eight are passed at a time.
        while (at < end) {
            if (end - at >= 8 && std::memcmp(at, "        ", 8) == 0)
                at += 8;
            else if (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')
                ++at;
            else
                break;
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<size_t>(end - at) < word.size() ||
            std::string_view(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }

    bool Value(nlohmann::json& out, int depth) {
        SkipBlank();
        if (at == end || depth > MaxDepth)
            return false;
        switch (*at) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"': {
                std::string text;
                if (!String(text))
                    return false;
                out = std::move(text);
                return true;
            }
            case 't':
                out = true;
                return Literal("true");
            case 'f':
                out = false;
                return Literal("false");
            case 'n':
                out = nullptr;
                return Literal("null");
            default:
                return Number(out);
        }
    }

    bool Object(nlohmann::json& out, int depth) {
        ++at;
        out = nlohmann::json::object();
        auto& members = out.get_ref<nlohmann::json::object_t&>();
        SkipBlank();
        if (at < end && *at == '}') {
            ++at;
            return true;
        }
        while (true) {
            SkipBlank();
            std::string key;
            if (at == end || *at != '"' || !String(key))
                return false;
            SkipBlank();
            if (at == end || *at != ':')
                return false;
            ++at;
            // A repeated key keeps its last value, as the general parser does.
            if (!Value(members[std::move(key)], depth + 1))
                return false;
            SkipBlank();
            if (at == end)
                return false;
            if (*at == '}') {
                ++at;
                return true;
            }
            if (*at++ != ',')
                return false;
        }
    }

    bool Array(nlohmann::json& out, int depth) {
        ++at;
        out = nlohmann::json::array();
        auto& items = out.get_ref<nlohmann::json::array_t&>();
        items.reserve(4);  // most lists are short (positions, colours), spared two regrowths
        SkipBlank();
        if (at < end && *at == ']') {
            ++at;
            return true;
        }
        while (true) {
            items.emplace_back();
            if (!Value(items.back(), depth + 1))
                return false;
            SkipBlank();
            if (at == end)
                return false;
            if (*at == ']') {
                ++at;
                return true;
            }
            if (*at++ != ',')
                return false;
        }
    }

    bool String(std::string& out) {
        ++at;
        const char* start = at;
        while (at < end && *at != '"' && *at != '\\') {
            auto c = static_cast<unsigned char>(*at);
            if (c < 0x20 || c >= 0x80)
                return false;
            ++at;
        }
        out.assign(start, at);
        while (at < end && *at == '\\') {
            if (++at == end)
                return false;
            switch (*at++) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                default:
                    return false;  // \u and anything unknown
            }
            start = at;
            while (at < end && *at != '"' && *at != '\\') {
                auto c = static_cast<unsigned char>(*at);
                if (c < 0x20 || c >= 0x80)
                    return false;
                ++at;
            }
            out.append(start, at);
        }
        if (at == end)
            return false;
        ++at;
        return true;
    }

    // JSON's number grammar; whole numbers become unsigned or signed integers and the rest
    // doubles, as the general parser stores them.
    bool Number(nlohmann::json& out) {
        auto digit = [this] { return at < end && *at >= '0' && *at <= '9'; };
        const char* start = at;
        bool negative = at < end && *at == '-';
        if (negative)
            ++at;
        if (!digit())
            return false;
        if (*at == '0')
            ++at;
        else
            while (digit())
                ++at;
        bool whole = true;
        if (at < end && *at == '.') {
            whole = false;
            ++at;
            if (!digit())
                return false;
            while (digit())
                ++at;
        }
        if (at < end && (*at == 'e' || *at == 'E')) {
            whole = false;
            ++at;
            if (at < end && (*at == '+' || *at == '-'))
                ++at;
            if (!digit())
                return false;
            while (digit())
                ++at;
        }
        if (whole && negative) {
            int64_t n = 0;
            if (std::from_chars(start, at, n).ec != std::errc())
                return false;
            out = n;
        } else if (whole) {
            uint64_t n = 0;
            if (std::from_chars(start, at, n).ec != std::errc())
                return false;
            out = n;
        } else {
            double d = 0;
            if (std::from_chars(start, at, d).ec != std::errc() || !std::isfinite(d))
                return false;
            out = d;
        }
        return true;
    }

    const char* at;
    const char* end;
};

}  // namespace

bool ReadDataJson(std::string_view text, nlohmann::json& out) {
    return DataJsonReader(text).Read(out);
}

}  // namespace Engine
