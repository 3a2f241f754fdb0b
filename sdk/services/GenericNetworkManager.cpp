/*
 * Signs the backend's requests and runs them as coroutines that check their request once per
 * frame. Each routine owns its request: it sends it, yields until the request is done or a time
 * limit has passed, reports the ending through the callbacks and then disposes of the request.
 * Parameters are taken by value because a coroutine outlives the call that made it, and references
 * could dangle. Callbacks run before the disposal, so a request passed to them is good only during
 * the call. An empty callback is skipped.
 */
#include "sdk/services/GenericNetworkManager.h"

#include <filesystem>
#include <fstream>

#include "engine/Runtime.h"
#include "sdk/services/Crypto.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Texture2D.h"
#include "sdk/services/Utils.h"

namespace KestruneSDK {
namespace {

// Empty text counts as blank too, since the search then finds nothing either.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// Scaled game time, as the SDK core's time-outs are measured.
Engine::Ticks GameNow() {
    return Engine::Runtime::Get().GetTime().ScaledNow();
}

// Without a limit this is never true. The comparison is strict: with a limit of 10 seconds,
// exactly 10 seconds is still in time. Because the clock is scaled, the limit stretches in real
// time when the game is slowed down.
bool TimedOutSince(Engine::Ticks sentAt, const std::optional<float>& timeout) {
    return timeout && GameNow() - sentAt > Engine::SecondsToTicks(*timeout);
}

// A false result does not mean HTTP 200, so WithoutResponse checks the status separately.
bool IsFailure(WebRequestResult result) {
    return result == WebRequestResult::ConnectionError ||
           result == WebRequestResult::ProtocolError ||
           result == WebRequestResult::DataProcessingError;
}

// A failed save is only logged, and Download still hands the texture over. The same URL gives the
// same file name, so a later download replaces the earlier copy.
void SaveTexture(const std::string& url, const Texture2D& texture) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(Utils::PersistentDataPath()) / SignedRequests::TextureFolder;
    const fs::path file = folder / SignedRequests::TextureFileName(url);
    std::error_code error;
    fs::create_directories(folder, error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(texture.EncodeToPNG().data(),
              static_cast<std::streamsize>(texture.EncodeToPNG().size()));
    // A file that could not be opened leaves the stream in a failed state and the write does
    // nothing, so this one check covers the folder, the opening and the write.
    if (error || !out) {
        KestruneLog::LogError("DownloadTexture", "Could not store " + file.string());
    }
}

}  // namespace

// Without a core the secret is empty, so CreateRequest marks the requests made from these
// credentials as failed.
SignedRequests::Credentials SignedRequests::FromCore() {
    if (KestruneCore* core = KestruneCore::Instance())
        return {core->gameID, core->gameSecret};
    return {};
}

std::unique_ptr<WebRequest> SignedRequests::CreateRequest(const Credentials& credentials,
                                                          std::string url,
                                                          const std::optional<std::string>& body,
                                                          bool isPut) {
    // isPut is tested first, so a PUT may go out without a body.
    std::string method = isPut ? "PUT" : body ? "POST" : "GET";
    auto request = std::make_unique<WebRequest>(std::move(url), std::move(method));
    if (body)
        request->SetUploadBody(*body);
    request->SetDownloadBuffer(true);
    request->SetRequestHeader("Content-Type", "application/json");
    // The backend expects this header although the body goes out as plain UTF-8.
    request->SetRequestHeader("Content-Encoding", "gzip");
    // The request is still returned, so a missing secret reaches the caller through the usual
    // failure callbacks and the routines need no path of their own for it.
    if (IsBlank(credentials.gameSecret)) {
        request->FailBeforeSending(std::string(MissingSecret));
    } else {
        // The signature is made over the same text as the upload body. Changing the body after
        // this step would leave the two out of step.
        request->SetRequestHeader("Authorization", Utils::SignString(body.value_or(std::string()),
                                                                     credentials.gameSecret));
    }
    request->SetRequestHeader("GameID", credentials.gameID);
    return request;
}

// Call it once the request is done, as it reads the status and the answer. The routines call it
// before their callbacks, so the exchange is logged even when a callback throws.
void SignedRequests::LogRequest(const WebRequest& request, const std::optional<std::string>& body) {
    KestruneLog::Log(LogTag, "URL: " + request.Url());
    // Bodies reach the console only while the SDK's logging is on, and never a breadcrumb.
    KestruneLog::LogBody(LogTag, "BODY:", body.value_or(std::string()));
    KestruneLog::Log(LogTag, "RES CODE:" + std::to_string(request.ResponseCode()));
    if (auto text = request.DownloadText())
        KestruneLog::LogBody(LogTag, "RES BODY:", *text);
}

std::string SignedRequests::TextureFileName(std::string_view url) {
    // A Base64 name could hold "/" and outgrow the file-name limit; a digest can do neither.
    return Crypto::Sha256Hex(url) + ".png";
}

Engine::Routine SignedRequests::Social(Credentials credentials, std::string url,
                                       std::optional<std::string> body, RequestCallback onCompleted,
                                       ErrorCallback onError, int timeout, bool isPut,
                                       RequestCallback onFailedResponse) {
    std::unique_ptr<WebRequest> request = CreateRequest(credentials, std::move(url), body, isPut);
    // Zero or a negative number means no limit. HttpModule enforces this one in unscaled time, so
    // the loop below has no check of its own, and running out shows up as a ConnectionError.
    request->timeout = timeout > 0 ? timeout : 0;
    request->SendWebRequest();
    while (!request->IsDone())
        co_await Engine::WaitNextFrame();

    LogRequest(*request, body);
    switch (request->Result()) {
        case WebRequestResult::ConnectionError:
        case WebRequestResult::DataProcessingError:
            if (onError)
                onError(request->Error());
            break;
        case WebRequestResult::ProtocolError:
            if (onFailedResponse) {
                onFailedResponse(*request);
            } else if (onError) {
                // Without this the caller would wait for an answer that never comes.
                onError(request->Error());
            }
            break;
        default:
            if (onCompleted) {
                try {
                    // The typed layer parses the JSON body inside this call, so a body that does
                    // not fit arrives at onError as an exception's text. An exception from the
                    // caller's own handler takes the same way.
                    onCompleted(*request);
                } catch (const std::exception& e) {
                    if (onError)
                        onError(e.what());
                }
            }
            break;
    }
    request->Dispose();
}

Engine::Routine SignedRequests::WithResponse(Credentials credentials, std::string url,
                                             std::optional<std::string> body,
                                             RequestCallback onCompleted, ErrorCallback onError,
                                             std::optional<float> timeout, bool isPut) {
    std::unique_ptr<WebRequest> request = CreateRequest(credentials, std::move(url), body, isPut);
    request->SendWebRequest();
    const Engine::Ticks sentAt = GameNow();
    for (;;) {
        // Completion is tested before the time limit, so an answer that is ready in the frame
        // where the limit passes still counts as an answer.
        if (request->IsDone()) {
            LogRequest(*request, body);
            if (IsFailure(request->Result())) {
                // The transport's reason goes along: "Request Error" alone cannot tell an
                // untrusted certificate from a refused connection or a server error.
                if (onError) {
                    onError(request->Error().empty()
                                ? std::string(RequestError)
                                : std::string(RequestError) + ": " + request->Error());
                }
            } else if (onCompleted) {
                try {
                    onCompleted(*request);
                } catch (const std::exception& e) {
                    if (onError)
                        onError(e.what());
                }
            }
            break;
        }
        // This limit belongs to the routine, not to the request, which may still be running here.
        // The time-out text is passed without the "Request Error" prefix.
        if (TimedOutSince(sentAt, timeout)) {
            if (onError)
                onError(std::string(TimedOut));
            break;
        }
        co_await Engine::WaitNextFrame();
    }
    // The one release, also after a time-out: it aborts a request still in flight.
    request->Dispose();
}

Engine::Routine SignedRequests::WithoutResponse(Credentials credentials, std::string url,
                                                std::optional<std::string> body,
                                                SuccessCallback onSuccess,
                                                FailureCallback onFailure,
                                                std::optional<float> timeout, bool isPut) {
    std::unique_ptr<WebRequest> request = CreateRequest(credentials, std::move(url), body, isPut);
    request->SendWebRequest();
    const Engine::Ticks sentAt = GameNow();
    for (;;) {
        if (request->IsDone()) {
            LogRequest(*request, body);
            const int64_t status = request->ResponseCode();
            // The flag separates a missing connection from an HTTP error: a ProtocolError with
            // status 404 gives onFailure(404, false, error text).
            if (IsFailure(request->Result())) {
                if (onFailure) {
                    onFailure(status, request->Result() == WebRequestResult::ConnectionError,
                              request->Error());
                }
            } else if (status == 200) {
                if (onSuccess)
                    onSuccess(200);
            } else if (onFailure) {
                // Only 200 is success here. A request that ended normally with status 204 is
                // reported as onFailure(204, false, body text), with empty text when there is no
                // body.
                onFailure(status, false, request->DownloadText().value_or(std::string()));
            }
            break;
        }
        if (TimedOutSince(sentAt, timeout)) {
            // Status 0 stands for no answer. The network flag stays false, so the text is what
            // tells this ending from others.
            if (onFailure)
                onFailure(0, false, std::string(TimedOut));
            break;
        }
        co_await Engine::WaitNextFrame();
    }
    request->Dispose();
}

Engine::Routine SignedRequests::Download(std::string url, TextureCallback onSuccess,
                                         ErrorCallback onError) {
    // The URL is copied rather than moved, because SaveTexture needs it later for the file name.
    auto request = std::make_unique<WebRequest>(url, "GET");
    request->SetDownloadBuffer(true);
    request->SendWebRequest();
    while (!request->IsDone())
        co_await Engine::WaitNextFrame();

    const WebRequestResult result = request->Result();
    if (result == WebRequestResult::ConnectionError || result == WebRequestResult::ProtocolError) {
        if (onError)
            onError(request->Error());
    } else {
        Texture2D texture;
        if (!texture.LoadImage(request->ResponseBody())) {
            if (onError)
                onError(std::string(TextureFailed));
        } else {
            // The save is tried before the callback runs. The texture lives in this block, so a
            // receiver that wants it longer must not keep the reference.
            SaveTexture(url, texture);
            if (onSuccess)
                onSuccess(texture);
        }
    }
    request->Dispose();
}

}  // namespace KestruneSDK
