#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CrashReporter.h"

namespace Platform {

// The shipped stand-in for the crash-reporting SDK: records everything it is handed so that a
// run or a test can read it back. Starts ready unless told otherwise. Main thread only.
class HeadlessCrashReporter final : public CrashReporter {
public:
    explicit HeadlessCrashReporter(bool available = true) : available(available) {}

    std::string_view AdapterName() const override { return "HeadlessCrashReporter"; }
    bool IsAvailable() const override { return available; }
    void LogMessage(std::string_view message) override;
    void RecordException(std::string_view message) override;
    void SetCustomKey(std::string_view key, std::string_view value) override;
    void SetUserId(std::string_view id) override { userId = id; }
    void SetCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }
    void OnReady(std::function<void()> listener) override;

    // Makes the reporter available and tells the listener, as the real SDK does once started.
    void BecomeReady();
    // The next operation throws this text (a failing SDK).
    void FailNextCall(std::string error) { failure = std::move(error); }

    // The last MaxBreadcrumbs log messages, oldest first: a long run keeps what led up to a
    // crash, not all it ever logged.
    static constexpr size_t MaxBreadcrumbs = 64;
    std::deque<std::string> messages;
    std::vector<std::string> exceptions;
    std::vector<std::pair<std::string, std::string>> customKeys;  // in the order received
    std::string userId;
    bool collectionEnabled = true;

private:
    void ThrowIfFailing();

    bool available;
    std::string failure;
    std::function<void()> readyListener;
};

}  // namespace Platform
