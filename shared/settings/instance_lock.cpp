/*
 * Takes an exclusive, non-blocking flock on the folder's lock file and keeps its descriptor open
 * until destruction, whose close releases the lock.
 */
#include "shared/settings/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "shared/settings/home.h"

namespace 設定 {

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::Acquire(const std::string& programFolder, std::string_view programName) {
    // A repeated call while the lock is held succeeds without reopening.
    if (fd_ >= 0) return true;
    const std::string path = ProgramFile(programFolder, std::string(programName) + ".lock");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace 設定
