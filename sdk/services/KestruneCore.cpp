/*
 * Brings the SDK core to life and keeps its run state. Waking settles logging and configuration
 * first, then adapters, credentials, install state and the session, and announces itself last, so
 * handlers find everything filled in. An open response later replaces the configuration, writes it
 * to the file that the next wake reads, and may start the dynamic event fetch. Focus changes
 * measure play time, which accumulates in a file across runs. Other services reach this state
 * through Instance, which may be null.
 */
#include "sdk/services/KestruneCore.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "platform/HeadlessAnalyticsSdk.h"
#include "platform/HeadlessAttributionSdk.h"
#include "platform/HeadlessCrashReporter.h"
#include "platform/HeadlessSocialNetworkSdk.h"
#include "platform/UlidGenerator.h"
#include "sdk/services/AdsAdapter.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/KestruneThirdPartyIds.h"
#include "sdk/services/MetaDataUtils.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/Utils.h"
#include "sdk/services/VantorEventUtils.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view LogsEnabledKey = "kestrune_logs_enabled";

// An empty string counts as blank too, since the search finds nothing in it.
bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

KestruneLogLevel LevelFor(bool logsEnabled) {
    return logsEnabled ? KestruneLogLevel::Debug : KestruneLogLevel::Prod;
}

}  // namespace

SessionData SessionData::CreateSessionData() {
    return SessionData{Utils::Timestamp()};
}

DeviceInfo DeviceInfo::FromHost() {
    DeviceInfo info;
    // LC_ALL takes precedence over LANG, and a variable set to nothing counts as unset.
    const char* lang = std::getenv("LC_ALL");
    if (!lang || !*lang)
        lang = std::getenv("LANG");
    std::string language = lang ? lang : "";
    // Two leading letters are required, so "C.UTF-8" fails on its dot and the defaults "EN" and
    // "en_US" stay. For example, "he_IL.UTF-8" gives the code "HE", which becomes "IW", and the
    // locale "he_IL". The casts to unsigned char matter because isalpha is undefined for negative
    // values.
    if (language.size() >= 2 && std::isalpha(static_cast<unsigned char>(language[0])) &&
        std::isalpha(static_cast<unsigned char>(language[1])) && language != "C" &&
        language.rfind("POSIX", 0) != 0) {
        std::string code = language.substr(0, 2);
        for (char& c : code)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The platform's language codes keep the older names of these two.
        if (code == "HE")
            code = "IW";
        if (code == "ID")
            code = "IN";
        info.lang = code;
        info.locale = language.substr(0, language.find('.'));
    }
    utsname host{};
    if (uname(&host) == 0) {
        std::string machine = host.machine;
        // Pointer size describes this process, not the machine: a 32-bit build on an x86_64 kernel
        // reports "x86". An unlisted machine name leaves "n/a".
        bool wide = sizeof(void*) == 8;
        if (machine == "x86_64" || machine == "i686" || machine == "i386") {
            info.cpuArch = wide ? "x86_64" : "x86";
        } else if (machine == "aarch64" || machine.rfind("arm", 0) == 0) {
            info.cpuArch = wide ? "ARM64" : "ARM";
        }
        info.osVersion = std::string(host.sysname) + " " + host.release;
    }
    return info;
}

void KestruneCore::Describe(Engine::Fields<KestruneCore>& f) {
    f("bundle", &KestruneCore::bundle)("appVersion", &KestruneCore::appVersion)(
        "buildNumber", &KestruneCore::buildNumber)("useHeadlessAdapters",
                                                   &KestruneCore::useHeadlessAdapters);
}

KestruneCore::~KestruneCore() = default;

KestruneCore* KestruneCore::Instance() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return nullptr;
    return Engine::InstanceOf<KestruneCore>().Get();
}

