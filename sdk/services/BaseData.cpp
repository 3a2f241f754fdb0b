/*
 * Fills the envelope sent with backend requests and turns it into JSON by two routes. FillBaseData
 * gathers state from the SDK core, the remote configuration and the runtime's clocks, and takes
 * the next event number. ToJson then streams the members through a JsonWriter, and the
 * KestruneRequest constructor keeps that text as the request's data. Json::WriteBaseData puts the
 * same members into a document object instead. A record has to be filled before either route runs,
 * since both copy the values it holds at that moment.
 */
#include "sdk/services/BaseData.h"

#include <cstdio>
#include <exception>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "sdk/services/InvariantNumber.h"
#include "sdk/services/JsonWriter.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneRequest.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/SdkJson.h"
#include "sdk/services/Utils.h"

namespace KestruneSDK {

// These texts start as values while the other optional ones start as null. A new record filled
// without a core therefore sends adid as "" but idfa as null.
BaseData::BaseData()
    : platform("android"),
      timezone_offset(""),
      consent_status(""),
      adid(""),
      network_name(""),
      campaign_name(""),
      adgroup_name(""),
      creative_name("") {}

std::string BaseData::FormatOffset(int64_t offsetTicks) {
    // The sign is taken off first, so that the division and remainders work on a positive number;
    // parts of a second are dropped. An offset of -12600 seconds gives 12600 / 3600 = 3 hours, 210
    // % 60 = 30 minutes and 0 seconds, so the text is "-03:30:00".
    bool negative = offsetTicks < 0;
    int64_t seconds = (negative ? -offsetTicks : offsetTicks) / Engine::DateTicksPerSecond;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld", negative ? "-" : "",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return buffer;
}

void BaseData::FillBaseData(int64_t sessionId) {
    // Without a core (a social request made before the SDK started) the core's members keep
    // their empty values instead of failing the request.
    KestruneCore* core = KestruneCore::Instance();
    // Tested separately from the core: without a runtime the user tag, the time since start-up and
    // the time zone offset keep the values they had.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (core) {
        idfa = core->idfa;
        idfv = core->idfv;
        bundle = core->bundle;
        lang = core->device.lang;
        app_version = core->appVersion;
        build_number = core->buildNumber;
        device_cpu_arch = core->device.cpuArch;
        os_version = core->device.osVersion;
    }
    sdk_version = std::string(SdkVersion);
    quorvex_version = std::string(SdkVersion);
    if (core)
        device_model = core->device.model;
    if (runtime)
        user_tag = RemoteConfig::GetInstance().GetTag();
    create_date = Utils::Timestamp();
    session_id = sessionId;
    if (core)
        real_session_id = core->realSessionId;
    if (runtime) {
        real_time_since_start_up = static_cast<float>(runtime->GetTime().RealtimeSinceStartup());
    }
    if (core) {
        first_install_time = core->firstInstallTime;
        install_time = core->installTime;
        user_id = core->userId;
        // The same id is sent under both names.
        kestrune_id = core->userId;
        consent_status = core->consentStatus;
        // The record takes the current number and the core moves on: with the counter at 7, order
        // is 7 and the core then holds 8. Each fill uses up a number, so filling one record twice
        // leaves a gap in the sequence.
        order = core->eventOrder++;
        mirror_data = core->mirrorData;
        adid = core->attribution.adid;
        network_name = core->attribution.network_name;
        campaign_name = core->attribution.campaign_name;
        adgroup_name = core->attribution.adgroup_name;
        creative_name = core->attribution.creative_name;
        ua_cost = core->attribution.ua_cost;
        locale = core->device.locale;
    } else {
        // Of the members fed by the core only this list is reset; the others keep what they held
        // before the call.
        mirror_data.clear();
    }
    if (!runtime)
        return;
    // The offset comes last, and a failure here is logged and leaves an empty text, so the rest of
    // the record can still be sent.
    try {
        Engine::WallClock& clock = runtime->Clock();
        timezone_offset = FormatOffset(clock.LocalNow() - clock.UtcNow());
    } catch (const std::exception& e) {
        Engine::Log::Error("BaseData",
                           std::string("Time zone offset could not be computed: ") + e.what());
        timezone_offset = "";
    }
}

std::string BaseData::ToJson() const {
    JsonWriter out(1024);  // the envelope with short texts fits
    out.BeginObject();
    // WriteMembers leaves the braces to its caller, which lets a derived record add members before
    // the object is closed.
    WriteMembers(out);
    out.EndObject();
    return out.Take();
}

