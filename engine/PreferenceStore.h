#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;

namespace Engine {

// The file could not be opened or read as a store, or a commit failed. The message names the
// file; a file refused at open is left exactly as it was.
class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key-value store in which all progress is saved: typed 32-bit integers, 32-bit floats and
// texts. Writes land in memory at once and are committed to disk (SQLite) in one transaction
// per frame, and on Save, pause and quit, so a crash loses at most the last frame and never
// leaves a half-written store. Reading a key as the wrong type gives the caller's default.
// The file carries the store's stamp (SQLite's application id and user version), so another
// program's database is never taken for an empty save. Main thread only.
class PreferenceStore final {
public:
    enum class Type { Int, Float, String };
    enum class Access { ReadWrite, ReadOnly };
    using Value = std::variant<int32_t, float, std::string>;

    // "RotM": the application id of every store file.
    static constexpr int32_t ApplicationId = 0x526F744D;
    // The layout this build reads and writes; a store of a later layout is refused.
    static constexpr int32_t StoreVersion = 1;

    // The keys prefix + "0" to prefix + (count - 1), as the game's flat arrays are saved, built
    // once. A store reading or writing through them remembers where each key's value lives, so a
    // whole array costs neither building nor hashing a key while the keys stand; a deletion in
    // that store, or their use with another store, sends them looking again. Values, types and what
    // the next commit writes are exactly those of GetInt and SetInt on each key.
    class IndexedKeys {
    public:
        IndexedKeys() = default;
        IndexedKeys(std::string_view prefix, size_t count);
        std::string_view Prefix() const { return std::string_view(text).substr(0, prefixSize); }
        size_t Size() const { return ends.size(); }
        std::string_view operator[](size_t i) const {
            const size_t begin = i == 0 ? prefixSize : ends[i - 1];
            return std::string_view(text).substr(begin, ends[i] - begin);
        }

    private:
        friend class PreferenceStore;
        // The prefix, then every key in full, one after the other (key i runs from the end of
        // the one before, or of the prefix, to ends[i]): the keys take one allocation, not one
        // each, and are read as views of this text.
        std::string text;
        size_t prefixSize = 0;
        std::vector<size_t> ends;
        // Where each key's value lived when last looked up; null: not there then. Valid while
        // `era` is the era of the store reading or writing through them.
        std::vector<Value*> entries;
        uint64_t era = 0;
    };

    // In memory only (tests, tools).
    PreferenceStore();
    // Opens the store file, creating it when it is missing (ReadWrite), or reads it without
    // writing anything (ReadOnly: a missing file reads as an empty store and is not made).
    // Throws PreferenceStoreError, without touching the file, on anything that is not a
    // readable store of this game: a foreign or damaged file, a database of another program
    // or with tables of its own, a store of a later layout, or (ReadWrite) a file that cannot
    // be written. An empty file or an empty database becomes a new store.
    explicit PreferenceStore(std::string path, Access access = Access::ReadWrite);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // SetInt(keys[i], values[i]) for every i below both sizes, in order.
    void SetInts(IndexedKeys& keys, std::span<const int32_t> values);
    // out[i] = GetInt(keys[i], defaultValue) for every i below both sizes.
    void GetInts(IndexedKeys& keys, std::span<int32_t> out, int32_t defaultValue = 0);

    // Commits what changed since the last commit in one transaction. No-op when nothing did;
    // throws PreferenceStoreError on a store opened read-only that holds changes.
    void Save();
    bool HasUncommitted() const { return deleteAll || !dirty.empty(); }

    std::optional<Value> Find(std::string_view key) const;
    std::vector<std::string> Keys() const;  // sorted
    size_t Size() const { return values.size(); }
    const std::string& Path() const { return path; }
    bool IsReadOnly() const { return readOnly; }

    static Type TypeOf(const Value& v) { return static_cast<Type>(v.index()); }
    static const char* TypeName(Type t);
    // Text of a value as `prefs get` prints it (floats in their shortest round-trip form).
    static std::string Format(const Value& v);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void Set(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    // Points `keys` at this store's values, looking every key up again when a value may have
    // moved since.
    void Bind(IndexedKeys& keys);
    struct Schema {
        bool hasTable = false;  // the prefs table, exactly as this build makes it
        bool stamped = false;   // application id and this build's version
    };
    void OpenFile();
    // Refuses a file that is not a store of this game, damaged or of a later layout.
    Schema CheckSchema() const;
    void ReadValues();
    void Exec(const char* sql);
    // The message names the file; with a failing SQLite result code SQLite's own text for it
    // follows, and only then (its last message may belong to an earlier call).
    [[noreturn]] void Fail(std::string_view what, int sqliteCode = 0) const;

    std::string path;
    sqlite3* db = nullptr;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> values;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty;
    bool deleteAll = false;
    bool readOnly = false;
    // Changes at every erasure from `values` (only an erasure frees a value: a rehash keeps every
    // element where it is). Eras are unique in the process, so keys bound to another store, or
    // to a freed one at the same address, never pass for bound to this one.
    uint64_t era = NextEra();
    static uint64_t NextEra();
};

}  // namespace Engine
