#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The engine's log: every line has a tag, a level and a text. Lines go to the installed sinks
// (newest first gets them too); with no sink installed they go to standard error, from the
// console level up. Sinks are process-wide so that a test can capture what any layer writes.
// Main thread only, except Write, which may be called from any thread (sinks are called under
// a lock).
enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
    std::string tag;
    LogLevel level = LogLevel::Info;
    std::string text;
};

using LogSink = std::function<void(const LogEntry&)>;

class Log final {
public:
    static void Write(LogLevel level, std::string_view tag, std::string_view text);
    static void Debug(std::string_view tag, std::string_view text) {
        Write(LogLevel::Debug, tag, text);
    }
    static void Info(std::string_view tag, std::string_view text) {
        Write(LogLevel::Info, tag, text);
    }
    static void Warning(std::string_view tag, std::string_view text) {
        Write(LogLevel::Warning, tag, text);
    }
    static void Error(std::string_view tag, std::string_view text) {
        Write(LogLevel::Error, tag, text);
    }

    // Returns an id for RemoveSink. While any sink is installed nothing goes to standard error
    // unless echo is switched on.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);
    static void SetEcho(bool echo);
    // The least level written to standard error (Info unless set); sinks hear every line.
    static void SetConsoleLevel(LogLevel level);
};

// Captures every line written while it lives; the lines still reach outer sinks.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    bool Contains(std::string_view text) const;  // any line whose text contains it
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear() { entries.clear(); }

private:
    int sinkId = 0;
    std::vector<LogEntry> entries;
};

const char* LogLevelName(LogLevel level);
// "error", "warn" (or "warning"), "info", "debug"; nothing for another text.
std::optional<LogLevel> ParseLogLevel(std::string_view text);

}  // namespace Engine
