#include "sdk/services/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "sdk/services/InvariantNumber.h"

namespace KestruneSDK {
namespace {

// What a byte of a text needs: nothing, an escape, or a check that it starts a well-formed
// multi-byte sequence.
enum ByteKind : unsigned char { Plain, Escaped, Multibyte };

constexpr std::array<unsigned char, 256> ByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x20 || b == '"' || b == '\\') {
            kinds[static_cast<size_t>(b)] = Escaped;
        } else if (b >= 0x80) {
            kinds[static_cast<size_t>(b)] = Multibyte;
        }
    }
    return kinds;
}();

bool InRange(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// The length of the well-formed UTF-8 sequence that starts the text (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
size_t SequenceLength(const unsigned char* s, size_t left) {
    const unsigned char lead = s[0];
    if (lead < 0xC2 || lead > 0xF4)
        return 0;
    if (lead < 0xE0)
        return left >= 2 && InRange(s[1], 0x80, 0xBF) ? 2 : 0;
    if (lead < 0xF0) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && InRange(s[1], low, high) && InRange(s[2], 0x80, 0xBF) ? 3 : 0;
    }
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return left >= 4 && InRange(s[1], low, high) && InRange(s[2], 0x80, 0xBF) &&
                   InRange(s[3], 0x80, 0xBF)
               ? 4
               : 0;
}

char* Escape(unsigned char b, char* at) {
    static constexpr char Hex[] = "0123456789abcdef";
    *at++ = '\\';
    switch (b) {
        case '"':
            *at++ = '"';
            break;
        case '\\':
            *at++ = '\\';
            break;
        case '\b':
            *at++ = 'b';
            break;
        case '\t':
            *at++ = 't';
            break;
        case '\n':
            *at++ = 'n';
            break;
        case '\f':
            *at++ = 'f';
            break;
        case '\r':
            *at++ = 'r';
            break;
        default:
            *at++ = 'u';
            *at++ = '0';
            *at++ = '0';
            *at++ = Hex[b >> 4];
            *at++ = Hex[b & 0x0f];
            break;
    }
    return at;
}

}  // namespace

JsonWriter::PreparedName::PreparedName(std::string_view name) {
    if (name.size() > Longest)
        throw std::length_error("A prepared JSON name holds at most 29 characters");
    quoted[0] = '"';
    std::memcpy(quoted + 1, name.data(), name.size());
    quoted[name.size() + 1] = '"';
    quoted[name.size() + 2] = ':';
    size = name.size() + 3;
}

JsonWriter::JsonWriter(size_t expectedSize) {
    buffer.resize(std::max<size_t>(expectedSize, 64));
}

void JsonWriter::Grow(size_t bytes) {
    buffer.resize(std::max(buffer.size() * 2, length + bytes));
}

std::string JsonWriter::Take() {
    buffer.resize(length);
    length = 0;
    separate = false;
    return std::move(buffer);
}

bool JsonWriter::WellFormedText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    const size_t start = length;
    const bool separated = separate;
    // Room for the text as it is; each escape makes room for the rest again.
    char* at = StartValue(size + 2);
    *at++ = '"';
    bool plain = true;
    for (size_t i = 0; plain && i + 8 <= size; i += 8)
        plain = !NeedsLook(Load8(text.data() + i));
    if (plain && size % 8 != 0)
        plain = size >= 8 ? !NeedsLook(Load8(text.data() + size - 8))
                          : !ShortNeedsLook(text.data(), size);
    if (plain) {
        at = Copy(at, text.data(), size);
        *at++ = '"';
        Advance(at);
        return true;
    }
    size_t i = 0;
    while (i < size) {
        // Eight bytes at a time while none of them needs a look of its own.
        if (size - i >= 8) {
            const uint64_t word = Load8(text.data() + i);
            if (!NeedsLook(word)) {
                std::memcpy(at, &word, 8);
                at += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char b = bytes[i];
        const unsigned char kind = ByteKinds[b];
        if (kind == Plain) {
            *at++ = static_cast<char>(b);
            ++i;
        } else if (kind == Escaped) {
            Advance(at);
            at = Room(size - i + 6);
            at = Escape(b, at);
            ++i;
        } else {
            const size_t sequence = SequenceLength(bytes + i, size - i);
            if (sequence == 0) {
                length = start;
                separate = separated;
                return false;
            }
            for (size_t k = 0; k < sequence; ++k)
                *at++ = static_cast<char>(bytes[i + k]);
            i += sequence;
        }
    }
    *at++ = '"';
    Advance(at);
    return true;
}

void JsonWriter::ReplacedText(std::string_view text) {
    // Ill-formed UTF-8 is rare enough to hand to the JSON library itself, so that what replaces
    // each broken sequence is exactly what a document of the same text writes.
    const std::string dumped = nlohmann::json(std::string(text))
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Raw(dumped);
}

void JsonWriter::Integer(int64_t value) {
    char* at = StartValue(20);
    Advance(std::to_chars(at, at + 20, value).ptr);
}

void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    // The JSON library's own digits (its shortest round-trip form, "0.0", "-0.0", "1e+20"),
    // so a record reads byte for byte as a document of the same values dumps it.
    constexpr size_t Longest = 64;
    char* at = StartValue(Longest);
    Advance(nlohmann::detail::to_chars(at, at + Longest, value));
}

void JsonWriter::Float(float value) {
    Double(InvariantNumber::ShortestAsDouble(value));
}

}  // namespace KestruneSDK
