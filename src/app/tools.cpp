/*
 * Starts the sibling programs found in the resource folder, or opens that folder in the file
 * manager. A missing program or folder and a failed start are each reported through the prompter
 * with a warning titled by the menu item's caption. Run is the shared path for both programs: it
 * checks that the file exists, then hands it to SysTools::RunProgram.
 */
#include "app/tools.h"

#include <QFileInfo>

#include "document/modmapedit.h"
#include "toolkit/filetools.h"
#include "toolkit/prompter.h"
#include "toolkit/systools.h"

namespace mapedit::OutsideTools {

namespace {

// The program's file as RunProgram finds it: "X.exe", or "X" where only that is there.
bool ProgramExists(const QString& file) {
    // A name ending in .exe also counts when only the name without it exists: "Orvo DevCenter.exe"
    // is then found as "Orvo DevCenter". chopped(4) drops exactly the four characters of ".exe".
    if (QFileInfo(file).isFile()) return true;
    return file.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) &&
           QFileInfo(file.chopped(4)).isFile();
}

void Report(Prompter& prompter, const QString& text, const QString& caption) {
    prompter.message(text, MsgStyle::OkOnly | MsgStyle::Exclamation, caption);
}

bool Run(const QString& file, const QString& parameters, SysTools& sys, Prompter& prompter,
         const QString& caption) {
    if (!ProgramExists(file)) {
        Report(prompter, QStringLiteral("Programm nicht gefunden: ") + file, caption);
        return false;
    }
    // A false result here is reported as a failed start, which is distinct from the missing-file
    // message above.
    if (!sys.RunProgram(file, 0, QString(), parameters, QString(), 1)) {
        Report(prompter, QStringLiteral("Programm konnte nicht gestartet werden: ") + file,
               caption);
        return false;
    }
    return true;
}

}  // namespace

QString DevCenterFile(const QString& resPath) {
    return resPath + QStringLiteral("/Orvo DevCenter.exe");
}

QString RegionEditFile(const QString& resPath) {
    return resPath + QStringLiteral("/Orvo RegionEdit.exe");
}

bool RunDevCenter(const ModMapEdit& state, SysTools& sys, Prompter& prompter,
                  const QString& caption) {
    return Run(DevCenterFile(state.ResPath), QString(), sys, prompter, caption);
}

bool RunRegionEdit(const ModMapEdit& state, SysTools& sys, Prompter& prompter,
                   const QString& caption) {
    // The key is one parameter even when it holds blanks.
    return Run(RegionEditFile(state.ResPath), SysTools::CommandLinePath(state.GameKey), sys,
               prompter, caption);
}

bool ExploreResources(const ModMapEdit& state, SysTools& sys, Prompter& prompter,
                      const QString& caption) {
    // The folder is checked first, so a missing resource path gets its own message rather than a
    // file-manager failure.
    if (!FileTools::FolderExists(state.ResPath)) {
        Report(prompter, QStringLiteral("Verzeichnis nicht gefunden: ") + state.ResPath, caption);
        return false;
    }
    if (!sys.ExploreFolder(state.ResPath)) {
        Report(prompter,
               QStringLiteral("Der Dateimanager konnte nicht geöffnet werden: ") + state.ResPath,
               caption);
        return false;
    }
    return true;
}

}  // namespace mapedit::OutsideTools
