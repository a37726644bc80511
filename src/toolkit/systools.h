#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "toolkit/configpaths.h"

namespace mapedit {

class Launcher;
class Prompter;
class Registry;

// The system services the editor calls: registry, special folders, files, unique names,
// starting programs and the folder browser. It owns nothing; the application hands it the
// registry, launcher, prompter and folders it works with.
class SysTools {
public:
    // Special folder numbers the editor asks for.
    static constexpr int kAppDataFolder = 26;
    static constexpr int kSystemFolder = 36;

    SysTools(Registry& registry, Launcher& launcher, Prompter& prompter, ConfigPaths paths);

    QString ReadRegistryValue(quint32 hive, const QString& key, const QString& name,
                              const QString& fallback) const;
    bool WriteRegistryValue(quint32 hive, const QString& key, const QString& name,
                            const QString& value);
    bool CreateRegistryKey(quint32 hive, const QString& key);
    QStringList ListRegistryKeys(quint32 hive, const QString& key) const;

    // 26: the per-user application data; 36: the system programs folder, in which "notepad.exe"
    // stands for the user's text editor (see RunProgram). Any other number: empty.
    QString GetSpecialFolder(int id) const;

    // Creates the folder with any missing parents; true when it exists afterwards.
    bool CreateFolder(const QString& path);
    // Deletes a file (never a folder); true when it was deleted.
    bool DeleteFile(const QString& path);
    // The folder with exactly one "/" at its end; an empty folder stays empty rather than
    // becoming the root folder.
    static QString WithTrailingBackslash(const QString& folder);

    // A new GUID in braces, upper case: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
    static QString UniqueName();

    // Opens a document or starts a program without waiting; false when nothing could be started.
    // A file named "notepad.exe" (in any folder, any case) opens the first parameter in the
    // user's text editor. A program "X.exe" that is missing runs "X" when that exists. Any other
    // existing file that is not executable opens in the desktop's default application.
    // operation: "" or "open"; "edit" opens the file in the text editor; "explore" opens the
    // folder in the file manager. window and show have no meaning here.
    bool RunProgram(const QString& file, qintptr window, const QString& operation,
                    const QString& parameters, const QString& folder, int show);
    // Opens the folder in the desktop's file manager.
    bool ExploreFolder(const QString& path);
    // The path as one argument of a parameter text that RunProgram splits: quoted when it holds
    // blanks or quotes (a quote inside as three quotes), otherwise unchanged, so also empty.
    static QString CommandLinePath(const QString& path);
    // The folder browser; empty when cancelled. options and root have no meaning here.
    QString BrowseForFolder(const QString& prompt, int options = 0, int root = 0);
    // The login name of the user running the editor.
    static QString GetUserName();

    const ConfigPaths& paths() const { return paths_; }

private:
    Registry& registry_;
    Launcher& launcher_;
    Prompter& prompter_;
    ConfigPaths paths_;
};

}  // namespace mapedit
