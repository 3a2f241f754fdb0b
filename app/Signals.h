#pragma once

// SIGINT and SIGTERM end a run the same way from wherever it is: every frame loop and every
// wait for input watches for them, the run saves, and the command exits 128 + the signal.
namespace App {

// Installs the handlers; a second call does nothing.
void InstallStopSignals();
// The signal that asked the run to stop, 0 when none came.
int StopSignal();
inline bool StopRequested() {
    return StopSignal() != 0;
}
// Readable once a stop signal came: a wait for input polls it beside its own descriptor, so a
// signal taken by another thread still wakes it.
int StopDescriptor();

}  // namespace App
