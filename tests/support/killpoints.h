#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <cstdlib>
#include <functional>

namespace mapedit::test {

// Runs op in a child process that kills itself just before its nth checked change on disk
// (MAPEDIT_KILL_AT_WRITE: creating, writing, syncing, renaming or removing a file, syncing a
// folder). True when it was killed there; false when op ran to its end with fewer changes.
inline bool KilledAtWrite(int n, const std::function<void()>& op) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("MAPEDIT_KILL_AT_WRITE", QByteArray::number(n).constData(), 1);
        op();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace mapedit::test
