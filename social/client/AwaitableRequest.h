#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "sdk/services/GenericNetworkManager.h"
#include "sdk/services/WebRequest.h"
#include "social/client/GenericResponseOps.h"

namespace KestruneSocial {

// The awaitable form of a signed social request: one POST whose outcome completes a task once.
// 200 and 201 complete it with the answer read as T (none for an empty body); every other
// ending fails it with the exception its caller's Failures make. The routine runs on the SDK
// core, so the awaiting code resumes on the main thread. Reading T needs SocialJson.h in the
// .cpp that instantiates it. Main thread only.
class AwaitableRequest final {
public:
    struct Failures {
        // A completed exchange with a status other than 200 and 201.
        std::function<std::exception_ptr(int64_t status, const std::string& errorMessage)> status;
        // A transport failure, or an answer that could not be read as T.
        std::function<std::exception_ptr(const std::string& text)> error;
        // An HTTP error status; the finished request carries status and body.
        std::function<std::exception_ptr(const KestruneSDK::WebRequest& request)> httpError;
    };

    template <typename T>
    static Engine::Async::Task<std::optional<T>> Send(std::string url, std::string body,
                                                      int timeout, Failures failures,
                                                      std::string_view tag) {
        Engine::Async::TaskCompletionSource<std::optional<T>> source;
        auto onResponse = [source, failures](KestruneSDK::GenericResponse<T> response) {
            if (response.responseCode == 200 || response.responseCode == 201) {
                source.TrySetResult(std::move(response.data));
            } else {
                source.TrySetException(
                    failures.status(response.responseCode, response.errorMessage));
            }
        };
        auto onError = [source, failures](const std::string& text) {
            source.TrySetException(failures.error(text));
        };
        auto onFailedResponse = [source, failures](const KestruneSDK::WebRequest& request) {
            source.TrySetException(failures.httpError(request));
        };
        GenericResponseOps::StartOnCore(
            KestruneSDK::GenericNetworkManager<T>().PostWithResponseSocial(
                std::move(url), std::move(body), onResponse, onError, timeout, false,
                onFailedResponse),
            onError, tag);
        return source.Task();
    }
};

}  // namespace KestruneSocial
