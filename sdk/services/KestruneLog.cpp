/*
 * Sends tagged lines to the console and to the crash reporter, and holds custom crash keys until
 * the reporter can take them. The state belongs to the current engine run, so outside a run the
 * methods that need it do nothing or return a neutral value. Console and Breadcrumb build the two
 * forms of a line and mask it as the last step, which is why a secret has to be registered before
 * the first line that carries it. OnCrashReporterReady hands over the held keys once; from then on
 * LogCustomKey passes changes straight through.
 */
#include "sdk/services/KestruneLog.h"

#include <exception>
#include <map>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/CrashReporter.h"
#include "sdk/services/KestruneCore.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view OwnTag = "KestruneLog";

// The latest value of every custom key; `passed` marks what the reporter already has, so a
// key is handed over once whether it arrives before or after the reporter is ready.
struct HeldKey {
    std::string value;
    bool passed = false;
};

// Kept in the runtime's statics rather than in globals, so that a new run starts from these
// defaults.
struct LogState {
    bool made = false;
    bool isLoggingEnabled = false;
    KestruneLogLevel currentLogLevel = KestruneLogLevel::Prod;
    bool crashReporterReadyNotified = false;
    bool crashReporterUnavailableLogged = false;
    std::map<std::string, HeldKey, std::less<>> crashContext;
    std::vector<std::string> secrets;
};

// Null when no runtime is current, which callers must check before touching the state.
LogState* State() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? &runtime->Statics<LogState>() : nullptr;
}

// Asked afresh on every use and not cached, because the core may be absent and the reporter may
// become available later.
Platform::CrashReporter* ReadyReporter() {
    KestruneCore* core = KestruneCore::Instance();
    if (!core)
        return nullptr;
    Platform::CrashReporter* reporter = core->CrashReporter();
    return reporter && reporter->IsAvailable() ? reporter : nullptr;
}

std::string Console(std::string_view tag, std::string_view message) {
    std::string line;
    // The 3 covers '<', '>' and the space: tag "OPEN" with message "Hi" gives "<OPEN> Hi", 4 + 2 +
    // 3 = 9 characters.
    line.reserve(tag.size() + message.size() + 3);
    line += '<';
    line += tag;
    line += "> ";
    line += message;
    return KestruneLog::Mask(line);
}

void Breadcrumb(std::string_view level, std::string_view tag, std::string_view message) {
    Platform::CrashReporter* reporter = ReadyReporter();
    if (!reporter)
        return;
    std::string text(level);
    text += '|';
    text += tag;
    text += '|';
    text += message;
    try {
        reporter->LogMessage(KestruneLog::Mask(text));
    } catch (const std::exception& e) {
        // Goes to the engine log directly; LogError would add another breadcrumb and could fail
        // the same way again.
        Engine::Log::Error(OwnTag, std::string("Failed to add breadcrumb: ") + e.what());
    }
}

void PassKey(Platform::CrashReporter& reporter, const std::string& key, HeldKey& held) {
    try {
        // The held value stays as it was given and is masked only here, so a secret registered
        // after the key was logged but before this hand-over is still covered.
        reporter.SetCustomKey(key, KestruneLog::Mask(held.value));
        // Reached only when the reporter did not throw, so a failed key stays marked as not handed
        // over.
        held.passed = true;
    } catch (const std::exception& e) {
        Engine::Log::Error(OwnTag, std::string("Failed to set crash key: ") + e.what());
    }
}

}  // namespace

const char* LogLevelName(KestruneLogLevel level) {
    return level == KestruneLogLevel::Debug ? "Debug" : "Prod";
}

// The made flag lets only the first call of a run set the level; later changes go through
// UpdateLogLevel. At Debug the breadcrumb reads "INIT|KestruneLog|Initialized with level: Debug".
void KestruneLog::GetInstance(KestruneLogLevel level) {
    LogState* state = State();
    if (!state || state->made)
        return;
    state->made = true;
    state->currentLogLevel = level;
    state->isLoggingEnabled = level == KestruneLogLevel::Debug;
    Breadcrumb("INIT", OwnTag, std::string("Initialized with level: ") + LogLevelName(level));
}

bool KestruneLog::HasInstance() {
    LogState* state = State();
    return state && state->made;
}

bool KestruneLog::IsLoggingEnabled() {
    LogState* state = State();
    return state && state->isLoggingEnabled;
}

KestruneLogLevel KestruneLog::CurrentLogLevel() {
    LogState* state = State();
    return state ? state->currentLogLevel : KestruneLogLevel::Prod;
}

// The level gates only the console. The breadcrumb is attempted at Prod too, and is dropped when
// no reporter is ready.
void KestruneLog::Log(std::string_view tag, std::string_view message) {
    if (IsLoggingEnabled())
        Engine::Log::Info(tag, Console(tag, message));
    Breadcrumb("INFO", tag, message);
}

void KestruneLog::LogBody(std::string_view tag, std::string_view before, std::string_view body,
                          std::string_view after) {
    if (IsLoggingEnabled()) {
        std::string message(before);
        message += body;
        message += after;
        Engine::Log::Info(tag, Console(tag, message));
    }
    // With before "Body: " and a body of 120 bytes, the breadcrumb text is "Body: [120 characters
    // withheld]" followed by after.
    std::string withheld(before);
    withheld += "[" + std::to_string(body.size()) + " characters withheld]";
    withheld += after;
    Breadcrumb("INFO", tag, withheld);
}

