/*
 * Logs every reported configuration failure, but keeps only the first one's text and asks the
 * runtime to quit once; Failed and Reason read that same state.
 */
#include "game/boot/BootCheck.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint {
namespace {

struct BootState {
    bool failed = false;
    std::string reason;
};

BootState& State() {
    return Engine::Runtime::Get().Statics<BootState>();
}

}  // namespace

void BootCheck::Fail(std::string_view record, std::string_view problem) {
    BootState& state = State();
    std::string text = "configuration record '" + std::string(record) +
                       "': " + std::string(problem) + "; the game cannot start";
    KestruneSDK::KestruneLog::LogError("Boot", text, true);
    // The SDK's console is off in production; this line must be seen all the same.
    if (!KestruneSDK::KestruneLog::IsLoggingEnabled())
        Engine::Log::Error("Boot", text);
    // Later failures are logged above and then stop here, so Reason keeps naming the first problem
    // and Quit is not called again.
    if (state.failed)
        return;
    state.failed = true;
    state.reason = text;
    Engine::Runtime::Get().Quit(1);
}

bool BootCheck::Failed() {
    return State().failed;
}

const std::string& BootCheck::Reason() {
    return State().reason;
}

}  // namespace Rotamint
