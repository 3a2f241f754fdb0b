#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "platform/Adapter.h"
#include "sdk/services/KestruneRequest.h"
#include "sdk/services/OpenResponse.h"

namespace Platform {
class CrashReporter;
class AttributionSdk;
class AnalyticsSdk;
class SocialNetworkSdk;
}  // namespace Platform

namespace KestruneSDK {

class AdsAdapter;

// One play session; its start time is the session id of every event.
struct SessionData {
    int64_t start_time = 0;  // Unix milliseconds
    static SessionData CreateSessionData();
};

// What the device reports about itself (filled from the host when the core wakes).
struct DeviceInfo {
    std::string lang = "EN";  // two upper-case letters
    std::string cpuArch = "n/a";
    std::string osVersion;
    std::string model = "headless";
    std::string locale = "en_US";
    static DeviceInfo FromHost();
};

// What the attribution SDK told the core about this install.
struct AttributionInfo {
    std::string adid;
    std::string network_name;
    std::string campaign_name;
    std::string adgroup_name;
    std::string creative_name;
    double ua_cost = 0;
};

// The SDK core: the long-lived engine object of the publisher SDK, placed in the first scene
// and kept across scene loads. It holds what the SDK's services read: the game id and secret
// (from KestruneThirdPartyIds, never from code), the user id, the install times, the current
// session, the event counter, the in-memory send queue, the backend's open response with its
// ad configuration, and the integration adapters. It is also the host of the SDK's routines
// (StartRoutine on it), so they advance once per frame for the whole run.
//
// Waking it, in order: a second copy destroys its own object; the stored configuration
// document decides the logger's level and is loaded (unless the run pins its own document);
// the credentials are read, and a missing one is reported under "KESTRUNE INIT"; the user id
// (made once and kept in the preference store) and the first-open time (file "FIRST_OPEN_TS")
// are read; a new session starts, zeroing the session counters. Sending the queue and the
// open request itself are not done here. Main thread only.
class KestruneCore final : public Engine::Component {
public:
    static constexpr std::string_view UserIdKey = "KestruneSDK_UserId";
    static constexpr std::string_view FirstOpenFile = "FIRST_OPEN_TS";

    // Scene data: the application's identity as set for the build.
    std::string bundle;
    std::string appVersion;
    std::string buildNumber;
    // Scene data: install the shipped headless stand-ins for the device SDKs.
    bool useHeadlessAdapters = false;

    // Core state read by the envelope and the network layer.
    std::string gameID;
    std::string gameSecret;
    std::string backendHost;
    std::string userId;
    std::string idfa;
    std::string idfv;
    std::string consentStatus;
    int64_t realSessionId = 0;
    int64_t firstInstallTime = 0;
    int64_t installTime = 0;
    int32_t eventOrder = 0;
    std::vector<MirrorData> mirrorData;
    AttributionInfo attribution;
    DeviceInfo device;

    // Raised when the core has woken and read its state.
    Engine::Event<> OnInitialized;
    // Raised after an open response was taken in (its consent flag).
    Engine::Event<bool> OnOpenResult;
    // Raised after an open response's configuration document was loaded.
    Engine::Event<> OnRemoteConfigLoaded;

    ~KestruneCore() override;

    // The live core of this run, or null.
    static KestruneCore* Instance();
    bool IsInitialized() const { return initialized; }

    // The current session; made (with an error under "SESSION") when there is none.
    SessionData& GetCurrentSession();
    void StartNewSession();
    // Nothing in the run sends the queue yet: past MaxQueuedRequests the oldest request is
    // dropped, counted, and the first drop of a run is logged once.
    static constexpr size_t MaxQueuedRequests = 1000;
    void AddToQueue(KestruneRequest request);
    uint64_t DroppedRequestCount() const { return droppedRequests; }
    const std::deque<KestruneRequest>& Queue() const { return queue; }
    std::deque<KestruneRequest> TakeQueue() { return std::exchange(queue, {}); }
    // The backend's address for a path ("/v3/event").
    std::string BackendUrl(std::string_view path) const { return backendHost + std::string(path); }

