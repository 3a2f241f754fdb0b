// Builds objects from the JSON scene and template files under data/:
//
//   {"objects": [
//      {"name": "Manager", "id": "mgr", "tag": "Untagged", "layer": 0 | "Ground",
//       "active": true, "position": [x, y, z], "rotation": [ex, ey, ez] | [x, y, z, w],
//       "scale": [x, y, z],
//       "components": [{"type": "ScoreManager", "enabled": true, "fields": {...}}],
//       "children": [...]},
//      {"instance": "FOLDER/template", "name": "...", "position": [...], ...}
//   ]}
//
// Ids are local to the file; fields refer to objects with {"ref": id}. An "instance" entry is a
// copy of a template (its own fields as in the template, its name and pose as given).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/DataJson.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace Engine {

class SceneBuilder {
public:
    SceneBuilder(Runtime& runtime, std::string file, Scene& scene)
        : runtime(runtime), file(std::move(file)), scene(scene) {}

    std::vector<Object*> Build(const nlohmann::json& objects) {
        if (!objects.is_array())
            throw DataError(file + ": \"objects\" must be a list");
        ++runtime.building;
        struct Guard {
            Runtime& r;
            ~Guard() { --r.building; }
        } guard{runtime};
        std::vector<Object*> roots;
        for (const auto& j : objects)
            roots.push_back(&BuildObject(j, nullptr, {}));
        LoadContext ctx{runtime, file, "", [this](std::string_view id) -> Entity* {
                            auto it = ids.find(id);
                            return it == ids.end() ? nullptr : it->second;
                        }};
        for (auto& [component, info, fields, where] : pending) {
            ctx.where = where;
            info->ReadFields(info->Instance(component), *fields, ctx);
        }
        return roots;
    }

    // Registers, activates and wakes what was built, when it stands in a live scene.
    void Finish(const std::vector<Object*>& roots, bool byPriority) {
        if (!scene.IsLive())
            return;
        std::vector<Component*> woke, disabled;
        for (Object* root : roots)
            runtime.RefreshActive(*root, true, woke, disabled);
        for (Component* c : created)
            runtime.Register(*c);
        if (byPriority) {
            std::stable_sort(woke.begin(), woke.end(), [](const Component* a, const Component* b) {
                return a->priority != b->priority ? a->priority < b->priority
                                                  : a->sequence < b->sequence;
            });
        }
        runtime.WakeBatch(woke);
    }

private:
    Object& NewObject(std::string name, Object* parent) {
        auto object = std::unique_ptr<Object>(new Object(std::move(name)));
        Object& ref = *object;
        runtime.RegisterEntity(ref);
        ref.sequence = runtime.nextSequence++;
        ref.scene = &scene;
        ref.parent = parent;
        (parent ? parent->children : scene.roots).push_back(std::move(object));
        return ref;
    }

    void ReadPose(const nlohmann::json& j, Object& o, const std::string& where) {
        LoadContext ctx{runtime, file, where, {}};
        if (j.contains("position"))
            FieldCodec<Vector3>::Read(j["position"], o.transform.localPosition, ctx);
        if (j.contains("rotation"))
            FieldCodec<Quaternion>::Read(j["rotation"], o.transform.localRotation, ctx);
        if (j.contains("scale"))
            FieldCodec<Vector3>::Read(j["scale"], o.transform.localScale, ctx);
    }

    // The members of an object entry, found in one walk over them (a scene holds thousands of
    // entries, and a look-up per member name cost more than the walk).
    struct Members {
        const nlohmann::json *name = nullptr, *id = nullptr, *tag = nullptr, *layer = nullptr,
                             *active = nullptr, *position = nullptr, *rotation = nullptr,
                             *scale = nullptr, *components = nullptr, *children = nullptr;
        std::string unknown;  // the first member that is none of these
        bool hasUnknown = false;
    };

