#include "social/chat/ChatJson.h"

#include "engine/JsonReader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

namespace KestruneSocial::Chat::Core::ChatJson {
namespace {

using Json = nlohmann::json;

// The shared reader with the chat's depth limit; the envelope reader builds on it.
class Reader : protected Engine::JsonReader {
public:
    explicit Reader(std::string_view text) : JsonReader(text, MaxDepth) {}
    using JsonReader::Document;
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
        Space();
        return at == end;
    }

private:
    // Compact senders write no blanks at all: the shared skip is called only where one stands.
    void Space() {
        if (at != end && static_cast<unsigned char>(*at) <= ' ')
            SkipSpace();
    }

    // An object whose member names are all among `names`, each at most once; `member` reads
    // the value of the name at the index it is given.
    template <typename ReadMember>
    bool Members(std::initializer_list<std::string_view> names, ReadMember&& member) {
        Space();
        if (at == end || *at != '{')
            return false;
        ++at;
        Space();
        if (at != end && *at == '}') {
            ++at;
            return true;
        }
        uint32_t seen = 0;
        size_t expected = 0;  // senders write the members in one order: that one is tried first
        std::string decoded;
        for (;;) {
            if (at == end || *at != '"')
                return false;
            size_t index = names.size();
            if (expected < names.size() && Known(names.begin()[expected])) {
                index = expected;
            } else {
                std::string_view name;
                if (!Name(name, decoded))
                    return false;
                index = 0;
                for (std::string_view known : names) {
                    if (known == name)
                        break;
                    ++index;
                }
            }
            if (index == names.size() || (seen & (1u << index)) != 0)
                return false;
            seen |= 1u << index;
            expected = index + 1;
            Space();
            if (at == end || *at != ':')
                return false;
            ++at;
            Space();
            if (at == end || !member(index))
                return false;
            Space();
            if (at == end)
                return false;
            if (*at == '}') {
                ++at;
                return true;
            }
            if (*at != ',')
                return false;
            ++at;
            Space();
        }
    }

    // Whether the member name at the opening quote is `known` written plainly (the names are
    // plain ASCII, so no escaped form of one can match), stepping past it if so.
    bool Known(std::string_view known) {
        const size_t length = known.size();
        if (static_cast<size_t>(end - at) < length + 2 || at[length + 1] != '"' ||
            std::memcmp(at + 1, known.data(), length) != 0)
            return false;
        at += length + 2;
        return true;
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
        // A whole number of up to 18 digits (every one the chat sends) is read here; anything
        // else goes to the shared reader.
        const char* p = at;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        const char* const digits = p;
        uint64_t magnitude = 0;
        while (p != end && *p >= '0' && *p <= '9' && p - digits < 19) {
            magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
            ++p;
        }
        const auto count = p - digits;
        if (count > 0 && count <= 18 && (count == 1 || *digits != '0') && p != end && *p != '.' &&
            *p != 'e' && *p != 'E' && !(*p >= '0' && *p <= '9')) {
            const int64_t value =
                negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
            if (value < std::numeric_limits<Integer>::min() ||
                value > std::numeric_limits<Integer>::max())
                return false;
            out = static_cast<Integer>(value);
            at = p;
            return true;
        }
        Json number;
        // A fraction, or a whole number beyond the signed range, is the library's to decide.
        if (!Number(number) || !number.is_number_integer() ||
            (number.is_number_unsigned() &&
             number.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))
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

namespace {

// The bytes a JSON string takes as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> PlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

}  // namespace

bool AppendString(std::string& out, std::string_view text) {
    const size_t start = out.size();
    out.reserve(start + text.size() + 2);
    out += '"';
    const char* at = text.data();
    const char* const end = at + text.size();
    const char* run = at;  // the bytes written as they are, not yet copied
    while (at != end) {
        while (at != end && PlainBytes[static_cast<unsigned char>(*at)])
            ++at;
        if (at == end)
            break;
        const auto c = static_cast<unsigned char>(*at);
        if (c >= 0x80) {
            const size_t length = Engine::JsonReader::Utf8Sequence(at, end);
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
