#pragma once
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Reads a data file's JSON through the engine's direct reader (JsonReader, nesting up to 256
// deep) into the same document nlohmann's parser gives. It declines (returns false, `out`
// unspecified) what the reader cannot take with certainty - any error among them - and the
// caller hands that text to nlohmann's parser, which gives the document or the error exactly
// as it always did.
bool ReadDataJson(std::string_view text, nlohmann::json& out);

struct DataMember;

// One value of a DataDocument. It holds what nlohmann's document would hold, in the same shape:
// whole numbers signed or unsigned as the parser stores them, an object's members sorted by
// name with a repeated name keeping its last value (the order nlohmann's objects walk in).
struct DataValue {
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Kind kind = Kind::Null;
    uint32_t size = 0;  // a text's bytes, a list's items, an object's members
    union {
        uint64_t whole = 0;
        int64_t integer;
        double number;
        bool boolean;
        const char* text;
        const DataValue* items;
        const DataMember* members;
    };

    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsString() const { return kind == Kind::String; }
    bool IsNumber() const {
        return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float;
    }
    std::string_view Text() const { return {text, size}; }
    // The member of that name, or null (also when this is no object).
    const DataValue* Find(std::string_view name) const;
    // The same value as nlohmann's document holds it.
    nlohmann::json ToJson() const;
};

struct DataMember {
    std::string_view name;
    DataValue value;
};

// A data file's JSON, read whole into one arena: the scenes hold tens of thousands of values, and
// a node allocated for each of them (as nlohmann's document makes) cost more than reading them.
// Texts without escapes point into the file's text, which the document keeps.
class DataDocument {
public:
    DataDocument();
    ~DataDocument();
    DataDocument(const DataDocument&) = delete;
    DataDocument& operator=(const DataDocument&) = delete;

    // Reads the text through the direct reader. False where it declines, as ReadDataJson does.
    bool Read(std::string text);
    // The same of `size` bytes the document takes over (a file read into a buffer of its size,
    // which a string would have cleared first).
    bool Read(std::unique_ptr<char[]> text, size_t size);
    // Takes a document nlohmann's parser made (of what Read declined).
    void Adopt(nlohmann::json document);

    const DataValue& Root() const { return root; }
    // The text last given to Read.
    std::string_view Source() const { return source; }

private:
    class Reader;
    DataValue FromJson(const nlohmann::json& j);
    void* Allocate(size_t bytes, size_t align) { return arena.allocate(bytes, align); }

    std::string text;
    std::unique_ptr<char[]> bytes;
    std::string_view source;  // `text` or `bytes`
    std::unique_ptr<nlohmann::json> adopted;
    std::vector<std::unique_ptr<std::string>> decoded;  // texts whose escapes were decoded
    std::pmr::monotonic_buffer_resource arena;
    DataValue root;
};

}  // namespace Engine
