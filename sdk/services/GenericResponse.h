#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/services/WebRequest.h"

namespace KestruneSDK {

// Reads an answer body as a T. An empty body (or only white space) and a JSON null give no
// value; text that is not JSON, or JSON that does not fit T, throws the reader's exception.
template <typename T>
std::optional<T> ReadJsonBody(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::nullopt;
    nlohmann::json json = nlohmann::json::parse(text);
    if (json.is_null())
        return std::nullopt;
    return json.get<T>();
}

// The result handed to the callers of GenericNetworkManager<T>: the HTTP status, the
// transport's error text, the two failure flags and the body read as a T (no value when the
// body was empty). Plain value type.
template <typename T>
struct GenericResponse {
    int64_t responseCode = 0;  // 0 when no answer arrived
    std::string errorMessage;  // empty after a normal completion
    bool isNetworkError = false;
    bool isHttpError = false;
    std::optional<T> data;

    GenericResponse() = default;
    GenericResponse(int64_t responseCode, std::string errorMessage, bool isNetworkError,
                    bool isHttpError, std::optional<T> data)
        : responseCode(responseCode),
          errorMessage(std::move(errorMessage)),
          isNetworkError(isNetworkError),
          isHttpError(isHttpError),
          data(std::move(data)) {}
    // Throws when the body is not JSON that reads as a T.
    explicit GenericResponse(const WebRequest& request)
        : responseCode(request.ResponseCode()),
          errorMessage(request.Error()),
          isNetworkError(request.Result() == WebRequestResult::ConnectionError),
          isHttpError(request.Result() == WebRequestResult::ProtocolError),
          data(ReadJsonBody<T>(request.ResponseBody())) {}
};

}  // namespace KestruneSDK
