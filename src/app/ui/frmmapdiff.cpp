/*
 * Lists the lines of a map comparison in a dialog and, on double-click, passes the line's square
 * to a jump callback supplied by the caller. ShowMapDiff reads the saved map from disk and
 * compares it, as the old side, with the open map. It then opens the window, which deletes itself
 * when closed. The window keeps its own copy of the lines, so list row k stands for lines_[k].
 */
#include "app/ui/frmmapdiff.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace mapedit {

frmMapDiff::frmMapDiff(const std::vector<MapDiffLine>& lines, const QString& error, Jump jump,
                       QWidget* parent)
    : QDialog(parent), lstChanges_(new QListWidget(this)), lines_(lines), jump_(std::move(jump)) {
    setObjectName(QStringLiteral("frmMapDiff"));
    setWindowTitle(QStringLiteral("Mit gespeicherter Fassung vergleichen"));
    lstChanges_->setObjectName(QStringLiteral("lstChanges"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstChanges_);
    // A message item appears only when lines_ is empty, so rows still index lines_ one to one.
    // Double-clicking the message fails the size check below.
    if (!error.isEmpty()) {
        lstChanges_->addItem(error);
    } else if (lines_.empty()) {
        lstChanges_->addItem(QStringLiteral("Keine Unterschiede zur gespeicherten Fassung."));
    }
    for (const MapDiffLine& line : lines_) lstChanges_->addItem(line.text);
    connect(lstChanges_, &QListWidget::itemDoubleClicked, this,
            &frmMapDiff::lstChanges_DoubleClick);
    resize(640, 400);
}

void frmMapDiff::lstChanges_DoubleClick(QListWidgetItem* item) {
    const int row = lstChanges_->row(item);
    // row() gives -1 for an item not in the list. With no callback set, a double-click does
    // nothing.
    if (row < 0 || size_t(row) >= lines_.size() || !jump_) return;
    const MapDiffLine& line = lines_[size_t(row)];
    // Lines about the whole map, and objects that lie on no square, have nowhere to go.
    if (line.x < 1 || line.y < 1 || line.l < 1) return;
    jump_(line.x, line.y, line.l);
}

frmMapDiff* ShowMapDiff(const Map& open, const QString& mapDir, const QString& name,
                        frmMapDiff::Jump jump, QWidget* parent) {
    const MapSnapshot saved = ReadMapSnapshot(mapDir, name);
    // Object edits are written at once, so the files already hold the objects as they are.
    const MapDiff diff = saved.ok() ? DiffMaps(*saved.map, nullptr, open, nullptr) : MapDiff{};
    auto* window = new frmMapDiff(diff.lines, saved.error, std::move(jump), parent);
    // The returned pointer is only valid until the user closes the window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace mapedit
