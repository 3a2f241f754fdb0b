/*
 * Keeps the table of registered types and turns data files into field values and back. Types enter
 * through Add and are then found by name or by C++ type. TypeInfo::ReadFields walks a "fields"
 * object and hands each value to that field's reader, which can use the LoadContext to resolve
 * references and records. Bad data ends in LoadContext::Fail, which throws DataError with the
 * place. Input comes as nlohmann JSON or as DataValue; the DataValue path tries a direct read
 * first and falls back to the JSON reader.
 */
#include "engine/Registry.h"

#include <cstdio>
#include <cstdlib>

#include "engine/DataJson.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace Engine {

// Built on first call, so types can be added during static initialisation whatever order the
// source files are initialised in.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Add(TypeInfo info) {
    if (byName.contains(info.name)) {
        // Two types under one name would make data files ambiguous: a build error in spirit.
        std::fprintf(stderr, "type '%s' registered twice\n", info.name.c_str());
        std::abort();
    }
    // Each TypeInfo has its own heap allocation, so the pointers in the three maps stay good when
    // `types` grows. The index is taken before the push and therefore equals the entry's position
    // in All().
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    owned->index = types.size();
    byName[owned->name] = owned.get();
    // emplace keeps the first entry: a C++ type added under two names is found by either name, but
    // a lookup by type gives the first one.
    byType.emplace(owned->type, owned.get());
    if (owned->typeAddress)
        byTypeAddress.emplace(owned->typeAddress, owned.get());
    types.push_back(std::move(owned));
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
    if (auto it = byTypeAddress.find(&type); it != byTypeAddress.end())
        return it->second;
    // A type_info may stand at another address in another module: by its name then.
    return Find(std::type_index(type));
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    all.reserve(types.size());
    for (const auto& t : types)
        all.push_back(t.get());
    return all;
}

// Only the keys present are read; a field the data leaves out keeps the value the instance already
// had. Fields are set in turn, so a failure midway leaves the earlier ones changed.
void TypeInfo::ReadFields(void* instance, const nlohmann::json& fieldsJson,
                          LoadContext& ctx) const {
    if (!fieldsJson.is_object())
        ctx.Fail("\"fields\" must be an object");
    FieldScope scope(ctx);
    for (auto it = fieldsJson.begin(); it != fieldsJson.end(); ++it) {
        scope.Name(it.key());
        const FieldInfo* f = Field(it.key());
        if (!f)
            ctx.Fail("unknown field of " + name);
        f->read(instance, it.value(), ctx);
    }
}

void TypeInfo::ReadFields(void* instance, const DataValue& fieldsValue, LoadContext& ctx) const {
    if (!fieldsValue.IsObject())
        ctx.Fail("\"fields\" must be an object");
    FieldScope scope(ctx);
    for (uint32_t i = 0; i < fieldsValue.size; ++i) {
        const DataMember& member = fieldsValue.members[i];
        scope.Name(member.name);
        const FieldInfo* f = Field(member.name);
        if (!f)
            ctx.Fail("unknown field of " + name);
        if (!f->readValue || !f->readValue(instance, member.value, ctx))
            f->read(instance, member.value.ToJson(), ctx);
    }
}

nlohmann::json TypeInfo::WriteFields(const void* instance) const {
    nlohmann::json o = nlohmann::json::object();
    for (const FieldInfo& f : fields)
        o[f.name] = f.write(instance);
    return o;
}

// An object at Canvas/Button with component Image and field color gives
// "Canvas/Button/Image.color". Without an object, `where` stands in for the part before the
// fields.
std::string LoadContext::Where() const {
    std::string text;
    if (object) {
        text = object->Path();
        text += '/';
        text += component;
    } else {
        text = where;
    }
    for (std::string_view name : fields) {
        text += '.';
        text += name;
    }
    return text;
}

// Always throws, which is why callers go on without a return after it. The text reads file, place,
// message, parted by ": ", and the place is dropped when empty.
void LoadContext::Fail(std::string_view message) const {
    std::string text = file;
    if (const std::string place = Where(); !place.empty())
        text += ": " + place;
    text += ": ";
    text += message;
    throw DataError(text);
}

// "ref" is tried before "template" and wins when both are texts. Null fails here like any other
// non-object, so a caller that allows null must handle it first.
Entity* LoadContext::ResolveRef(const nlohmann::json& j) const {
    // Scenes hold thousands of references: each is looked up once, and its text not copied.
    if (!j.is_object())
        Fail("expected {\"ref\": id}, {\"template\": path} or null");
    if (auto ref = j.find("ref"); ref != j.end() && ref->is_string()) {
        const std::string& id = ref->get_ref<const std::string&>();
        // With no resolveLocal set, every "ref" fails as an unknown id.
        Entity* e = resolveLocal ? resolveLocal(id) : nullptr;
        if (!e)
            Fail("no object with id '" + id + "' in this file");
        return e;
    }
    if (auto templ = j.find("template"); templ != j.end() && templ->is_string()) {
        const std::string& path = templ->get_ref<const std::string&>();
        Object* t = runtime.GetResources().Template(path);
        if (!t)
            Fail("no template '" + path + "'");
        return t;
    }
    Fail("expected {\"ref\": id}, {\"template\": path} or null");
}

