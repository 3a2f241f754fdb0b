#pragma once
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Runtime;

// A script line that cannot be carried out as written.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptContext {
    Runtime& runtime;
    std::ostream& out;
    bool paused = false;
    bool finished = false;  // set by "quit"
};

// The commands of the run script, one per line ("wait 2", "tap 540 960"). The command line tool
// registers the basic ones; layers that give a person more to look at or do (the board) add
// their own. Handlers throw ScriptError for arguments they cannot use.
class ScriptCommands final {
public:
    using Handler = std::function<void(ScriptContext&, const std::vector<std::string>& args)>;
    struct Entry {
        std::string name;
        std::string usage;
        Handler handler;
    };

    static bool Register(std::string name, std::string usage, Handler handler);
    static const Entry* Find(std::string_view name);
    static std::vector<const Entry*> All();  // by name

    // Argument helpers that throw ScriptError with the usage on bad input.
    static double Number(const std::string& text, std::string_view what);
    static int Integer(const std::string& text, std::string_view what);
};

}  // namespace Engine
