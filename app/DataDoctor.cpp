/*
 * Loads a data folder's allow-list, templates and scenes and gathers one line of text per problem.
 * The allow-list is read first, then a runtime is started on the folder, names are checked and the
 * files are built. Two passes follow over the built objects: one indexes them by id, the next
 * examines their components and fields. Examining fills the shared records of placed types and
 * empty references, which the closing reports compare with the allow-list. Asking the allow-list
 * marks entries as used, so the report of unused entries has to come last.
 */
#include "app/DataDoctor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/AnimatorController.h"

namespace App {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One entry of the allow-list: a component type or a "Type.field", and why it stands there.
struct Allowance {
    std::string name;
    // Tells the two kinds of entry apart, so that a component's entry cannot excuse a field.
    bool field = false;
    // Set by Allowed once the entry has excused something; ReportUnneeded lists those still false.
    bool used = false;
};

// Good for one Run: the members gather results and are not reset. The runtime is owned by a local
// variable of Run, so the pointer to it must not be used after Run returns.
class Doctor {
public:
    explicit Doctor(std::string dataDir) : dataDir(std::move(dataDir)) {}

    std::vector<std::string> Run();

private:
    struct Loaded {
        std::string file;  // "scenes/Name.json", "templates/FOLDER/name.json"
        std::vector<Engine::Object*> roots;
    };

    void Problem(std::string text) { problems.push_back(std::move(text)); }
    void ReadAllowList();
    bool Allowed(const std::string& name, bool field);
    bool ScanNames(const std::string& file, const json& j);
    void CheckNeeds();
    void Index(Engine::Object& object);
    void Examine(const std::string& file, Engine::Object& object);
    void ExamineField(const std::string& where, const std::string& type,
                      const Engine::FieldInfo& field, const json& value);
    void ExamineCalls(const std::string& where, const std::string& owner, const json& value);
    Engine::Object* Named(const json& handle) const;
    static bool Answers(const Engine::Object& object, std::string_view operation);
    void ReportEmpty();
    void ReportUnplaced();
    void ReportUnneeded();

    // The empty references of one field across the data: the first place and how many.
    struct Empty {
        // Where the first empty reference was met, with the list entry if the field is a list.
        std::string first;
        size_t count = 0;
    };

    std::string dataDir;
    std::vector<std::string> problems;
    std::map<std::string, Allowance> allowances;  // by name
    // Names of the component types seen on any examined object, filled by Examine and read by
    // ReportUnplaced.
    std::set<std::string> placed;
    // An ordered map, so the report comes out by field name whatever order the objects were
    // visited in.
    std::map<std::string, Empty> empties;                // by "Type.field"
    std::unordered_map<uint64_t, Engine::Object*> byId;  // objects and components' objects
    Engine::Runtime* runtime = nullptr;
};

// Lists the .json files of a folder as paths relative to it, with forward slashes on any platform.
// A missing folder gives an empty list, not an error.
std::vector<std::string> Files(const fs::path& dir, bool recursive) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return files;
    auto add = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(fs::relative(e.path(), dir).generic_string());
    };
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            add(e);
    } else {
        for (const auto& e : fs::directory_iterator(dir))
            add(e);
    }
    // Directory iteration has no fixed order; sorting keeps the order of loading, and so of the
    // problems, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// `file` must end in ".json", as the names from Files do. Folders in the path stay:
// "shop/item.json" becomes "shop/item".
std::string Stem(const std::string& file) {
    return file.substr(0, file.size() - std::string(".json").size());
}