// A critical error is also recorded as a non-fatal exception, on top of its breadcrumb. That
// record does not depend on the log level, but it needs a ready reporter.
void KestruneLog::LogError(std::string_view tag, std::string_view message, bool isCritical) {
    if (IsLoggingEnabled())
        Engine::Log::Error(tag, Console(tag, message));
    Breadcrumb("ERROR", tag, message);
    if (!isCritical)
        return;
    Platform::CrashReporter* reporter = ReadyReporter();
    if (!reporter)
        return;
    std::string text = "[" + std::string(tag) + "] " + std::string(message);
    try {
        reporter->RecordException(Mask(text));
    } catch (const std::exception& e) {
        Engine::Log::Error(OwnTag,
                           std::string("Failed to record non-fatal exception: ") + e.what());
    }
}

// Stores the latest value and passes it on at once if the ready notice has already come. An empty
// key, or a value equal to the held one, changes nothing.
void KestruneLog::LogCustomKey(std::string_view key, std::string_view value) {
    LogState* state = State();
    if (!state || key.empty())
        return;
    // The map's transparent comparator allows this lookup by view, without building a string for
    // the key.
    auto it = state->crashContext.find(key);
    if (it == state->crashContext.end()) {
        it = state->crashContext.emplace(std::string(key), HeldKey{}).first;
    } else if (it->second.value == value) {
        return;
    }
    it->second.value = std::string(value);
    // A changed value has to be handed over again, even if the previous one had already been
    // passed.
    it->second.passed = false;
    // Until the notice comes the key just waits in the map, where OnCrashReporterReady picks it
    // up.
    if (!state->crashReporterReadyNotified)
        return;
    if (Platform::CrashReporter* reporter = ReadyReporter())
        PassKey(*reporter, it->first, it->second);
}

std::string KestruneLog::HeldCustomKey(std::string_view key) {
    LogState* state = State();
    if (!state)
        return {};
    auto it = state->crashContext.find(key);
    return it == state->crashContext.end() ? std::string() : it->second.value;
}

// Has no effect before GetInstance has run or when the level is unchanged, so repeated
// configuration updates add no lines.
void KestruneLog::UpdateLogLevel(KestruneLogLevel level) {
    LogState* state = State();
    if (!state || !state->made || state->currentLogLevel == level)
        return;
    KestruneLogLevel previous = state->currentLogLevel;
    state->currentLogLevel = level;
    state->isLoggingEnabled = level == KestruneLogLevel::Debug;
    Breadcrumb("CONFIG", OwnTag,
               std::string("Log level updated from ") + LogLevelName(previous) +
                   " to: " + LogLevelName(level));
    // Only a switch to Debug is announced on the console; after a switch to Prod the console is
    // already off.
    if (state->isLoggingEnabled) {
        Engine::Log::Info(OwnTag, Console(OwnTag, std::string("Logging level changed to: ") +
                                                      LogLevelName(level)));
    }
}

bool KestruneLog::IsCrashReporterReady() {
    return ReadyReporter() != nullptr;
}

void KestruneLog::OnCrashReporterReady() {
    LogState* state = State();
    if (!state || state->crashReporterReadyNotified)
        return;
    // Returning before the flag is set leaves a too-early notice without effect, so a later call
    // can still do the hand-over.
    Platform::CrashReporter* reporter = ReadyReporter();
    if (!reporter)
        return;
    // Set before the baseline keys are copied, so a LogCustomKey call made from here on reaches
    // the reporter directly. The loop then skips whatever has already passed.
    state->crashReporterReadyNotified = true;
    if (KestruneCore* core = KestruneCore::Instance())
        core->CopyBaselineCrashKeys();
    for (auto& [key, held] : state->crashContext) {
        if (!held.passed)
            PassKey(*reporter, key, held);
    }
    Breadcrumb("INIT", OwnTag, "Crash reporter is ready");
}

// Warns at most once per run, and not after the reporter has been ready. The warning goes to the
// engine log whatever the log level is.
void KestruneLog::OnCrashReporterUnavailable(std::string_view reason) {
    LogState* state = State();
    if (!state || state->crashReporterReadyNotified || state->crashReporterUnavailableLogged)
        return;
    state->crashReporterUnavailableLogged = true;
    Engine::Log::Warning(
        OwnTag, Mask(std::string("Crash reporter is unavailable: ") + std::string(reason)));
}

void KestruneLog::AddSecret(std::string_view secret) {
    LogState* state = State();
    if (!state || secret.size() < 4)
        return;
    // Keeps the list free of duplicates, so registering the same credential again adds no work to
    // Mask.
    for (const std::string& s : state->secrets) {
        if (s == secret)
            return;
    }
    state->secrets.emplace_back(secret);
}

std::string KestruneLog::Mask(std::string_view text) {
    std::string out(text);
    LogState* state = State();
    if (!state)
        return out;
    for (const std::string& secret : state->secrets) {
        // The search resumes 3 characters on, past the inserted "***", so the replacement is not
        // scanned again: with secret "key1234", "a key1234 b" becomes "a *** b". AddSecret's
        // minimum length matters here, since an empty secret would match at every position and the
        // loop would not end.
        for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3)) {
            out.replace(at, secret.size(), "***");
        }
    }
    return out;
}

}  // namespace KestruneSDK
