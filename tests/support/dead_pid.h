#pragma once
// A process number that no process has now: that of a child which has
// already ended and been waited for.
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline long DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace testsupport
