#pragma once
// The component and record registry: each serialisable type declares its fields once, and the
// loader, the cloner and the dumper all go through that declaration. Include this only from
// .cpp files (it brings in the JSON library).
//
//   class Spinner : public Engine::Component {
//   public:
//       float speed = 1;
//       Engine::Ref<Engine::Object> target;
//       static void Describe(Engine::Fields<Spinner>& f) {
//           f("speed", &Spinner::speed)("target", &Spinner::target);
//       }
//   };
//   ENGINE_REGISTER_COMPONENT(Spinner, "Spinner");   // in Spinner.cpp
#include <algorithm>
#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/DataJson.h"
#include "engine/Math.h"
#include "engine/Record.h"
#include "engine/Ref.h"

namespace Engine {

class Runtime;

// Malformed data: the message names the file and, where known, the object and field.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoadContext {
    Runtime& runtime;
    std::string file;
    std::string where;  // the place read, when no component is named below
    std::function<Entity*(std::string_view id)> resolveLocal;
    // The place is written out only for an error's text: a scene names thousands of fields, and
    // building "object/path/Component.field" for each cost more than reading most of them.
    const Object* object = nullptr;  // with `component`, the place in place of `where`
    std::string_view component;
    std::vector<std::string_view> fields;  // the fields being read, the outermost first

    // "object/path/Component.field.inner" (or `where` and the fields).
    std::string Where() const;
    [[noreturn]] void Fail(std::string_view message) const;
    Entity* ResolveRef(const nlohmann::json& j) const;  // {"ref": id} or {"template": path}
    Entity* ResolveRef(const DataValue& v) const;       // the same of a data document's value
    const Record* ResolveRecord(const nlohmann::json& j) const;  // {"record": name} or "name"
    const Record* ResolveRecordNamed(std::string_view name) const;
};

// Names the field read while it lives (and the outer one again after it, a throw included).
class FieldScope {
public:
    explicit FieldScope(LoadContext& ctx) : ctx(ctx), depth(ctx.fields.size()) {
        ctx.fields.emplace_back();
    }
    ~FieldScope() { ctx.fields.resize(depth); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;
    void Name(std::string_view name) { ctx.fields[depth] = name; }

private:
    LoadContext& ctx;
    size_t depth;
};

struct CloneContext {
    std::span<const std::pair<uint64_t, Entity*>> map;  // original id -> clone, sorted by id
    Entity* Map(Entity* e) const {
        if (!e)
            return nullptr;
        const uint64_t id = e->InstanceId();
        auto it = std::lower_bound(map.begin(), map.end(), id, [](const auto& entry, uint64_t key) {
            return entry.first < key;
        });
        return it != map.end() && it->first == id ? it->second : e;
    }
};

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const nlohmann::json&, LoadContext&)> read;
    std::function<void(const void* src, void* dst, const CloneContext&)> copy;
    std::function<nlohmann::json(const void* owner)> write;
    // Reads a data document's value straight into the field where the codec can (its usual
    // shapes); false leaves the field as it was, for `read` of the value's JSON to do.
    std::function<bool(void* owner, const DataValue&, LoadContext&)> readValue;
    // What the data doctor holds the data to (`rotamint check-data`): a reference (a handle to
    // an object, a component or a record, or a list of them) must be set unless it is
    // declared optional, with the reason; `calls` are the operations code calls by name on the
    // object it names, which some component there must answer.
    bool reference = false;
    std::string optionalReason;
    std::vector<std::string> calls;
};

template <typename T, typename = void>
struct FieldCodec;

template <typename T>
struct IsReferenceField : std::false_type {};
template <typename T>
struct IsReferenceField<Ref<T>> : std::true_type {};
template <typename T>
struct IsReferenceField<T*> : std::is_base_of<Record, T> {};
template <typename T>
struct IsReferenceField<std::vector<T>> : IsReferenceField<T> {};

template <typename Owner>
class Fields;

// Codecs with a ReadValue read a data document's value directly (see FieldInfo::readValue).
template <typename T>
concept HasReadValue = requires(const DataValue& v, T& out, LoadContext& ctx) {
    { FieldCodec<T>::ReadValue(v, out, ctx) } -> std::same_as<bool>;
};

