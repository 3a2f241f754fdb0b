#pragma once
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace KestruneSocial::Inbox {

// A failed inbox operation; the underlying failure is its inner exception.
class InboxOperationException : public std::runtime_error {
public:
    explicit InboxOperationException(const std::string& message) : std::runtime_error(message) {}
    InboxOperationException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner(std::move(inner)) {}

    const std::exception_ptr& InnerException() const { return inner; }

private:
    std::exception_ptr inner;
};

}  // namespace KestruneSocial::Inbox
