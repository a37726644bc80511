#include "app/mapmenucontroller.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <type_traits>

#include "app/recoveryoffer.h"
#include "document/convert.h"
#include "document/exportmap.h"
#include "document/filereplacement.h"
#include "document/map.h"
#include "document/mapdocument.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "document/maplock.h"
#include "document/mapreader.h"
#include "document/modmapedit.h"
#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/regularfile.h"
#include "toolkit/settingskeys.h"
#include "toolkit/settingsstore.h"
#include "toolkit/syserror.h"

namespace mapedit {

QStringList ListMapNames(const QString& mapDir) {
    QStringList names;
    for (const QString& file : FileTools::ListFiles(mapDir, QStringLiteral("*.inf"))) {
        names.append(file.chopped(4));
    }
    return names;
}

namespace {

const QString kLineBreak = QStringLiteral("\n");

// The object folders a new map gets, in the order they are made.
const char* const kObjectFolders[] = {"Creatures", "Humans", "Items", "Sprites"};

// A dimension typed into "Neu...": the leading number rounded to 32 bits; a text without a
// number, and a number no map could have, count as 0 so the later check refuses it.
qint32 ReadDimension(const QString& answer) {
    return Conv::toInt32Or(answer, 0);
}

// An answer to a prompt of "Neu...": nullopt when the user cancelled or left it empty, which
// ends the command quietly.
std::optional<QString> GivenAnswer(std::optional<QString> answer) {
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    return answer;
}

// Folders an operation makes on its way: unless it keeps them, they are removed again (those
// still empty, the deepest first), so a refused operation leaves no new folder behind.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders() {
        if (kept_) return;
        for (auto it = made_.crbegin(); it != made_.crend(); ++it) QDir().rmdir(*it);
    }
    // Makes path and every missing folder above it; false with errno set when one cannot be
    // made or something else stands in its place.
    bool make(const QString& path) {
        QStringList missing;
        for (QString p = QDir::cleanPath(path); !QFileInfo(p).isDir();) {
            if (QFileInfo(p).exists() || QFileInfo(p).isSymLink()) {
                errno = ENOTDIR;
                return false;
            }
            missing.prepend(p);
            const QString up = QFileInfo(p).path();
            if (up == p) break;
            p = up;
        }
        for (const QString& folder : missing) {
            if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
                return false;
            }
            made_.append(folder);
        }
        return true;
    }
    void keep() { kept_ = true; }

private:
    QStringList made_;
    bool kept_ = false;
};

}  // namespace

MapMenuController::MapMenuController(ModMapEdit& state, Prompter& prompter,
                                     SettingsStore& settings, MapMenuHost& host)
    : state_(state), prompter_(prompter), settings_(settings), host_(host) {
    // The title's mark follows the undo history: an edit, an undo back to the saved state, a
    // save.
    modifiedConnection_ =
        QObject::connect(&state_.Document, &MapDocument::modifiedChanged,
                         [this](bool modified) { host_.MapModifiedChanged(modified); });
    // Editing goes on without the recovery journal; the status line says so once.
    recoveryConnection_ = QObject::connect(
        &state_.Document, &MapDocument::recoveryUnavailable, [this](const QString& reason) {
            host_.SetStatusText(QStringLiteral("Wiederherstellung nicht möglich: ") + reason);
        });
}

MapMenuController::~MapMenuController() {
    QObject::disconnect(modifiedConnection_);
    QObject::disconnect(recoveryConnection_);
}