// The same members as Json::WriteBaseData, which records built as documents still use: the two
// must stay in step (the SDK's tests compare them).
void BaseData::WriteMembers(JsonWriter& out) const {
    out.Name("platform").TextOrNull(platform);
    out.Name("idfa").TextOrNull(idfa);
    out.Name("idfv").TextOrNull(idfv);
    out.Name("bundle").TextOrNull(bundle);
    out.Name("lang").TextOrNull(lang);
    out.Name("app_version").TextOrNull(app_version);
    out.Name("build_number").TextOrNull(build_number);
    out.Name("device_cpu_arch").TextOrNull(device_cpu_arch);
    out.Name("os_version").TextOrNull(os_version);
    out.Name("sdk_version").TextOrNull(sdk_version);
    out.Name("quorvex_version").TextOrNull(quorvex_version);
    out.Name("device_model").TextOrNull(device_model);
    out.Name("user_tag").TextOrNull(user_tag);
    out.Name("create_date").Integer(create_date);
    out.Name("session_id").Integer(session_id);
    out.Name("real_session_id").Integer(real_session_id);
    out.Name("real_time_since_start_up").Float(real_time_since_start_up);
    out.Name("first_install_time").Integer(first_install_time);
    out.Name("install_time").Integer(install_time);
    out.Name("timezone_offset").TextOrNull(timezone_offset);
    out.Name("user_id").TextOrNull(user_id);
    out.Name("kestrune_id").TextOrNull(kestrune_id);
    out.Name("consent_status").TextOrNull(consent_status);
    out.Name("order").Integer(order);
    // Written even when the list is empty, so the member is then [] and not left out.
    out.Name("mirror_data").BeginArray();
    for (const MirrorData& m : mirror_data) {
        out.BeginObject();
        out.Name("key").Text(m.key);
        out.Name("value").Text(m.value);
        out.EndObject();
    }
    out.EndArray();
    out.Name("adid").TextOrNull(adid);
    out.Name("network_name").TextOrNull(network_name);
    out.Name("campaign_name").TextOrNull(campaign_name);
    out.Name("adgroup_name").TextOrNull(adgroup_name);
    out.Name("creative_name").TextOrNull(creative_name);
    out.Name("ua_cost").Double(ua_cost);
    out.Name("locale").TextOrNull(locale);
}

// The record becomes text here, so later changes to it do not reach the request. ToJson is
// virtual, so a derived record passed as BaseData still writes its own members.
KestruneRequest::KestruneRequest(std::string url, const BaseData& record)
    : url(std::move(url)), data(record.ToJson()) {}

namespace Json {

// A missing value becomes JSON null and an empty string stays "", as TextOrNull does on the other
// route.
Object Text(const std::optional<std::string>& value) {
    return value ? Object(*value) : Object(nullptr);
}

// A plain conversion to double would carry the float's rounding into the text: 0.1f would be
// dumped as 0.10000000149011612. The helper chooses the double to store instead.
Object Float(float value) {
    return Object(InvariantNumber::ShortestAsDouble(value));
}

std::string Dump(const Object& object) {
    // An indent of -1 gives compact text on one line. The replace handler puts U+FFFD in place of
    // invalid UTF-8, where the default handler would throw and the whole record would be lost.
    return object.dump(-1, ' ', false, Object::error_handler_t::replace);
}

void WriteBaseData(Object& out, const BaseData& d) {
    Put(out, "platform", Text(d.platform));
    Put(out, "idfa", Text(d.idfa));
    Put(out, "idfv", Text(d.idfv));
    Put(out, "bundle", Text(d.bundle));
    Put(out, "lang", Text(d.lang));
    Put(out, "app_version", Text(d.app_version));
    Put(out, "build_number", Text(d.build_number));
    Put(out, "device_cpu_arch", Text(d.device_cpu_arch));
    Put(out, "os_version", Text(d.os_version));
    Put(out, "sdk_version", Text(d.sdk_version));
    Put(out, "quorvex_version", Text(d.quorvex_version));
    Put(out, "device_model", Text(d.device_model));
    Put(out, "user_tag", Text(d.user_tag));
    Put(out, "create_date", d.create_date);
    Put(out, "session_id", d.session_id);
    Put(out, "real_session_id", d.real_session_id);
    Put(out, "real_time_since_start_up", Float(d.real_time_since_start_up));
    Put(out, "first_install_time", d.first_install_time);
    Put(out, "install_time", d.install_time);
    Put(out, "timezone_offset", Text(d.timezone_offset));
    Put(out, "user_id", Text(d.user_id));
    Put(out, "kestrune_id", Text(d.kestrune_id));
    Put(out, "consent_status", Text(d.consent_status));
    Put(out, "order", d.order);
    // Made an array from the start, because a default object with nothing pushed into it would be
    // dumped as null and no longer match the [] of WriteMembers.
    Object mirror = Object::array();
    for (const MirrorData& m : d.mirror_data) {
        // The library reads these braces as an object and not as nested arrays, because each inner
        // list is a pair that starts with a string.
        mirror.push_back(Object{{"key", m.key}, {"value", m.value}});
    }
    Put(out, "mirror_data", std::move(mirror));
    Put(out, "adid", Text(d.adid));
    Put(out, "network_name", Text(d.network_name));
    Put(out, "campaign_name", Text(d.campaign_name));
    Put(out, "adgroup_name", Text(d.adgroup_name));
    Put(out, "creative_name", Text(d.creative_name));
    Put(out, "ua_cost", d.ua_cost);
    Put(out, "locale", Text(d.locale));
}

}  // namespace Json
}  // namespace KestruneSDK
