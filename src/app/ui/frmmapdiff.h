#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "document/mapdiff.h"

class QListWidget;
class QListWidgetItem;

namespace mapedit {

// "Mit gespeicherter Fassung vergleichen": the differences between the open map, with its
// unsaved changes, and its files on disk, in the lines of `orvo-mapedit diff` (the files are
// the old side). A double-click on a line about a square or an object jumps to its square.
class frmMapDiff : public QDialog {
    Q_OBJECT
public:
    using Jump = std::function<void(qint32 x, qint32 y, qint32 l)>;
    // lines: the comparison's lines; error: why the files could not be read (then no lines).
    frmMapDiff(const std::vector<MapDiffLine>& lines, const QString& error, Jump jump,
               QWidget* parent = nullptr);

    QListWidget& Lines() { return *lstChanges_; }

private:
    void lstChanges_DoubleClick(QListWidgetItem* item);

    QListWidget* lstChanges_;
    std::vector<MapDiffLine> lines_;
    Jump jump_;
};

// Compares the open map with the files of the map `name` in mapDir and shows the window,
// which deletes itself when closed.
frmMapDiff* ShowMapDiff(const Map& open, const QString& mapDir, const QString& name,
                        frmMapDiff::Jump jump, QWidget* parent);

}  // namespace mapedit
