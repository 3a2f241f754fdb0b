#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace KestruneSocial::Chat {

// A call made in a state that does not allow it (a send on a socket that is not open, a
// connect without a player).
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A missing or empty argument; names the parameter.
class ArgumentException : public std::invalid_argument {
public:
    ArgumentException(const std::string& message, std::string paramName)
        : std::invalid_argument(message + " (Parameter '" + paramName + "')"),
          paramName(std::move(paramName)) {}

    const std::string& ParamName() const { return paramName; }

private:
    std::string paramName;
};

// The server did not answer in time (an acknowledgement that never came).
class TimeoutException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace KestruneSocial::Chat
