/*
 * Runs the built orvo-mapedit binary as a child process, with no display and an optional working
 * folder and configuration folder, and collects its exit code and both output streams.
 */
#include "support/program.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace mapedit::test {

ProgramResult RunProgram(const QStringList& args, const ProgramPlace& place) {
    QProcess process;
    if (!place.workingDir.isEmpty()) process.setWorkingDirectory(place.workingDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without any display: a window or a GUI application object would abort the run.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    // An empty configDir leaves MAPEDIT_CONFIG_DIR as the environment inherits it.
    if (!place.configDir.isEmpty()) {
        env.insert(QStringLiteral("MAPEDIT_CONFIG_DIR"), place.configDir);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MAPEDIT_BINARY_DIR "/orvo-mapedit"), args);
    // Closing stdin gives the program end of input at once, so a read never blocks.
    process.closeWriteChannel();
    // A run still going after 60000 ms is killed.
    if (!process.waitForFinished(60000)) process.kill();
    ProgramResult r;
    // code stays -1 unless the exit status is NormalExit.
    if (process.exitStatus() == QProcess::NormalExit) r.code = process.exitCode();
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

}  // namespace mapedit::test
