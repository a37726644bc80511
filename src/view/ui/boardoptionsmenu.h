#pragma once

#include <QObject>
#include <array>
#include <functional>

class QAction;

namespace mapedit {

class MapView;
class SettingsStore;

// The board options of the "Ansicht" menu: "Objekte anzeigen", "Ebene darunter anzeigen",
// "Gitter anzeigen" and the three widths of "Wandstärke auf dem Brett" (the elements 0 to 2 of
// "mnuViewWallWidthN"). It reads the options from the settings store when made, and each
// change redraws the board and is stored at once.
class BoardOptionsMenu : public QObject {
    Q_OBJECT
public:
    // The window's item of that objectName and element number (-1 for a single item).
    using ItemLookup = std::function<QAction*(const QString& name, int index)>;
    BoardOptionsMenu(MapView& view, ItemLookup items, SettingsStore& settings,
                     QObject* parent = nullptr);

    // The check marks follow the view's options.
    void UpdateChecks();

private:
    void Changed();

    MapView& view_;
    SettingsStore& settings_;
    QAction* objects_ = nullptr;
    QAction* levelBelow_ = nullptr;
    QAction* grid_ = nullptr;
    std::array<QAction*, 3> widths_{};
};

}  // namespace mapedit