bool MapMenuController::PrepareMap(MapLock& lock, bool mustLock, QString* why) {
    const MapLock::Result locked = lock.tryLock(why);
    if (locked == MapLock::Result::HeldByOther) return false;
    // A read-only folder or a full disk takes no lock file; the map can still be read, and a
    // write fails with its own reason.
    if (locked == MapLock::Result::NoLockFile && mustLock) return false;
    // Every caller writes the map or opens it for editing.
    const QString link = MapLinkProblem(state_.MapDir, lock.name());
    if (!link.isEmpty()) {
        *why = link;
        return false;
    }
    const MapRecovery recovery = RecoverMapFiles(state_.MapDir, lock.name());
    if (!recovery.ok) {
        *why = QStringLiteral("Die Dateien der Karte können nicht wiederhergestellt werden: ") +
               recovery.message;
        return false;
    }
    return true;
}

void MapMenuController::ShowMapBusy(const QString& why) {
    prompter_.message(why, MsgStyle::Exclamation, QStringLiteral("Karte gesperrt"));
}

template <typename Step>
auto MapMenuController::Guarded(Step&& step) -> decltype(step()) {
    using Result = decltype(step());
    if (busy_) {
        if constexpr (std::is_void_v<Result>) {
            return;
        } else {
            return Result{};
        }
    }
    busy_ = true;
    host_.SetMapMenuBusy(true);
    // The step may end anywhere; the menus come back whichever way it does.
    struct Idle {
        MapMenuController& commands;
        ~Idle() {
            commands.busy_ = false;
            commands.host_.SetMapMenuBusy(false);
        }
    } idle{*this};
    return step();
}

// The commands: each takes the guard once and runs its step.

bool MapMenuController::LoadMap(const QString& name, bool convertOnly) {
    return Guarded([&] { return LoadNamed(name, convertOnly); });
}

bool MapMenuController::SaveMap() {
    return Guarded([&] { return WriteOpenMap(); });
}

void MapMenuController::New() {
    Guarded([&] { AskForNewMap(); });
}

bool MapMenuController::CreateMap(const QString& name, qint32 x, qint32 y, qint32 l) {
    return Guarded([&] { return WriteNewMap(name, x, y, l); });
}

void MapMenuController::Open(const std::function<QString()>& selectMap) {
    Guarded([&] { ChooseAndOpen(selectMap); });
}

void MapMenuController::ConvertAllMaps(const QString& menuCaption) {
    Guarded([&] { ConvertFolder(menuCaption); });
}

std::vector<MapMenuController::ConvertResult> MapMenuController::ConvertMaps(
    const QStringList& names, const std::function<void(const ConvertResult&)>& onResult) {
    return Guarded([&] { return ConvertEach(names, onResult); });
}

void MapMenuController::Save() {
    SaveMap();
}

bool MapMenuController::Export() {
    return Guarded([&] { return WriteExport(); });
}

bool MapMenuController::ConfirmDiscard(const QString& title) {
    return Guarded([&] { return AskToSaveChanges(title); });
}

bool MapMenuController::Close() {
    return Guarded([&] { return AskToClose(); });
}

bool MapMenuController::OpenRecent(const QString& name) {
    return Guarded([&] { return SwitchTo(name); });
}

void MapMenuController::ShowInvalidName() {
    prompter_.message(
        QStringLiteral("Der gewählte Name kann nicht als Kartenname verwendet werden."),
        MsgStyle::Exclamation, QStringLiteral("Fehler"));
}

void MapMenuController::ShowSaveFailed(const QString& file) {
    // file is the path, on a line of its own followed by the reason where there is one.
    prompter_.message(
        QStringLiteral("Die Karte konnte nicht gespeichert werden:") + kLineBreak + file,
        MsgStyle::Exclamation, QStringLiteral("Speichern"));
}

QString FileMissingText(const QString& file) {
    switch (RegularFile::KindOf(file)) {
        case RegularFile::Kind::Folder:
            return QStringLiteral("Anstelle einer Datei für diese Karte steht hier ein Ordner: ");
        case RegularFile::Kind::Other:
            return QStringLiteral("Die Datei für diese Karte ist keine gewöhnliche Datei: ");
        case RegularFile::Kind::Missing:
        case RegularFile::Kind::Regular:
            break;
    }
    return QStringLiteral("Datei für diese Karte nicht gefunden: ");
}

