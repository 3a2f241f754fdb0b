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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory_resource>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "engine/DataJson.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace Engine {

namespace {

// The document's values read as nlohmann's document reads them, its errors included: what is
// not of the expected kind goes through nlohmann's own accessor, which throws as it always did.
std::string GetString(const DataValue& v) {
    return v.IsString() ? std::string(v.Text()) : v.ToJson().get<std::string>();
}

bool GetBool(const DataValue& v) {
    return v.kind == DataValue::Kind::Boolean ? v.boolean : v.ToJson().get<bool>();
}

// nlohmann's walk of a value: a list's items, an object's member values, nothing of null, and
// any other value once.
template <typename F>
void ForEach(const DataValue& v, F&& f) {
    switch (v.kind) {
        case DataValue::Kind::Array:
            for (uint32_t i = 0; i < v.size; ++i)
                f(v.items[i]);
            break;
        case DataValue::Kind::Object:
            for (uint32_t i = 0; i < v.size; ++i)
                f(v.members[i].value);
            break;
        case DataValue::Kind::Null:
            break;
        default:
            f(v);
    }
}

// nlohmann's size(): none for null, the items or members of a container, one otherwise.
size_t SizeOf(const DataValue& v) {
    switch (v.kind) {
        case DataValue::Kind::Null:
            return 0;
        case DataValue::Kind::Array:
        case DataValue::Kind::Object:
            return v.size;
        default:
            return 1;
    }
}

// A component entry's "type" as nlohmann's value("type", "") gives it.
std::string TypeOf(const DataValue& cj) {
    if (!cj.IsObject())
        return cj.ToJson().value("type", std::string());
    const DataValue* type = cj.Find("type");
    return type ? GetString(*type) : std::string();
}

}  // namespace

class SceneBuilder {
public:
    SceneBuilder(Runtime& runtime, std::string file, Scene& scene)
        : runtime(runtime),
          file(std::move(file)),
          scene(scene),
          pose{runtime, this->file, "", {}} {}

