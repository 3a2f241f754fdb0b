/*
 * Turns HTML colour text into a Color. Text without a leading '#' is looked up in a table of
 * names, and text with one is read digit by digit. Both ways produce a packed number with red in
 * the top byte and alpha in the lowest, which FromBytes splits into channels from 0 to 1.
 */
#include "engine/ColorUtility.h"

#include <array>
#include <cctype>
#include <string>

namespace Engine {
namespace {

struct NamedColor {
    std::string_view name;
    unsigned rgba;
};

// Names must be in lower case, because the lookup compares them with lower-cased input.
constexpr std::array<NamedColor, 22> Names = {{
    {"red", 0xff0000ff},      {"cyan", 0x00ffffff},      {"blue", 0x0000ffff},
    {"darkblue", 0x0000a0ff}, {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff},
    {"yellow", 0xffff00ff},   {"lime", 0x00ff00ff},      {"fuchsia", 0xff00ffff},
    {"white", 0xffffffff},    {"silver", 0xc0c0c0ff},    {"grey", 0x808080ff},
    {"black", 0x000000ff},    {"orange", 0xffa500ff},    {"brown", 0xa52a2aff},
    {"maroon", 0x800000ff},   {"green", 0x008000ff},     {"olive", 0x808000ff},
    {"navy", 0x000080ff},     {"teal", 0x008080ff},      {"aqua", 0x00ffffff},
    {"magenta", 0xff00ffff},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // No digit has this value, so the caller can reject the whole text on it.
    return -1;
}

Color FromBytes(unsigned rgba) {
    return {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgba & 0xff) / 255.0f};
}

}  // namespace

std::optional<Color> ColorUtility::TryParseHtmlString(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    if (text[0] != '#') {
        std::string lower(text);
        // The cast to unsigned char matters: tolower is undefined for negative values other than
        // EOF.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const NamedColor& named : Names) {
            if (named.name == lower)
                return FromBytes(named.rgba);
        }
        return std::nullopt;
    }
    std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    // Eight digits at most also means the value fits 32 bits.
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Short forms repeat each digit: "#f80" is "#ff8800".
        value = n <= 4 ? (value << 8) | static_cast<unsigned>(d * 17)
                       : (value << 4) | static_cast<unsigned>(d);
    }
    // Without alpha digits the colour is opaque: "#f80" has become 0xff8800 and now turns into
    // 0xff8800ff.
    if (n == 3 || n == 6)
        value = (value << 8) | 0xff;
    return FromBytes(value);
}

}  // namespace Engine
