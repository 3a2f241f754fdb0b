// The SDK core's start: the open request and the settings content.
#include <fstream>
#include <iterator>
#include <string>

#include "sdk/services/BaseData.h"
#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/SdkJson.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view Tag = "OPEN";

// An empty view also gives npos, so "" and " \t" are both blank while " a" is not.
bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// The envelope of the open request, with how the game started the SDK.
class OpenRequestData final : public BaseData {
public:
    bool is_old_user = false;
    bool gdpr_supported = true;

    // Writes the shared base fields and the two flags into one flat object. The JSON is taken when
    // the request is built, so Start must set every field before it calls this.
    std::string ToJson() const override {
        Json::Object out = Json::Object::object();
        Json::WriteBaseData(out, *this);
        Json::Put(out, "is_old_user", is_old_user);
        Json::Put(out, "gdpr_supported", gdpr_supported);
        return Json::Dump(out);
    }
};

}  // namespace

// Picks one of three sources for the open answer: the answer file, the fallback when there is no
// backend to ask, or the signed request. True means that one of them was begun, not that it
// succeeded; a failure is reported later through OnOpenResult.
bool KestruneCore::Start(bool isOldUser, bool gdprSupported) {
    if (started) {
        KestruneLog::Log(Tag, "The SDK has already been started");
        return false;
    }
    // Set before any source is chosen and not cleared on failure here, so a second call is refused
    // even while the first answer is still pending.
    started = true;
    // The file is looked at before the credentials, so an answer file works with no backend
    // configured.
    if (std::string path = GetRuntime().Setting(OpenResponseFileSetting); !path.empty()) {
        StartRoutine(AnswerFromFile(std::move(path)));
        return true;
    }
    // All three values are needed to address and sign the request; one blank value is enough to
    // take the fallback.
    if (IsBlank(backendHost) || IsBlank(gameID) || IsBlank(gameSecret)) {
        StartRoutine(AnswerWithoutBackend("no backend host or credentials are set"));
        return true;
    }
    OpenRequestData record;
    record.FillBaseData(GetCurrentSession().start_time);
    record.is_old_user = isOldUser;
    record.gdpr_supported = gdprSupported;
    SignedRequests::Credentials credentials{gameID, gameSecret};
    // The request can outlive the core, so the callbacks hold this reference instead of a raw
    // pointer and drop the answer when Get() gives null.
    Engine::Ref<KestruneCore> self(this);
    StartRoutine(SignedRequests::WithResponse(
        credentials, BackendUrl(OpenPath), record.ToJson(),
        [self](const WebRequest& request) {
            KestruneCore* core = self.Get();
            if (!core)
                return;
            // An answer that arrives but cannot be used ends in the same fallback as a failed
            // request, so listeners still get a result.
            if (!core->HandleOpenResponse(request.ResponseBody()))
                core->StartRoutine(core->AnswerWithoutBackend("its answer could not be read"));
        },
        [self](const std::string& error) {
            if (KestruneCore* core = self.Get())
                core->StartRoutine(core->AnswerWithoutBackend("it failed: " + error));
        },
        RequestTimeout, false));
    return true;
}

// The reason is taken by value so that the coroutine frame owns it; callers pass temporaries,
// which a reference could outlive.
Engine::Routine KestruneCore::AnswerWithoutBackend(std::string reason) {
    KestruneLog::LogError(
        Tag, "Open request not answered (" + reason + "): starting with the stored configuration");
    // Puts the result off to a later frame, so listeners are not called from inside Start.
    co_await Engine::WaitNextFrame();
    OnOpenResult.Invoke(false);
}

Engine::Routine KestruneCore::AnswerFromFile(std::string path) {
    // A frame later, as the backend's answer would come: nothing waits on it inside Start.
    co_await Engine::WaitNextFrame();
    // Binary mode keeps the bytes as they are, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        StartRoutine(AnswerWithoutBackend("its answer file '" + path + "' cannot be read"));
        co_return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KestruneLog::Log(Tag, "Open answer taken from the file '" + path + "'");
    if (!HandleOpenResponse(text))
        StartRoutine(AnswerWithoutBackend("its answer could not be read"));
}

// Reports a missing configuration through onError before returning, and a backend answer later.
// Callers must therefore be ready for the callback before they call. Either handler may be empty.
void KestruneCore::RequestSettings(std::function<void(const std::string&)> onContent,
                                   std::function<void(const std::string&)> onError) {
    if (IsBlank(backendHost) || IsBlank(gameID) || IsBlank(gameSecret)) {
        if (onError)
            onError("no backend host or credentials are set");
        return;
    }
    BaseData record;
    record.FillBaseData(GetCurrentSession().start_time);
    SignedRequests::Credentials credentials{gameID, gameSecret};
    // The callbacks hold copies of the handlers and nothing of the core, so they need no check
    // that it still exists.
    StartRoutine(SignedRequests::WithResponse(
        credentials, BackendUrl(SettingsPath), record.ToJson(),
        [onContent](const WebRequest& request) {
            if (onContent)
                onContent(request.ResponseBody());
        },
        [onError](const std::string& error) {
            if (onError)
                onError(error);
        },
        RequestTimeout, false));
}

}  // namespace KestruneSDK
