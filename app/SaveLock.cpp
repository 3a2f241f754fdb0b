#include "app/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace App {

SaveLock::SaveLock(const std::string& saveDir) {
    std::error_code ec;
    std::filesystem::create_directories(saveDir, ec);
    const std::string path = (std::filesystem::path(saveDir) / FileName).string();
    // Read access is all a lock needs, so a save the user may only read is still opened and
    // its store says what is wrong. Close-on-exec: a program the game starts (a browser) must
    // not keep the folder held.
    int file = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        problem = "cannot lock the save folder '" + saveDir + "': " + std::strerror(errno);
        return;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(file);
        problem = error == EWOULDBLOCK
                      ? "the save is in use (another rotamint holds '" + saveDir + "')"
                      : "cannot lock the save folder '" + saveDir + "': " + std::strerror(error);
        return;
    }
    fd = file;
}

SaveLock::~SaveLock() {
    if (fd >= 0)
        ::close(fd);  // closing the last descriptor releases the lock
}

}  // namespace App
