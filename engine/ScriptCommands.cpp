/*
 * Keeps script commands in one name-ordered table: Register fills it, Find and All return pointers
 * into it, and Number and Integer turn argument texts into values or throw ScriptError.
 */
#include "engine/ScriptCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

namespace Engine {
namespace {
// Built on first call, so Register also works during static initialization.
std::map<std::string, ScriptCommands::Entry, std::less<>>& Table() {
    static std::map<std::string, ScriptCommands::Entry, std::less<>> table;
    return table;
}
}  // namespace

bool ScriptCommands::Register(std::string name, std::string usage, Handler handler) {
    // The assignment's right side runs first and moves name away, so the key needs its own copy.
    std::string key = name;
    Table()[key] = Entry{std::move(name), std::move(usage), std::move(handler)};
    return true;
}

const ScriptCommands::Entry* ScriptCommands::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<const ScriptCommands::Entry*> ScriptCommands::All() {
    std::vector<const Entry*> all;
    for (const auto& [name, entry] : Table())
        all.push_back(&entry);
    return all;
}

double ScriptCommands::Number(const std::string& text, std::string_view what) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "2x" parses as 2 but stops before the x; "inf" parses fully and fails only isfinite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    }
    return value;
}

int ScriptCommands::Integer(const std::string& text, std::string_view what) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "2.5" stops at the dot; a value beyond int sets ec.
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw ScriptError(std::string(what) + " must be a whole number, not '" + text + "'");
    }
    return value;
}

}  // namespace Engine