void KestruneCore::OnWake() {
    auto& slot = Engine::InstanceOf<KestruneCore>();
    // A duplicate leaves before it touches the slot, the logger or the session, so the first
    // core's state is undisturbed.
    if (KestruneCore* other = slot.Get(); other && other != this) {
        Engine::Destroy(GetObject());
        return;
    }
    slot = this;
    GetRuntime().KeepAcrossLoads(GetObject());

    // The stored document decides the logger's level before anything is logged.
    RemoteConfig& config = RemoteConfig::GetInstance();
    std::optional<std::string> stored;
    bool logsEnabled = false;
    // With a pinned document the file is not read; stored stays empty, which also skips the Init
    // call below.
    if (config.IsPinned()) {
        logsEnabled = config.GetBool(LogsEnabledKey, false);
    } else {
        stored = Utils::ReadFromFile(RemoteConfig::StoredFileName);
        // The flag is read straight from the text because the document is loaded only once the
        // logger has its level. A missing flag means off.
        if (stored)
            logsEnabled = RemoteConfig::ReadFlag(*stored, LogsEnabledKey).value_or(false);
    }
    KestruneLog::GetInstance(LevelFor(logsEnabled));
    if (stored) {
        KestruneLog::LogBody("Init", "Remote Config From File --> ", *stored);
        config.Init(*stored);
    }

    if (useHeadlessAdapters) {
        AddAdapters(std::make_unique<Platform::HeadlessCrashReporter>());
        AddAdapters(std::make_unique<Platform::HeadlessAttributionSdk>());
        AddAdapters(std::make_unique<Platform::HeadlessAnalyticsSdk>());
        AddAdapters(std::make_unique<Platform::HeadlessSocialNetworkSdk>());
    }
    ReadCredentials();
    ReadInstallState();
    device = DeviceInfo::FromHost();
    StartNewSession();
    focusedSince = GetTime().UnscaledNow();
    VantorEventUtils::GetInstance();
    // Set before the event so that handlers already see IsInitialized return true.
    initialized = true;
    OnInitialized.Invoke();
}

void KestruneCore::ReadCredentials() {
    KestruneThirdPartyIds ids = KestruneThirdPartyIds::Load(GetRuntime());
    gameID = ids.gameID;
    gameSecret = ids.gameSecret;
    backendHost = ids.backendHost;
    // Registered with the logger as soon as it is known, before the check below can log anything.
    KestruneLog::AddSecret(gameSecret);
    // Whitespace alone counts as missing. The error does not stop the wake.
    if (IsBlank(gameID) || IsBlank(gameSecret)) {
        KestruneLog::LogError("KESTRUNE INIT",
                              "Game ID and Game Secret are not present, make sure you replace them "
                              "with yours using Window -> Kestrune -> Edit Settings");
    }
}

void KestruneCore::ReadInstallState() {
    Engine::PreferenceStore& prefs = Prefs();
    userId = prefs.GetString(UserIdKey, "");
    if (userId.empty()) {
        userId = Platform::UlidGenerator::Current().NewUlid();
        // Stored at once, so the next launch finds this id instead of making another.
        prefs.SetString(UserIdKey, userId);
    }
    // The file's absence is what marks a first launch. Writing it below makes later launches read
    // the saved time, with the current time as the fallback value.
    bool firstOpen = !Utils::IsFileExists(FirstOpenFile);
    if (firstOpen) {
        firstInstallTime = Utils::Timestamp();
        Utils::SaveToFile(FirstOpenFile, std::to_string(firstInstallTime));
    } else {
        firstInstallTime = Utils::ReadLongFromFile(FirstOpenFile, Utils::Timestamp());
    }
    installTime = firstInstallTime;
    RemoteConfig::GetInstance().SetFirstOpen(firstOpen);
    // Set once per wake, whereas the session's start time changes with each StartNewSession.
    realSessionId = Utils::Timestamp();
}

SessionData& KestruneCore::GetCurrentSession() {
    if (!currentSession) {
        KestruneLog::LogError("SESSION", "Current session was null when accessed");
        currentSession = SessionData::CreateSessionData();
    }
    return *currentSession;
}

void KestruneCore::StartNewSession() {
    // Overwrites the session in place, so a reference from GetCurrentSession then shows the new
    // start time.
    currentSession = SessionData::CreateSessionData();
    MetaDataUtils::GetInstance().ResetSessionCounters();
}

void KestruneCore::AddToQueue(KestruneRequest request) {
    // The new request is added before the limit is checked: with 1000 waiting, it becomes number
    // 1001 and the oldest leaves, so the newest is kept.
    queue.push_back(std::move(request));
    if (queue.size() <= MaxQueuedRequests)
        return;
    queue.pop_front();
    // The post-increment counts each drop but lets only the first, when the count was still 0,
    // reach the log.
    if (droppedRequests++ == 0) {
        KestruneLog::LogError("QUEUE",
                              "Send queue full at " + std::to_string(MaxQueuedRequests) +
                                  " requests: dropping the oldest",
                              /*isCritical=*/false);
    }
}

void KestruneCore::AddAdapters(std::unique_ptr<Platform::Adapter> adapter) {
    if (!adapter)
        return;
    KestruneLog::Log("Adapters", adapter->AdapterName());
    // The raw pointer stays valid after the move, because the vector takes over the same object.
    // The separate tests below let one adapter fill several roles. A replaced adapter stays owned
    // by the vector until RemoveAdapters.
    Platform::Adapter* raw = adapter.get();
    adapters.push_back(std::move(adapter));
    if (auto* a = dynamic_cast<Platform::AttributionSdk*>(raw))
        attributionSdk = a;
    if (auto* a = dynamic_cast<Platform::AnalyticsSdk*>(raw))
        analyticsSdk = a;
    if (auto* a = dynamic_cast<Platform::SocialNetworkSdk*>(raw))
        socialNetworkSdk = a;
    if (auto* a = dynamic_cast<AdsAdapter*>(raw))
        adsAdapter = a;
    if (auto* a = dynamic_cast<Platform::CrashReporter*>(raw)) {
        crashReporter = a;
        a->OnReady([] { KestruneLog::OnCrashReporterReady(); });
    }
}

