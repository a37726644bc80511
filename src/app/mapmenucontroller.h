#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "document/convert.h"
#include "toolkit/progress.h"

namespace mapedit {

class Map;
class MapLock;
struct ModMapEdit;
class Prompter;
class SettingsStore;

// What the map commands need of the window that runs them. The main window implements it; the
// command line has a headless one.
class MapMenuHost {
public:
    virtual ~MapMenuHost() = default;
    // Enables the menu entries of the column for an open map (true) or for no map (false).
    virtual void SetMapMenus(bool mapOpen) = 0;
    // The fourth panel of the toolbox's status bar ("Karte geladen.").
    virtual void SetStatusText(const QString& text) = 0;
    // The main window's progress bar pbrOp.
    virtual Progress& MapProgress() = 0;
    // After "Öffnen..." loaded a map: view origin and level to 1, toolbox shown with its level
    // selector set to the map's levels, board rebuilt.
    virtual void MapOpened() = 0;
    // After "Schließen": selection, view mode, undo and board reset; toolbox level and sector
    // window emptied.
    virtual void MapClosed() = 0;
    // The open map's changed mark moved (the window title shows "*").
    virtual void MapModifiedChanged(bool modified) = 0;
    // A conversion, export or save lets the window process events: while busy the map
    // commands must not be offered; when it ends they follow whether a map is open again.
    virtual void SetMapMenuBusy(bool /*busy*/) {}
};

// The names of the maps in a maps folder: every "*.inf" file without its extension, in listing
// order. The map dialog, "Alle Karten konvertieren" and the command line list maps this way.
QStringList ListMapNames(const QString& mapDir);

// The message for a map file that is not there to read, followed by its path: "Datei für diese
// Karte nicht gefunden: ", or what stands in its place (a folder, a FIFO or a device).
QString FileMissingText(const QString& file);

// A host without a window: no menus, no status bar, no progress bar. The command line and
// scripted map building run the commands through it.
class HeadlessMapMenuHost : public MapMenuHost {
public:
    void SetMapMenus(bool) override {}
    void SetStatusText(const QString&) override {}
    Progress& MapProgress() override { return progress_; }
    void MapOpened() override {}
    void MapClosed() override {}
    void MapModifiedChanged(bool) override {}

private:
    NoProgress progress_;
};

// The commands of the menu "Karte" and the two routines behind them. Texts, titles and styles
// of every prompt are the user's contract; the state lives in ModMapEdit.
class MapMenuController {
public:
    MapMenuController(ModMapEdit& state, Prompter& prompter, SettingsStore& settings,
                      MapMenuHost& host);
    ~MapMenuController();
    MapMenuController(const MapMenuController&) = delete;
    MapMenuController& operator=(const MapMenuController&) = delete;

    // Reads a map by name, converting older formats first; true when the map is now open
    // (ConvertOnly: convert without asking and never open).
    bool LoadMap(const QString& name, bool convertOnly);
    // Writes info, geometry and package file of the open map; true when all three were written.
    bool SaveMap();

    void New();                                            // "Neu..."
    void Open(const std::function<QString()>& selectMap);  // "Öffnen...", selectMap = frmSelectMap
    void ConvertAllMaps(const QString& menuCaption);       // "Alle Karten konvertieren"
    void Save();                                           // "Speichern"
    bool Export();                                         // "Exportieren für Orvo!Engine 2.0"
    bool Close();                                          // "Schließen"; true when closed
    // A map of "Zuletzt geöffnet": the open map is closed first (after the question about its
    // unsaved changes, without "Karte schließen?"), then the map is loaded as "Öffnen..." does.
    // True when it is open.
    bool OpenRecent(const QString& name);
    // Before the program ends with a map open: asks about unsaved changes; false = keep running.
    bool ConfirmDiscard(const QString& title);
    // The open map's changes are dropped ("Nein" to saving, closing or ending): every object
    // file changed since the last save gets its bytes at that save back; says which could not.
    void DiscardObjectChanges();

    // True while a conversion, export or save runs. Such a command lets the window process
    // events, and a map command started meanwhile (from a menu, a shortcut or the progress hook)
    // is refused: it would change the paths and the map the running command works on.
    bool Busy() const { return busy_; }

    // The open map differs from its saved state (the document's undo history decides).
    bool Modified() const;

    // "Neu..." once its questions are answered (the command line calls it directly): checks the
    // name and the dimensions, writes info, geometry and package file (an old map of that name
    // is replaced only once all are written), shows "Karte erstellt."; the map is not left open.
    bool CreateMap(const QString& name, qint32 x, qint32 y, qint32 l);

    // What converting one map without questions did to it.
    struct ConvertResult {
        QString name;
        QString oldVersion;  // the stored "Version" before
        ConversionRun run;
        std::vector<ConversionWarning> warnings;
    };
    // Converts the named maps of MapDir to the current format the way "Alle Karten
    // konvertieren" does, without opening them; onResult hears of each map as it is done.
    std::vector<ConvertResult> ConvertMaps(
        const QStringList& names, const std::function<void(const ConvertResult&)>& onResult = {});

private:
    // The one busy guard: every public command runs its step through it, marking the commands
    // busy for the step's length; while another runs, the step does not run and the command
    // returns false (nothing, an empty list).
    template <typename Step>
    auto Guarded(Step&& step) -> decltype(step());

    // The commands' steps, in the order of LoadMap, SaveMap, New, CreateMap, Open,
    // ConvertAllMaps, ConvertMaps, Export, ConfirmDiscard, Close and OpenRecent. They run only
    // under the guard their command took, so they call one another freely and never take it.
    bool LoadNamed(const QString& name, bool convertOnly);
    bool WriteOpenMap();
    void AskForNewMap();
    bool WriteNewMap(const QString& name, qint32 x, qint32 y, qint32 l);
    void ChooseAndOpen(const std::function<QString()>& selectMap);
    void ConvertFolder(const QString& menuCaption);
    std::vector<ConvertResult> ConvertEach(
        const QStringList& names, const std::function<void(const ConvertResult&)>& onResult);
    bool WriteExport();
    bool AskToSaveChanges(const QString& title);
    bool AskToClose();
    bool SwitchTo(const QString& name);
    // Drops the open map and resets the window; no questions.
    void DropOpenMap();
    bool WriteMapFiles(const Map& map, const QString& infoFile, const QString& geoFile,
                       const QString& name, QString* failedFile);
    // Takes the map's lock (or finds this process holding it) and puts its files in order;
    // false with the reason in *why when another process has the map or its files cannot be
    // repaired. mustLock: a lock file that cannot be made is a failure too (writers).
    // A map whose files are links is refused as well (MapLinkProblem).
    bool PrepareMap(MapLock& lock, bool mustLock, QString* why);
    void ShowInvalidName();
    void ShowMapBusy(const QString& why);
    void ShowSaveFailed(const QString& file);
    void ShowFileMissing(const QString& file);
    void ShowConversionTrouble(const ConversionRun& run,
                               const std::vector<ConversionWarning>& warnings);
    void ShowSkipped(QStringList lines);

    ModMapEdit& state_;
    Prompter& prompter_;
    SettingsStore& settings_;
    MapMenuHost& host_;
    bool busy_ = false;
    QMetaObject::Connection modifiedConnection_;
    QMetaObject::Connection recoveryConnection_;
    // What the last LoadMap did to convert its map.
    ConversionRun lastRun_;
    std::vector<ConversionWarning> lastWarnings_;
};

}  // namespace mapedit
