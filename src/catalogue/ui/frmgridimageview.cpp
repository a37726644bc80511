/*
 * Shows the pictures of one folder as a grid of thumbnail labels in a fixed-size dialog, with a
 * combo box picking the area and a vertical scroll bar picking the first row shown. The
 * constructor builds every cell once from the ImageGridLayout and loads the file list. DoPics then
 * refills all cells whenever the area or the scroll value changes, and reads only the files of the
 * page shown. Clicks reach the dialog through an event filter on each cell and select a cell that
 * holds a picture. In choosing mode, a double-click or Enter stores that cell's number text from
 * cellNumbers_ and accepts, and Exec returns that text.
 */
#include "catalogue/ui/frmgridimageview.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

#include "toolkit/filetools.h"
#include "toolkit/ui/windowposition.h"

namespace mapedit {

namespace {

// A picture fitted into its cell, keeping its proportions; a null image when unreadable.
QImage Thumbnail(const QString& path, int width, int height) {
    QImageReader reader(path);
    // The reader picks the image format from the file's content, not from its extension.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    // A picture that already fits is shown at its own size and never enlarged: 30x20 in a 40x40
    // cell stays 30x20, while 80x40 becomes 40x20.
    if (image.width() <= width && image.height() <= height) return image;
    return image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

frmGridImageView::frmGridImageView(const QString& folder, const QString& pattern, int cellWidth,
                                   int cellHeight, bool choosing, QWidget* parent)
    : QDialog(parent),
      folder_(folder),
      choosing_(choosing),
      cellWidth_(std::max(1, cellWidth)),
      cellHeight_(std::max(1, cellHeight)) {
    setObjectName(QStringLiteral("frmGridImageView"));
    setFixedSize(kInnerWidth, kInnerHeight);

    cmbArea = new QComboBox(this);
    cmbArea->setObjectName(QStringLiteral("cmbArea"));
    cmbArea->addItems(ImageGridAreaTexts());
    cmbArea->setGeometry(0, 0, kInnerWidth, cmbArea->sizeHint().height());
    // The cells and the scroll bar start below the combo box, at this y offset.
    const int top = cmbArea->height();

    vscMore = new QScrollBar(Qt::Vertical, this);
    vscMore->setObjectName(QStringLiteral("vscMore"));
    const int barWidth = vscMore->sizeHint().width();
    vscMore->setGeometry(kInnerWidth - barWidth, top, barWidth, kInnerHeight - top);

    // The cells stay clear of the scroll bar, so none hides behind it.
    layout_ =
        ImageGridLayout::For(kInnerWidth - barWidth, kInnerHeight, top, cellWidth_, cellHeight_);
    // There is one label for each grid position plus label 0, so cells_ and cellNumbers_ both hold
    // count + 1 entries and share one index.
    const int count = layout_.Rows * layout_.Columns;
    cells_.reserve(static_cast<size_t>(count) + 1);
    cellNumbers_.assign(static_cast<size_t>(count) + 1, QString());
    for (int index = 0; index <= count; ++index) {
        auto* cell = new QLabel(this);
        cell->setObjectName(QStringLiteral("imgImage"));
        cell->setProperty("index", index);
        cell->setAlignment(Qt::AlignCenter);
        // Indexes run row by row from 1. With 4 columns, index 6 gives row 2, column 2. Index 0 is
        // placed on the first cell's spot.
        const int r = index == 0 ? 1 : (index - 1) / layout_.Columns + 1;
        const int c = index == 0 ? 1 : (index - 1) % layout_.Columns + 1;
        cell->setGeometry((c - 1) * cellWidth_, top + (r - 1) * cellHeight_ + 1, cellWidth_,
                          cellHeight_);
        cell->setVisible(index != 0);  // cell 0 is the form's pattern for the others
        cell->installEventFilter(this);
        cells_.push_back(cell);
    }

    vscMore->setMinimum(0);
    // The scroll value is the base row, the row of the area shown at the top.
    vscMore->setMaximum(layout_.MaxBaseRow());
    vscMore->setSingleStep(1);
    vscMore->setPageStep(10);

    files_.Load(folder, pattern);

    connect(cmbArea, &QComboBox::currentIndexChanged, this, [this] {
        {
            // Resetting to the top row without the signal keeps valueChanged from running DoPics a
            // second time, so each area switch draws the page once.
            const QSignalBlocker block(vscMore);
            vscMore->setValue(0);
        }
        DoPics();
    });
    connect(vscMore, &QScrollBar::valueChanged, this, [this] { DoPics(); });
    // Fills the first page before the dialog is shown.
    DoPics();
}

frmGridImageView::~frmGridImageView() = default;

QLabel* frmGridImageView::Cell(int index) const {
    // Index 0 and anything past the last cell give nullptr, so callers only reach the visible
    // cells.
    if (index < 1 || index >= static_cast<int>(cells_.size())) return nullptr;
    return cells_[static_cast<size_t>(index)];
}

void frmGridImageView::DoPics() {
    // An empty combo box reports -1, which is treated as area 0.
    const int area = std::max(0, cmbArea->currentIndex());
    const int baseRow = vscMore->value();
    const int first = layout_.First(area, baseRow);
    const int last = layout_.Last(area, baseRow);
    // Clearing the selection first keeps a frame from staying on a cell that now shows a different
    // picture.
    SelectCell(0);
    for (int index = 1; index < static_cast<int>(cells_.size()); ++index) {
        QLabel* cell = cells_[static_cast<size_t>(index)];
        // Cell n shows picture number first + n - 1. With first = 40, cell 3 shows 42.
        const int i = first + index - 1;
        QString& number = cellNumbers_[static_cast<size_t>(index)];
        // Clearing the number on every pass keeps an emptied cell from being chosen with an old
        // number.
        number.clear();
        if (layout_.CellOf(i, area, baseRow) != index) {
            // Past the area's end: nothing of another area shows here.
            cell->clear();
            cell->setToolTip(QString());
            continue;
        }
        const QString file = files_.FileFor(i);
        const QString path = folder_ + u'/' + file;
        QImage picture;
        if (!file.isEmpty() && QFileInfo::exists(path))
            picture = Thumbnail(path, cellWidth_, cellHeight_);
        // A missing or unreadable file leaves the cell blank and its number empty, but the tooltip
        // below is still set.
        if (picture.isNull()) {
            cell->clear();
        } else {
            cell->setPixmap(QPixmap::fromImage(picture));
            number = GridNumberText(file);
        }
        cell->setToolTip(FileTools::PadNumber(QString::number(i), 4));
    }
    setWindowTitle(QStringLiteral("Bilder %1 - %2").arg(first).arg(last));
}

void frmGridImageView::SelectCell(int index) {
    // Only a positive index carries a frame, so SelectCell(0) only removes the old frame.
    if (selected_ > 0) cells_[static_cast<size_t>(selected_)]->setFrameStyle(QFrame::NoFrame);
    selected_ = index;
    if (selected_ > 0) {
        cells_[static_cast<size_t>(selected_)]->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
}

void frmGridImageView::Choose(int index) {
    // Outside choosing mode, or for index 0 (Enter with nothing selected), this does nothing.
    if (!choosing_ || index < 1 || index >= static_cast<int>(cells_.size())) return;
    const QString& number = cellNumbers_[static_cast<size_t>(index)];
    if (number.isEmpty()) return;  // an empty cell holds nothing to choose
    chosen_ = number;
    // chosen_ is set before accept so that Exec returns it. Closing any other way leaves it
    // nullopt.
    accept();
}

bool frmGridImageView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int index = watched->property("index").toInt();
        // Only left-button presses on a real cell are handled here. Other buttons and cell 0 fall
        // through to QDialog.
        if (mouse->button() == Qt::LeftButton && index > 0) {
            const bool hasPicture = !cellNumbers_[static_cast<size_t>(index)].isEmpty();
            // A click on an empty cell clears the selection, so a following Enter chooses nothing.
            SelectCell(hasPicture ? index : 0);
            if (type == QEvent::MouseButtonDblClick) Choose(index);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGridImageView::keyPressEvent(QKeyEvent* event) {
    // Enter acts on the selected cell. Every other key goes to QDialog, so Escape still rejects.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose(selected_);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<QString> frmGridImageView::Exec() {
    KeepOnScreen(*this);
    exec();
    return chosen_;
}

void ShowImageGrid(const QString& Folder, const QString& Pattern, int CellWidth, int CellHeight,
                   QWidget* parent) {
    // Not in choosing mode, so the result of Exec is dropped.
    frmGridImageView view(Folder, Pattern, CellWidth, CellHeight, false, parent);
    view.Exec();
}

std::optional<QString> ChooseGridImage(const QString& Folder, const QString& Pattern,
                                       int CellWidth, int CellHeight, QWidget* parent) {
    frmGridImageView view(Folder, Pattern, CellWidth, CellHeight, true, parent);
    return view.Exec();
}

}  // namespace mapedit
