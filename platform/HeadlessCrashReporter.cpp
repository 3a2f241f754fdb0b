/*
 * Keeps log messages, exceptions and custom keys in memory, and lets a scripted failure interrupt
 * the next of these calls before it records anything.
 */
#include "platform/HeadlessCrashReporter.h"

#include <stdexcept>

namespace Platform {

void HeadlessCrashReporter::ThrowIfFailing() {
    if (failure.empty())
        return;
    // Taken out before the throw, so one scripted failure stops one call. The clear is needed
    // because a moved-from string has unspecified contents.
    std::string error = std::move(failure);
    failure.clear();
    throw std::runtime_error(error);
}

void HeadlessCrashReporter::LogMessage(std::string_view message) {
    ThrowIfFailing();
    if (messages.size() == MaxBreadcrumbs)
        messages.pop_front();
    messages.emplace_back(message);
}

void HeadlessCrashReporter::RecordException(std::string_view message) {
    ThrowIfFailing();
    exceptions.emplace_back(message);
}

void HeadlessCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
    ThrowIfFailing();
    customKeys.emplace_back(key, value);
}

void HeadlessCrashReporter::OnReady(std::function<void()> listener) {
    readyListener = std::move(listener);
    if (available && readyListener)
        readyListener();
}

void HeadlessCrashReporter::BecomeReady() {
    available = true;
    if (readyListener)
        readyListener();
}

}  // namespace Platform