template <typename T>
concept Describable = requires(Fields<T>& f) {
    T::Describe(f);
};

template <typename Owner>
class Fields {
public:
    explicit Fields(std::vector<FieldInfo>& list) : list(list) {}

    template <typename V, typename Class>
    Fields& operator()(std::string name, V Class::*member) {
        static_assert(std::is_base_of_v<Class, Owner>);
        list.push_back(FieldInfo{std::move(name),
                                 [member](void* o, const nlohmann::json& j, LoadContext& ctx) {
                                     FieldCodec<V>::Read(j, static_cast<Owner*>(o)->*member, ctx);
                                 },
                                 [member](const void* s, void* d, const CloneContext& ctx) {
                                     FieldCodec<V>::Copy(static_cast<const Owner*>(s)->*member,
                                                         static_cast<Owner*>(d)->*member, ctx);
                                 },
                                 [member](const void* o) {
                                     return FieldCodec<V>::Write(
                                         static_cast<const Owner*>(o)->*member);
                                 },
                                 {},
                                 IsReferenceField<V>::value});
        if constexpr (HasReadValue<V>) {
            list.back().readValue = [member](void* o, const DataValue& v, LoadContext& ctx) {
                return FieldCodec<V>::ReadValue(v, static_cast<Owner*>(o)->*member, ctx);
            };
        }
        return *this;
    }

    // The field declared just before may stay empty in the data; the reason says why (found
    // by code when it wakes, kept for an optional look).
    Fields& Optional(std::string reason) {
        list.back().optionalReason = std::move(reason);
        return *this;
    }
    // Code calls these operations by name on the object the field declared just before
    // names (a pop-up's opening, a widget's refresh).
    Fields& Calls(std::initializer_list<std::string_view> operations) {
        for (std::string_view op : operations)
            list.back().calls.emplace_back(op);
        return *this;
    }

    // Declares the fields of a base class (which has its own Describe).
    template <typename Base>
    Fields& Inherit() {
        static_assert(std::is_base_of_v<Base, Owner>);
        std::vector<FieldInfo> baseFields;
        Fields<Base> f(baseFields);
        Base::Describe(f);
        for (FieldInfo& b : baseFields) {
            list.push_back(
                FieldInfo{b.name,
                          [r = b.read](void* o, const nlohmann::json& j, LoadContext& ctx) {
                              r(static_cast<Base*>(static_cast<Owner*>(o)), j, ctx);
                          },
                          [c = b.copy](const void* s, void* d, const CloneContext& ctx) {
                              c(static_cast<const Base*>(static_cast<const Owner*>(s)),
                                static_cast<Base*>(static_cast<Owner*>(d)), ctx);
                          },
                          [w = b.write](const void* o) {
                              return w(static_cast<const Base*>(static_cast<const Owner*>(o)));
                          },
                          {},
                          b.reference,
                          b.optionalReason,
                          b.calls});
            if (b.readValue) {
                list.back().readValue = [r = b.readValue](void* o, const DataValue& v,
                                                          LoadContext& ctx) {
                    return r(static_cast<Base*>(static_cast<Owner*>(o)), v, ctx);
                };
            }
        }
        return *this;
    }

private:
    std::vector<FieldInfo>& list;
};

struct TypeInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> createComponent;  // components
    std::function<std::unique_ptr<Record>()> createRecord;        // records
    std::vector<FieldInfo> fields;
    // The type's place in registration order: a runtime keeps what it resolved by name for the
    // type (its priority) in a slot of this index rather than looking the name up per component.
    size_t index = 0;
    // The address of the registered type's object, which the field accessors work on (a base
    // pointer need not share it when the type has several bases).
    void* (*fromComponent)(Component*) = nullptr;
    void* (*fromRecord)(Record*) = nullptr;
    const std::type_info* typeAddress = nullptr;  // typeid of the registered type

    void* Instance(Component* c) const { return fromComponent(c); }
    const void* Instance(const Component* c) const {
        return fromComponent(const_cast<Component*>(c));
    }
    void* Instance(Record* r) const { return fromRecord(r); }

    const FieldInfo* Field(std::string_view n) const {
        for (const FieldInfo& f : fields) {
            if (f.name == n)
                return &f;
        }
        return nullptr;
    }
    // Reads every member of `fields` into the instance; unknown names fail.
    void ReadFields(void* instance, const nlohmann::json& fieldsJson, LoadContext& ctx) const;
    // The same of a data document's value.
    void ReadFields(void* instance, const DataValue& fieldsValue, LoadContext& ctx) const;
    nlohmann::json WriteFields(const void* instance) const;
    void CopyFields(const void* src, void* dst, const CloneContext& ctx) const {
        for (const FieldInfo& f : fields)
            f.copy(src, dst, ctx);
    }
};

