#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;

namespace Engine {

// The file could not be opened or read as a store. The message names the file; the file is
// left exactly as it was.
class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key-value store in which all progress is saved: typed 32-bit integers, 32-bit floats and
// texts. Writes land in memory at once and are committed to disk (SQLite) in one transaction
// per frame, and on Save, pause and quit, so a crash loses at most the last frame and never
// leaves a half-written store. Reading a key as the wrong type gives the caller's default.
// Main thread only.
class PreferenceStore final {
public:
    enum class Type { Int, Float, String };
    using Value = std::variant<int32_t, float, std::string>;

    // In memory only (tests, tools).
    PreferenceStore();
    // Opens or creates the store file; throws PreferenceStoreError on a file that is not a
    // readable store, without touching it.
    explicit PreferenceStore(std::string path);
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

    // Commits what changed since the last commit in one transaction. No-op when nothing did.
    void Save();
    bool HasUncommitted() const { return deleteAll || !dirty.empty(); }

    std::optional<Value> Find(std::string_view key) const;
    std::vector<std::string> Keys() const;  // sorted
    size_t Size() const { return values.size(); }
    const std::string& Path() const { return path; }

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
    void OpenFile();
    void Exec(const char* sql);
    [[noreturn]] void Fail(std::string_view what) const;

    std::string path;
    sqlite3* db = nullptr;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> values;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty;
    bool deleteAll = false;
};

}  // namespace Engine
