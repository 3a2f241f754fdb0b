#include "sdk/services/EventData.h"

#include "sdk/services/Params.h"
#include "sdk/services/SdkJson.h"

namespace KestruneSDK {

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

std::string EventData::ToJson() const {
    Json::Object out = Json::Object::object();
    Json::WriteEventData(out, *this);
    return Json::Dump(out);
}

namespace Json {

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
