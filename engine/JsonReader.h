#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// Reads a JSON text (RFC 8259) into nlohmann's document several times faster than its parser,
// giving exactly its values: positive whole numbers unsigned, negative ones signed, the rest
// doubles (correctly rounded, as the parser rounds them); a repeated member name keeps its last
// value; strings must be well-formed UTF-8, escapes (surrogate pairs too) decoded. Every method
// returns false where the text is not what it can read with certainty - any error, a number out
// of range, containers nested deeper than the reader's limit - and the caller hands the whole text
// to the parser, which then gives the document or its error exactly as it always did. Readers of
// one shape build on it (the chat's envelopes).
class JsonReader {
public:
    JsonReader(std::string_view text, int maxDepth)
        : at(text.data()), end(text.data() + text.size()), maxDepth(maxDepth) {}

    // The whole text as one value, with nothing after it but blanks.
    bool Document(nlohmann::json& out);

    // The length of the well-formed UTF-8 sequence at `at` (no overlong forms, no surrogates,
    // nothing past U+10FFFF), or 0.
    static size_t Utf8Sequence(const char* at, const char* end);

protected:
    // Called before and after every token: where a token stands already (every byte above a
    // space is one), nothing is called.
    void SkipSpace() {
        // The one space after a colon or a comma is passed here, without the call.
        if (at != end && *at == ' ')
            ++at;
        if (at == end || static_cast<unsigned char>(*at) <= ' ')
            SkipSpaceRun();
    }
    bool Value(nlohmann::json& out, int depth);
    // From the opening quote to past the closing one.
    bool String(std::string& out);
    bool Number(nlohmann::json& out);
    // A number as the parser stores it: positive whole numbers unsigned, negative ones signed,
    // the rest doubles.
    struct NumberToken {
        enum class Kind : uint8_t { Unsigned, Integer, Float } kind = Kind::Unsigned;
        uint64_t whole = 0;
        int64_t integer = 0;
        double number = 0;
    };
    bool Number(NumberToken& out);
    // After a container's item: past its closing bracket (`closed` then set) or past the comma
    // before the next item; false for anything else.
    bool AfterItem(char close, bool& closed) {
        SkipSpace();
        if (at == end)
            return false;
        closed = *at == close;
        if (!closed && *at != ',')
            return false;
        ++at;
        return true;
    }

    const char* at;
    const char* end;

private:
    void SkipSpaceRun();
    bool Literal(std::string_view word);
    bool Object(nlohmann::json& out, int depth);
    bool Array(nlohmann::json& out, int depth);
    bool Escape(std::string& out);
    bool Hex4(uint32_t& out);

    int maxDepth;
};

}  // namespace Engine