    static Members FindMembers(const nlohmann::json& j) {
        Members m;
        const std::pair<std::string_view, const nlohmann::json * Members::*> known[] = {
            {"name", &Members::name},
            {"id", &Members::id},
            {"tag", &Members::tag},
            {"layer", &Members::layer},
            {"active", &Members::active},
            {"position", &Members::position},
            {"rotation", &Members::rotation},
            {"scale", &Members::scale},
            {"components", &Members::components},
            {"children", &Members::children}};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            auto found = std::find_if(std::begin(known), std::end(known),
                                      [&](const auto& k) { return k.first == key; });
            if (found != std::end(known)) {
                m.*(found->second) = &it.value();
            } else if (!m.hasUnknown) {
                m.hasUnknown = true;
                m.unknown = key;
            }
        }
        return m;
    }

    // `parentPath` is the parent's Path(), handed down rather than walked up again per object.
    Object& BuildObject(const nlohmann::json& j, Object* parent, std::string_view parentPath) {
        if (!j.is_object())
            throw DataError(file + ": an object entry must be a JSON object");
        if (j.contains("instance"))
            return BuildInstance(j, parent);
        const Members m = FindMembers(j);
        std::string name = m.name ? m.name->get<std::string>() : std::string("Object");
        Object& o = NewObject(std::move(name), parent);
        std::string where = parent ? std::string(parentPath) + "/" + o.Name() : o.Name();
        if (m.hasUnknown)
            throw DataError(file + ": " + where + ": unknown member \"" + m.unknown + "\"");
        if (m.id)
            Remember(m.id->get<std::string>(), o, where);
        if (m.tag)
            o.tag = m.tag->get<std::string>();
        if (m.layer)
            o.layer = ReadLayer(*m.layer, where);
        if (m.active)
            o.activeSelf = m.active->get<bool>();
        {
            LoadContext ctx{runtime, file, where, {}};
            if (m.position)
                FieldCodec<Vector3>::Read(*m.position, o.transform.localPosition, ctx);
            if (m.rotation)
                FieldCodec<Quaternion>::Read(*m.rotation, o.transform.localRotation, ctx);
            if (m.scale)
                FieldCodec<Vector3>::Read(*m.scale, o.transform.localScale, ctx);
        }
        if (m.components) {
            for (const auto& cj : *m.components) {
                std::string type = cj.value("type", std::string());
                const TypeInfo* info = TypeRegistry::Instance().Find(type);
                if (!info || !info->createComponent) {
                    throw DataError(file + ": " + where + ": unknown component type '" + type +
                                    "'");
                }
                Component& c = o.Attach(info->createComponent());
                if (auto e = cj.find("enabled"); e != cj.end())
                    c.enabled = e->get<bool>();
                if (auto id = cj.find("id"); id != cj.end())
                    Remember(id->get<std::string>(), c, where);
                created.push_back(&c);
                if (auto fields = cj.find("fields"); fields != cj.end())
                    pending.push_back({&c, info, &*fields, where + "/" + type});
            }
        }
        if (m.children) {
            for (const auto& child : *m.children)
                BuildObject(child, &o, where);
        }
        return o;
    }

    Object& BuildInstance(const nlohmann::json& j, Object* parent) {
        std::string path = j["instance"].get<std::string>();
        Object* original = runtime.GetResources().Template(path);
        if (!original)
            throw DataError(file + ": no template '" + path + "'");
        Object& o = runtime.CloneTree(*original, parent, scene);
        std::string where = o.Path();
        if (j.contains("name"))
            o.name = j["name"].get<std::string>();
        if (j.contains("id"))
            Remember(j["id"].get<std::string>(), o, where);
        if (j.contains("active"))
            o.activeSelf = j["active"].get<bool>();
        ReadPose(j, o, where);
        std::vector<Object*> stack{&o};
        while (!stack.empty()) {
            Object* x = stack.back();
            stack.pop_back();
            for (auto& c : x->components)
                created.push_back(c.get());
            for (auto& child : x->children)
                stack.push_back(child.get());
        }
        return o;
    }

    int ReadLayer(const nlohmann::json& j, const std::string& where) {
        if (j.is_number_integer()) {
            int layer = j.get<int>();
            if (layer < 0 || layer > 31)
                throw DataError(file + ": " + where + ": layer out of 0..31");
            return layer;
        }
        int layer = runtime.LayerFromName(j.get<std::string>());
        if (layer < 0)
            throw DataError(file + ": " + where + ": unknown layer '" + j.get<std::string>() + "'");
        return layer;
    }

    void Remember(const std::string& id, Entity& e, const std::string& where) {
        if (!ids.emplace(id, &e).second)
            throw DataError(file + ": " + where + ": id '" + id + "' used twice");
    }

    struct Pending {
        Component* component;
        const TypeInfo* info;
        const nlohmann::json* fields;
        std::string where;
    };

    Runtime& runtime;
    std::string file;
    Scene& scene;
    // Looked up by string_view without making a string of each reference's id.
    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
    };
    std::unordered_map<std::string, Entity*, IdHash, std::equal_to<>> ids;
    std::vector<Pending> pending;
    std::vector<Component*> created;
};

