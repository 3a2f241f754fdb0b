#include "social/chat/ChatJson.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

namespace KestruneSocial::Chat::Core::ChatJson {
namespace {

using Json = nlohmann::json;

// The length of the well-formed UTF-8 sequence at `at` (Unicode table 3-7: no overlong forms,
// no surrogates, nothing past U+10FFFF), or 0.
size_t Utf8Sequence(const char* at, const char* end) {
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

// Reads one JSON text (RFC 8259) the way the library's DOM reader does: positive whole numbers
// are unsigned, negative ones signed, a repeated member name keeps its last value, strings
// must be well-formed UTF-8. Every method returns false where the text is not what it can read
// with certainty; the caller then hands the whole text to the library.
class Reader {
public:
    explicit Reader(std::string_view text) : at(text.data()), end(text.data() + text.size()) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0))
            return false;
        SkipSpace();
        return at == end;
    }

protected:
    void SkipSpace() {
        while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
    }

    bool Value(Json& out, int depth) {
        if (at == end)
            return false;
        switch (*at) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string text;
                if (!String(text))
                    return false;
                out = std::move(text);
                return true;
            }
            case 't':
                return Literal("true", out, true);
            case 'f':
                return Literal("false", out, false);
            case 'n':
                return Literal("null", out, nullptr);
            default:
                return Number(out);
        }
    }

    template <typename T>
    bool Literal(std::string_view word, Json& out, T value) {
        if (static_cast<size_t>(end - at) < word.size() ||
            std::memcmp(at, word.data(), word.size()) != 0)
            return false;
        at += word.size();
        out = value;
        return true;
    }

    bool Object(Json& out, int depth) {
        if (depth > MaxDepth)
            return false;
        ++at;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        SkipSpace();
        if (at != end && *at == '}') {
            ++at;
            return true;
        }
        for (;;) {
            if (at == end || *at != '"')
                return false;
            std::string name;
            if (!String(name))
                return false;
            SkipSpace();
            if (at == end || *at != ':')
                return false;
            ++at;
            SkipSpace();
            if (!Value(members[std::move(name)], depth))
                return false;
            SkipSpace();
            if (at == end)
                return false;
            if (*at == '}') {
                ++at;
                return true;
            }
            if (*at != ',')
                return false;
            ++at;
            SkipSpace();
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > MaxDepth)
            return false;
        ++at;
        out = Json::array();
        auto& elements = out.get_ref<Json::array_t&>();
        SkipSpace();
        if (at != end && *at == ']') {
            ++at;
            return true;
        }
        for (;;) {
            elements.emplace_back();
            if (!Value(elements.back(), depth))
                return false;
            SkipSpace();
            if (at == end)
                return false;
            if (*at == ']') {
                ++at;
                return true;
            }
            if (*at != ',')
                return false;
            ++at;
            SkipSpace();
        }
    }

    // From the opening quote to past the closing one.
    bool String(std::string& out) {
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

    // From the backslash to past the escape.
    bool Escape(std::string& out) {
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

    bool Hex4(uint32_t& out) {
        if (end - at < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *at++;
            uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
            out = (out << 4) | digit;
        }
        return true;
    }

    static void AppendUtf8(std::string& out, uint32_t code) {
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

    // Whole numbers of at most 18 digits, which fit either integer type; fractions,
    // exponents and longer numbers (where the library may turn to a double) are declined.
    bool Number(Json& out) {
        const bool negative = *at == '-';
        if (negative)
            ++at;
        const char* digits = at;
        if (at == end || *at < '0' || *at > '9')
            return false;
        if (*at == '0') {
            ++at;
        } else {
            while (at != end && *at >= '0' && *at <= '9')
                ++at;
        }
        if (at != end && (*at == '.' || *at == 'e' || *at == 'E'))
            return false;
        if (at - digits > 18)
            return false;
        uint64_t value = 0;
        for (const char* d = digits; d != at; ++d)
            value = value * 10 + static_cast<uint64_t>(*d - '0');
        if (negative) {
            out = -static_cast<int64_t>(value);
        } else {
            out = value;
        }
        return true;
    }

    const char* at;
    const char* end;
};

// The direct reader of a message envelope; every method returns false where the text is not
// the shape it takes.
class ContentReader : private Reader {
public:
    explicit ContentReader(std::string_view text) : Reader(text) {}

    bool Envelope(ContentEnvelope& out) {
        bool payloadSeen = false;
        std::string scratch;
        const bool read = Members({"id", "type", "channel", "payload"}, [&](size_t member) {
            switch (member) {
                case 0:
                    return OptionalString(scratch);  // the envelope's id: not kept
                case 1:
                    return OptionalString(out.type);
                case 2:
                    return OptionalString(out.channel);
                default:
                    payloadSeen = true;
                    return Content(out.message);
            }
        });
        if (!read || !payloadSeen || out.type.empty() || out.channel.empty())
            return false;
        SkipSpace();
        return at == end;
    }

private:
    // An object whose member names are all among `names`, each at most once; `member` reads
    // the value of the name at the index it is given.
    template <typename ReadMember>
    bool Members(std::initializer_list<std::string_view> names, ReadMember&& member) {
        SkipSpace();
        if (at == end || *at != '{')
            return false;
        ++at;
        SkipSpace();
        if (at != end && *at == '}') {
            ++at;
            return true;
        }
        uint32_t seen = 0;
        std::string decoded;
        for (;;) {
            if (at == end || *at != '"')
                return false;
            std::string_view name;
            if (!Name(name, decoded))
                return false;
            size_t index = 0;
            for (std::string_view known : names) {
                if (known == name)
                    break;
                ++index;
            }
            if (index == names.size() || (seen & (1u << index)) != 0)
                return false;
            seen |= 1u << index;
            SkipSpace();
            if (at == end || *at != ':')
                return false;
            ++at;
            SkipSpace();
            if (at == end || !member(index))
                return false;
            SkipSpace();
            if (at == end)
                return false;
            if (*at == '}') {
                ++at;
                return true;
            }
            if (*at != ',')
                return false;
            ++at;
            SkipSpace();
        }
    }

    // A member name, from its opening quote to past the closing one. Names are nearly always
    // plain ASCII and are then taken where they stand; any other is decoded into `decoded`.
    bool Name(std::string_view& out, std::string& decoded) {
        const char* const start = at + 1;
        for (const char* p = start; p != end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = std::string_view(start, static_cast<size_t>(p - start));
                at = p + 1;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80)
                break;
        }
        decoded.clear();
        if (!String(decoded))
            return false;
        out = decoded;
        return true;
    }

    bool Null() {
        if (end - at < 4 || std::memcmp(at, "null", 4) != 0)
            return false;
        at += 4;
        return true;
    }

    bool OptionalString(std::string& out) {
        if (*at == 'n')
            return Null();
        if (*at != '"')
            return false;
        out.clear();
        return String(out);
    }

    template <typename Integer>
    bool OptionalInteger(Integer& out) {
        if (*at == 'n')
            return Null();
        Json number;
        if (!Number(number))
            return false;
        const int64_t value = number.is_number_unsigned()
                                  ? static_cast<int64_t>(number.get<uint64_t>())
                                  : number.get<int64_t>();
        // Out of range: the library's reading fails the record with its own error.
        if (value < std::numeric_limits<Integer>::min() ||
            value > std::numeric_limits<Integer>::max())
            return false;
        out = static_cast<Integer>(value);
        return true;
    }

    bool Content(Model::MessageContentPayload& out) {
        if (*at != '{')
            return false;  // a null payload as well: the library's reading then sends nothing
        return Members({"id", "sender", "sender_name", "sender_profile_picture", "sender_status",
                        "sender_badge", "sender_level", "payload_type", "payload", "created_at",
                        "updated_at", "version", "deleted_at"},
                       [&](size_t member) {
                           switch (member) {
                               case 0:
                                   return OptionalString(out.Id);
                               case 1:
                                   return OptionalString(out.SenderId);
                               case 2:
                                   return OptionalString(out.SenderName);
                               case 3:
                                   return OptionalString(out.SenderProfilePicture);
                               case 4:
                                   return OptionalInteger(out.SenderStatus);
                               case 5:
                                   return OptionalInteger(out.SenderBadge);
                               case 6:
                                   return OptionalInteger(out.SenderLevel);
                               case 7:
                                   return OptionalString(out.PayloadType);
                               case 8:
                                   return SpecificPayload(out.SpecificPayload);
                               case 9:
                                   return OptionalInteger(out.CreatedAt);
                               case 10:
                                   return OptionalInteger(out.UpdatedAt);
                               case 11:
                                   return OptionalInteger(out.Version);
                               default: {
                                   int64_t deleted = 0;
                                   if (*at == 'n')
                                       return Null();
                                   if (!OptionalInteger(deleted))
                                       return false;
                                   out.DeletedAt = deleted;
                                   return true;
                               }
                           }
                       });
    }

    bool SpecificPayload(std::optional<Model::MessagePayload>& out) {
        if (*at == 'n')
            return Null();
        Model::MessagePayload payload;
        const bool read = Members({"text_message"}, [&](size_t) {
            if (*at == 'n')
                return Null();
            std::string text;
            if (!OptionalString(text))
                return false;
            payload.TextMessage = std::move(text);
            return true;
        });
        if (!read)
            return false;
        out = std::move(payload);
        return true;
    }
};

}  // namespace

