#include "engine/JsonReader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {
namespace {

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

size_t JsonReader::Utf8Sequence(const char* at, const char* end) {
    const auto byte = [at, end](size_t i) {
        return at + i < end ? static_cast<unsigned char>(at[i]) : 0u;
    };
    const auto in = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
    const unsigned lead = byte(0);
    if (in(lead, 0xC2, 0xDF))
        return in(byte(1), 0x80, 0xBF) ? 2 : 0;
    if (in(lead, 0xE0, 0xEF)) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(lead, 0xF0, 0xF4)) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

bool JsonReader::Document(nlohmann::json& out) {
    if (!Value(out, 0))
        return false;
    SkipSpace();
    return at == end;
}

void JsonReader::SkipSpaceRun() {
#if defined(__SSE2__)
    // Indentation comes in long runs: a line's break and the spaces after it are passed sixteen
    // bytes at a time, the first byte that is no blank found in the same load.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i blank =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, newline)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, ret), _mm_cmpeq_epi8(bytes, tab)));
        const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(blank));
        if (mask != 0xFFFF) {
            at += std::countr_zero(~mask);
            return;
        }
        at += 16;
    }
#endif
    // The last bytes of the text (or where no sixteen-byte compare is had): runs of spaces are
    // passed eight at a time, and the first byte that is no space found in the same word.
    constexpr uint64_t spaces = 0x2020202020202020ull;
    while (at < end) {
        if (end - at >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, at, 8);
            const uint64_t other = word ^ spaces;
            if (other == 0) {
                at += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                at += std::countr_zero(other) / 8;
        }
        if (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')
            ++at;
        else
            break;
    }
}

bool JsonReader::Literal(std::string_view word) {
    if (static_cast<size_t>(end - at) < word.size() || std::string_view(at, word.size()) != word)
        return false;
    at += word.size();
    return true;
}

bool JsonReader::Value(nlohmann::json& out, int depth) {
    SkipSpace();
    if (at == end)
        return false;
    switch (*at) {
        // `depth` containers stand around this value: one more than the limit is declined.
        case '{':
            return depth < maxDepth && Object(out, depth);
        case '[':
            return depth < maxDepth && Array(out, depth);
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

bool JsonReader::Object(nlohmann::json& out, int depth) {
    ++at;
    out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    SkipSpace();
    if (at < end && *at == '}') {
        ++at;
        return true;
    }
    while (true) {
        SkipSpace();
        std::string key;
        if (at == end || *at != '"' || !String(key))
            return false;
        SkipSpace();
        if (at == end || *at != ':')
            return false;
        ++at;
        // A repeated key keeps its last value, as the general parser does.
        bool closed = false;
        if (!Value(members[std::move(key)], depth + 1) || !AfterItem('}', closed))
            return false;
        if (closed)
            return true;
    }
}

bool JsonReader::Array(nlohmann::json& out, int depth) {
    ++at;
    out = nlohmann::json::array();
    auto& items = out.get_ref<nlohmann::json::array_t&>();
    items.reserve(4);  // most lists are short (positions, colours), spared two regrowths
    SkipSpace();
    if (at < end && *at == ']') {
        ++at;
        return true;
    }
    while (true) {
        items.emplace_back();
        bool closed = false;
        if (!Value(items.back(), depth + 1) || !AfterItem(']', closed))
            return false;
        if (closed)
            return true;
    }
}

bool JsonReader::String(std::string& out) {
    ++at;
    const char* run = at;  // the unescaped bytes not yet copied
    for (;;) {
        if (at == end)
            return false;
        const auto c = static_cast<unsigned char>(*at);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++at;  // the common case first: a plain character
            continue;
        }
        if (c == '"') {
            out.append(run, at);
            ++at;
            return true;
        }
        if (c == '\\') {
            out.append(run, at);
            if (!Escape(out))
                return false;
            run = at;
        } else if (c < 0x20) {
            return false;
        } else {
            const size_t length = Utf8Sequence(at, end);
            if (length == 0)
                return false;
            at += length;
        }
    }
}

bool JsonReader::Escape(std::string& out) {
    ++at;
    if (at == end)
        return false;
    const char c = *at++;
    switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
    }
    uint32_t code = 0;
    if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
        return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
        // A high surrogate must be followed by the escape of a low one.
        uint32_t low = 0;
        if (end - at < 2 || at[0] != '\\' || at[1] != 'u')
            return false;
        at += 2;
        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
}

bool JsonReader::Hex4(uint32_t& out) {
    if (end - at < 4)
        return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *at++;
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
        out = (out << 4) | digit;
    }
    return true;
}

// JSON's number grammar; whole numbers become unsigned or signed integers and the rest
// doubles, as the general parser stores them. A whole number beyond 64 bits (which the parser
// turns into a double) and a double beyond range are declined.
bool JsonReader::Number(nlohmann::json& out) {
    NumberToken n;
    if (!Number(n))
        return false;
    switch (n.kind) {
        case NumberToken::Kind::Unsigned:
            out = n.whole;
            break;
        case NumberToken::Kind::Integer:
            out = n.integer;
            break;
        case NumberToken::Kind::Float:
            out = n.number;
            break;
    }
    return true;
}

bool JsonReader::Number(NumberToken& out) {
    auto digit = [this] { return at < end && *at >= '0' && *at <= '9'; };
    const char* start = at;
    bool negative = at < end && *at == '-';
    if (negative)
        ++at;
    if (!digit())
        return false;
    // The integer part's value is gathered while it is scanned: most numbers in data are small
    // whole ones, for which the conversion below is then spared.
    const char* digits = at;
    uint64_t value = 0;
    if (*at == '0') {
        ++at;
    } else {
        while (digit()) {
            value = value * 10 + static_cast<uint64_t>(*at - '0');
            ++at;
        }
    }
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
    // Eighteen digits stay below 2^63, so neither sign can overflow (longer runs may have
    // wrapped and are converted again).
    if (whole && at - digits <= 18) {
        if (negative) {
            out.kind = NumberToken::Kind::Integer;
            out.integer = -static_cast<int64_t>(value);
        } else {
            out.kind = NumberToken::Kind::Unsigned;
            out.whole = value;
        }
    } else if (whole && negative) {
        out.kind = NumberToken::Kind::Integer;
        if (std::from_chars(start, at, out.integer).ec != std::errc())
            return false;
    } else if (whole) {
        out.kind = NumberToken::Kind::Unsigned;
        if (std::from_chars(start, at, out.whole).ec != std::errc())
            return false;
    } else {
        out.kind = NumberToken::Kind::Float;
        if (std::from_chars(start, at, out.number).ec != std::errc() || !std::isfinite(out.number))
            return false;
    }
    return true;
}

}  // namespace Engine
