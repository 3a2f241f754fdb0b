/*
 * Percent-encodes text byte by byte for addresses and substitutes placeholders. Both escapes share
 * one loop and differ only in the characters they keep.
 */
#include "social/client/UrlText.h"

namespace KestruneSocial {
namespace {

bool IsAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

template <typename Keep>
std::string Escape(std::string_view text, Keep keep) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be signed, and a UTF-8 byte above 0x7F would then give a negative index
        // into Digits.
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High four bits first: the byte 0xC3 gives "%C3".
            out.push_back(Digits[c >> 4]);
            out.push_back(Digits[c & 0x0f]);
        }
    }
    return out;
}

}  // namespace

std::string UrlText::EscapePathSegment(std::string_view text) {
    return Escape(text, [](unsigned char c) { return IsAlnum(c) || c == '-' || c == '_'; });
}

std::string UrlText::EscapeQueryValue(std::string_view text) {
    return Escape(text, [](unsigned char c) {
        return IsAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
    });
}

std::string UrlText::ReplaceAll(std::string text, std::string_view placeholder,
                                std::string_view value) {
    // An empty placeholder matches at every position, so the loop below would not end.
    if (placeholder.empty())
        return text;
    // The search resumes behind the inserted value, so a value that contains the placeholder is
    // not expanded again.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace KestruneSocial
