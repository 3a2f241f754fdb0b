#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace KestruneSDK {

// Compact JSON written member by member straight into one growing string, for the records the
// SDK sends often (analytics events). The bytes are those a JSON document of the same members
// dumps: the same escapes, invalid UTF-8 replaced the same way, integers in full, doubles in
// the JSON library's shortest round-trip digits, NaN and infinities as null. Member names are
// written as given: callers pass names that need no escaping. One writer per text; any thread.
class JsonWriter final {
public:
    explicit JsonWriter(size_t expectedSize);

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // A member name quoted once, for names written over and over (numbered members).
    class PreparedName final {
    public:
        static constexpr size_t Longest = 29;
        // Throws std::length_error for a name longer than Longest.
        explicit PreparedName(std::string_view name);

    private:
        friend class JsonWriter;
        char quoted[Longest + 3] = {};  // "name": and zeros after it
        size_t size = 0;
    };

    // The next member's name; its value follows.
    JsonWriter& Name(const PreparedName& name) {
        char* at = Room(sizeof name.quoted);
        if (separate)
            *at++ = ',';
        std::memcpy(at, name.quoted, sizeof name.quoted);
        Advance(at + name.size);
        separate = false;
        return *this;
    }
    // A name spelled in the code: its length is known where it is written.
    template <size_t N>
    JsonWriter& Name(const char (&name)[N]) {
        constexpr size_t Size = N - 1;
        char* at = Room(Size + 4);
        if (separate)
            *at++ = ',';
        *at++ = '"';
        std::memcpy(at, name, Size);
        at += Size;
        *at++ = '"';
        *at++ = ':';
        Advance(at);
        separate = false;
        return *this;
    }
    JsonWriter& Name(std::string_view name) {
        char* at = Room(name.size() + 4);
        if (separate)
            *at++ = ',';
        *at++ = '"';
        at = Copy(at, name.data(), name.size());
        *at++ = '"';
        *at++ = ':';
        Advance(at);
        separate = false;
        return *this;
    }

    void Text(std::string_view text) {
        // Most texts of a record are short and plain: written here without a call.
        if (text.size() <= 16 && !ShortNeedsLook(text.data(), text.size())) {
            char* at = StartValue(text.size() + 2);
            *at++ = '"';
            at = Copy(at, text.data(), text.size());
            *at++ = '"';
            Advance(at);
        } else if (!WellFormedText(text)) {
            ReplacedText(text);
        }
    }
    // The text, or null.
    void TextOrNull(const std::optional<std::string>& text) {
        if (text) {
            Text(std::string_view(*text));
        } else {
            Null();
        }
    }
    void Integer(int64_t value);
    void Double(double value);
    // A 32-bit float in its own shortest form (0.1f as 0.1, not 0.100000001).
    void Float(float value);
    void Bool(bool value) { Raw(value ? std::string_view("true") : std::string_view("false")); }
    void Null() { Raw("null"); }

    // The text written so far; the writer is left empty.
    std::string Take();

private:
    // Space for `bytes` more characters after the separator, at the end of what is written.
    char* Room(size_t bytes) {
        if (length + bytes + 1 > buffer.size())
            Grow(bytes + 1);
        return buffer.data() + length;
    }
    void Advance(const char* end) { length = static_cast<size_t>(end - buffer.data()); }
    void Grow(size_t bytes);
    // A value in an array follows its predecessor after a comma; after a name it does not.
    char* StartValue(size_t bytes) {
        char* at = Room(bytes);
        if (separate)
            *at++ = ',';
        separate = true;
        return at;
    }
    void Raw(std::string_view text) {
        char* at = StartValue(text.size());
        Advance(Copy(at, text.data(), text.size()));
    }
    // Short names and texts are most of a record: copied in place rather than through a call.
    static char* Copy(char* to, const char* from, size_t size) {
        if (size >= 8 && size <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size < 4) {
            for (size_t i = 0; i < size; ++i)
                to[i] = from[i];
        } else {
            std::memcpy(to, from, size);
        }
        return to + size;
    }
    void Open(char bracket) {
        char* at = StartValue(1);
        *at++ = bracket;
        Advance(at);
        separate = false;
    }
    void Close(char bracket) {
        char* at = Room(1);
        *at++ = bracket;
        Advance(at);
        separate = true;
    }
    // Whether any of eight bytes is below 0x20, a quote, a backslash or above 0x7f. Each test is
    // the classic "some byte is zero" (or "below n") trick, exact about whether any byte matches.
    static bool NeedsLook(uint64_t word) {
        constexpr uint64_t Ones = 0x0101010101010101ULL;
        constexpr uint64_t Highs = 0x8080808080808080ULL;
        const uint64_t quote = word ^ (Ones * '"');
        const uint64_t backslash = word ^ (Ones * '\\');
        const uint64_t control = (word - Ones * 0x20) & ~word;
        const uint64_t quotes = (quote - Ones) & ~quote;
        const uint64_t backslashes = (backslash - Ones) & ~backslash;
        return ((control | quotes | backslashes | word) & Highs) != 0;
    }
    static uint64_t Load8(const char* at) {
        uint64_t word = 0;
        std::memcpy(&word, at, 8);
        return word;
    }
    static uint64_t Load4(const char* at) {
        uint32_t word = 0;
        std::memcpy(&word, at, 4);
        return word;
    }
    // The same for a text of at most 16 bytes, read as one or two overlapping words (a byte read
    // twice changes nothing); the places a text of under 4 bytes leaves empty count as letters.
    static bool ShortNeedsLook(const char* text, size_t size) {
        if (size >= 8)
            return NeedsLook(Load8(text)) || NeedsLook(Load8(text + size - 8));
        if (size >= 4)
            return NeedsLook(Load4(text) | Load4(text + size - 4) << 32);
        if (size == 0)
            return false;
        const auto byte = [text](size_t i) {
            return static_cast<uint64_t>(static_cast<unsigned char>(text[i]));
        };
        constexpr uint64_t Letters = 0x6161616161000000ULL;
        return NeedsLook(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16 | Letters);
    }
    // Writes the quoted, escaped text; false, with nothing written, when the text is not
    // well-formed UTF-8.
    bool WellFormedText(std::string_view text);
    void ReplacedText(std::string_view text);

    std::string buffer;  // written up to `length`; the rest is room
    size_t length = 0;
    bool separate = false;
};

}  // namespace KestruneSDK
