#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/WallClock.h"

namespace KestruneSocial::CachingSystem {

// Fetched data kept for a freshness period: readers are answered from memory while it is
// fresh; otherwise they queue behind a single fetch and are all answered, in the order they
// asked, when it succeeds. A failed fetch tells only the reader that started it; the others
// wait for the next successful one. Readers get the cached object itself, so changes made
// through it are seen by later readers. Main thread only.
template <typename T>
class GenericCachingSystem {
public:
    using DataCallback = std::function<void(T&)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    using DataRequestAction = std::function<void(std::function<void(T)>, ErrorCallback)>;

    virtual ~GenericCachingSystem() = default;

    void GetData(DataCallback response, ErrorCallback onError) {
        const double age =
            static_cast<double>(Now() - lastCachingDateTime) / Engine::DateTicksPerSecond;
        if (cachedData && age <= cachingIntervalSeconds) {
            if (response)
                response(*cachedData);
            return;
        }
        waitingResponses.push_back(std::move(response));
        if (requestInProgress)
            return;
        requestInProgress = true;
        if (!dataRequestAction)
            return;
        dataRequestAction(
            [this](T data) {
                lastCachingDateTime = Now();
                cachedData = std::move(data);
                // Taken out first: a reader answered here may ask again.
                std::vector<DataCallback> answered = std::exchange(waitingResponses, {});
                requestInProgress = false;
                for (DataCallback& waiting : answered) {
                    if (waiting && cachedData)
                        waiting(*cachedData);
                }
            },
            [this, onError = std::move(onError)](const std::string& text) {
                // Cleared first, so that a reader retrying from onError starts a new fetch.
                requestInProgress = false;
                if (onError)
                    onError(text);
            });
    }

    void ClearCache() {
        cachedData.reset();
        lastCachingDateTime = 0;
        requestInProgress = false;
        waitingResponses.clear();
    }

protected:
    GenericCachingSystem(DataRequestAction dataRequestAction, int32_t cachingIntervalSeconds)
        : cachingIntervalSeconds(cachingIntervalSeconds),
          dataRequestAction(std::move(dataRequestAction)) {}
    GenericCachingSystem(DataRequestAction dataRequestAction, int32_t cachingIntervalSeconds,
                         T initValues)
        : cachedData(std::move(initValues)),
          cachingIntervalSeconds(cachingIntervalSeconds),
          lastCachingDateTime(Now()),
          dataRequestAction(std::move(dataRequestAction)) {}

    // The local wall clock, as the freshness is reckoned.
    static Engine::DateTicks Now() { return Engine::Runtime::Get().Clock().LocalNow(); }

    std::optional<T> cachedData;
    int32_t cachingIntervalSeconds = 0;
    Engine::DateTicks lastCachingDateTime = 0;  // the minimum date-time: nothing fetched
    DataRequestAction dataRequestAction;
    std::vector<DataCallback> waitingResponses;
    bool requestInProgress = false;
};

}  // namespace KestruneSocial::CachingSystem