// Process-wide and filled during static initialisation; read-only afterwards.
class TypeRegistry final {
public:
    static TypeRegistry& Instance();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The same of a dynamic type, by the address of its type_info first: a clone looks up each
    // component's type, and hashing the type's name cost more than the rest of the look-up.
    const TypeInfo* Find(const std::type_info& type) const;
    // Every registered type, in registration order.
    std::vector<const TypeInfo*> All() const;

    template <typename T>
    bool RegisterComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo info{std::move(name),
                      std::type_index(typeid(T)),
                      [] {
                          auto component = std::make_unique<T>();
                          Detail::HookMask<T>::Apply(*component);
                          return component;
                      },
                      {},
                      {}};
        info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        info.typeAddress = &typeid(T);
        static_assert(
            Describable<T> || !requires { &T::Describe; },
            "a type derived from a described type declares its own Describe "
            "(f.Inherit<Base>() adds the base's fields)");
        if constexpr (Describable<T>) {
            Fields<T> f(info.fields);
            T::Describe(f);
        }
        return Add(std::move(info));
    }
    template <typename T>
    bool RegisterRecord(std::string name) {
        static_assert(std::is_base_of_v<Record, T>);
        TypeInfo info{std::move(name),
                      std::type_index(typeid(T)),
                      {},
                      [] { return std::make_unique<T>(); },
                      {}};
        info.fromRecord = [](Record* r) -> void* { return static_cast<T*>(r); };
        info.typeAddress = &typeid(T);
        static_assert(
            Describable<T> || !requires { &T::Describe; },
            "a type derived from a described type declares its own Describe "
            "(f.Inherit<Base>() adds the base's fields)");
        if constexpr (Describable<T>) {
            Fields<T> f(info.fields);
            T::Describe(f);
        }
        return Add(std::move(info));
    }

private:
    bool Add(TypeInfo info);
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<const std::type_info*, TypeInfo*> byTypeAddress;
};

#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER_COMPONENT(Type, Name)                                             \
    static const bool ENGINE_REGISTER_CAT(engineRegistered_, __LINE__) [[maybe_unused]] = \
        ::Engine::TypeRegistry::Instance().RegisterComponent<Type>(Name)
#define ENGINE_REGISTER_RECORD(Type, Name)                                                \
    static const bool ENGINE_REGISTER_CAT(engineRegistered_, __LINE__) [[maybe_unused]] = \
        ::Engine::TypeRegistry::Instance().RegisterRecord<Type>(Name)

