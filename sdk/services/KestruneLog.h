#pragma once
#include <string>
#include <string_view>

namespace KestruneSDK {

// Console output is on exactly at Debug.
enum class KestruneLogLevel { Debug = 1, Prod = 2 };
const char* LogLevelName(KestruneLogLevel level);

// The SDK's tagged logger. Console lines are "<tag> message", written through Engine::Log
// under the same tag (so tests capture them); every line also becomes a crash-report
// breadcrumb "LEVEL|tag|message" while the crash reporter is ready, and custom keys wait in
// the crash context until it is. Registered secrets are masked everywhere; bodies logged with
// LogBody reach the console only, never a breadcrumb. One instance per run context, made by
// the SDK core when it wakes; before that the console is off and nothing is recorded.
// Main thread only.
class KestruneLog final {
public:
    // The run's logger, made on first use with the given level (later calls keep the first).
    static void GetInstance(KestruneLogLevel level);
    static bool HasInstance();
    static bool IsLoggingEnabled();
    static KestruneLogLevel CurrentLogLevel();

    static void Log(std::string_view tag, std::string_view message);
    static void LogError(std::string_view tag, std::string_view message, bool isCritical = false);
    // A line that carries a request, response or file body: the console line is
    // before + body + after; the breadcrumb keeps before and after and withholds the body.
    static void LogBody(std::string_view tag, std::string_view before, std::string_view body,
                        std::string_view after = {});

    static void LogCustomKey(std::string_view key, std::string_view value);
    static void UpdateLogLevel(KestruneLogLevel level);
    static void OnCrashReporterReady();
    static void OnCrashReporterUnavailable(std::string_view reason);
    static bool IsCrashReporterReady();

    // A credential or token that must never appear in clear in a log line or crash report.
    // Texts shorter than 4 characters are not registered (they would mask ordinary words).
    static void AddSecret(std::string_view secret);
    static std::string Mask(std::string_view text);

    // The value the crash context holds for a key; empty when none.
    static std::string HeldCustomKey(std::string_view key);
};

}  // namespace KestruneSDK
