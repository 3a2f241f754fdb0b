/*
 * Fills the numbered parameter slots of an analytics event and turns the record into JSON in two
 * ways. FillParameters copies a Params bag into the slot arrays, ToJson writes the record straight
 * to text, and Json::WriteEventData builds it as a document. The two writers repeat the same
 * member names in the same order, so a member added to one has to be added to the other.
 */
#include "sdk/services/EventData.h"

#include <string>
#include <vector>

#include "sdk/services/JsonWriter.h"
#include "sdk/services/Params.h"
#include "sdk/services/SdkJson.h"

namespace KestruneSDK {

// Each kind is cut off at Slots entries: of 10 integers the first 8 are copied and the last 2 are
// dropped. Slots beyond the bag's entries are not cleared and keep what they held, whereas
// custom_data is replaced on every call.
void EventData::FillParameters(const Params& parameters) {
    custom_data = parameters.customData;
    for (size_t i = 0; i < parameters.stringVals.size() && i < Slots; ++i) {
        key_string[i] = parameters.stringVals[i].first;
        value_string[i] = parameters.stringVals[i].second;
    }
    for (size_t i = 0; i < parameters.intVals.size() && i < Slots; ++i) {
        key_int[i] = parameters.intVals[i].first;
        value_int[i] = parameters.intVals[i].second;
    }
    for (size_t i = 0; i < parameters.doubleVals.size() && i < Slots; ++i) {
        key_double[i] = parameters.doubleVals[i].first;
        value_double[i] = parameters.doubleVals[i].second;
    }
}

namespace {

// The numbered slot names, "key_string1" to "value_double8", quoted once.
struct SlotNames {
    std::vector<JsonWriter::PreparedName> keyString, valueString, keyInt, valueInt, keyDouble,
        valueDouble;

    SlotNames() {
        for (int i = 0; i < EventData::Slots; ++i) {
            // Names count from 1 and arrays from 0, so index 0 belongs to "key_string1" and index
            // 7 to "key_string8". ToJson relies on the names and the values sharing one index.
            const std::string n = std::to_string(i + 1);
            keyString.emplace_back("key_string" + n);
            valueString.emplace_back("value_string" + n);
            keyInt.emplace_back("key_int" + n);
            valueInt.emplace_back("value_int" + n);
            keyDouble.emplace_back("key_double" + n);
            valueDouble.emplace_back("value_double" + n);
        }
    }
};

// Built on the first call and shared by later ones, so events do not pay for building the 48 names
// again.
const SlotNames& Names() {
    static const SlotNames names;
    return names;
}

}  // namespace

// Written directly rather than through a document: events are the SDK's most frequent
// records. Json::WriteEventData is the same record as a document, member for member.
std::string EventData::ToJson() const {
    const SlotNames& names = Names();
    JsonWriter out(2048);  // a full event with short texts fits
    out.BeginObject();
    // The envelope members come first, in the place where WriteEventData calls WriteBaseData.
    WriteMembers(out);
    out.Name("type").TextOrNull(type);
    out.Name("level").Integer(level);
    out.Name("level_id").TextOrNull(level_id);
    out.Name("level_time").Integer(level_time);
    out.Name("ltv").Float(ltv);
    // Unfilled slots are written too, so the record has the same members however many parameters
    // were given. Key and value alternate: key_string1, value_string1, key_string2 and so on,
    // first for texts, then integers, then doubles.
    for (size_t i = 0; i < static_cast<size_t>(Slots); ++i) {
        out.Name(names.keyString[i]).TextOrNull(key_string[i]);
        out.Name(names.valueString[i]).TextOrNull(value_string[i]);
    }
    for (size_t i = 0; i < static_cast<size_t>(Slots); ++i) {
        out.Name(names.keyInt[i]).TextOrNull(key_int[i]);
        out.Name(names.valueInt[i]).Integer(value_int[i]);
    }
    for (size_t i = 0; i < static_cast<size_t>(Slots); ++i) {
        out.Name(names.keyDouble[i]).TextOrNull(key_double[i]);
        out.Name(names.valueDouble[i]).Double(value_double[i]);
    }
    out.Name("custom_data").TextOrNull(custom_data);
    // Goes out through the same call as custom_data, as a text and not as a nested object.
    out.Name("user_state").TextOrNull(user_state);
    out.EndObject();
    return out.Take();
}

namespace Json {

// Appends to an object the caller provides. Slot names are put together on each call here, without
// the prepared names that ToJson uses.
void WriteEventData(Object& out, const EventData& d) {
    WriteBaseData(out, d);
    Put(out, "type", Text(d.type));
    Put(out, "level", d.level);
    Put(out, "level_id", Text(d.level_id));
    Put(out, "level_time", d.level_time);
    Put(out, "ltv", Float(d.ltv));
    for (int i = 0; i < EventData::Slots; ++i) {
        std::string n = std::to_string(i + 1);
        Put(out, "key_string" + n, Text(d.key_string[i]));
        Put(out, "value_string" + n, Text(d.value_string[i]));
    }
    for (int i = 0; i < EventData::Slots; ++i) {
        std::string n = std::to_string(i + 1);
        Put(out, "key_int" + n, Text(d.key_int[i]));
        Put(out, "value_int" + n, d.value_int[i]);
    }
    for (int i = 0; i < EventData::Slots; ++i) {
        std::string n = std::to_string(i + 1);
        Put(out, "key_double" + n, Text(d.key_double[i]));
        Put(out, "value_double" + n, d.value_double[i]);
    }
    Put(out, "custom_data", Text(d.custom_data));
    Put(out, "user_state", Text(d.user_state));
}

}  // namespace Json
}  // namespace KestruneSDK