// ---- Codecs ---------------------------------------------------------------------------------

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (!j.is_number())
            ctx.Fail("expected a number");
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer() && !j.is_number_unsigned()) {
                double d = j.get<double>();
                if (d != static_cast<double>(static_cast<long long>(d)))
                    ctx.Fail("expected a whole number");
            }
        }
        out = j.get<T>();
    }
    // Converted as nlohmann's get<T>() converts the number it holds; a fraction for a whole
    // number is left to Read.
    static bool ReadValue(const DataValue& v, T& out, LoadContext&) {
        switch (v.kind) {
            case DataValue::Kind::Integer:
                out = static_cast<T>(v.integer);
                return true;
            case DataValue::Kind::Unsigned:
                out = static_cast<T>(v.whole);
                return true;
            case DataValue::Kind::Float:
                if constexpr (std::is_floating_point_v<T>) {
                    out = static_cast<T>(v.number);
                    return true;
                }
                return false;
            default:
                return false;
        }
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean())
            out = j.get<bool>();
        else if (j.is_number_integer())
            out = j.get<int>() != 0;
        else
            ctx.Fail("expected true or false");
    }
    static bool ReadValue(const DataValue& v, bool& out, LoadContext&) {
        switch (v.kind) {
            case DataValue::Kind::Boolean:
                out = v.boolean;
                return true;
            case DataValue::Kind::Integer:
                out = static_cast<int>(v.integer) != 0;
                return true;
            case DataValue::Kind::Unsigned:
                out = static_cast<int>(v.whole) != 0;
                return true;
            default:
                return false;
        }
    }
    static void Copy(const bool& s, bool& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const bool& v) { return v; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (!j.is_number_integer())
            ctx.Fail("expected the enumeration's number");
        out = static_cast<T>(j.get<int>());
    }
    static bool ReadValue(const DataValue& v, T& out, LoadContext&) {
        if (v.kind == DataValue::Kind::Integer)
            out = static_cast<T>(static_cast<int>(v.integer));
        else if (v.kind == DataValue::Kind::Unsigned)
            out = static_cast<T>(static_cast<int>(v.whole));
        else
            return false;
        return true;
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const T& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string())
            ctx.Fail("expected a text");
        out = j.get<std::string>();
    }
    static bool ReadValue(const DataValue& v, std::string& out, LoadContext&) {
        if (!v.IsString())
            return false;
        out.assign(v.Text());
        return true;
    }
    static void Copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const std::string& v) { return v; }
};

namespace Detail {
void ReadFloats(const nlohmann::json& j, float* out, size_t n, LoadContext& ctx);
nlohmann::json WriteFloats(const float* in, size_t n);
// A list of exactly `n` numbers, each converted as nlohmann's get<float>() converts it; false for
// anything else.
bool FloatsOf(const DataValue& v, float* out, size_t n);
}  // namespace Detail

template <>
struct FieldCodec<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& v, LoadContext& ctx) {
        float f[2];
        Detail::ReadFloats(j, f, 2, ctx);
        v = {f[0], f[1]};
    }
    static bool ReadValue(const DataValue& j, Vector2& v, LoadContext&) {
        float f[2];
        if (!Detail::FloatsOf(j, f, 2))
            return false;
        v = {f[0], f[1]};
        return true;
    }
    static void Copy(const Vector2& s, Vector2& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const Vector2& v) { return Detail::WriteFloats(&v.x, 2); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const nlohmann::json& j, Vector3& v, LoadContext& ctx) {
        float f[3];
        Detail::ReadFloats(j, f, 3, ctx);
        v = {f[0], f[1], f[2]};
    }
    static bool ReadValue(const DataValue& j, Vector3& v, LoadContext&) {
        float f[3];
        if (!Detail::FloatsOf(j, f, 3))
            return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static void Copy(const Vector3& s, Vector3& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const Vector3& v) { return Detail::WriteFloats(&v.x, 3); }
};
// Quaternions are written as Euler angles in degrees, [x, y, z], or as [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static void Read(const nlohmann::json& j, Quaternion& q, LoadContext& ctx);
    static bool ReadValue(const DataValue& j, Quaternion& q, LoadContext& ctx);
    static void Copy(const Quaternion& s, Quaternion& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const Quaternion& q) { return Detail::WriteFloats(&q.x, 4); }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& c, LoadContext& ctx);
    static bool ReadValue(const DataValue& j, Color& c, LoadContext& ctx);  // lists only
    static void Copy(const Color& s, Color& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const Color& c) { return Detail::WriteFloats(&c.r, 4); }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array())
            ctx.Fail("expected a list");
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::Read(j[i], out[i], ctx);
    }
    // Items the item codec cannot take directly are read from their JSON, one by one, as Read
    // reads every item.
    static bool ReadValue(const DataValue& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.IsArray())
            return false;
        out.clear();
        out.resize(v.size);
        for (uint32_t i = 0; i < v.size; ++i) {
            if constexpr (HasReadValue<T>) {
                if (FieldCodec<T>::ReadValue(v.items[i], out[i], ctx))
                    continue;
            }
            FieldCodec<T>::Read(v.items[i].ToJson(), out[i], ctx);
        }
        return true;
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const CloneContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            FieldCodec<T>::Copy(s[i], d[i], ctx);
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& e : v)
            a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};

