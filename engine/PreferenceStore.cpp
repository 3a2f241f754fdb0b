#include "engine/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace Engine {
namespace {

// A statement that finalises itself.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

constexpr char Schema[] =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value NOT NULL) WITHOUT ROWID";

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::string filePath) : path(std::move(filePath)) {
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

void PreferenceStore::Fail(std::string_view what) const {
    std::string message = "preference store '" + path + "': " + std::string(what);
    if (db) {
        message += ": ";
        message += sqlite3_errmsg(db);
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
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    bool existed = fs::exists(file, ec);
    if (existed && !fs::is_regular_file(file, ec)) {
        throw PreferenceStoreError("preference store '" + path + "' is not a regular file");
    }
    if (existed) {
        // Refuse anything that is not an SQLite file before the library gets to write to it
        // (it would turn an empty or foreign file into a database).
        std::ifstream in(file, std::ios::binary);
        char header[16] = {};
        in.read(header, sizeof header);
        bool empty = in.gcount() == 0 && fs::file_size(file, ec) == 0;
        if (!empty && (in.gcount() < 16 ||
                       std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16))) {
            throw PreferenceStoreError("preference store '" + path +
                                       "' is not a preference store file (corrupt or foreign); "
                                       "it was left untouched");
        }
    }
    // The store is used from the main thread only, so the connection needs no lock of its own:
    // without it every step and column read of the load skips a mutex round trip.
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = "preference store '" + path +
                              "' cannot be opened: " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        db = nullptr;
        throw PreferenceStoreError(message);
    }
    try {
        sqlite3_busy_timeout(db, 2000);
        // Read before anything is written, so a damaged file fails here and stays as it is.
        Exec("SELECT count(*) FROM sqlite_master");
        {
            Statement check;
            if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr) !=
                    SQLITE_OK ||
                sqlite3_step(check.stmt) != SQLITE_ROW ||
                std::string_view(
                    reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0))) != "ok") {
                Fail("is damaged (integrity check failed); it was left untouched");
            }
        }
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec(Schema);
        {
            // Sized once up front: the count walks the table's pages without decoding rows, far
            // cheaper than rehashing the map as it grows.
            Statement count;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count.stmt, nullptr) !=
                    SQLITE_OK ||
                sqlite3_step(count.stmt) != SQLITE_ROW) {
                Fail("cannot read");
            }
            values.reserve(static_cast<size_t>(sqlite3_column_int64(count.stmt, 0)));
        }
        Statement select;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select.stmt,
                               nullptr) != SQLITE_OK) {
            Fail("cannot read");
        }
        int rc;
        while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
            // Text pointers before the byte counts, as SQLite asks.
            const auto* keyText =
                reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
            std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(select.stmt, 0)));
            Value value;
            switch (sqlite3_column_int(select.stmt, 1)) {
                case 0:
                    value = static_cast<int32_t>(sqlite3_column_int64(select.stmt, 2));
                    break;
                case 1:
                    value = static_cast<float>(sqlite3_column_double(select.stmt, 2));
                    break;
                case 2: {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 2));
                    value = std::string(text,
                                        static_cast<size_t>(sqlite3_column_bytes(select.stmt, 2)));
                    break;
                }
                default:
                    Fail("holds a value of unknown type under key '" + key + "'");
            }
            values.try_emplace(std::move(key), std::move(value));
        }
        if (rc != SQLITE_DONE)
            Fail("cannot read");
    } catch (...) {
        sqlite3_close_v2(db);
        db = nullptr;
        throw;
    }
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
    if (db)
        dirty.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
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
    if (db)
        dirty.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values.clear();
    dirty.clear();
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
            Fail("cannot prepare the commit");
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
            if (sqlite3_step(s) != SQLITE_DONE)
                Fail("cannot write key '" + key + "'");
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