bool TryReadContentEnvelope(std::string_view text, ContentEnvelope& out) {
    ContentReader reader(text);
    return reader.Envelope(out);
}

std::optional<Json> TryParse(std::string_view text) {
    Json value;
    Reader reader(text);
    if (!reader.Document(value))
        return std::nullopt;
    return value;
}

bool AppendString(std::string& out, std::string_view text) {
    const size_t start = out.size();
    out.reserve(start + text.size() + 2);
    out += '"';
    const char* at = text.data();
    const char* const end = at + text.size();
    const char* run = at;  // the bytes written as they are, not yet copied
    while (at != end) {
        const auto c = static_cast<unsigned char>(*at);
        if (c >= 0x80) {
            const size_t length = Utf8Sequence(at, end);
            if (length == 0) {
                out.resize(start);
                return false;
            }
            at += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++at;
            continue;
        }
        out.append(run, at);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default: {
                static constexpr char Digits[] = "0123456789abcdef";
                out += "\\u00";
                out += Digits[c >> 4];
                out += Digits[c & 15];
            }
        }
        run = ++at;
    }
    out.append(run, at);
    out += '"';
    return true;
}

Json Parse(std::string_view text) {
    if (std::optional<Json> value = TryParse(text))
        return std::move(*value);
    return Json::parse(text.begin(), text.end());
}

}  // namespace KestruneSocial::Chat::Core::ChatJson