void MapMenuController::ShowFileMissing(const QString& file) {
    prompter_.message(FileMissingText(file) + kLineBreak + file, MsgStyle::Exclamation, QString());
}

bool MapMenuController::LoadNamed(const QString& name, bool convertOnly) {
    // Remembered before anything can fail, so the name of a map that would not load is kept.
    SettingsKeys::WriteLastMap(settings_, name);
    lastRun_ = ConversionRun{};
    lastWarnings_.clear();
    // A name from the map list may have been typed; it must never reach outside MapDir.
    if (FileTools::IsInvalidFileName(name)) {
        lastRun_.outcome = ConversionRun::Outcome::Failed;
        lastRun_.message = QStringLiteral("Ungültiger Kartenname");
        ShowInvalidName();
        return false;
    }
    // The load works on its own copies: state_ is only written, never read back, so nothing
    // that runs while a conversion processes events can redirect it to another map's files.
    state_.GeoFile = state_.GeoFileFor(name);
    state_.InfoFile = state_.InfoFileFor(name);
    auto lock = std::make_unique<MapLock>(state_.MapDir, name);
    QString why;
    if (!PrepareMap(*lock, false, &why)) {
        lastRun_.outcome = ConversionRun::Outcome::Failed;
        lastRun_.message = why;
        if (!convertOnly) ShowMapBusy(why);
        return false;
    }
    // From here on the map goes by its name as its files spell it, the name its lock has.
    const QString mapName = lock->name();
    const QString geoFile = state_.GeoFileFor(mapName);
    const QString infoFile = state_.InfoFileFor(mapName);
    state_.GeoFile = geoFile;
    state_.InfoFile = infoFile;
    // Without an info file there is nothing to convert; a typed name of no map gets the
    // missing-file message rather than an offer to convert it.
    if (!FileTools::FileExists(infoFile)) {
        lastRun_.outcome = ConversionRun::Outcome::Failed;
        lastRun_.message = FileMissingText(infoFile) + infoFile;
        ShowFileMissing(infoFile);
        return false;
    }

    const QString version =
        FileTools::ReadFileValue(infoFile, QStringLiteral("Version"), QString());
    if (!IsCurrentMapVersion(version)) {
        ConversionHooks hooks;
        if (!convertOnly) {
            hooks.beforeStep = [this](ConversionStep, const QString& storedVersion) {
                QString text =
                    QStringLiteral("Diese Karte liegt vermutlich in einem älteren Format ");
                if (!storedVersion.isEmpty()) text += u'(' + storedVersion + QStringLiteral(") ");
                text += QStringLiteral("vor. Soll sie konvertiert werden?");
                return prompter_.message(text, MsgStyle::YesNo | MsgStyle::Question,
                                         QStringLiteral("Konvertieren?")) == MsgAnswer::Yes;
            };
            hooks.afterStep = [this](ConversionStep) {
                prompter_.message(QStringLiteral("Die Karte wurde konvertiert."),
                                  MsgStyle::OkOnly | MsgStyle::Information,
                                  QStringLiteral("Konvertierung abgeschlossen"));
            };
        }
        ConversionContext ctx{prompter_, host_.MapProgress(), lastWarnings_};
        lastRun_ = ConvertToCurrent(infoFile, geoFile, mapName, ctx, hooks);
        if (!convertOnly) ShowConversionTrouble(lastRun_, lastWarnings_);
        if (lastRun_.outcome != ConversionRun::Outcome::Converted) return false;
    }
    // Converting never opens a map, whether it was current already or has just become so.
    if (convertOnly) return false;

    // PrepareMap has put the files in order already.
    MapRead read = ReadMap(infoFile, geoFile, &host_.MapProgress());
    switch (read.failure) {
        case MapRead::Failure::None:
            break;
        case MapRead::Failure::GeometryMissing:
            ShowFileMissing(geoFile);
            return false;
        case MapRead::Failure::InfoFile:
            prompter_.message(QStringLiteral("Fehler beim Lesen der Karten-Informationen."),
                              MsgStyle::Exclamation, FileTools::GetText(107));
            return false;
        case MapRead::Failure::GeometryFile:
            prompter_.message(QStringLiteral("Fehler beim Lesen der Karten-Geometrie."),
                              MsgStyle::Exclamation, FileTools::GetText(107));
            return false;
    }
    // Unsaved work a crash left behind is offered before the map opens.
    RecoveryOffer recovery(state_.MapDir, mapName, infoFile, geoFile);
    if (recovery.Ask(prompter_) == RecoveryOffer::Answer::Cancel) return false;
    // The document drops the history of the map before, then holds the map and its lock.
    state_.Document.Open(std::move(read.map), mapName, std::move(lock));
    state_.Document.StartRecoveryJournal(recovery.JournalPath());
    recovery.Replay(state_.Document, prompter_);

    host_.SetStatusText(QStringLiteral("Karte geladen."));
    prompter_.beep();
    state_.Displays.clear();
    host_.SetMapMenus(true);
    host_.MapProgress().finish();
    return true;
}

