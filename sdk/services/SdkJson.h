#pragma once
// The SDK records' JSON writers, for .cpp files that build records of their own on top of
// them (the social request envelope). Brings in the JSON library: include only from .cpp files.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace KestruneSDK {

class BaseData;
class EventData;
class Ilrd;

namespace Json {

using Object = nlohmann::ordered_json;

// Appends a member that the object does not hold yet, without searching for it first (the
// records' member names are distinct by construction).
template <typename V>
void Put(Object& out, std::string key, V&& value) {
    out.get_ref<Object::object_t&>().emplace_back(std::move(key), Object(std::forward<V>(value)));
}
// A text member: the text, or JSON null.
Object Text(const std::optional<std::string>& value);
// A 32-bit float written in its own shortest form (0.1f as 0.1, not 0.100000001).
Object Float(float value);
// The members of the envelope, in declared order, for records built as documents on top of it.
// The records' own ToJson writes the same bytes directly (JsonWriter).
void WriteBaseData(Object& out, const BaseData& data);
// The event as a document: what EventData::ToJson must write byte for byte.
void WriteEventData(Object& out, const EventData& data);
void WriteIlrd(Object& out, const Ilrd& record);
// Compact text; invalid UTF-8 is replaced rather than failing the whole record.
std::string Dump(const Object& object);

}  // namespace Json
}  // namespace KestruneSDK
