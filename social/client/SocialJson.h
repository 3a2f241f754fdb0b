#pragma once
// How the social client's records travel as JSON. A record lists its members once, in a static
// `Members(self, visit)` template (see Player); the reader and the writer here walk that list.
// A record with a data member called Members lists them in `JsonMembers` instead. A member type
// with a text form of its own specialises Json::Converter (see the team layer's StatOp).
// Brings in the JSON library: include only from .cpp files.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/services/BaseData.h"
#include "sdk/services/SdkJson.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/SocialDataStore.h"

namespace KestruneSocial::Json {

using In = nlohmann::json;
using Out = nlohmann::ordered_json;

struct Probe {
    template <typename V>
    void operator()(std::string_view, V&) {}
    template <typename V>
    void Alias(std::string_view, V&) {}
    template <typename V>
    void OmitWhenNull(std::string_view, V&) {}
    void Base(KestruneSDK::BaseData&) {}
};

template <typename T>
concept Record = requires(T& value, Probe probe) {
    T::Members(value, probe);
}
|| requires(T& value, Probe probe) {
    T::JsonMembers(value, probe);
};

template <typename T, typename Visit>
void VisitMembers(T& value, Visit& visit) {
    if constexpr (requires { T::JsonMembers(value, visit); }) {
        T::JsonMembers(value, visit);
    } else {
        T::Members(value, visit);
    }
}

// Specialised for a member type that travels in a form of its own: static Out Write(const T&)
// and static T Read(const In&). The specialisation must be seen before any record holding the
// type is read or written.
template <typename T>
struct Converter {};

template <typename T>
concept Converted = requires(const T& value, const In& json) {
    Converter<T>::Write(value);
    { Converter<T>::Read(json) } -> std::same_as<T>;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

[[noreturn]] inline void Fail(const In& json, const std::string& what) {
    throw In::type_error::create(302, what, &json);
}

// ---- Reading --------------------------------------------------------------------------------
// A member the text does not carry keeps the value the record was made with; members the record
// does not know are ignored. Types are strict: a number where a text belongs, a fraction or an
// out-of-range value where an integer belongs, fail the whole read with the reader's error.
// JSON null reads as "no value" for optional members and as an empty list for lists; a null
// inside a list of records is skipped.

template <typename T>
void ReadValue(const In& json, T& out);

template <typename Integer>
void ReadInteger(const In& json, Integer& out) {
    static_assert(std::is_signed_v<Integer>, "the records hold signed integers only");
    if (json.is_number_unsigned()) {
        const auto value = json.get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<Integer>::max())) {
            Fail(json, "number " + json.dump() + " is out of range for its member");
        }
        out = static_cast<Integer>(value);
    } else if (json.is_number_integer()) {
        const auto value = json.get<int64_t>();
        if (value < static_cast<int64_t>(std::numeric_limits<Integer>::min()) ||
            value > static_cast<int64_t>(std::numeric_limits<Integer>::max())) {
            Fail(json, "number " + json.dump() + " is out of range for its member");
        }
        out = static_cast<Integer>(value);
    } else if (json.is_number_float()) {
        // A whole number written with a fraction part (1.0) is still that number.
        const double value = json.get<double>();
        if (value != std::trunc(value)) {
            Fail(json, "number " + json.dump() + " is not a whole number");
        }
        if (value < static_cast<double>(std::numeric_limits<Integer>::min()) ||
            value >= -static_cast<double>(std::numeric_limits<Integer>::min())) {
            Fail(json, "number " + json.dump() + " is out of range for its member");
        }
        out = static_cast<Integer>(value);
    } else {
        Fail(json, std::string("type must be an integer, but is ") + json.type_name());
    }
}

struct Reader {
    const In& json;

    template <typename V>
    void operator()(std::string_view name, V& member) {
        auto it = json.find(name);
        if (it != json.end())
            ReadValue(*it, member);
    }
    // A second name a member is read from (never written).
    template <typename V>
    void Alias(std::string_view name, V& member) {
        (*this)(name, member);
    }
    template <typename V>
    void OmitWhenNull(std::string_view name, V& member) {
        (*this)(name, member);
    }
    // Requests are only ever written; their envelope is not read back.
    void Base(KestruneSDK::BaseData&) {}
};