bool MapMenuController::WriteMapFiles(const Map& map, const QString& infoFile,
                                      const QString& geoFile, const QString& name,
                                      QString* failedFile) {
    // The three files are written beside their targets first and take their places together,
    // through the map's journal, so neither a failure nor a crash ever pairs a new info file
    // with an old geometry file. *failedFile gets the path and the reason.
    FileReplacement replacement(MapJournalPath(state_.MapDir, name));
    QString error;
    const auto failed = [&](const QString& file, const QString& written, const QString& why) {
        QString reason = why;
        if (!written.isEmpty()) reason.replace(written, file);
        if (reason.startsWith(file + QStringLiteral(": "))) reason = reason.mid(file.size() + 2);
        *failedFile = reason.isEmpty() ? file : file + kLineBreak + reason;
        return false;
    };
    const QString newInfo = replacement.stage(infoFile, &error);
    if (newInfo.isEmpty()) return failed(infoFile, {}, error);
    if (!InfoFile::Save(map, newInfo, &error)) return failed(infoFile, newInfo, error);
    const QString newGeo = replacement.stage(geoFile, &error);
    if (newGeo.isEmpty()) return failed(geoFile, {}, error);
    if (!GeometryFile::Save(map, newGeo, &error, &host_.MapProgress()))
        return failed(geoFile, newGeo, error);
    const QString package = PackageFilePath(geoFile, name);
    if (replacement.stageBytes(package, PackageFileBytes(name), &error).isEmpty()) {
        return failed(package, {}, error);
    }
    if (!replacement.commit(&error)) {
        for (const QString& file : {geoFile, package}) {
            if (error.startsWith(file + u':')) return failed(file, {}, error);
        }
        return failed(infoFile, {}, error);
    }
    return true;
}

bool MapMenuController::WriteOpenMap() {
    if (!state_.IsMapOpen()) return false;
    // Copies: the writers let the window process events.
    const QString infoFile = state_.InfoFile;
    const QString geoFile = state_.GeoFile;
    const QString name = state_.MapName;
    MapLock lock(state_.MapDir, name);
    QString why;
    if (!PrepareMap(lock, true, &why)) {
        ShowMapBusy(why);
        return false;
    }
    QString failed;
    if (!WriteMapFiles(*state_.Document.map(), infoFile, geoFile, lock.name(), &failed)) {
        ShowSaveFailed(failed);
        return false;
    }
    host_.SetStatusText(QStringLiteral("Karte gespeichert."));
    prompter_.beep();
    state_.Document.SetSaved();
    return true;
}

