/*
 * DesktopLauncher sends text files to the user's editor inside a terminal, both found through the
 * environment it was given. Everything else goes to QDesktopServices or QProcess, and a text file
 * falls back to the default application when no editor command can be built. RecordingLauncher
 * only appends each request to calls and returns result.
 */
#include "toolkit/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace mapedit {

DesktopLauncher::DesktopLauncher(QProcessEnvironment env) : env_(std::move(env)) {}

QString DesktopLauncher::findProgram(const QString& name) const {
    // A name with a slash is a path, used only if it is an executable file; a bare name is
    // searched in the stored PATH, not the process's own.
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    // Empty PATH entries are dropped; an empty list makes findExecutable search the system path.
    const QStringList path = env_.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    return QStandardPaths::findExecutable(name, path);
}

std::optional<LaunchCommand> DesktopLauncher::editorCommand(const QString& file) const {
    // VISUAL wins over EDITOR, and blank values count as unset.
    QString editor = env_.value(QStringLiteral("VISUAL")).trimmed();
    if (editor.isEmpty()) editor = env_.value(QStringLiteral("EDITOR")).trimmed();
    if (editor.isEmpty()) return std::nullopt;

    QString terminal;
    const QString wanted = env_.value(QStringLiteral("TERMINAL")).trimmed();
    // A TERMINAL that cannot be found falls back to the next choice instead of failing.
    if (!wanted.isEmpty()) terminal = findProgram(wanted);
    if (terminal.isEmpty()) terminal = findProgram(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty()) terminal = findProgram(QStringLiteral("xterm"));
    if (terminal.isEmpty()) return std::nullopt;

    // The editor variable may carry options ("emacs -nw"), so the shell splits it; the file goes
    // in as a positional parameter and is never parsed by the shell.
    return LaunchCommand{
        terminal,
        {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
         editor + QLatin1String(" \"$1\""), QStringLiteral("mapedit-editor"), file}};
}

bool DesktopLauncher::openInTextEditor(const QString& file) {
    if (const auto command = editorCommand(file)) {
        // True means the terminal process started, not that the editor opened the file.
        return QProcess::startDetached(command->program, command->arguments);
    }
    return openDocument(file);
}

bool DesktopLauncher::openDocument(const QString& path) {
    // A missing path returns false without asking the desktop.
    if (!QFileInfo::exists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopLauncher::openFolder(const QString& folder) {
    // Anything that is not an existing directory is refused.
    if (!QFileInfo(folder).isDir()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}

bool DesktopLauncher::startDetached(const QString& program, const QStringList& arguments,
                                    const QString& workingDir) {
    return QProcess::startDetached(program, arguments, workingDir);
}

bool RecordingLauncher::openInTextEditor(const QString& file) {
    // The request is recorded even when result is false.
    calls.push_back({Call::Kind::TextEditor, file, {}, {}});
    return result;
}

bool RecordingLauncher::openDocument(const QString& path) {
    calls.push_back({Call::Kind::Document, path, {}, {}});
    return result;
}

bool RecordingLauncher::openFolder(const QString& folder) {
    calls.push_back({Call::Kind::Folder, folder, {}, {}});
    return result;
}

bool RecordingLauncher::startDetached(const QString& program, const QStringList& arguments,
                                      const QString& workingDir) {
    calls.push_back({Call::Kind::Program, program, arguments, workingDir});
    return result;
}

}  // namespace mapedit