void Doctor::ReadAllowList() {
    const std::string label = DataDoctor::AllowListFile;
    std::ifstream in(fs::path(dataDir) / label);
    // The allow-list is optional: without the file nothing is excused, and that is no problem in
    // itself.
    if (!in)
        return;
    json j;
    try {
        j = json::parse(in);
    } catch (const json::exception& e) {
        // A list that cannot be parsed is reported and then treated as empty, so the rest of the
        // check still runs.
        Problem(label + ": " + e.what());
        return;
    }
    if (!j.is_object() || !j.contains("allow") || !j["allow"].is_array()) {
        Problem(label + ": expected {\"allow\": [...]}");
        return;
    }
    const Engine::TypeRegistry& registry = Engine::TypeRegistry::Instance();
    for (size_t i = 0; i < j["allow"].size(); ++i) {
        const json& entry = j["allow"][i];
        const std::string at = label + ": entry " + std::to_string(i + 1);
        const bool isComponent =
            entry.is_object() && entry.contains("component") && entry["component"].is_string();
        const bool isField =
            entry.is_object() && entry.contains("field") && entry["field"].is_string();
        // Equal means that both keys are there or neither is; an entry has to name exactly one
        // thing.
        if (isComponent == isField) {
            Problem(at + " names neither one \"component\" nor one \"field\"");
            continue;
        }
        const std::string name = entry[isField ? "field" : "component"].get<std::string>();
        const bool reasoned = entry.contains("reason") && entry["reason"].is_string() &&
                              !entry["reason"].get<std::string>().empty();
        // No `continue` here: the name is still checked, so one entry can be reported both for its
        // missing reason and for a wrong name.
        if (!reasoned)
            Problem(at + " (" + name + ") gives no reason");
        // Type names may hold dots themselves ("FortuneWheel.Stopper"): the field is the last.
        const size_t dot = isField ? name.rfind('.') : std::string::npos;
        // "FortuneWheel.Stopper.target" splits into the type "FortuneWheel.Stopper" and the field
        // "target". A field entry without a dot keeps its whole text as the type name and is
        // refused further down.
        const std::string typeName = isField ? name.substr(0, dot) : name;
        const Engine::TypeInfo* info = registry.Find(typeName);
        // A type without createComponent is in the registry but is not a component, so no entry
        // may name it.
        if (!info || !info->createComponent) {
            Problem(at + " (" + name + ") names no registered component type");
            continue;
        }
        // The dot has to be tested first: npos + 1 wraps to 0, and the whole name would be looked
        // up as a field.
        if (isField && (dot == std::string::npos || !info->Field(name.substr(dot + 1)))) {
            Problem(at + " (" + name + ") names no field of " + typeName);
            continue;
        }
        // The first entry stands. Entries without a reason are not stored, so they do not count as
        // an earlier listing.
        if (allowances.contains(name)) {
            Problem(at + " (" + name + ") is listed twice");
            continue;
        }
        // An entry without a reason excuses nothing: its problems are still reported.
        if (reasoned)
            allowances[name] = Allowance{name, isField};
    }
}

// Asking has an effect: a match marks the entry as used. Callers therefore ask only once they have
// found something to excuse; asking earlier would hide an entry that is no longer needed.
bool Doctor::Allowed(const std::string& name, bool field) {
    auto it = allowances.find(name);
    if (it == allowances.end() || it->second.field != field)
        return false;
    it->second.used = true;
    return true;
}

// Templates and records the file names ("instance", {"template": ...}, {"record": ...}); false
// when one is missing, so the file is not built (it would stop at the first).
bool Doctor::ScanNames(const std::string& file, const json& j) {
    // Cleared on a missing name without stopping the walk, so one run lists every missing name in
    // the file.
    bool sound = true;
    auto templateExists = [this](const std::string& path) {
        std::error_code ec;
        return fs::is_regular_file(fs::path(dataDir) / "templates" / (path + ".json"), ec);
    };
    // A std::function and not a plain lambda, because the walk calls itself for nested values.
    std::function<void(const json&)> walk = [&](const json& v) {
        if (v.is_object()) {
            for (const char* key : {"instance", "template"}) {
                if (v.contains(key) && v[key].is_string() &&
                    !templateExists(v[key].get<std::string>())) {
                    Problem(file + ": names the template '" + v[key].get<std::string>() +
                            "', which the data folder lacks");
                    sound = false;
                }
            }
            // A record reference is an object whose single key is "record". With other keys beside
            // it, "record" is taken for an ordinary field and not looked up.
            if (v.size() == 1 && v.contains("record") && v["record"].is_string() &&
                !runtime->GetResources().FindRecord(v["record"].get<std::string>())) {
                Problem(file + ": names the record '" + v["record"].get<std::string>() +
                        "', which the data folder lacks");
                sound = false;
            }
        }
        if (v.is_object() || v.is_array()) {
            // Iterating a JSON object yields its values without the keys, so one loop serves
            // objects and arrays.
            for (const json& child : v)
                walk(child);
        }
    };
    walk(j);
    return sound;
}