// Handles to objects and components: {"ref": "id"} inside the same file (an object id; for a
// component type, the first such component on that object), {"template": "FOLDER/name"} for a
// template's root, or null.
template <typename T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        Assign(ctx.ResolveRef(j), out, ctx);
    }
    static bool ReadValue(const DataValue& v, Ref<T>& out, LoadContext& ctx) {
        if (v.kind == DataValue::Kind::Null)
            out.Reset();
        else
            Assign(ctx.ResolveRef(v), out, ctx);
        return true;
    }
    static void Assign(Entity* e, Ref<T>& out, LoadContext& ctx) {
        T* t = nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            if (auto* c = dynamic_cast<Component*>(e))
                t = &c->GetObject();
            else
                t = dynamic_cast<Object*>(e);
        } else {
            if (auto* o = dynamic_cast<Object*>(e))
                t = o->GetComponent<T>();
            else
                t = dynamic_cast<T*>(e);
        }
        if (!t)
            ctx.Fail("the reference does not name an entity of the field's type");
        out = t;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& ctx) {
        T* original = s.Get();
        d = original ? static_cast<T*>(ctx.Map(original)) : nullptr;
    }
    static nlohmann::json Write(const Ref<T>& v) {
        T* t = v.Get();
        return t ? nlohmann::json{{"id", t->InstanceId()}} : nlohmann::json(nullptr);
    }
};

// Configuration records by name: {"record": "Name"} or "Name"; null for none.
template <typename T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Record, T>>> {
    static void Read(const nlohmann::json& j, T*& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        const Record* r = ctx.ResolveRecord(j);
        out = const_cast<T*>(dynamic_cast<const T*>(r));
        if (!out)
            ctx.Fail("the record is not of the field's type");
    }
    // A record's name only; other shapes are left to Read.
    static bool ReadValue(const DataValue& v, T*& out, LoadContext& ctx) {
        if (!v.IsString())
            return false;
        const Record* r = ctx.ResolveRecordNamed(v.Text());
        out = const_cast<T*>(dynamic_cast<const T*>(r));
        if (!out)
            ctx.Fail("the record is not of the field's type");
        return true;
    }
    static void Copy(T* const& s, T*& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(T* const& v) {
        return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
    }
};

// Plain structs with their own Describe: a JSON object of their fields.
template <typename T>
struct FieldCodec<T, std::enable_if_t<Describable<T> && !std::is_base_of_v<Component, T> &&
                                      !std::is_base_of_v<Record, T>>> {
    static const std::vector<FieldInfo>& Info() {
        static const std::vector<FieldInfo> fields = [] {
            std::vector<FieldInfo> v;
            Fields<T> f(v);
            T::Describe(f);
            return v;
        }();
        return fields;
    }
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (!j.is_object())
            ctx.Fail("expected an object");
        FieldScope scope(ctx);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* field = nullptr;
            for (const FieldInfo& f : Info()) {
                if (f.name == it.key())
                    field = &f;
            }
            scope.Name(it.key());
            if (!field)
                ctx.Fail("unknown field");
            field->read(&out, it.value(), ctx);
        }
    }
    // The same of a data document's object, each member read directly where its field's codec
    // can; what is no object is left to Read.
    static bool ReadValue(const DataValue& v, T& out, LoadContext& ctx) {
        if (!v.IsObject())
            return false;
        FieldScope scope(ctx);
        for (uint32_t i = 0; i < v.size; ++i) {
            const DataMember& member = v.members[i];
            const FieldInfo* field = nullptr;
            for (const FieldInfo& f : Info()) {
                if (f.name == member.name)
                    field = &f;
            }
            scope.Name(member.name);
            if (!field)
                ctx.Fail("unknown field");
            if (!field->readValue || !field->readValue(&out, member.value, ctx))
                field->read(&out, member.value.ToJson(), ctx);
        }
        return true;
    }
    static void Copy(const T& s, T& d, const CloneContext& ctx) {
        for (const FieldInfo& f : Info())
            f.copy(&s, &d, ctx);
    }
    static nlohmann::json Write(const T& v) {
        nlohmann::json o = nlohmann::json::object();
        for (const FieldInfo& f : Info())
            o[f.name] = f.write(&v);
        return o;
    }
};

}  // namespace Engine