    // Takes an adapter and sorts it by role; a second adapter of a role replaces the first.
    void AddAdapters(std::unique_ptr<Platform::Adapter> adapter);
    Platform::CrashReporter* CrashReporter() const { return crashReporter; }
    Platform::AttributionSdk* Attribution() const { return attributionSdk; }
    Platform::AnalyticsSdk* Analytics() const { return analyticsSdk; }
    Platform::SocialNetworkSdk* SocialNetwork() const { return socialNetworkSdk; }
    AdsAdapter* Ads() const { return adsAdapter; }
    void RemoveAdapters();
    // The first registered adapter of a role that has no typed accessor, or null.
    template <typename T>
    T* FindAdapter() const {
        for (const auto& adapter : adapters) {
            if (auto* found = dynamic_cast<T*>(adapter.get()))
                return found;
        }
        return nullptr;
    }

    // Whether the install is still in its ad-free period: fewer whole days since the first
    // install than the remote integer "ad_free_days" (default 1).
    bool CheckAdFreePeriod() const;

    static constexpr std::string_view OpenPath = "/v3/open";
    static constexpr std::string_view SettingsPath = "/v3/settings";
    static constexpr float RequestTimeout = 10;  // seconds of game time
    // The launch setting naming a file that holds the open request's answer: the run takes
    // it from there instead of the backend (a scripted run reaches every mode it configures).
    static constexpr std::string_view OpenResponseFileSetting = "openResponseFile";

    // Starts the SDK, once per run (KestruneCoreOpen.cpp): sends the open request, whose answer
    // goes through HandleOpenResponse (with OpenResponseFileSetting set, the file's content is
    // that answer, a frame later). Without a backend host or credentials, or when the
    // request fails or its answer cannot be read, the core answers by itself at the next frame
    // (OnOpenResult(false)) and goes on with the configuration it has, so the loading screen
    // always hears an answer. False when it had started already.
    bool Start(bool isOldUser, bool gdprSupported);
    bool IsStarted() const { return started; }
    // The settings view's content from the backend; exactly one of the two callbacks runs.
    void RequestSettings(std::function<void(const std::string&)> onContent,
                         std::function<void(const std::string&)> onError);

    // Takes in the backend's answer to the open request: keeps it, loads and stores its
    // configuration document and sets the log level from "kestrune_logs_enabled". A damaged
    // answer is logged and changes nothing. False when it could not be read.
    bool HandleOpenResponse(std::string_view json);
    const OpenResponse* GetOpenResponse() const { return openResponse ? &*openResponse : nullptr; }

    // The user-state map carried by every event: at most 16 keys of 1 to 40 characters.
    // False (and nothing changes) for a key outside those limits.
    bool SetUserState(std::string_view key, int32_t value);
    const std::vector<std::pair<std::string, int32_t>>& UserState() const { return userState; }

    // The keys the crash reporter gets once it is ready.
    void CopyBaselineCrashKeys();

    static void Describe(Engine::Fields<KestruneCore>& f);

protected:
    void OnWake() override;
    // Losing focus adds the stretch of play to the file "Time_Spend" (milliseconds) and sends
    // the play-time milestones.
    void OnAppFocus(bool focused) override;
    // A quit ends the stretch of play as a focus loss does, so that its time is counted too.
    void OnAppQuit() override;

private:
    void ReadCredentials();
    void ReadInstallState();

    Engine::Routine AnswerWithoutBackend(std::string reason);
    Engine::Routine AnswerFromFile(std::string path);

    bool initialized = false;
    bool started = false;
    bool dynamicEventsFetched = false;
    bool hasFocus = true;
    int64_t focusedSince = 0;  // unscaled engine ticks
    std::optional<SessionData> currentSession;
    std::deque<KestruneRequest> queue;
    uint64_t droppedRequests = 0;
    std::optional<OpenResponse> openResponse;
    std::vector<std::pair<std::string, int32_t>> userState;
    std::vector<std::unique_ptr<Platform::Adapter>> adapters;
    Platform::CrashReporter* crashReporter = nullptr;
    Platform::AttributionSdk* attributionSdk = nullptr;
    Platform::AnalyticsSdk* analyticsSdk = nullptr;
    Platform::SocialNetworkSdk* socialNetworkSdk = nullptr;
    AdsAdapter* adsAdapter = nullptr;
};

}  // namespace KestruneSDK
