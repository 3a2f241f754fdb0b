#include "engine/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

namespace Engine {
namespace {

// A statement that finalises itself.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// SQLite keeps a table's definition as written, less "IF NOT EXISTS": a store's schema is
// exactly this one table.
constexpr std::string_view Table =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";

// A path as the path of a "file:" address: the characters that end it or start an escape are
// escaped themselves.
std::string UriPath(std::string_view path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char digits[] = "0123456789ABCDEF";
            out += '%';
            out += digits[static_cast<unsigned char>(c) >> 4];
            out += digits[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

bool IsError(int code) {
    return code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // The text pointer before the byte count, as SQLite asks.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

enum class Held { Same, Changed, Other };

// A key already holding a value of the written type - nearly every write of a running game -
// takes the value in place: one lookup, no value built to compare and move in, and a text
// reuses the room of the one it replaces. Equal means what it means for the whole value (a
// NaN is never equal, 0 and -0 are), so what is marked changed is exactly what Set marks.
// Other: absent, or held as another type; Set writes it.
template <typename T, typename Map, typename V>
Held AssignHeld(Map& values, std::string_view key, const V& value) {
    auto it = values.find(key);
    if (it == values.end())
        return Held::Other;
    T* held = std::get_if<T>(&it->second);
    if (!held)
        return Held::Other;
    if (*held == value)
        return Held::Same;
    if constexpr (std::is_same_v<T, std::string>)
        held->assign(value);
    else
        *held = value;
    return Held::Changed;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::string filePath, Access access)
    : path(std::move(filePath)), readOnly(access == Access::ReadOnly) {
    OpenFile();
}

PreferenceStore::~PreferenceStore() {
    if (db) {
        try {
            Save();
        } catch (const PreferenceStoreError&) {
            // Nothing more can be done at teardown; the last committed frame is on disk.
        }
        sqlite3_close_v2(db);
    }
}

void PreferenceStore::Fail(std::string_view what, int sqliteCode) const {
    std::string message = "preference store '" + path + "' " + std::string(what);
    if (IsError(sqliteCode)) {
        message += ": ";
        message += db ? sqlite3_errmsg(db) : sqlite3_errstr(sqliteCode);
    }
    throw PreferenceStoreError(message);
}

void PreferenceStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        Fail(std::string("cannot run \"") + sql + "\" (" + text + ")");
    }
}

void PreferenceStore::OpenFile() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file(path);
    bool existed = fs::exists(file, ec);
    if (existed && !fs::is_regular_file(file, ec))
        Fail("is not a regular file");
    if (!existed && readOnly)
        return;  // nothing saved yet, and a reader makes nothing
    bool empty = !existed;
    if (existed) {
        // Refuse anything that is not an SQLite file before the library gets to write to it
        // (it would turn an empty or foreign file into a database).
        std::ifstream in(file, std::ios::binary);
        if (!in.is_open())
            Fail(std::string("cannot be read: ") + std::strerror(errno));
        char header[16] = {};
        in.read(header, sizeof header);
        empty = in.gcount() == 0 && fs::file_size(file, ec) == 0;
        if (!empty && (in.gcount() < 16 ||
                       std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16))) {
            Fail("is not a preference store file (corrupt or foreign); it was left untouched");
        }
    }
    if (empty && readOnly)
        return;
    if (!existed && file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    // The store is used from the main thread only, so the connection needs no lock of its own:
    // without it every step and column read of the load skips a mutex round trip.
    int flags = SQLITE_OPEN_NOMUTEX |
                (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::string name = path;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (readOnly && ::access(folder.c_str(), W_OK) != 0 && !fs::exists(path + "-shm", ec)) {
        // A reader of a write-ahead-log store needs its shared-memory file, which nobody can
        // make in a folder that may not be written; nobody can change the store there either
        // (short of a more privileged user), so it is read as a file that does not change.
        name = "file:" + UriPath(path) + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    if (int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        db = nullptr;
        Fail("cannot be opened: " + message);
    }
    try {
        sqlite3_busy_timeout(db, 2000);
        // SQLite opens a file it may not write read-only without saying so; the first commit
        // would fail long after the game started.
        if (!readOnly && sqlite3_db_readonly(db, "main") == 1)
            Fail("cannot be written (read-only file or folder); it was left untouched");
        // Everything up to here only reads, so a refused file stays exactly as it was.
        const Schema schema = CheckSchema();
        if (!readOnly) {
            Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA synchronous=NORMAL");
            if (!schema.stamped) {
                // One transaction: a store never exists with a table and no stamp.
                Exec("BEGIN IMMEDIATE");
                try {
                    if (!schema.hasTable)
                        Exec(std::string(Table).c_str());
                    Exec(("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
                    Exec(("PRAGMA user_version=" + std::to_string(StoreVersion)).c_str());
                    Exec("COMMIT");
                } catch (...) {
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                    throw;
                }
            }
        }
        // A read-only view of an empty database has no table to read.
        if (schema.hasTable || !readOnly) {
            ReadValues();
        }
    } catch (...) {
        sqlite3_close_v2(db);
        db = nullptr;
        throw;
    }
}

PreferenceStore::Schema PreferenceStore::CheckSchema() const {
    auto pragma = [this](const char* sql) {
        Statement stmt;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt.stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt.stmt);
        if (rc != SQLITE_ROW)
            Fail("cannot be read", rc);
        return static_cast<int32_t>(sqlite3_column_int64(stmt.stmt, 0));
    };
    const int32_t applicationId = pragma("PRAGMA application_id");
    const int32_t version = pragma("PRAGMA user_version");

    std::vector<std::string> others;
    bool hasTable = false;
    {
        Statement objects;
        int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1,
                                    &objects.stmt, nullptr);
        if (rc != SQLITE_OK)
            Fail("cannot be read", rc);
        while ((rc = sqlite3_step(objects.stmt)) == SQLITE_ROW) {
            const std::string name = ColumnText(objects.stmt, 1);
            if (ColumnText(objects.stmt, 0) == "table" && name == "prefs" &&
                ColumnText(objects.stmt, 2) == Table) {
                hasTable = true;
            } else {
                others.push_back(name);
            }
        }
        if (rc != SQLITE_DONE)
            Fail("cannot be read", rc);
    }
    // Any object but the one table means the file is not (only) ours: adding our table and
    // keys to it would mix two programs' data.
    if (!others.empty()) {
        std::string names;
        for (const std::string& name : others)
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        Fail("is not a preference store: it is a database with other contents (" + names +
             "); it was left untouched");
    }
    if (applicationId == ApplicationId) {
        if (version > StoreVersion) {
            Fail("was written by a later version of the game (store version " +
                 std::to_string(version) + "); it was left untouched");
        }
    } else if (applicationId != 0 || version != 0) {
        // Stamped or versioned by another program; our own saves before the stamp carry
        // neither.
        Fail(
            "is not a preference store: it is another program's database; it was left "
            "untouched");
    }
    // An unstamped file holding exactly our table is a save of an earlier build: it is kept and
    // stamped; an empty database becomes a new store.
    {
        Statement check;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW)
            Fail("is damaged; it was left untouched", rc);
        if (ColumnText(check.stmt, 0) != "ok")
            Fail("is damaged (integrity check failed); it was left untouched");
    }
    return {hasTable, applicationId == ApplicationId && version == StoreVersion};
}

void PreferenceStore::ReadValues() {
    Statement count;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count.stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(count.stmt);
    if (rc != SQLITE_ROW)
        Fail("cannot be read", rc);
    // Sized once up front: the count walks the table's pages without decoding rows, far
    // cheaper than rehashing the map as it grows.
    values.reserve(static_cast<size_t>(sqlite3_column_int64(count.stmt, 0)));
    Statement select;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select.stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail("cannot be read", rc);
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        std::string key = ColumnText(select.stmt, 0);
        Value value;
        switch (sqlite3_column_int(select.stmt, 1)) {
            case 0:
                value = static_cast<int32_t>(sqlite3_column_int64(select.stmt, 2));
                break;
            case 1:
                value = static_cast<float>(sqlite3_column_double(select.stmt, 2));
                break;
            case 2:
                value = ColumnText(select.stmt, 2);
                break;
            default:
                Fail("holds a value of unknown type under key '" + key + "'");
        }
        values.try_emplace(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE)
        Fail("cannot be read", rc);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it != values.end()) {
        if (it->second == value)
            return;
        it->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

void PreferenceStore::MarkDirty(std::string_view key) {
    // Looked up first: emplacing a key already there would still build and free its node.
    if (db && !dirty.contains(key))
        dirty.emplace(key);
}

PreferenceStore::IndexedKeys::IndexedKeys(std::string_view prefix, size_t count)
    : prefixSize(prefix.size()) {
    // At most 20 digits an index.
    text.reserve(prefix.size() * (count + 1) + 20 * count);
    text.append(prefix);
    ends.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i);
        text.append(prefix);
        text.append(digits, static_cast<size_t>(end - digits));
        ends.push_back(text.size());
    }
}

uint64_t PreferenceStore::NextEra() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void PreferenceStore::Bind(IndexedKeys& keys) {
    if (keys.era == era && keys.entries.size() == keys.Size())
        return;
    keys.entries.resize(keys.Size());
    for (size_t i = 0; i < keys.Size(); ++i) {
        auto it = values.find(keys[i]);
        keys.entries[i] = it == values.end() ? nullptr : &it->second;
    }
    keys.era = era;
}

void PreferenceStore::SetInts(IndexedKeys& keys, std::span<const int32_t> list) {
    Bind(keys);
    const size_t count = std::min(keys.Size(), list.size());
    for (size_t i = 0; i < count; ++i) {
        Value*& entry = keys.entries[i];
        if (!entry) {
            Set(keys[i], list[i]);
            entry = &values.find(keys[i])->second;
            continue;
        }
        const int32_t* held = std::get_if<int32_t>(entry);
        if (held && *held == list[i])
            continue;
        *entry = list[i];
        MarkDirty(keys[i]);
    }
}

void PreferenceStore::GetInts(IndexedKeys& keys, std::span<int32_t> out, int32_t defaultValue) {
    Bind(keys);
    const size_t count = std::min(keys.Size(), out.size());
    for (size_t i = 0; i < count; ++i) {
        Value*& entry = keys.entries[i];
        if (!entry) {
            // Written since the keys were bound, perhaps.
            auto it = values.find(keys[i]);
            if (it == values.end()) {
                out[i] = defaultValue;
                continue;
            }
            entry = &it->second;
        }
        const int32_t* held = std::get_if<int32_t>(entry);
        out[i] = held ? *held : defaultValue;
    }
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    const Held held = AssignHeld<int32_t>(values, key, value);
    if (held == Held::Changed)
        MarkDirty(key);
    else if (held == Held::Other)
        Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    const Held held = AssignHeld<float>(values, key, value);
    if (held == Held::Changed)
        MarkDirty(key);
    else if (held == Held::Other)
        Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    const Held held = AssignHeld<std::string>(values, key, value);
    if (held == Held::Changed)
        MarkDirty(key);
    else if (held == Held::Other)
        Set(key, std::string(value));
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values.find(key);
    if (it == values.end())
        return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end())
        return;
    values.erase(it);
    era = NextEra();
    MarkDirty(key);
}

void PreferenceStore::DeleteAll() {
    values.clear();
    dirty.clear();
    era = NextEra();
    if (db)
        deleteAll = true;
}

std::optional<PreferenceStore::Value> PreferenceStore::Find(std::string_view key) const {
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& [k, v] : values)
        keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void PreferenceStore::Save() {
    if (readOnly && HasUncommitted())
        Fail("was opened read-only; the changes were not written");
    if (!db || !HasUncommitted())
        return;
    Exec("BEGIN IMMEDIATE");
    try {
        if (deleteAll)
            Exec("DELETE FROM prefs");
        Statement upsert, remove;
        if (sqlite3_prepare_v2(db,
                               "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)",
                               -1, &upsert.stmt, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?", -1, &remove.stmt, nullptr) !=
                SQLITE_OK) {
            Fail("cannot prepare the commit", sqlite3_errcode(db));
        }
        for (const std::string& key : dirty) {
            auto it = values.find(key);
            sqlite3_stmt* s = it == values.end() ? remove.stmt : upsert.stmt;
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (it != values.end()) {
                const Value& v = it->second;
                sqlite3_bind_int(s, 2, static_cast<int>(v.index()));
                if (auto* i = std::get_if<int32_t>(&v))
                    sqlite3_bind_int64(s, 3, *i);
                else if (auto* f = std::get_if<float>(&v))
                    sqlite3_bind_double(s, 3, *f);
                else {
                    const std::string& text = std::get<std::string>(v);
                    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()),
                                      SQLITE_STATIC);
                }
            }
            if (int rc = sqlite3_step(s); rc != SQLITE_DONE)
                Fail("cannot write key '" + key + "'", rc);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    dirty.clear();
    deleteAll = false;
}

const char* PreferenceStore::TypeName(Type t) {
    switch (t) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "string";
    }
    return "?";
}

std::string PreferenceStore::Format(const Value& v) {
    if (auto* i = std::get_if<int32_t>(&v))
        return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *f);
        return std::string(buffer, end);
    }
    return std::get<std::string>(v);
}

}  // namespace Engine
