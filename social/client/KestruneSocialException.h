#pragma once
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace KestruneSocial::Core {

// The social client's exception family. The base carries a message and, optionally, the
// failure that caused it. Thrown by the team operations and the chat connection; the facades
// catch or rethrow as each of them documents.
class KestruneSocialException : public std::runtime_error {
public:
    explicit KestruneSocialException(const std::string& message) : std::runtime_error(message) {}
    KestruneSocialException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner(std::move(inner)) {}

    const std::exception_ptr& InnerException() const { return inner; }

private:
    std::exception_ptr inner;
};

// A web-socket connect of the chat failed.
class ConnectionException : public KestruneSocialException {
public:
    using KestruneSocialException::KestruneSocialException;
};

// A team operation failed. After an HTTP error answer it keeps the server's error code, the
// HTTP status and the raw answer; otherwise those read 0, 0 and no body.
class TeamOperationException : public KestruneSocialException {
public:
    using KestruneSocialException::KestruneSocialException;
    TeamOperationException(const std::string& message, int64_t errorCode, int64_t httpStatus,
                           std::optional<std::string> body)
        : KestruneSocialException(message),
          errorCode(errorCode),
          httpStatus(httpStatus),
          body(std::move(body)) {}

    int64_t ErrorCode() const { return errorCode; }
    int64_t HttpStatus() const { return httpStatus; }
    const std::optional<std::string>& Body() const { return body; }

private:
    int64_t errorCode = 0;
    int64_t httpStatus = 0;
    std::optional<std::string> body;
};

// Declared for the chat's operations; nothing raises it yet.
class ChatOperationException : public KestruneSocialException {
public:
    using KestruneSocialException::KestruneSocialException;
};

}  // namespace KestruneSocial::Core
