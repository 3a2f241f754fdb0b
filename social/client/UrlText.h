#pragma once
#include <string>
#include <string_view>

namespace KestruneSocial {

// Escaping of the texts that outside callers put into the client's addresses. Stateless.
class UrlText final {
public:
    // One path segment: everything but letters, digits, "-" and "_" is percent-encoded (UTF-8
    // bytes), so an id can neither add a segment nor be "." or "..".
    static std::string EscapePathSegment(std::string_view text);
    // A query value: everything but the unreserved characters (letters, digits, "-", "_", ".",
    // "~") is percent-encoded; a space becomes "%20".
    static std::string EscapeQueryValue(std::string_view text);
    // Every occurrence of `placeholder` replaced by `value`.
    static std::string ReplaceAll(std::string text, std::string_view placeholder,
                                  std::string_view value);
};

}  // namespace KestruneSocial
