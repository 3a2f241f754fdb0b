/*
 * Sends each log line to the registered sinks and, when the settings allow, to standard error. The
 * sinks and settings sit in one process-wide table, and the Log methods lock its mutex before
 * touching it. LogCapture is a client of that table: it registers a sink when built, collects
 * entries through it and removes it when destroyed.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {

struct SinkTable {
    std::mutex mutex;
    std::vector<std::pair<int, LogSink>> sinks;
    int nextId = 1;
    bool echo = false;
    LogLevel consoleLevel = LogLevel::Info;
};

SinkTable& Sinks() {
    // Built on the first call, so code that logs during static initialisation still finds a ready
    // table.
    static SinkTable table;
    return table;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view text) {
    SinkTable& table = Sinks();
    LogEntry entry{std::string(tag), level, std::string(text)};
    std::lock_guard lock(table.mutex);
    if ((table.sinks.empty() || table.echo) && level >= table.consoleLevel) {
        std::fprintf(stderr, "[%s] %s: %s\n", LogLevelName(level), entry.tag.c_str(),
                     entry.text.c_str());
    }
    // The lock is still held and the mutex is not recursive, so a sink must not log or add or
    // remove sinks.
    for (auto it = table.sinks.rbegin(); it != table.sinks.rend(); ++it) {
        it->second(entry);
    }
}

int Log::AddSink(LogSink sink) {
    SinkTable& table = Sinks();
    std::lock_guard lock(table.mutex);
    int id = table.nextId++;
    table.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    SinkTable& table = Sinks();
    std::lock_guard lock(table.mutex);
    // An unknown id removes nothing. Write calls sinks under this same lock, so none is still
    // running once the sink is gone.
    std::erase_if(table.sinks, [id](const auto& s) { return s.first == id; });
}

void Log::SetEcho(bool echo) {
    SinkTable& table = Sinks();
    std::lock_guard lock(table.mutex);
    table.echo = echo;
}

void Log::SetConsoleLevel(LogLevel level) {
    SinkTable& table = Sinks();
    std::lock_guard lock(table.mutex);
    table.consoleLevel = level;
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
    if (text == "error")
        return LogLevel::Error;
    if (text == "warn" || text == "warning")
        return LogLevel::Warning;
    if (text == "info")
        return LogLevel::Info;
    if (text == "debug")
        return LogLevel::Debug;
    return std::nullopt;
}

LogCapture::LogCapture() {
    // The sink keeps this object's address, so the capture must stay in place until its destructor
    // removes the sink.
    sinkId = Log::AddSink([this](const LogEntry& e) { entries.push_back(e); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const LogEntry& e : entries) {
        if (e.level == level && e.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t LogCapture::Count(std::string_view text) const {
    size_t n = 0;
    for (const LogEntry& e : entries) {
        // A line counts once however often it holds the text; an empty text matches every line.
        if (e.text.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace Engine
