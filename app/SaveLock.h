#pragma once
#include <string>

namespace App {

// Exclusive hold on a save folder for one rotamint process, so that two runs (or a run and a
// `prefs set`) never interleave their writes to one store. The hold is an advisory lock on a
// file in the folder: the system drops it when the process ends, however it ends, so a run
// that was killed never blocks the next one. Main thread only.
class SaveLock final {
public:
    static constexpr const char* FileName = "rotamint.lock";

    // Takes the folder (made when missing); Held() says whether it was free.
    explicit SaveLock(const std::string& saveDir);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool Held() const { return fd >= 0; }
    // Why the folder was not taken: "the save is in use" when another process holds it.
    const std::string& Problem() const { return problem; }

private:
    int fd = -1;
    std::string problem;
};

}  // namespace App