template <typename T>
void ReadValue(const In& json, T& out) {
    if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            ReadValue(json, value);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (json.is_null())
            return;
        if (!json.is_array())
            Fail(json, std::string("type must be array, but is ") + json.type_name());
        for (const In& element : json) {
            if constexpr (Record<typename T::value_type>) {
                if (element.is_null())
                    continue;
            }
            typename T::value_type value{};
            ReadValue(element, value);
            out.push_back(std::move(value));
        }
    } else if constexpr (Converted<T>) {
        out = Converter<T>::Read(json);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string())
            Fail(json, std::string("type must be string, but is ") + json.type_name());
        out = json.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean())
            Fail(json, std::string("type must be boolean, but is ") + json.type_name());
        out = json.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        ReadInteger(json, raw);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(json, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number())
            Fail(json, std::string("type must be number, but is ") + json.type_name());
        out = json.get<T>();
    } else if constexpr (Record<T>) {
        if (!json.is_object())
            Fail(json, std::string("type must be object, but is ") + json.type_name());
        Reader reader{json};
        VisitMembers(out, reader);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this member type");
    }
}

// ---- Writing --------------------------------------------------------------------------------
// Members go out under their JSON names in declared order; a member without a value is written
// as null. A member named like one of the envelope's replaces it in place (the record's own
// member hides the envelope's), so no name appears twice.

template <typename T>
Out WriteValue(const T& value);

struct Writer {
    Out& json;

    template <typename V>
    void operator()(std::string_view name, const V& member) {
        json[std::string(name)] = WriteValue(member);
    }
    template <typename V>
    void Alias(std::string_view, const V&) {}
    // An optional member left out of the text when it has no value.
    template <typename V>
    void OmitWhenNull(std::string_view name, const V& member) {
        if (member)
            (*this)(name, member);
    }
    void Base(const KestruneSDK::BaseData& envelope) {
        KestruneSDK::Json::WriteBaseData(json, envelope);
    }
};

template <typename T>
Out WriteValue(const T& value) {
    if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value) : Out(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Out array = Out::array();
        for (const auto& element : value)
            array.push_back(WriteValue(element));
        return array;
    } else if constexpr (Converted<T>) {
        return Out(Converter<T>::Write(value));
    } else if constexpr (std::is_enum_v<T>) {
        return Out(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        return KestruneSDK::Json::Float(value);
    } else if constexpr (Record<T>) {
        Out object = Out::object();
        Writer writer{object};
        // Members takes a mutable self so that one list serves reading and writing; writing
        // never changes it.
        VisitMembers(const_cast<T&>(value), writer);
        return object;
    } else {
        return Out(value);
    }
}

// ---- Text -----------------------------------------------------------------------------------

template <typename T>
std::string ToText(const T& value) {
    return KestruneSDK::Json::Dump(WriteValue(value));
}

// Throws the reader's error on text that is not JSON or does not fit T; "null" gives no value.
template <typename T>
std::optional<T> FromText(std::string_view text) {
    In json = In::parse(text);
    if (json.is_null())
        return std::nullopt;
    T value{};
    ReadValue(json, value);
    return value;
}

}  // namespace KestruneSocial::Json

// Lets the SDK's network manager read answers straight into the client's records.
namespace nlohmann {
template <typename T>
struct adl_serializer<T, std::enable_if_t<KestruneSocial::Json::Record<T>>> {
    static void from_json(const json& j, T& value) { KestruneSocial::Json::ReadValue(j, value); }
    template <typename BasicJson>
    static void to_json(BasicJson& j, const T& value) {
        j = BasicJson::parse(KestruneSocial::Json::ToText(value));
    }
};
}  // namespace nlohmann

namespace KestruneSocial {

template <typename T>
std::string GenericResponseOps::PrepareBodyJson(const T& data) {
    return Json::ToText(data);
}

template <typename T>
void SocialDataStore::Save(std::string_view key, const T& data) {
    SaveText(key, Json::ToText(data));
}

template <typename T>
std::optional<T> SocialDataStore::Load(std::string_view key) {
    const std::string text = LoadText(key);
    if (text.empty())
        return std::nullopt;
    try {
        return Json::FromText<T>(text);
    } catch (const nlohmann::json::exception& e) {
        LogLoadFailure(true, e.what());
    } catch (const std::exception& e) {
        LogLoadFailure(false, e.what());
    }
    return std::nullopt;
}

}  // namespace KestruneSocial