void MapMenuController::AskForNewMap() {
    if (state_.IsMapOpen()) return;  // only offered while no map is open
    const QString name = GivenAnswer(prompter_.input(QStringLiteral("Kartenname (ohne Pfad = ") +
                                                         state_.MapDir + u')',
                                                     QStringLiteral("Neu"), QString()))
                             .value_or(QString());
    if (name.isEmpty()) return;
    if (FileTools::IsInvalidMapName(name)) {
        ShowInvalidName();
        return;
    }
    if (FileTools::FileExists(state_.InfoFileFor(name)) &&
        prompter_.message(QStringLiteral("Eine Karte mit diesem Namen existiert bereits. Soll "
                                         "sie überschrieben werden?"),
                          MsgStyle::YesNo | MsgStyle::Question,
                          QStringLiteral("Überschreiben?")) != MsgAnswer::Yes) {
        return;
    }

    const QString title = QStringLiteral("Neu");
    const auto xText = GivenAnswer(
        prompter_.input(QStringLiteral("Felder in X-Richtung:"), title, QStringLiteral("20")));
    if (!xText) return;
    const qint32 x = ReadDimension(*xText);
    const auto yText = GivenAnswer(
        prompter_.input(QStringLiteral("Felder in Y-Richtung:"), title, QString::number(x)));
    if (!yText) return;
    const auto lText = GivenAnswer(
        prompter_.input(QStringLiteral("Felder in L-Richtung:"), title, QStringLiteral("1")));
    if (!lText) return;
    // Remembered only once all answers are in: a cancelled "Neu..." leaves nothing behind.
    SettingsKeys::WriteLastMap(settings_, name);
    WriteNewMap(name, x, ReadDimension(*yText), ReadDimension(*lText));
}

bool MapMenuController::WriteNewMap(const QString& name, qint32 x, qint32 y, qint32 l) {
    if (FileTools::IsInvalidMapName(name)) {
        ShowInvalidName();
        return false;
    }
    auto map = std::make_unique<Map>();
    map->Name = name;
    map->Title = name;
    map->SetCountX(x);
    map->SetCountY(y);
    map->SetCountL(l);
    map->SetNewMapDefaults();
    // Below 1, or too large to hold: both are data no map can have.
    if (x < 1 || y < 1 || l < 1 || !map->CreateNewMapSquares()) {
        prompter_.message(QStringLiteral("Ungültige Daten."), MsgStyle::Exclamation,
                          QStringLiteral("Fehler"));
        return false;
    }

    // Declared before the lock, so that a refused map's new folders go once its lock file has.
    MadeFolders made;
    // A map that another window or command has is never replaced under it. The maps folder
    // itself may be new (the command line names any folder); the lock file goes into it.
    if (!made.make(state_.MapDir.isEmpty() ? QStringLiteral(".") : state_.MapDir)) {
        ShowSaveFailed(state_.MapDir + kLineBreak + SystemErrorText(errno));
        return false;
    }
    MapLock lock(state_.MapDir, name);
    QString why;
    if (!PrepareMap(lock, true, &why)) {
        ShowMapBusy(why);
        return false;
    }
    // An old map of this name in another spelling ("hof" for "HOF") keeps its files' names.
    const QString mapName = lock.name();
    map->Name = mapName;
    const QString infoFile = state_.InfoFileFor(mapName);
    const QString geoFile = state_.GeoFileFor(mapName);
    const QString mapFolder = state_.MapFolderFor(mapName);
    // Files that appeared meanwhile under another spelling belong to another writer's lock.
    if (MapNameOnDisk(state_.MapDir, name) != mapName) {
        ShowMapBusy(QStringLiteral("Die Karte \"%1\" wird gerade an anderer Stelle bearbeitet. "
                                   "Sie wurde nicht verändert.")
                        .arg(name));
        return false;
    }
    for (const char* folder : kObjectFolders) {
        const QString path = mapFolder + u'/' + QLatin1String(folder);
        if (!made.make(path)) {
            const int err = QFileInfo(path).exists() ? ENOTDIR : errno;
            ShowSaveFailed(path + kLineBreak + SystemErrorText(err));
            return false;
        }
    }
    QString failed;
    if (!WriteMapFiles(*map, infoFile, geoFile, mapName, &failed)) {
        ShowSaveFailed(failed);
        return false;
    }
    made.keep();
    prompter_.message(QStringLiteral("Karte erstellt."), MsgStyle::OkOnly,
                      QStringLiteral("Neue Karte"));
    return true;
}

