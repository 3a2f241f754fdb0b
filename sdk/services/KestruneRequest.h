#pragma once
#include <cstdint>
#include <string>

namespace KestruneSDK {

class BaseData;

// One request waiting in the SDK core's send queue: where it goes and the record's JSON.
struct KestruneRequest {
    KestruneRequest(std::string url, const BaseData& record);

    std::string url;
    std::string data;
    int32_t tryCount = 0;
    int64_t lastTryTS = 0;
    bool isOffline = false;
    int32_t statusCode = 0;
};

}  // namespace KestruneSDK
