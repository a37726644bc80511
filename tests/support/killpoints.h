#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <cstdlib>
#include <functional>

namespace mapedit::test {

// Runs op in a child process whose kill point `variable` is set to n; true when the child was
// killed there, false when op ran to its end first.
inline bool KilledAt(const char* variable, int n, const std::function<void()>& op) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv(variable, QByteArray::number(n).constData(), 1);
        op();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Killed just before its nth checked change on disk (MAPEDIT_KILL_AT_WRITE: creating, writing,
// syncing, renaming or removing a file, syncing a folder).
inline bool KilledAtWrite(int n, const std::function<void()>& op) {
    return KilledAt("MAPEDIT_KILL_AT_WRITE", n, op);
}

// Killed just before its nth step of putting map files in place (MAPEDIT_KILL_AT_RENAME).
inline bool KilledAtRename(int n, const std::function<void()>& op) {
    return KilledAt("MAPEDIT_KILL_AT_RENAME", n, op);
}

}  // namespace mapedit::test
