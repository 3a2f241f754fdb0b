#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace Core {

// A required argument of a Core operation was missing (an empty action, a null state or
// transform, an empty resource path). Carries the parameter's name so callers and tests can
// tell which one; the message is "argument 'NAME' is missing".
class ArgumentError final : public std::invalid_argument {
public:
    explicit ArgumentError(std::string_view paramName)
        : std::invalid_argument("argument '" + std::string(paramName) + "' is missing"),
          paramName(paramName) {}

    const std::string& ParamName() const { return paramName; }

private:
    std::string paramName;
};

}  // namespace Core
