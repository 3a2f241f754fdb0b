/*
 * Picks the social endpoints by the configured environment, starts request routines on the SDK
 * core and turns failed responses into error callbacks. It keeps no state of its own: the
 * environment is read from Social on each call.
 */
#include "social/client/GenericResponseOps.h"

#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/WebRequest.h"
#include "social/client/Social.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialUtils.h"

namespace KestruneSocial {

KestruneSDK::KestruneEnvironment GenericResponseOps::CurrentEnvironment() {
    return Social::Instance().GetSocialConfig().kestruneEnvironment;
}

bool GenericResponseOps::IsProductionEnvironment() {
    return CurrentEnvironment() == KestruneSDK::KestruneEnvironment::Production;
}

const SocialEndpoints& GenericResponseOps::Endpoints() {
    // Every environment other than Production gets the development endpoints.
    return IsProductionEnvironment() ? SocialConst::Get() : SocialConstDev::Get();
}

void GenericResponseOps::StartOnCore(Engine::Routine routine, const ErrorCallback& onError,
                                     std::string_view tag) {
    if (KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance()) {
        core->StartRoutine(std::move(routine));
        return;
    }
    // Without a core the routine is dropped unstarted and onError runs before this returns, so
    // callers must be ready for it by then; the log is written only when there is no callback.
    if (onError) {
        onError(std::string(NoCore));
    } else {
        KestruneSDK::KestruneLog::LogError(tag, NoCore);
    }
}

void GenericResponseOps::HandleErrorResponse(const KestruneSDK::WebRequest& request,
                                             const ErrorCodeCallback& error) {
    const auto parsed = SocialUtils::GetTournamentErrorResponse(request);
    if (error)
        error(parsed.ErrorCode, parsed.Message.value_or(std::string()));
}

std::function<void(const KestruneSDK::WebRequest&)> GenericResponseOps::FailedMessage(
    ErrorCallback onFailed) {
    return [onFailed = std::move(onFailed)](const KestruneSDK::WebRequest& request) {
        // Capturing by reference works because HandleErrorResponse calls this lambda before it
        // returns; the error code is dropped.
        HandleErrorResponse(request, [&onFailed](int64_t, const std::string& message) {
            if (onFailed)
                onFailed(message);
        });
    };
}

}  // namespace KestruneSocial
