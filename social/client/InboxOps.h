#pragma once
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "social/client/GenericResponseOps.h"
#include "social/client/InboxModels.h"

namespace KestruneSocial::Inbox {

// Sends the inbox requests in the awaitable form: a POST of the JSON body with the time-out of
// the remote "inbox_base_timeout" (30 s); 200 and 201 succeed; every failure is a plain
// std::runtime_error ("Error {code}: {message}" after an HTTP error answer).
class InboxOps : public GenericResponseOps {
public:
    Engine::Async::Task<std::optional<Model::Response::InboxResponse>> GetInboxAsync(
        Model::Request::GetInboxRequest request) const;
    Engine::Async::Task<void> MarkAsReadAsync(Model::Request::MarkAsReadRequest request) const;

private:
    template <typename T, typename Request>
    static Engine::Async::Task<std::optional<T>> MakeRequestAsync(std::string url,
                                                                  const Request& data);
    template <typename Request>
    static Engine::Async::Task<void> MakeVoidRequestAsync(std::string url, const Request& data);
};

}  // namespace KestruneSocial::Inbox