void KestruneCore::RemoveAdapters() {
    // The role pointers only borrow from the vector, so they are cleared before the adapters are
    // destroyed.
    crashReporter = nullptr;
    attributionSdk = nullptr;
    analyticsSdk = nullptr;
    socialNetworkSdk = nullptr;
    adsAdapter = nullptr;
    adapters.clear();
}

bool KestruneCore::CheckAdFreePeriod() const {
    constexpr int64_t DayMilliseconds = 86'400'000;
    // Integer division counts whole days. With the default of 1, an install 23 hours old gives 0
    // and is still ad-free; at 30 hours it gives 1 and the period is over.
    const int64_t daysSinceInstall = (Utils::Timestamp() - firstInstallTime) / DayMilliseconds;
    return daysSinceInstall < RemoteConfig::GetInstance().GetInt("ad_free_days", 1);
}

void KestruneCore::CopyBaselineCrashKeys() {
    if (crashReporter && !userId.empty())
        crashReporter->SetUserId(userId);
}

bool KestruneCore::HandleOpenResponse(std::string_view json) {
    std::string error;
    std::optional<OpenResponse> response = OpenResponse::Parse(json, &error);
    // Parsing finishes before any member is assigned, so a damaged answer leaves the previous
    // response in place.
    if (!response) {
        KestruneLog::LogError("OPEN", "Open response could not be read: " + error);
        return false;
    }
    openResponse = std::move(response);
    mirrorData = openResponse->mirror_data;
    RemoteConfig& config = RemoteConfig::GetInstance();
    // A pinned document is neither replaced nor written over, and then the loaded event is not
    // raised either.
    if (openResponse->remote_config_json && !config.IsPinned()) {
        config.Init(*openResponse->remote_config_json);
        Utils::SaveToFile(RemoteConfig::StoredFileName, *openResponse->remote_config_json);
        OnRemoteConfigLoaded.Invoke();
    }
    // Runs even when the response brought no document, using the configuration already held.
    KestruneLog::UpdateLogLevel(LevelFor(config.GetBool(LogsEnabledKey, false)));
    OnOpenResult.Invoke(openResponse->gdpr_required);
    if (!dynamicEventsFetched && openResponse->internal_config &&
        openResponse->internal_config->dynamic_events_enabled) {
        // Set before the routine starts, so a later response cannot start a second fetch.
        dynamicEventsFetched = true;  // once per run
        StartRoutine(VantorEventUtils::GetInstance().FetchTokenLogicsFromEndpoint());
    }
    return true;
}

void KestruneCore::OnAppFocus(bool focused) {
    const int64_t now = GetTime().UnscaledNow();
    // Only the change from focused to unfocused adds time. A repeated loss ends here, so a quit
    // that follows a focus loss does not count the same stretch twice.
    if (focused || !hasFocus) {
        hasFocus = focused;
        if (focused)
            focusedSince = now;
        return;
    }
    hasFocus = false;
    // Multiplying before dividing keeps the fraction of a second that whole seconds would lose.
    const int64_t playedMs = (now - focusedSince) * 1000 / Engine::TicksPerSecond;
    const std::string_view file = VantorEventUtils::TimeSpendFile;
    const int64_t total =
        (Utils::IsFileExists(file) ? Utils::ReadLongFromFile(file, 0) : 0) + playedMs;
    Utils::SaveToFile(file, std::to_string(total));
    // The milestones get whole minutes of the stored total, not of this stretch: 150,000 ms passes
    // 2.
    VantorEventUtils::GetInstance().SendTimeSpendEvents(total / 60'000);
}

void KestruneCore::OnAppQuit() {
    OnAppFocus(false);
}

bool KestruneCore::SetUserState(std::string_view key, int32_t value) {
    // The length is measured in bytes, so a non-ASCII key reaches 40 sooner.
    if (key.empty() || key.size() > 40)
        return false;
    // Existing keys are tried before the size limit, so a full map still accepts new values for
    // its 16 keys.
    for (auto& [k, v] : userState) {
        if (k == key) {
            v = value;
            return true;
        }
    }
    if (userState.size() >= 16)
        return false;
    userState.emplace_back(std::string(key), value);
    return true;
}

ENGINE_REGISTER_COMPONENT(KestruneCore, "KestruneCore");

}  // namespace KestruneSDK
