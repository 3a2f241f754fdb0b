/*
 * Copies an address piece by piece, hiding token values and leaving the order of parameters, the
 * separators and the fragment as they were.
 */
#include "social/chat/ChatUrl.h"

namespace KestruneSocial::Chat {

std::string ChatUrl::MaskToken(std::string_view url) {
    const size_t query = url.find('?');
    if (query == std::string_view::npos)
        return std::string(url);
    const size_t fragment = url.find('#', query);
    const size_t queryEnd = fragment == std::string_view::npos ? url.size() : fragment;

    std::string out(url.substr(0, query + 1));
    size_t at = query + 1;
    while (at <= queryEnd) {
        // The search can run into the fragment, so the end is clamped: in "?token=abc#x&y" the '&'
        // lies past the query, and the result is "?token=***#x&y".
        size_t end = url.find('&', at);
        if (end == std::string_view::npos || end > queryEnd)
            end = queryEnd;
        std::string_view pair = url.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == "token" && equals != std::string_view::npos) {
            out += "token=";
            out += TokenMask;
        } else {
            out += pair;
        }
        if (end < queryEnd)
            out += '&';
        at = end + 1;
    }
    out += url.substr(queryEnd);
    return out;
}

}  // namespace KestruneSocial::Chat
