#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "view/gfxengine.h"
#include "view/gfxpictures.h"
#include "view/gfxregistry.h"

class QAction;
class QMenu;
class QWidget;

namespace mapedit {

class MapDocument;
class MapView;
class Prompter;
class frmDisplay;
class frmNewDisplay;
struct ModMapEdit;
struct Selection;

// The graphic views of the main window: "Grafische Ansicht hinzufügen...", the removal list
// "Grafische Ansicht entfernen", CreateDisplay, and the engine's life: made with the first view,
// shut down once when the last view closes or the map is closed. ModMapEdit's Displays lists
// the open windows in opening order; Engine() is the engine while there is one.
//
// It is also the editor as the engine sees it (GfxHost): the open map, the board's level,
// visible squares and selection, the pictures and the placed objects. The change notices of the
// document it is given and the board's scrolling reach the views from here.
class GfxDisplays : public QObject, public GfxHost {
    Q_OBJECT
public:
    // The main window's item of that objectName and element number (-1 for a single item).
    using ItemLookup = std::function<QAction*(const QString& name, int index)>;
    GfxDisplays(ModMapEdit& state, MapDocument& document, Prompter& prompter, MapView& view,
                const Selection& selection, QWidget& mainWindow, ItemLookup items,
                QObject* parent = nullptr);
    ~GfxDisplays() override;

    // The key path InitEngine receives.
    static QString EngineKeyPath();

    // Engines by class name; tests register engines of their own.
    GfxRegistry& Registry() { return registry_; }
    // Runs the new-view dialog; the default shows it modally. Tests answer it themselves.
    using DialogRunner = std::function<void(frmNewDisplay& dialog)>;
    void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }
    // Where the pictures come from: by key (see GfxPictureFiles; the class catalogue's
    // pictures unless set otherwise) and the texture folder, which follows the shared folder.
    void SetPictureCatalogue(GfxPictureFiles::Catalogue catalogue);
    // The placed objects the views draw: the open map's unless set otherwise; none when null.
    void SetObjects(const GfxObjects* objects) { objects_ = objects; }

    void mnuViewAddDisplay_Click();
    // Opens one graphic view with the loaded engine; false when no view could be made.
    bool CreateDisplay(const QString& Name, int VMode, int VStyle);
    // "Grafische Ansicht entfernen" -> entry i (1-based): closes the i-th view.
    void mnuViewRemoveDisplayThis_Click(int index);
    // Rebuilds the removal list from the open views (the view menu opens).
    void UpdateRemoveList();
    // Closes a view: its view closed and dropped, the window off the list and gone; the engine
    // shut down with the last one.
    void CloseDisplay(frmDisplay* display);
    // The map closes: every view closes, the engine is shut down once.
    void CloseAll();

    QList<frmDisplay*> Displays() const;
    GfxEngine* Engine() const { return engine_.get(); }

    // The board scrolled, changed level or selected another square: the views follow.
    void BoardChanged();

    // GfxHost
    const Map* OpenMap() const override;
    GfxBoardState BoardState() const override;
    const GfxPictures& Pictures() const override;
    const GfxObjects* Objects() const override { return objects_; }
    void ScrollBoardTo(qint32 x, qint32 y) override;

private:
    void ConnectDocument(MapDocument& document);
    void Notify(const GfxChange& change);
    void DropEngine();

    ModMapEdit& state_;
    Prompter& prompter_;
    MapView& view_;
    const Selection& selection_;
    QWidget& mainWindow_;
    ItemLookup items_;
    GfxRegistry registry_ = GfxRegistry::Standard();
    DialogRunner runner_;
    std::unique_ptr<GfxEngine> engine_;
    mutable GfxPictureFiles pictures_;
    std::unique_ptr<GfxObjects> placedObjects_;
    const GfxObjects* objects_ = nullptr;
    QMenu* removeMenu_ = nullptr;
};

}  // namespace mapedit
