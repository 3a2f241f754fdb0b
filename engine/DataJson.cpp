#include "engine/DataJson.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/JsonReader.h"

namespace Engine {

bool ReadDataJson(std::string_view text, nlohmann::json& out) {
    return JsonReader(text, 256).Document(out);
}

// ---- DataValue -----------------------------------------------------------------------------

namespace {

// The order of nlohmann's object keys (std::string's, bytes compared unsigned); member names
// mostly differ in their first byte, told apart here without a call to compare the rest.
inline bool NameBefore(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty() && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    return a < b;
}

}  // namespace

const DataValue* DataValue::Find(std::string_view name) const {
    if (kind != Kind::Object)
        return nullptr;
    const DataMember* last = members + size;
    // Names are unique once read: of the few members most objects hold, a walk that compares
    // lengths first finds the same one sooner than a search in name order.
    if (size <= 8) {
        for (const DataMember* m = members; m < last; ++m) {
            if (m->name.size() == name.size() && m->name == name)
                return &m->value;
        }
        return nullptr;
    }
    const DataMember* it = std::lower_bound(
        members, last, name,
        [](const DataMember& m, std::string_view n) { return NameBefore(m.name, n); });
    return it != last && it->name == name ? &it->value : nullptr;
}

nlohmann::json DataValue::ToJson() const {
    switch (kind) {
        case Kind::Null:
            return nullptr;
        case Kind::Boolean:
            return boolean;
        case Kind::Integer:
            return integer;
        case Kind::Unsigned:
            return whole;
        case Kind::Float:
            return number;
        case Kind::String:
            return std::string(Text());
        case Kind::Array: {
            nlohmann::json out = nlohmann::json::array();
            auto& list = out.get_ref<nlohmann::json::array_t&>();
            list.reserve(size);
            for (uint32_t i = 0; i < size; ++i)
                list.push_back(items[i].ToJson());
            return out;
        }
        case Kind::Object: {
            nlohmann::json out = nlohmann::json::object();
            auto& map = out.get_ref<nlohmann::json::object_t&>();
            for (uint32_t i = 0; i < size; ++i)
                map.emplace_hint(map.end(), std::string(members[i].name),
                                 members[i].value.ToJson());
            return out;
        }
    }
    return nullptr;
}

// ---- DataDocument --------------------------------------------------------------------------

namespace {

// Past the characters of a text that need no care (neither a quote, a backslash, a control
// character nor a byte beyond ASCII): sixteen at a time where the processor compares them so,
// else eight at a time (of a word's bytes, the lowest that needs care is found exactly: a flag
// set wrongly can only stand above a true one).
const char* PlainRun(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(' ');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Compared as signed bytes, those beyond ASCII stand below a space too.
        const __m128i care = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmplt_epi8(bytes, space));
        if (const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(care)); mask != 0)
            return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            uint64_t w = 0;
            std::memcpy(&w, p, 8);
            const uint64_t quote = w ^ (ones * '"');
            const uint64_t backslash = w ^ (ones * '\\');
            const uint64_t care = ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) |
                                  ((w - ones * 0x20) & ~w) | w;
            if ((care & highs) != 0)
                return p + std::countr_zero(care & highs) / 8;
            p += 8;
        }
    }
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            break;
        ++p;
    }
    return p;
}

}  // namespace

// The direct reader's grammar and checks (JsonReader's texts and numbers), writing into the
// document's arena. Members and items gather on one scratch stack per kind and move to the arena
// when their container closes, so each container is one allocation of its final size.
class DataDocument::Reader : public JsonReader {
public:
    Reader(std::string_view text, DataDocument& document)
        : JsonReader(text, MaxDepth), document(document) {}

    bool Document(DataValue& out) {
        if (!Value(out, 0))
            return false;
        SkipSpace();
        return at == end;
    }

private:
    static constexpr int MaxDepth = 256;

    bool Value(DataValue& out, int depth) {
        SkipSpace();
        if (at == end)
            return false;
        switch (*at) {
            case '{':
                return depth < MaxDepth && Object(out, depth);
            case '[':
                return depth < MaxDepth && Array(out, depth);
            case '"': {
                std::string_view text;
                if (!Text(text))
                    return false;
                out.kind = DataValue::Kind::String;
                out.size = static_cast<uint32_t>(text.size());
                out.text = text.data();
                return true;
            }
            case 't':
                out.kind = DataValue::Kind::Boolean;
                out.boolean = true;
                return Word("true");
            case 'f':
                out.kind = DataValue::Kind::Boolean;
                out.boolean = false;
                return Word("false");
            case 'n':
                out.kind = DataValue::Kind::Null;
                return Word("null");
            default:
                return NumberValue(out);
        }
    }