    std::vector<Object*> Build(const DataValue& objects) {
        if (!objects.IsArray())
            throw DataError(file + ": \"objects\" must be a list");
        ++runtime.building;
        struct Guard {
            Runtime& r;
            ~Guard() { --r.building; }
        } guard{runtime};
        std::vector<Object*> roots;
        roots.reserve(objects.size);
        for (uint32_t i = 0; i < objects.size; ++i)
            roots.push_back(&BuildObject(objects.items[i], nullptr));
        LoadContext ctx{runtime, file, "", [this](std::string_view id) -> Entity* {
                            auto it = ids.find(id);
                            return it == ids.end() ? nullptr : it->second;
                        }};
        for (auto& [component, info, fields] : pending) {
            // The component's place ("object/path/Type", written out only for an error): the
            // objects built from this file keep the names they were built with until it is read.
            ctx.object = &component->GetObject();
            ctx.component = info->name;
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

    // A pose value read as its codec reads it, directly where the codec can; the context is
    // named only for the codec's own reading, which may fail.
    template <typename T>
    void ReadPoseValue(const DataValue& v, T& out, const std::string& where) {
        if (FieldCodec<T>::ReadValue(v, out, pose))
            return;
        pose.where = where;
        FieldCodec<T>::Read(v.ToJson(), out, pose);
    }

    void ReadPose(const DataValue& j, Object& o, const std::string& where) {
        if (const DataValue* position = j.Find("position"))
            ReadPoseValue(*position, o.transform.localPosition, where);
        if (const DataValue* rotation = j.Find("rotation"))
            ReadPoseValue(*rotation, o.transform.localRotation, where);
        if (const DataValue* scale = j.Find("scale"))
            ReadPoseValue(*scale, o.transform.localScale, where);
    }

    // The members of an object entry, found in one walk over them (a scene holds thousands of
    // entries, and a look-up per member name cost more than the walk).
    struct Members {
        const DataValue *name = nullptr, *id = nullptr, *tag = nullptr, *layer = nullptr,
                        *active = nullptr, *position = nullptr, *rotation = nullptr,
                        *scale = nullptr, *components = nullptr, *children = nullptr;
        std::string_view unknown;  // the first member that is none of these
        bool hasUnknown = false;
    };

    static Members FindMembers(const DataValue& j) {
        Members m;
        for (uint32_t i = 0; i < j.size; ++i) {
            const DataMember& member = j.members[i];
            const DataValue* Members::*slot = KnownMember(member.name);
            if (slot) {
                m.*slot = &member.value;
            } else if (!m.hasUnknown) {
                m.hasUnknown = true;
                m.unknown = member.name;
            }
        }
        return m;
    }

    // The slot of a known member's name, told apart by its length first; null for any other.
    static const DataValue* Members::*KnownMember(std::string_view name) {
        switch (name.size()) {
            case 2:
                return name == "id" ? &Members::id : nullptr;
            case 3:
                return name == "tag" ? &Members::tag : nullptr;
            case 4:
                return name == "name" ? &Members::name : nullptr;
            case 5:
                return name == "layer"   ? &Members::layer
                       : name == "scale" ? &Members::scale
                                         : nullptr;
            case 6:
                return name == "active" ? &Members::active : nullptr;
            case 8:
                return name == "position"   ? &Members::position
                       : name == "rotation" ? &Members::rotation
                       : name == "children" ? &Members::children
                                            : nullptr;
            case 10:
                return name == "components" ? &Members::components : nullptr;
            default:
                return nullptr;
        }
    }

    // The members of a component entry that the build reads, found in one walk (names are
    // unique once read, so each is the one a look-up by name finds).
    struct ComponentMembers {
        const DataValue *type = nullptr, *enabled = nullptr, *id = nullptr, *fields = nullptr;
    };

    static ComponentMembers FindComponentMembers(const DataValue& cj) {
        ComponentMembers m;
        if (!cj.IsObject())
            return m;
        for (uint32_t i = 0; i < cj.size; ++i) {
            const DataMember& member = cj.members[i];
            if (member.name == "type")
                m.type = &member.value;
            else if (member.name == "fields")
                m.fields = &member.value;
            else if (member.name == "enabled")
                m.enabled = &member.value;
            else if (member.name == "id")
                m.id = &member.value;
        }
        return m;
    }

    // `path` holds the parent's Path() on entry, and is grown and cut back rather than walked up
    // again (or copied) per object.
    Object& BuildObject(const DataValue& j, Object* parent) {
        if (!j.IsObject())
            throw DataError(file + ": an object entry must be a JSON object");
        if (const DataValue* instance = j.Find("instance"))
            return BuildInstance(j, *instance, parent);
        const Members m = FindMembers(j);
        std::string name = m.name ? GetString(*m.name) : std::string("Object");
        Object& o = NewObject(std::move(name), parent);
        const size_t outer = path.size();
        if (parent)
            path += '/';
        path += o.Name();
        const std::string& where = path;
        if (m.hasUnknown) {
            throw DataError(file + ": " + where + ": unknown member \"" + std::string(m.unknown) +
                            "\"");
        }
        if (m.id)
            Remember(*m.id, o, where);
        if (m.tag)
            o.tag = GetString(*m.tag);
        if (m.layer)
            o.layer = ReadLayer(*m.layer, where);
        if (m.active)
            o.activeSelf = GetBool(*m.active);
        if (m.position)
            ReadPoseValue(*m.position, o.transform.localPosition, where);
        if (m.rotation)
            ReadPoseValue(*m.rotation, o.transform.localRotation, where);
        if (m.scale)
            ReadPoseValue(*m.scale, o.transform.localScale, where);
        if (m.components) {
            o.components.reserve(SizeOf(*m.components));
            ForEach(*m.components, [&](const DataValue& cj) {
                const ComponentMembers cm = FindComponentMembers(cj);
                std::string named;
                std::string_view type;
                if (cm.type && cm.type->IsString()) {
                    type = cm.type->Text();
                } else {
                    named = TypeOf(cj);
                    type = named;
                }
                const TypeInfo* info = TypeRegistry::Instance().Find(type);
                if (!info || !info->createComponent) {
                    throw DataError(file + ": " + where + ": unknown component type '" +
                                    std::string(type) + "'");
                }
                Component& c = o.Attach(info->createComponent(), info);
                if (cm.enabled)
                    c.enabled = GetBool(*cm.enabled);
                if (cm.id)
                    Remember(*cm.id, c, where);
                created.push_back(&c);
                if (cm.fields)
                    pending.push_back({&c, info, cm.fields});
            });
        }
        if (m.children) {
            o.children.reserve(SizeOf(*m.children));
            ForEach(*m.children, [&](const DataValue& child) { BuildObject(child, &o); });
        }
        path.resize(outer);
        return o;
    }

    Object& BuildInstance(const DataValue& j, const DataValue& instance, Object* parent) {
        std::string path = GetString(instance);
        Object* original = runtime.GetResources().Template(path);
        if (!original)
            throw DataError(file + ": no template '" + path + "'");
        Object& o = runtime.CloneTree(*original, parent, scene);
        std::string where = o.Path();
        if (const DataValue* name = j.Find("name"))
            o.name = GetString(*name);
        if (const DataValue* id = j.Find("id"))
            Remember(*id, o, where);
        if (const DataValue* active = j.Find("active"))
            o.activeSelf = GetBool(*active);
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

    int ReadLayer(const DataValue& j, const std::string& where) {
        if (j.kind == DataValue::Kind::Integer || j.kind == DataValue::Kind::Unsigned) {
            int layer = j.kind == DataValue::Kind::Integer ? static_cast<int>(j.integer)
                                                           : static_cast<int>(j.whole);
            if (layer < 0 || layer > 31)
                throw DataError(file + ": " + where + ": layer out of 0..31");
            return layer;
        }
        std::string name = GetString(j);
        int layer = runtime.LayerFromName(name);
        if (layer < 0)
            throw DataError(file + ": " + where + ": unknown layer '" + name + "'");
        return layer;
    }

    // Ids are kept as views of the document's texts, which outlive the build; one that is no
    // text fails as nlohmann's get<std::string>() fails.
    void Remember(const DataValue& v, Entity& e, const std::string& where) {
        if (!v.IsString()) {
            GetString(v);
            throw DataError(file + ": " + where + ": an id must be a text");
        }
        const std::string_view id = v.Text();
        if (!ids.try_emplace(id, &e).second)
            throw DataError(file + ": " + where + ": id '" + std::string(id) + "' used twice");
    }

    struct Pending {
        Component* component;
        const TypeInfo* info;
        const DataValue* fields;
    };

    Runtime& runtime;
    std::string file;
    Scene& scene;
    LoadContext pose;  // for the codecs of positions, rotations and scales
    std::string path;  // the Path() of the object being built
    // Ids are many and live as long as the build: their nodes come from one arena.
    std::pmr::monotonic_buffer_resource idArena;
    std::pmr::unordered_map<std::string_view, Entity*> ids{&idArena};
    std::vector<Pending> pending;
    std::vector<Component*> created;
};

namespace {

// The file is read whole instead of being pulled through a stream a character at a time.
std::string ReadWhole(const std::string& path) {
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
    return text;
}

// A file read whole into a buffer of its size, without the clearing a string's resize does
// (the main scene is over a megabyte).
struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

FileBytes ReadBytes(const std::string& path) {
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw DataError(path + ": cannot be read");
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec) {
            FileBytes out{std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size)), 0};
            in.read(out.data.get(), static_cast<std::streamsize>(size));
            out.size = static_cast<size_t>(in.gcount());
            if (out.size == size && in.peek() == std::char_traits<char>::eof())
                return out;
        }
    }
    // The size was unknown or the file changed meanwhile: read as it comes.
    std::string text = ReadWhole(path);
    FileBytes out{std::make_unique_for_overwrite<char[]>(text.size()), text.size()};
    std::memcpy(out.data.get(), text.data(), text.size());
    return out;
}

