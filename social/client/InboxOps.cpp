/*
 * Sends the inbox requests and turns their failures into exceptions for the awaiting caller. The
 * public methods pick an endpoint of the current environment and start MakeRequestAsync, directly
 * or through MakeVoidRequestAsync; it reads the time-out, writes the body and awaits
 * AwaitableRequest. The handlers from InboxFailures decide which exception a failure becomes.
 */
#include "social/client/InboxOps.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sdk/services/RemoteConfig.h"
#include "social/client/AwaitableRequest.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialJson.h"
#include "social/client/SocialUtils.h"

namespace KestruneSocial::Inbox {
namespace {

// Makes the exception without throwing it, because the handlers below return theirs.
std::exception_ptr Failure(const std::string& message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

AwaitableRequest::Failures InboxFailures() {
    AwaitableRequest::Failures failures;
    failures.status = [](int64_t, const std::string& errorMessage) {
        return Failure(errorMessage);
    };
    failures.error = [](const std::string& text) { return Failure(text); };
    failures.httpError = [](const KestruneSDK::WebRequest& request) {
        const auto parsed = SocialUtils::GetTournamentErrorResponse(request);
        // Code 12 with the message "gone" gives "Error 12: gone"; without a message the text ends
        // after the colon and space.
        return Failure("Error " + std::to_string(parsed.ErrorCode) + ": " +
                       parsed.Message.value_or(std::string()));
    };
    return failures;
}

}  // namespace

template <typename T, typename Request>
Engine::Async::Task<std::optional<T>> InboxOps::MakeRequestAsync(std::string url,
                                                                 const Request& data) {
    // Read anew for each request, so a changed remote value counts from the next one.
    const int timeout = KestruneSDK::RemoteConfig::GetInstance().GetInt("inbox_base_timeout", 30);
    // `data` refers to an object this coroutine does not own, so the text is made before the first
    // co_await and `data` is not used after it.
    std::string body = PrepareBodyJson(data);
    co_return co_await AwaitableRequest::Send<T>(std::move(url), std::move(body), timeout,
                                                 InboxFailures(), "InboxOps");
}

template <typename Request>
Engine::Async::Task<void> InboxOps::MakeVoidRequestAsync(std::string url, const Request& data) {
    // Any JSON answer will do; only whether the request succeeded matters.
    co_await MakeRequestAsync<nlohmann::json>(std::move(url), data);
}

Engine::Async::Task<std::optional<Model::Response::InboxResponse>> InboxOps::GetInboxAsync(
    Model::Request::GetInboxRequest request) const {
    return MakeRequestAsync<Model::Response::InboxResponse>(Endpoints().GetInboxEp, request);
}

Engine::Async::Task<void> InboxOps::MarkAsReadAsync(
    Model::Request::MarkAsReadRequest request) const {
    return MakeVoidRequestAsync(Endpoints().InboxReadEp, request);
}

}  // namespace KestruneSocial::Inbox