namespace {

// The file is read whole instead of being pulled through a stream a character at a time, and
// read by the data reader; what it declines goes to the general parser, whose errors name the
// line and column.
nlohmann::json ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DataError(path + ": cannot be read");
    // One allocation of the file's size: a growing buffer copied the large scenes over and over.
    std::string text;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (ec || in.peek() != std::char_traits<char>::eof()) {
        // The size was unknown or the file grew meanwhile: the rest is read as it comes.
        in.clear();
        std::ostringstream rest;
        rest << in.rdbuf();
        text += std::move(rest).str();
    }
    nlohmann::json j;
    if (ReadDataJson(text, j))
        return j;
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(path + ": " + e.what());
    }
}

// The file's list of objects, read in place (a copy of a large scene's objects costs about as
// much as parsing them); an empty list when the file names none.
const nlohmann::json& ObjectsOf(const nlohmann::json& j, const std::string& path) {
    static const nlohmann::json none = nlohmann::json::array();
    if (!j.is_object())
        throw DataError(path + ": expected {\"objects\": [...]}");
    auto it = j.find("objects");
    return it == j.end() ? none : *it;
}

}  // namespace

bool Runtime::LoadSceneFile(std::string_view name, int buildIndex) {
    std::string path = dataDir + "/scenes/" + std::string(name) + ".json";
    if (dataDir.empty() || !std::filesystem::exists(path)) {
        Log::Error("Engine", "scene '" + std::string(name) + "' does not exist (" + path + ")");
        return false;
    }
    nlohmann::json j = ParseFile(path);
    UnloadScene(*activeScene);
    activeScene = std::make_unique<Scene>(std::string(name), buildIndex, Scene::Kind::Normal);
    SceneBuilder builder(*this, path, *activeScene);
    std::vector<Object*> roots = builder.Build(ObjectsOf(j, path));
    builder.Finish(roots, true);
    return true;
}

std::vector<Object*> Runtime::InspectSceneFile(std::string_view name) {
    std::string path = dataDir + "/scenes/" + std::string(name) + ".json";
    nlohmann::json j = ParseFile(path);
    SceneBuilder builder(*this, path, *templateScene);
    return builder.Build(ObjectsOf(j, path));
}

// ---- Resources -----------------------------------------------------------------------------

Resources::Resources(Runtime& runtime, std::string dataDir)
    : runtime(runtime), dataDir(std::move(dataDir)) {}
Resources::~Resources() = default;

Object* Resources::LoadTemplateFile(const std::string& path, const std::string& resourcePath) {
    nlohmann::json j = ParseFile(path);
    const nlohmann::json& objects = ObjectsOf(j, path);
    if (objects.size() != 1)
        throw DataError(path + ": a template holds exactly one root object");
    SceneBuilder builder(runtime, path, runtime.TemplateScene());
    std::vector<Object*> roots = builder.Build(objects);
    templates[resourcePath] = roots[0];
    return roots[0];
}