    bool Word(std::string_view word) {
        if (static_cast<size_t>(end - at) < word.size() ||
            std::string_view(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }

    // Most texts hold neither escapes nor bytes beyond ASCII: they stay in the file's text.
    bool Text(std::string_view& out) {
        const char* p = PlainRun(at + 1, end);
        if (p - at - 1 > static_cast<std::ptrdiff_t>(std::numeric_limits<uint32_t>::max()))
            return false;
        if (p < end && *p == '"') [[likely]] {
            out = std::string_view(at + 1, static_cast<size_t>(p - at - 1));
            at = p + 1;
            return true;
        }
        return DecodedText(out);
    }

    // Apart from the common case, which then needs no frame for the decoded text's handling.
    [[gnu::noinline]] bool DecodedText(std::string_view& out) {
        auto decoded = std::make_unique<std::string>();
        if (!String(*decoded) ||
            decoded->size() > static_cast<size_t>(std::numeric_limits<uint32_t>::max()))
            return false;
        out = *decoded;
        document.decoded.push_back(std::move(decoded));
        return true;
    }

    bool NumberValue(DataValue& out) {
        NumberToken n;
        if (!Number(n))
            return false;
        switch (n.kind) {
            case NumberToken::Kind::Unsigned:
                out.kind = DataValue::Kind::Unsigned;
                out.whole = n.whole;
                break;
            case NumberToken::Kind::Integer:
                out.kind = DataValue::Kind::Integer;
                out.integer = n.integer;
                break;
            case NumberToken::Kind::Float:
                out.kind = DataValue::Kind::Float;
                out.number = n.number;
                break;
        }
        return true;
    }

    bool Object(DataValue& out, int depth) {
        ++at;
        const size_t base = members.size();
        SkipSpace();
        if (at < end && *at == '}') {
            ++at;
            Close(out, base);
            return true;
        }
        while (true) {
            SkipSpace();
            std::string_view name;
            if (at == end || *at != '"' || !Text(name))
                return false;
            SkipSpace();
            if (at == end || *at != ':')
                return false;
            ++at;
            DataValue value;
            if (!Value(value, depth + 1))
                return false;
            members.push_back({name, value});
            bool closed = false;
            if (!AfterItem('}', closed))
                return false;
            if (closed) {
                Close(out, base);
                return true;
            }
        }
    }

    // Sorts the object's members by name (stable, so that of a repeated name the last one read
    // is the last of its run, and kept). Members already in order with distinct names (about
    // half the objects of the data) are kept as read, found so in one pass.
    void Close(DataValue& out, size_t base) {
        DataMember* first = members.data() + base;
        DataMember* last = members.data() + members.size();
        DataMember* kept = last;
        bool ordered = true;
        for (DataMember* i = first + 1; i < last; ++i) {
            if (!NameBefore((i - 1)->name, i->name)) {
                ordered = false;
                break;
            }
        }
        if (!ordered) {
            const auto byName = [](const DataMember& a, const DataMember& b) {
                return NameBefore(a.name, b.name);
            };
            if (last - first > 32) {
                std::stable_sort(first, last, byName);
            } else {
                for (DataMember* i = first + 1; i < last; ++i) {
                    DataMember m = *i;
                    DataMember* j = i;
                    for (; j > first && NameBefore(m.name, (j - 1)->name); --j)
                        *j = *(j - 1);
                    *j = m;
                }
            }
            kept = first;
            for (DataMember* i = first; i < last; ++i) {
                if (i + 1 < last && i->name == (i + 1)->name)
                    continue;
                *kept++ = *i;
            }
        }
        const auto count = static_cast<size_t>(kept - first);
        out.kind = DataValue::Kind::Object;
        out.size = static_cast<uint32_t>(count);
        out.members = nullptr;
        if (count) {
            auto* stored =
                static_cast<DataMember*>(Allocate(count * sizeof(DataMember), alignof(DataMember)));
            std::uninitialized_copy(first, kept, stored);
            out.members = stored;
        }
        members.resize(base);
    }

    bool Array(DataValue& out, int depth) {
        ++at;
        const size_t base = items.size();
        SkipSpace();
        if (at < end && *at == ']') {
            ++at;
            CloseList(out, base);
            return true;
        }
        while (true) {
            DataValue item;
            if (!Value(item, depth + 1))
                return false;
            items.push_back(item);
            bool closed = false;
            if (!AfterItem(']', closed))
                return false;
            if (closed) {
                CloseList(out, base);
                return true;
            }
        }
    }

    void CloseList(DataValue& out, size_t base) {
        const size_t count = items.size() - base;
        out.kind = DataValue::Kind::Array;
        out.size = static_cast<uint32_t>(count);
        out.items = nullptr;
        if (count) {
            auto* stored =
                static_cast<DataValue*>(Allocate(count * sizeof(DataValue), alignof(DataValue)));
            std::uninitialized_copy(items.begin() + static_cast<std::ptrdiff_t>(base), items.end(),
                                    stored);
            out.items = stored;
        }
        items.resize(base);
    }

    // A pointer bumped through blocks of the document's arena: the resource's own call per
    // container cost more than filling most of them. Every request is of values or members,
    // whose alignment divides that of the blocks.
    void* Allocate(size_t bytes, size_t align) {
        const size_t skip = static_cast<size_t>(-reinterpret_cast<uintptr_t>(cursor)) & (align - 1);
        if (bytes + skip > static_cast<size_t>(limit - cursor))
            return Refill(bytes, align);
        char* at = cursor + skip;
        cursor = at + bytes;
        return at;
    }

    // Blocks double up to a megabyte; a request larger than the next block has one of its own.
    void* Refill(size_t bytes, size_t align) {
        const size_t block = std::max(nextBlock, bytes + align);
        nextBlock = std::min<size_t>(nextBlock * 2, 1024 * 1024);
        cursor = static_cast<char*>(document.Allocate(block, alignof(std::max_align_t)));
        limit = cursor + block;
        return Allocate(bytes, align);
    }

    DataDocument& document;
    std::vector<DataMember> members;
    std::vector<DataValue> items;
    char* cursor = nullptr;  // the free part of the current block
    char* limit = nullptr;
    size_t nextBlock = 16 * 1024;
};

DataDocument::DataDocument() = default;
DataDocument::~DataDocument() = default;

bool DataDocument::Read(std::string value) {
    text = std::move(value);
    bytes.reset();
    source = text;
    root = DataValue{};
    return Reader(source, *this).Document(root);
}

bool DataDocument::Read(std::unique_ptr<char[]> value, size_t size) {
    bytes = std::move(value);
    text.clear();
    source = std::string_view(bytes.get(), size);
    root = DataValue{};
    return Reader(source, *this).Document(root);
}

void DataDocument::Adopt(nlohmann::json document) {
    adopted = std::make_unique<nlohmann::json>(std::move(document));
    root = FromJson(*adopted);
}

DataValue DataDocument::FromJson(const nlohmann::json& j) {
    DataValue v;
    switch (j.type()) {
        case nlohmann::json::value_t::boolean:
            v.kind = DataValue::Kind::Boolean;
            v.boolean = j.get<bool>();
            break;
        case nlohmann::json::value_t::number_integer:
            v.kind = DataValue::Kind::Integer;
            v.integer = j.get<int64_t>();
            break;
        case nlohmann::json::value_t::number_unsigned:
            v.kind = DataValue::Kind::Unsigned;
            v.whole = j.get<uint64_t>();
            break;
        case nlohmann::json::value_t::number_float:
            v.kind = DataValue::Kind::Float;
            v.number = j.get<double>();
            break;
        case nlohmann::json::value_t::string: {
            const std::string& s = j.get_ref<const std::string&>();
            v.kind = DataValue::Kind::String;
            v.size = static_cast<uint32_t>(s.size());
            v.text = s.data();
            break;
        }
        case nlohmann::json::value_t::array: {
            v.kind = DataValue::Kind::Array;
            v.size = static_cast<uint32_t>(j.size());
            auto* stored = static_cast<DataValue*>(
                Allocate(std::max<size_t>(1, j.size()) * sizeof(DataValue), alignof(DataValue)));
            size_t i = 0;
            for (const auto& item : j)
                new (&stored[i++]) DataValue(FromJson(item));
            v.items = stored;
            break;
        }
        case nlohmann::json::value_t::object: {
            v.kind = DataValue::Kind::Object;
            v.size = static_cast<uint32_t>(j.size());
            auto* stored = static_cast<DataMember*>(
                Allocate(std::max<size_t>(1, j.size()) * sizeof(DataMember), alignof(DataMember)));
            size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it)
                new (&stored[i++]) DataMember{it.key(), FromJson(it.value())};
            v.members = stored;
            break;
        }
        default:
            break;
    }
    return v;
}

}  // namespace Engine