// Read by the data reader; what it declines goes to the general parser, whose errors name the
// line and column.
nlohmann::json ParseFile(const std::string& path) {
    std::string text = ReadWhole(path);
    nlohmann::json j;
    if (ReadDataJson(text, j))
        return j;
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw DataError(path + ": " + e.what());
    }
}

// Scenes and templates are read into the data document, with the same fallback.
std::unique_ptr<DataDocument> ReadDocument(const std::string& path) {
    auto document = std::make_unique<DataDocument>();
    FileBytes file = ReadBytes(path);
    if (document->Read(std::move(file.data), file.size))
        return document;
    try {
        document->Adopt(nlohmann::json::parse(document->Source()));
    } catch (const nlohmann::json::exception& e) {
        throw DataError(path + ": " + e.what());
    }
    return document;
}

// The file's list of objects; an empty list when the file names none.
const DataValue& ObjectsOf(const DataValue& j, const std::string& path) {
    static const DataValue none = [] {
        DataValue v;
        v.kind = DataValue::Kind::Array;
        return v;
    }();
    if (!j.IsObject())
        throw DataError(path + ": expected {\"objects\": [...]}");
    const DataValue* objects = j.Find("objects");
    return objects ? *objects : none;
}

}  // namespace

bool Runtime::LoadSceneFile(std::string_view name, int buildIndex) {
    std::string path = dataDir + "/scenes/" + std::string(name) + ".json";
    if (dataDir.empty() || !std::filesystem::exists(path)) {
        Log::Error("Engine", "scene '" + std::string(name) + "' does not exist (" + path + ")");
        return false;
    }
    std::unique_ptr<DataDocument> document = ReadDocument(path);
    UnloadScene(*activeScene);
    activeScene = std::make_unique<Scene>(std::string(name), buildIndex, Scene::Kind::Normal);
    SceneBuilder builder(*this, path, *activeScene);
    std::vector<Object*> roots = builder.Build(ObjectsOf(document->Root(), path));
    builder.Finish(roots, true);
    return true;
}

std::vector<Object*> Runtime::InspectSceneFile(std::string_view name) {
    std::string path = dataDir + "/scenes/" + std::string(name) + ".json";
    std::unique_ptr<DataDocument> document = ReadDocument(path);
    SceneBuilder builder(*this, path, *templateScene);
    return builder.Build(ObjectsOf(document->Root(), path));
}

// ---- Resources -----------------------------------------------------------------------------

Resources::Resources(Runtime& runtime, std::string dataDir)
    : runtime(runtime), dataDir(std::move(dataDir)) {}
Resources::~Resources() = default;

Object* Resources::LoadTemplateFile(const std::string& path, const std::string& resourcePath) {
    std::unique_ptr<DataDocument> document = ReadDocument(path);
    const DataValue& objects = ObjectsOf(document->Root(), path);
    if (SizeOf(objects) != 1)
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