// Covers the names that code asks for, which a scan of the data files cannot find. It reads
// records through the runtime, so `runtime` must be set before the call.
void Doctor::CheckNeeds() {
    using Kind = Engine::NeededResources::Kind;
    Engine::Resources& resources = runtime->GetResources();
    for (const Engine::NeededResources::Need& need : Engine::NeededResources::All()) {
        std::error_code ec;
        bool present = false;
        const char* what = "";
        switch (need.kind) {
            case Kind::Template:
                what = "template";
                present = fs::is_regular_file(
                    fs::path(dataDir) / "templates" / (need.name + ".json"), ec);
                break;
            case Kind::Folder:
                what = "template folder";
                // The folder must hold at least one .json file directly; an empty folder, or one
                // with files only in subfolders, counts as missing.
                present = !Files(fs::path(dataDir) / "templates" / need.name, false).empty();
                break;
            case Kind::Record:
                what = "record";
                present = resources.FindRecord(need.name) != nullptr;
                break;
        }
        if (!present) {
            Problem(std::string("no ") + what + " '" + need.name + "': code reads it by name (" +
                    need.user + ")");
        }
    }
}

// Maps the id of an object and the ids of its components to that same object, then does the same
// for its children. A reference to a component thus leads to the object whose components can
// answer a call.
void Doctor::Index(Engine::Object& object) {
    byId[object.InstanceId()] = &object;
    for (const auto& c : object.Components())
        byId[c->InstanceId()] = &object;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Index(object.Child(i));
}

// Gives null for a value that is no handle, for an id that is not an unsigned number and for an id
// that Index has not recorded. Index must have run over the loaded files first.
Engine::Object* Doctor::Named(const json& handle) const {
    if (!handle.is_object() || !handle.contains("id") || !handle["id"].is_number_unsigned())
        return nullptr;
    auto it = byId.find(handle["id"].get<uint64_t>());
    return it == byId.end() ? nullptr : it->second;
}

// One answering component is enough. Children and parents are not asked, so the operation has to
// be answered on the object itself.
bool Doctor::Answers(const Engine::Object& object, std::string_view operation) {
    for (const auto& c : object.Components()) {
        if (Engine::Operations::Has(*c, operation))
            return true;
    }
    return false;
}