void MapMenuController::ChooseAndOpen(const std::function<QString()>& selectMap) {
    if (state_.IsMapOpen()) return;
    const QString name = selectMap();
    if (name.isEmpty()) return;
    if (LoadNamed(name, false)) host_.MapOpened();
}

void MapMenuController::ConvertFolder(const QString& menuCaption) {
    const QString text =
        QStringLiteral(
            "Es wird empfohlen, dass Sie zuvor eine Sicherungskopie des "
            "Kartenordners (") +
        state_.MapDir + QStringLiteral(") anlegen.") + kLineBreak +
        QStringLiteral("Klicken Sie auf OK, um mit der Konvertierung anzufangen.");
    if (prompter_.message(text, MsgStyle::OkCancel | MsgStyle::Exclamation, menuCaption) !=
        MsgAnswer::Ok) {
        return;
    }
    const QStringList names = ListMapNames(state_.MapDir);
    // Claiming that every map is current after one failed would send the user on with a map
    // that cannot be opened; the failures are named instead.
    QStringList failed;
    QStringList skipped;
    for (const ConvertResult& result : ConvertEach(names, {})) {
        if (result.run.outcome == ConversionRun::Outcome::Failed) {
            failed.append(result.name + QStringLiteral(": ") + result.run.message);
        }
        for (const ConversionWarning& warning : result.warnings) {
            skipped.append(warning.toString());
        }
    }
    ShowSkipped(skipped);
    if (!failed.isEmpty()) {
        prompter_.message(QStringLiteral("Diese Karten konnten nicht konvertiert werden:") +
                              kLineBreak + failed.join(kLineBreak),
                          MsgStyle::Exclamation, QStringLiteral("Konvertierung abgeschlossen"));
        return;
    }
    prompter_.message(QStringLiteral("Alle Karten sind nun im neusten Format."),
                      MsgStyle::Information, QStringLiteral("Konvertierung abgeschlossen"));
}

std::vector<MapMenuController::ConvertResult> MapMenuController::ConvertEach(
    const QStringList& names, const std::function<void(const ConvertResult&)>& onResult) {
    std::vector<ConvertResult> results;
    for (const QString& name : names) {
        ConvertResult result;
        result.name = name;
        if (!FileTools::IsInvalidFileName(name)) {
            result.oldVersion = FileTools::ReadFileValue(state_.InfoFileFor(name),
                                                         QStringLiteral("Version"), QString());
        }
        LoadNamed(name, true);
        result.run = lastRun_;
        result.warnings = lastWarnings_;
        if (onResult) onResult(result);
        results.push_back(std::move(result));
    }
    return results;
}

void MapMenuController::ShowConversionTrouble(const ConversionRun& run,
                                              const std::vector<ConversionWarning>& warnings) {
    // The steps report what they could not do or skipped; the user has to learn of both.
    if (run.outcome == ConversionRun::Outcome::Failed) {
        prompter_.message(QStringLiteral("Die Karte konnte nicht konvertiert werden:") +
                              kLineBreak + run.message,
                          MsgStyle::Exclamation, QStringLiteral("Konvertieren"));
    }
    QStringList lines;
    for (const ConversionWarning& warning : warnings) lines.append(warning.toString());
    ShowSkipped(lines);
}

