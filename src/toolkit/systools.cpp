/*
 * Provides the system services on a POSIX desktop. Registry calls pass straight to the Registry,
 * starting and showing go through the Launcher, the folder browser goes through the Prompter, and
 * special folders come from the ConfigPaths given at construction. RunProgram turns a
 * Windows-style request into one launcher action. It picks by the operation word first, then by a
 * notepad.exe file, then by what the resolved path is on disk.
 */
#include "toolkit/systools.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include "toolkit/launcher.h"
#include "toolkit/prompter.h"
#include "toolkit/registry.h"

namespace mapedit {

namespace {

QString fileNameOf(const QString& path) {
    // Cuts at whichever separator comes last, so "C:\Win/notepad.exe" gives "notepad.exe". With no
    // separator, lastIndexOf gives -1 and the whole path is kept.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

// Windows' notepad takes its whole parameter text as one file name unless it is
// quoted, so an unquoted path with blanks still names one file.
QString textEditorTarget(const QString& parameters) {
    // A quoted first name followed by more words gives only that name, while an unquoted my
    // map.txt is taken whole as one name.
    const QString text = parameters.trimmed();
    if (text.startsWith(u'"')) {
        const QStringList args = QProcess::splitCommand(text);
        return args.isEmpty() ? QString() : args.first();
    }
    return text;
}

}  // namespace

SysTools::SysTools(Registry& registry, Launcher& launcher, Prompter& prompter, ConfigPaths paths)
    : registry_(registry), launcher_(launcher), prompter_(prompter), paths_(std::move(paths)) {}

QString SysTools::ReadRegistryValue(quint32 hive, const QString& key, const QString& name,
                                    const QString& fallback) const {
    return registry_.ReadValue(hive, key, name, fallback);
}

bool SysTools::WriteRegistryValue(quint32 hive, const QString& key, const QString& name,
                                  const QString& value) {
    return registry_.WriteValue(hive, key, name, value);
}

bool SysTools::CreateRegistryKey(quint32 hive, const QString& key) {
    return registry_.CreateKey(hive, key);
}

QStringList SysTools::ListRegistryKeys(quint32 hive, const QString& key) const {
    return registry_.ListKeys(hive, key);
}

QString SysTools::GetSpecialFolder(int id) const {
    switch (id) {
        case kAppDataFolder:
            return paths_.appDataDir;
        case kSystemFolder:
            return paths_.systemDir;
        default:
            return {};
    }
}

bool SysTools::CreateFolder(const QString& path) {
    return !path.isEmpty() && QDir().mkpath(path);
}

bool SysTools::DeleteFile(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a dangling link counts through isSymLink and the link itself is
    // removed. isDir also follows links, so a link to a folder is refused.
    if (path.isEmpty() || info.isDir() || !(info.exists() || info.isSymLink())) return false;
    return QFile::remove(path);
}

QString SysTools::WithTrailingBackslash(const QString& folder) {
    // "maps" gives "maps/" and "maps/" is unchanged, while a folder ending in "\" still gets "/"
    // added.
    if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
    return folder + u'/';
}

QString SysTools::UniqueName() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

bool SysTools::RunProgram(const QString& file, qintptr /*window*/, const QString& operation,
                          const QString& parameters, const QString& folder, int /*show*/) {
    // The word is trimmed and lower-cased, so " Explore " matches. Explore treats file as the
    // folder to open, and any word other than open or empty starts nothing.
    const QString op = operation.trimmed().toLower();
    if (op == QLatin1String("explore")) return ExploreFolder(file);
    if (op == QLatin1String("edit")) return !file.isEmpty() && launcher_.openInTextEditor(file);
    if (!op.isEmpty() && op != QLatin1String("open")) return false;

    // This is checked before the empty-file test and ignores folder, because the target comes from
    // parameters alone.
    if (fileNameOf(file).compare(QLatin1String("notepad.exe"), Qt::CaseInsensitive) == 0) {
        const QString target = textEditorTarget(parameters);
        return !target.isEmpty() && launcher_.openInTextEditor(target);
    }
    if (file.isEmpty()) return false;

    QString path = file;
    if (QFileInfo(path).isRelative() && !folder.isEmpty()) path = folder + u'/' + path;
    // Callers that joined the path the Windows way still find the file.
    if (!QFileInfo::exists(path) && path.contains(u'\\')) {
        const QString slashed = QString(path).replace(u'\\', u'/');
        if (QFileInfo::exists(slashed)) path = slashed;
    }
    // For a missing "tools/conv.exe", an executable "tools/conv" is run instead.
    if (!QFileInfo::exists(path) && path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QString bare = path.chopped(4);
        if (QFileInfo(bare).isExecutable()) path = bare;
    }

    const QFileInfo info(path);
    const QStringList arguments = QProcess::splitCommand(parameters);
    // The order matters: an executable file is started with folder passed along, a folder opens in
    // the file manager, and any other existing file opens as a document.
    if (info.isFile() && info.isExecutable()) {
        return launcher_.startDetached(info.absoluteFilePath(), arguments, folder);
    }
    if (info.isDir()) return launcher_.openFolder(info.absoluteFilePath());
    if (info.exists()) return launcher_.openDocument(info.absoluteFilePath());
    // Only a bare name, with no separator, is looked up on PATH.
    if (!file.contains(u'/') && !file.contains(u'\\')) {
        const QString program = QStandardPaths::findExecutable(file);
        if (!program.isEmpty()) return launcher_.startDetached(program, arguments, folder);
    }
    return false;
}

bool SysTools::ExploreFolder(const QString& path) {
    return !path.isEmpty() && launcher_.openFolder(path);
}

QString SysTools::CommandLinePath(const QString& path) {
    // Any whitespace or quote needs quoting: my map becomes "my map", and a"b becomes "a"""b",
    // which QProcess::splitCommand turns back into a"b.
    bool plain = true;
    for (QChar c : path) {
        if (c.isSpace() || c == u'"') plain = false;
    }
    if (plain) return path;
    return u'"' + QString(path).replace(QLatin1String("\""), QLatin1String("\"\"\"")) + u'"';
}

QString SysTools::BrowseForFolder(const QString& prompt, int /*options*/, int /*root*/) {
    return prompter_.browseForFolder(prompt);
}

QString SysTools::GetUserName() {
    // The effective user's password entry comes first. USER, then LOGNAME, are used when that
    // entry is missing or its name is empty, so an empty result is possible.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) {
        return QString::fromLocal8Bit(pw->pw_name);
    }
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
    return name;
}

}  // namespace mapedit