// Must accept the same forms, in the same order, as the JSON overload, so that a file means the
// same whichever way it is read.
Entity* LoadContext::ResolveRef(const DataValue& v) const {
    if (!v.IsObject())
        Fail("expected {\"ref\": id}, {\"template\": path} or null");
    if (const DataValue* ref = v.Find("ref"); ref && ref->IsString()) {
        const std::string_view id = ref->Text();
        Entity* e = resolveLocal ? resolveLocal(id) : nullptr;
        if (!e)
            Fail("no object with id '" + std::string(id) + "' in this file");
        return e;
    }
    if (const DataValue* templ = v.Find("template"); templ && templ->IsString()) {
        const std::string_view path = templ->Text();
        Object* t = runtime.GetResources().Template(path);
        if (!t)
            Fail("no template '" + std::string(path) + "'");
        return t;
    }
    Fail("expected {\"ref\": id}, {\"template\": path} or null");
}

const Record* LoadContext::ResolveRecordNamed(std::string_view name) const {
    const Record* r = runtime.GetResources().FindRecord(name);
    if (!r)
        Fail("no record named '" + std::string(name) + "'");
    return r;
}

// Takes either "name" or {"record": "name"}. Anything else fails, null included.
const Record* LoadContext::ResolveRecord(const nlohmann::json& j) const {
    std::string name;
    if (j.is_string())
        name = j.get<std::string>();
    else if (j.is_object() && j.contains("record") && j["record"].is_string())
        name = j["record"].get<std::string>();
    else
        Fail("expected a record name");
    const Record* r = runtime.GetResources().FindRecord(name);
    if (!r)
        Fail("no record named '" + name + "'");
    return r;
}

void Detail::ReadFloats(const nlohmann::json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n)
        ctx.Fail("expected a list of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            ctx.Fail("expected a number");
        out[i] = j[i].get<float>();
    }
}

// Reports a mismatch by returning false instead of throwing, so a caller can try another length or
// leave the error message to the JSON reader. `out` may be partly filled by then: [1, 2, "x"] has
// already written two floats.
bool Detail::FloatsOf(const DataValue& v, float* out, size_t n) {
    if (!v.IsArray() || v.size != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const DataValue& x = v.items[i];
        switch (x.kind) {
            case DataValue::Kind::Integer:
                out[i] = static_cast<float>(x.integer);
                break;
            case DataValue::Kind::Unsigned:
                out[i] = static_cast<float>(x.whole);
                break;
            case DataValue::Kind::Float:
                out[i] = static_cast<float>(x.number);
                break;
            default:
                return false;
        }
    }
    return true;
}

nlohmann::json Detail::WriteFloats(const float* in, size_t n) {
    nlohmann::json a = nlohmann::json::array();
    for (size_t i = 0; i < n; ++i)
        a.push_back(in[i]);
    return a;
}

// Three numbers are Euler angles, four are the quaternion's components. The four are normalised,
// so [0, 0, 0, 2] becomes [0, 0, 0, 1]. Any other length fails with the message for four.
void FieldCodec<Quaternion>::Read(const nlohmann::json& j, Quaternion& q, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        float e[3];
        Detail::ReadFloats(j, e, 3, ctx);
        q = Quaternion::Euler(e[0], e[1], e[2]);
        return;
    }
    float f[4];
    Detail::ReadFloats(j, f, 4, ctx);
    q = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
}

bool FieldCodec<Quaternion>::ReadValue(const DataValue& j, Quaternion& q, LoadContext&) {
    float f[4];
    // FloatsOf checks the length before writing, so a list of four fails here at once and goes on
    // to the next attempt.
    if (Detail::FloatsOf(j, f, 3)) {
        q = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    if (!Detail::FloatsOf(j, f, 4))
        return false;
    q = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
    return true;
}

// Lists only: three numbers get alpha 1, four are taken as they are, without clamping. `c` is
// untouched when the result is false.
bool FieldCodec<Color>::ReadValue(const DataValue& j, Color& c, LoadContext&) {
    float f[4];
    if (Detail::FloatsOf(j, f, 3)) {
        c = {f[0], f[1], f[2], 1.0f};
        return true;
    }
    if (!Detail::FloatsOf(j, f, 4))
        return false;
    c = {f[0], f[1], f[2], f[3]};
    return true;
}

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ctx.Fail("expected #RRGGBB or #RRGGBBAA");
        // Reads two hex digits at `at` and scales them to 0..1. strtol stops at the first
        // character it can't use, so a leftover one means a bad digit.
        auto byte = [&](size_t at) {
            char* end = nullptr;
            std::string part = s.substr(at, 2);
            long v = std::strtol(part.c_str(), &end, 16);
            if (*end)
                ctx.Fail("bad hex digit in colour");
            return static_cast<float>(v) / 255.0f;
        };
        // The digit pairs start at 1, after the '#'. "#FF8000" gives 255/255, 128/255 and 0, about
        // (1, 0.502, 0), with alpha 1 because there is no fourth pair.
        c = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        Detail::ReadFloats(j, f, 3, ctx);
        c = {f[0], f[1], f[2], 1.0f};
        return;
    }
    float f[4];
    Detail::ReadFloats(j, f, 4, ctx);
    c = {f[0], f[1], f[2], f[3]};
}

}  // namespace Engine
