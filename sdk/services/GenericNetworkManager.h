#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Routine.h"
#include "sdk/services/GenericResponse.h"
#include "sdk/services/WebRequest.h"

namespace KestruneSDK {

class Texture2D;

// The untyped half of GenericNetworkManager<T>: builds and signs requests and runs the
// request routines, handing finished requests to the typed layer. Main thread only.
class SignedRequests final {
public:
    struct Credentials {
        std::string gameID;
        std::string gameSecret;
    };
    using RequestCallback = std::function<void(const WebRequest&)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    using SuccessCallback = std::function<void(int64_t statusCode)>;
    using FailureCallback =
        std::function<void(int64_t statusCode, bool isNetworkError, const std::string& text)>;
    using TextureCallback = std::function<void(const Texture2D&)>;

    static constexpr std::string_view LogTag = "WEB_REQUEST";
    static constexpr std::string_view RequestError = "Request Error";
    static constexpr std::string_view TimedOut = "Request timed out.";
    static constexpr std::string_view TextureFailed = "Failed to download the texture";
    static constexpr std::string_view TextureFolder = "OfferAssets";
    static constexpr std::string_view MissingSecret =
        "Game Secret is not present: the request was not sent";

    // The SDK core's game id and secret, or empty ones when the core does not exist.
    static Credentials FromCore();

    // PUT when isPut is set, else GET for a null body and POST for any body (an empty text is
    // a body). Headers in this order: Content-Type, Content-Encoding, Authorization, GameID.
    // A request without a body is signed over the empty text. A blank secret signs nothing:
    // the request fails with MissingSecret when it is sent.
    static std::unique_ptr<WebRequest> CreateRequest(const Credentials& credentials,
                                                     std::string url,
                                                     const std::optional<std::string>& body,
                                                     bool isPut);
    static void LogRequest(const WebRequest& request, const std::optional<std::string>& body);
    // The cache file of a downloaded texture: the hex SHA-256 of the URL, with ".png".
    static std::string TextureFileName(std::string_view url);

    // onCompleted gets a request that ended without a transport or HTTP failure; whatever it
    // throws goes to onError as the exception's text.
    static Engine::Routine Social(Credentials credentials, std::string url,
                                  std::optional<std::string> body, RequestCallback onCompleted,
                                  ErrorCallback onError, int timeout, bool isPut,
                                  RequestCallback onFailedResponse);
    static Engine::Routine WithResponse(Credentials credentials, std::string url,
                                        std::optional<std::string> body,
                                        RequestCallback onCompleted, ErrorCallback onError,
                                        std::optional<float> timeout, bool isPut);
    static Engine::Routine WithoutResponse(Credentials credentials, std::string url,
                                           std::optional<std::string> body,
                                           SuccessCallback onSuccess, FailureCallback onFailure,
                                           std::optional<float> timeout, bool isPut);
    static Engine::Routine Download(std::string url, TextureCallback onSuccess,
                                    ErrorCallback onError);
};

// The one HTTP client between the SDK (and the social client) and the publisher's backend.
// Every request carries its JSON body signed with the game secret; answers are classified
// into transport failure, HTTP failure and success, a success body being read as a T. Each
// operation returns a routine that does nothing until the caller starts it on an engine
// object (the SDK core's); the routine polls its request once per frame and releases it when
// it ends. The client keeps only the two credentials, copied when it is made, so it may go
// away while its routines run. Main thread only.
template <typename T>
class GenericNetworkManager {
public:
    using ResponseCallback = std::function<void(GenericResponse<T>)>;
    using ErrorCallback = SignedRequests::ErrorCallback;
    using RequestCallback = SignedRequests::RequestCallback;

    // Copies the credentials of the SDK core, which must exist by now.
    GenericNetworkManager() : GenericNetworkManager(SignedRequests::FromCore()) {}
    explicit GenericNetworkManager(SignedRequests::Credentials credentials)
        : _gameID(std::move(credentials.gameID)), _gameSecret(std::move(credentials.gameSecret)) {}

    // The social client's request. timeout: whole seconds for the request itself (0: none).
    // An HTTP error goes to onFailedResponse with the finished request, or to onError with
    // the transport's text when no onFailedResponse is given.
    Engine::Routine PostWithResponseSocial(std::string url,
                                           std::optional<std::string> bodyJsonString,
                                           ResponseCallback onResponse, ErrorCallback onError,
                                           int timeout, bool isPut = false,
                                           RequestCallback onFailedResponse = nullptr) const {
        return SignedRequests::Social(Credentials(), std::move(url), std::move(bodyJsonString),
                                      Typed(std::move(onResponse)), std::move(onError), timeout,
                                      isPut, std::move(onFailedResponse));
    }

    // The SDK core's request with an answer. timeout: seconds of game time (none: no limit).
    // Every failure goes to onError as "Request Error: " and the transport's reason.
    Engine::Routine PostWithResponse(std::string url, std::optional<std::string> bodyJsonString,
                                     ResponseCallback onResponse, ErrorCallback onError,
                                     std::optional<float> timeout = std::nullopt,
                                     bool isPut = false) const {
        return SignedRequests::WithResponse(Credentials(), std::move(url),
                                            std::move(bodyJsonString), Typed(std::move(onResponse)),
                                            std::move(onError), timeout, isPut);
    }

    // The SDK core's fire-and-report request: onSuccess(200), or onFailure(status,
    // isNetworkError, text) for every other ending.
    Engine::Routine PostWithoutResponse(std::string url, std::optional<std::string> bodyJsonString,
                                        SignedRequests::SuccessCallback onSuccess,
                                        SignedRequests::FailureCallback onFailure,
                                        std::optional<float> timeout = std::nullopt,
                                        bool isPut = false) const {
        return SignedRequests::WithoutResponse(Credentials(), std::move(url),
                                               std::move(bodyJsonString), std::move(onSuccess),
                                               std::move(onFailure), timeout, isPut);
    }

    // Fetches an image (unsigned), keeps it as a PNG under "OfferAssets" in the persistent
    // data folder and hands it over.
    Engine::Routine DownloadTexture(std::string url, SignedRequests::TextureCallback onSuccess,
                                    ErrorCallback onError) const {
        return SignedRequests::Download(std::move(url), std::move(onSuccess), std::move(onError));
    }

private:
    SignedRequests::Credentials Credentials() const { return {_gameID, _gameSecret}; }

    static RequestCallback Typed(ResponseCallback onResponse) {
        if (!onResponse)
            return nullptr;
        return [onResponse = std::move(onResponse)](const WebRequest& request) {
            onResponse(GenericResponse<T>(request));
        };
    }

    std::string _gameID;
    std::string _gameSecret;
};

}  // namespace KestruneSDK