Object* Resources::Template(std::string_view resourcePath) {
    if (auto it = templates.find(resourcePath); it != templates.end())
        return it->second;
    if (dataDir.empty())
        return nullptr;
    std::string path = dataDir + "/templates/" + std::string(resourcePath) + ".json";
    if (!std::filesystem::exists(path))
        return nullptr;
    return LoadTemplateFile(path, std::string(resourcePath));
}

std::vector<std::string> Resources::FolderNames(std::string_view folder) const {
    std::vector<std::string> stems;
    std::filesystem::path dir = std::filesystem::path(dataDir) / "templates" / std::string(folder);
    std::error_code ec;
    if (dataDir.empty() || !std::filesystem::is_directory(dir, ec))
        return stems;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".json")
            stems.push_back(entry.path().stem().string());
    }
    std::sort(stems.begin(), stems.end());
    return stems;
}

const std::vector<Object*>& Resources::LoadAll(std::string_view folder) {
    if (auto it = folders.find(folder); it != folders.end())
        return it->second;
    std::vector<Object*>& list = folders[std::string(folder)];
    ++folderLoads[std::string(folder)];
    for (const std::string& stem : FolderNames(folder)) {
        if (Object* t = Template(std::string(folder) + "/" + stem))
            list.push_back(t);
    }
    return list;
}

int Resources::FolderLoads(std::string_view folder) const {
    auto it = folderLoads.find(folder);
    return it == folderLoads.end() ? 0 : it->second;
}

const Record* Resources::FindRecord(std::string_view name) const {
    auto it = records.find(name);
    return it == records.end() ? nullptr : it->second.get();
}

void Resources::AddRecord(std::unique_ptr<Record> record) {
    std::string name = record->name;
    records[name] = std::move(record);
}

void Resources::LoadRecords() {
    if (dataDir.empty())
        return;
    std::filesystem::path dir = std::filesystem::path(dataDir) / "records";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    // Create every record first so that records may refer to each other in any order.
    struct Pending {
        Record* record;
        const TypeInfo* info;
        nlohmann::json fields;
        std::string file;
    };
    std::vector<Pending> pending;
    for (const std::string& file : files) {
        nlohmann::json j = ParseFile(file);
        if (!j.contains("records") || !j["records"].is_array())
            throw DataError(file + ": expected {\"records\": [...]}");
        for (const auto& rj : j["records"]) {
            std::string type = rj.value("type", std::string());
            std::string name = rj.value("name", std::string());
            const TypeInfo* info = TypeRegistry::Instance().Find(type);
            if (!info || !info->createRecord)
                throw DataError(file + ": unknown record type '" + type + "'");
            if (name.empty())
                throw DataError(file + ": a record of type " + type + " has no name");
            if (records.contains(name))
                throw DataError(file + ": record '" + name + "' defined twice");
            auto record = info->createRecord();
            record->name = name;
            pending.push_back(
                {record.get(), info, rj.value("fields", nlohmann::json::object()), file});
            records[name] = std::move(record);
        }
    }
    for (Pending& p : pending) {
        LoadContext ctx{runtime, p.file, p.record->name, {}};
        p.info->ReadFields(p.info->Instance(p.record), p.fields, ctx);
    }
}

bool Resources::ReadText(std::string_view path, std::string& out) const {
    if (dataDir.empty())
        return false;
    std::ifstream in(std::filesystem::path(dataDir) / "text" / std::string(path), std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

namespace {
std::vector<NeededResources::Need>& Needs() {
    static std::vector<NeededResources::Need> needs;
    return needs;
}
}  // namespace

bool NeededResources::Add(Kind kind, std::string name, std::string user) {
    Needs().push_back({kind, std::move(name), std::move(user)});
    return true;
}

const std::vector<NeededResources::Need>& NeededResources::All() {
    return Needs();
}

}  // namespace Engine
