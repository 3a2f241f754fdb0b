#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "sdk/services/GenericResponse.h"
#include "sdk/services/KestruneEnvironment.h"

namespace KestruneSDK {
class WebRequest;
}

namespace KestruneSocial {

struct SocialEndpoints;

// The common base of every class that talks to the social REST API: which environment's
// endpoints to use, how a request body is written, and how answers and error answers are turned
// into the callers' callbacks. It holds nothing. Main thread only.
class GenericResponseOps {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    using ErrorCodeCallback = std::function<void(int64_t, const std::string&)>;

    // The environment of the current social configuration.
    static KestruneSDK::KestruneEnvironment CurrentEnvironment();
    // The endpoint table of the current environment, chosen afresh at every call.
    static const SocialEndpoints& Endpoints();

    static constexpr std::string_view NoCore = "The SDK core has not started: nothing was sent";

    // Starts a request routine on the SDK core's engine object, which advances it once per
    // frame. Without a core the routine is dropped and onError gets NoCore at once (or, without
    // onError, the failure is logged under `tag`).
    static void StartOnCore(Engine::Routine routine, const ErrorCallback& onError,
                            std::string_view tag);

protected:
    GenericResponseOps() = default;
    ~GenericResponseOps() = default;

    static bool IsProductionEnvironment();

    // The compact JSON text of a record (defined in SocialJson.h, for .cpp files).
    template <typename T>
    static std::string PrepareBodyJson(const T& data);

    // 200: the value; 201: no value (the body is not used); any other status: onError with the
    // response's error text; no response at all: onError("Response is null").
    template <typename T>
    static void HandleResponse(const KestruneSDK::GenericResponse<T>* response,
                               const std::function<void(std::optional<T>)>& onResponse,
                               const ErrorCallback& onError) {
        if (!response) {
            if (onError)
                onError("Response is null");
        } else if (response->responseCode == 200) {
            if (onResponse)
                onResponse(response->data);
        } else if (response->responseCode == 201) {
            if (onResponse)
                onResponse(std::nullopt);
        } else if (onError) {
            onError(response->errorMessage);
        }
    }

    // Parses the failed request's error body and hands over its code and message.
    static void HandleErrorResponse(const KestruneSDK::WebRequest& request,
                                    const ErrorCodeCallback& error);
    // An HTTP-error callback that hands the server's message (the code dropped) to onFailed.
    static std::function<void(const KestruneSDK::WebRequest&)> FailedMessage(
        ErrorCallback onFailed);
};

}  // namespace KestruneSocial
