#include "app/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace App {
namespace {

std::atomic<int> stopSignal{0};
int stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    if (stopPipe[1] >= 0) {
        char byte = 1;
        // Async-signal-safe; a full pipe already wakes every reader.
        [[maybe_unused]] ssize_t written = write(stopPipe[1], &byte, 1);
    }
}

}  // namespace

void InstallStopSignals() {
    if (stopPipe[0] >= 0)
        return;
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        stopPipe[0] = stopPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read of the script returns at once.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return stopSignal.load();
}

int StopDescriptor() {
    return stopPipe[0];
}

}  // namespace App