void Doctor::Examine(const std::string& file, Engine::Object& object) {
    const std::string where = file + ": " + object.Path();
    const Engine::TypeRegistry& registry = Engine::TypeRegistry::Instance();
    for (const auto& c : object.Components()) {
        const Engine::Component& component = *c;
        // typeid on a reference gives the component's actual class, not the base class the pointer
        // is declared with.
        const Engine::TypeInfo* info = registry.Find(std::type_index(typeid(component)));
        // An unregistered type has no field list to examine and is not counted as placed.
        if (!info)
            continue;
        placed.insert(info->name);
        const void* instance = info->Instance(c.get());
        // Each field is examined as the JSON its own writer produces, so the checks need no
        // knowledge of the component's C++ class. References appear there as null or as a handle
        // with an "id".
        for (const Engine::FieldInfo& field : info->fields)
            ExamineField(where, info->name, field, field.write(instance));
        if (const auto* animator = dynamic_cast<const Engine::Animator*>(c.get());
            animator && animator->controller) {
            for (const Engine::AnimatorState& state : animator->controller->states) {
                for (const Engine::AnimationEvent& event : state.events) {
                    // Animation events are called on the object that holds the animator. The
                    // allow-list is not asked here, so such a problem cannot be excused.
                    if (!Answers(object, event.operation)) {
                        Problem(where + ": the animation state " + state.name + " of " +
                                animator->controller->name + " calls " + event.operation +
                                ", which nothing on the object answers");
                    }
                }
            }
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Examine(file, object.Child(i));
}

void Doctor::ExamineField(const std::string& where, const std::string& type,
                          const Engine::FieldInfo& field, const json& value) {
    const std::string name = type + "." + field.name;
    // The objects this field refers to, gathered below for the check of the operations that code
    // calls on them.
    std::vector<Engine::Object*> targets;
    if (field.reference) {
        std::vector<std::string> empty;  // "" for the field itself, "entry 3" in a list
        if (value.is_null()) {
            empty.emplace_back();
        } else if (value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i) {
                // A null inside a list is an empty reference of its own. Entries are counted from
                // 0 here, while entries of the allow-list are counted from 1.
                if (value[i].is_null())
                    empty.push_back("entry " + std::to_string(i));
                else if (Engine::Object* o = Named(value[i]))
                    targets.push_back(o);
            }
        } else if (Engine::Object* o = Named(value)) {
            targets.push_back(o);
        }
        // A declared reason for being optional settles the matter, and the empty reference is not
        // even counted.
        if (!empty.empty() && field.optionalReason.empty()) {
            Empty& e = empties[name];
            if (e.count == 0)
                e.first = where + (empty[0].empty() ? "" : " (" + empty[0] + ")");
            // Counts entries, not fields: a list of null, a handle and null adds 2, and if it is
            // the first place met it is noted as "(entry 0)".
            e.count += empty.size();
        }
    }
    for (const std::string& operation : field.calls) {
        for (const Engine::Object* target : targets) {
            // The order matters: the allow-list is asked only when no component answers, so an
            // entry is marked as used only if it excuses a real gap.
            if (!Answers(*target, operation) && !Allowed(name, true)) {
                Problem(where + ": " + name + " names " + target->Path() +
                        ", where nothing answers " + operation);
            }
        }
    }
    // Done for fields of any kind, since bound calls can sit inside a value that is not a
    // reference.
    ExamineCalls(where, name, value);
}

// Calls bound in data ({"calls": [{"target": ..., "operation": ...}]}) anywhere in a field.
void Doctor::ExamineCalls(const std::string& where, const std::string& owner, const json& value) {
    if (value.is_object() && value.contains("calls") && value["calls"].is_array()) {
        for (const json& call : value["calls"]) {
            // An object without both keys is not taken for a bound call and is passed over.
            if (!call.is_object() || !call.contains("operation") || !call.contains("target"))
                continue;
            const std::string operation = call["operation"].get<std::string>();
            const Engine::Object* target = Named(call["target"]);
            // True for an empty target and also for a handle whose id was not indexed.
            if (!target) {
                Problem(where + ": " + owner + " calls " + operation + " on no object");
            } else if (!Answers(*target, operation)) {
                Problem(where + ": " + owner + " calls " + operation + " on " + target->Path() +
                        ", where nothing answers it");
            }
        }
    }
    // Goes on into the value even if it held calls itself, so calls nested deeper are found too.
    if (value.is_object() || value.is_array()) {
        for (const json& child : value)
            ExamineCalls(where, owner, child);
    }
}

// One line a field, not one an object: a map template's slots share every field.
void Doctor::ReportEmpty() {
    for (const auto& [name, e] : empties) {
        // Asked once per field name, so one entry excuses the field in all the places it is empty.
        if (Allowed(name, true))
            continue;
        std::string line = name + " is empty";
        // With a count of 3 the line reads "Type.field is empty in 3 places, the first at ...";
        // with 1 it reads "Type.field is empty at ...".
        if (e.count > 1)
            line += " in " + std::to_string(e.count) + " places, the first";
        Problem(line + " at " + e.first);
    }
}

// Relies on Examine having gone through every loaded file; run earlier, it would call types
// unplaced that a later file places.
void Doctor::ReportUnplaced() {
    for (const Engine::TypeInfo* info : Engine::TypeRegistry::Instance().All()) {
        // Registered types that are not components cannot be placed on an object, so they are left
        // out.
        if (!info->createComponent || placed.contains(info->name))
            continue;
        if (!Allowed(info->name, false))
            Problem("the component type " + info->name + " is placed by no scene or template");
    }
}

// Must follow the other checks, because they set the `used` marks it reads. A component entry
// still unused means that its type was placed, and hence the different wording for the two kinds.
void Doctor::ReportUnneeded() {
    for (const auto& [name, allowance] : allowances) {
        if (allowance.used)
            continue;
        Problem(std::string(DataDoctor::AllowListFile) + ": " + name +
                (allowance.field ? " has nothing left to excuse" : " is placed now") +
                ": take it off the list");
    }
}

std::vector<std::string> Doctor::Run() {
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        Problem("the data folder '" + dataDir + "' does not exist");
        return problems;
    }
    ReadAllowList();
    std::unique_ptr<Engine::Runtime> owned;
    // Without a runtime no file can be built, so a failure to start ends the check with the
    // problems found so far.
    try {
        Engine::Runtime::Options options;
        options.dataDir = dataDir;
        owned = std::make_unique<Engine::Runtime>(std::move(options));
    } catch (const Engine::DataError& e) {
        Problem(e.what());
        return problems;
    }
    // Set before CheckNeeds and the loading below, which both reach the resources through this
    // pointer.
    runtime = owned.get();
    CheckNeeds();
    for (const std::string& scene : runtime->BuildScenes()) {
        if (!fs::is_regular_file(fs::path(dataDir) / "scenes" / (scene + ".json"), ec))
            Problem("engine.json: the build scene '" + scene + "' has no file under scenes/");
    }

    std::vector<Loaded> loaded;
    // Loads one file and keeps what it built. A failure is recorded and costs only that file, so
    // the remaining ones are still checked.
    auto load = [&](const std::string& file,
                    const std::function<std::vector<Engine::Object*>()>& build) {
        try {
            json j = json::parse(std::ifstream(fs::path(dataDir) / file));
            // Checked before building, which would stop at the first missing name; a file with
            // missing names is reported but not built or examined.
            if (!ScanNames(file, j))
                return;
            loaded.push_back({file, build()});
        } catch (const json::exception& e) {
            Problem(file + ": " + e.what());
        } catch (const Engine::DataError& e) {
            Problem(e.what());
        }
    };
    for (const std::string& t : Files(fs::path(dataDir) / "templates", true)) {
        load("templates/" + t, [&] {
            // Templates are asked for by their path below templates/ without the extension. If
            // none comes back, the file is kept with no roots and the later passes find nothing in
            // it.
            Engine::Object* root = runtime->GetResources().Template(Stem(t));
            return root ? std::vector<Engine::Object*>{root} : std::vector<Engine::Object*>{};
        });
    }
    for (const std::string& s : Files(fs::path(dataDir) / "scenes", false))
        load("scenes/" + s, [&] { return runtime->InspectSceneFile(Stem(s)); });

    // All files are indexed before any is examined, so a handle is found whatever the order in
    // which the files were loaded.
    for (const Loaded& l : loaded) {
        for (Engine::Object* root : l.roots)
            Index(*root);
    }
    for (const Loaded& l : loaded) {
        for (Engine::Object* root : l.roots)
            Examine(l.file, *root);
    }
    // These three use what the examination gathered, and the last also depends on the marks set by
    // the two before it.
    ReportEmpty();
    ReportUnplaced();
    ReportUnneeded();
    return problems;
}

}  // namespace

std::vector<std::string> DataDoctor::Check(const std::string& dataDir) {
    return Doctor(dataDir).Run();
}

int CheckData(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    std::vector<std::string> problems = DataDoctor::Check(dataDir);
    for (const std::string& p : problems)
        out << p << "\n";
    // With no problems nothing is written to either stream, and the exit code is 0.
    if (problems.empty())
        return 0;
    err << "rotamint check-data: " << problems.size() << " problem"
        << (problems.size() == 1 ? "" : "s") << " in " << dataDir << "\n";
    return 1;
}

}  // namespace App
