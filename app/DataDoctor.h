#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace App {

// The data doctor (`rotamint check-data`): loads every scene and template of a data folder,
// without waking anything, and lists what a player would miss although the code is there:
//   - a registered component type that no scene or template places;
//   - a reference field of a placed component left empty, unless its declaration says it may
//     be (Engine::Fields::Optional, with the reason);
//   - an operation called by name (bound in data, an animation event, or one that code calls
//     on the object a field names: Engine::Fields::Calls) that nothing on its object answers;
//   - a template or record that data or code names and the data folder lacks.
// What the game does not have yet stands, each with its reason, in the allow-list file
// `check-data-allow.json` of the data folder:
//   {"allow": [{"component": "TypeName", "reason": "..."},
//              {"field": "TypeName.field", "reason": "..."}]}
// An entry without a reason, one that names nothing, and one that excuses nothing any more are
// problems too, so the list only shrinks as the game grows. Main thread only.
class DataDoctor final {
public:
    static constexpr const char* AllowListFile = "check-data-allow.json";

    // One line per problem, in a stable order; empty when the data is sound.
    static std::vector<std::string> Check(const std::string& dataDir);
};

// `rotamint check-data`: the problems on standard output, a count on standard error; exit 1
// when there is any.
int CheckData(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace App