void MapMenuController::ShowSkipped(QStringList lines) {
    if (lines.isEmpty()) return;
    constexpr qsizetype kShown = 20;
    if (lines.size() > kShown) {
        const qsizetype more = lines.size() - kShown;
        lines = lines.mid(0, kShown);
        lines.append(QStringLiteral("(und %1 weitere)").arg(more));
    }
    prompter_.message(QStringLiteral("Beim Konvertieren wurde Folgendes übersprungen:") +
                          kLineBreak + lines.join(kLineBreak),
                      MsgStyle::Exclamation, QStringLiteral("Konvertierung abgeschlossen"));
}

bool MapMenuController::WriteExport() {
    if (!state_.IsMapOpen()) return false;
    MapLock lock(state_.MapDir, state_.MapName);
    QString why;
    if (lock.tryLock(&why) == MapLock::Result::HeldByOther) {
        ShowMapBusy(why);
        return false;
    }
    const QString path = ExportFilePath(state_.GeoFile);
    QString error;
    if (!WriteExportFile(*state_.Document.map(), path, host_.MapProgress(), &error)) {
        QString text =
            QStringLiteral("Die Exportdatei konnte nicht geschrieben werden:") + kLineBreak + path;
        if (!error.isEmpty()) text += kLineBreak + error;
        prompter_.message(text, MsgStyle::Exclamation, QStringLiteral("Fehler"));
        return false;
    }
    prompter_.message(QStringLiteral("Exportvorgang erfolgreich abgeschlossen.") + kLineBreak +
                          QStringLiteral("Sie können die Karte jetzt mit dem Orvo!Engine Crafter "
                                         "öffnen."),
                      MsgStyle::Information, QStringLiteral("Fertig"));
    return true;
}

bool MapMenuController::AskToSaveChanges(const QString& title) {
    if (!state_.IsMapOpen() || !Modified()) return true;
    const int answer = prompter_.message(
        QStringLiteral("Die Karte wurde geändert. Sollen die Änderungen gespeichert werden?"),
        MsgStyle::YesNoCancel | MsgStyle::Exclamation, title);
    if (answer == MsgAnswer::Yes) return WriteOpenMap();
    return answer == MsgAnswer::No;
}

bool MapMenuController::AskToClose() {
    if (!state_.IsMapOpen()) return false;
    if (prompter_.message(QStringLiteral("Karte schließen?"), MsgStyle::YesNo | MsgStyle::Question,
                          QStringLiteral("Schließen")) != MsgAnswer::Yes) {
        return false;
    }
    if (!AskToSaveChanges(QStringLiteral("Schließen"))) return false;
    DropOpenMap();
    return true;
}

bool MapMenuController::SwitchTo(const QString& name) {
    if (state_.IsMapOpen()) {
        // The open map goes first, with the question about its changes.
        if (!AskToSaveChanges(QString::fromUtf8("Öffnen"))) return false;
        DropOpenMap();
    }
    if (!LoadNamed(name, false)) return false;
    host_.MapOpened();
    return true;
}

void MapMenuController::DiscardObjectChanges() {
    // Object edits wrote their files at once; the map's changes are dropped, so theirs go too.
    QStringList failures;
    if (state_.Document.RestoreSavedObjectFiles(&failures)) return;
    prompter_.message(QStringLiteral("Die Objektdateien konnten nicht auf den gespeicherten "
                                     "Stand zurückgesetzt werden:") +
                          kLineBreak + failures.join(kLineBreak),
                      MsgStyle::Exclamation, QStringLiteral("Fehler"));
}

void MapMenuController::DropOpenMap() {
    // After "Ja" the object files are as saved already; after "Nein" they go back to it.
    DiscardObjectChanges();
    // The host's MapClosed closes every graphic view in Displays and shuts their engine down.
    state_.Document.Close();
    host_.MapClosed();
    host_.SetMapMenus(false);
}

bool MapMenuController::Modified() const {
    return state_.Document.IsModified();
}

}  // namespace mapedit
