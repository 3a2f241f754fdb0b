#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Record.h"

namespace Engine {

class Object;
class Runtime;

// What the application carries as resources, read from the data folder:
//   templates/<FOLDER>/<name>.json  object templates, by resource path "FOLDER/name"
//   records/*.json                  configuration records, by name
//   text/<path>                     text resources
// A folder's templates are loaded together, once, on first use; templates are mutable and
// later instantiations copy their current state. Records load when the run context starts.
class Resources final {
public:
    Resources(Runtime& runtime, std::string dataDir);
    ~Resources();

    // Every template of the folder, sorted by file name; empty when the folder does not exist.
    const std::vector<Object*>& LoadAll(std::string_view folder);
    // One template by resource path ("LEVELS/Level01"); null when there is none.
    Object* Template(std::string_view path);
    // Whether the template was read already (it may have been changed in memory since).
    bool IsLoaded(std::string_view path) const { return templates.find(path) != templates.end(); }
    // The names of the folder's templates, sorted, without loading any: what LoadAll would hold,
    // for code that only needs to know which there are.
    std::vector<std::string> FolderNames(std::string_view folder) const;
    // How many times a folder was read from disk (once, by contract).
    int FolderLoads(std::string_view folder) const;

    const Record* FindRecord(std::string_view name) const;
    template <typename T>
    T* GetRecord(std::string_view name) const {
        return const_cast<T*>(dynamic_cast<const T*>(FindRecord(name)));
    }
    template <typename T>
    std::vector<T*> RecordsOfType() const {
        std::vector<T*> out;
        for (const auto& [name, r] : records) {
            if (auto* t = dynamic_cast<T*>(r.get()))
                out.push_back(t);
        }
        return out;
    }
    // Adds a record made in code (tests, generated data); replaces one of the same name.
    void AddRecord(std::unique_ptr<Record> record);
    void LoadRecords();

    // A text resource's content; false when it does not exist.
    bool ReadText(std::string_view path, std::string& out) const;

private:
    Object* LoadTemplateFile(const std::string& path, const std::string& resourcePath);

    Runtime& runtime;
    std::string dataDir;
    std::map<std::string, Object*, std::less<>> templates;
    std::map<std::string, std::vector<Object*>, std::less<>> folders;
    std::map<std::string, int, std::less<>> folderLoads;
    std::map<std::string, std::unique_ptr<Record>, std::less<>> records;
};

// Templates, template folders and records that code reads by name rather than through a field
// of the data: each is declared beside the code that reads it, so that the data doctor
// (`rotamint check-data`) can tell that the data folder holds it. Filled during static
// initialisation; read-only afterwards.
class NeededResources final {
public:
    enum class Kind { Template, Folder, Record };
    struct Need {
        Kind kind;
        std::string name;
        std::string user;  // who reads it, for the doctor's line
    };

    static bool Add(Kind kind, std::string name, std::string user);
    static const std::vector<Need>& All();
};

#define ENGINE_NEEDS_RESOURCE_CAT2(a, b) a##b
#define ENGINE_NEEDS_RESOURCE_CAT(a, b) ENGINE_NEEDS_RESOURCE_CAT2(a, b)
#define ENGINE_NEEDS_RESOURCE(What, Name, User)                                            \
    static const bool ENGINE_NEEDS_RESOURCE_CAT(engineNeeds_, __LINE__) [[maybe_unused]] = \
        ::Engine::NeededResources::Add(::Engine::NeededResources::Kind::What, Name, User)

}  // namespace Engine
