#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "catalogue/imagegrid.h"

class QComboBox;
class QLabel;
class QScrollBar;

namespace mapedit {

// The image grid viewer: the numbered pictures of one folder as a grid of thumbnails, one area
// of 1000 numbers at a time, a page of rows at a time, each cell with its number as tooltip.
// Only the pictures of the page shown are read.
//
// In choosing mode a double-click on a picture, or Enter on the picture selected by a click,
// closes the viewer with that picture's number text; closing it otherwise chooses nothing.
class frmGridImageView : public QDialog {
    Q_OBJECT
public:
    // Laid out once for its client size, as ShowImageGrid does.
    frmGridImageView(const QString& folder, const QString& pattern, int cellWidth, int cellHeight,
                     bool choosing, QWidget* parent = nullptr);
    ~frmGridImageView() override;

    // Shows the window modally until it closes; the chosen number text, if any.
    std::optional<QString> Exec();

    // Fills the cells for the area and scroll position and sets the caption.
    void DoPics();

    // Cell 1 .. GridRows * GridColumns (objectName "imgImage", property "index"); nullptr
    // for any other index.
    QLabel* Cell(int index) const;
    const ImageGridLayout& Layout() const { return layout_; }
    const ImageGridFiles& Files() const { return files_; }
    // The cell whose picture a click selected; 0 for none.
    int SelectedCell() const { return selected_; }
    // What the closed window chose.
    std::optional<QString> Chosen() const { return chosen_; }

    QComboBox* cmbArea;
    QScrollBar* vscMore;

    // The client size the viewer lays itself out for.
    static constexpr int kInnerWidth = 468;
    static constexpr int kInnerHeight = 384;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectCell(int index);
    void Choose(int index);

    QString folder_;
    bool choosing_;
    int cellWidth_, cellHeight_;
    ImageGridFiles files_;
    ImageGridLayout layout_;
    std::vector<QLabel*> cells_;        // index 0 is the form's cell 0
    std::vector<QString> cellNumbers_;  // the number text of the file each cell shows
    int selected_ = 0;
    std::optional<QString> chosen_;
};

// Shows the viewer on Folder's pictures matching Pattern, cells CellWidth x CellHeight
// pixels, modally; selects nothing.
void ShowImageGrid(const QString& Folder, const QString& Pattern, int CellWidth, int CellHeight,
                   QWidget* parent = nullptr);
// The same in choosing mode: the number text of the picture chosen, as it stands in the file's
// name ("0007" for 0007.bmp), or nullopt when the viewer was closed without a choice.
std::optional<QString> ChooseGridImage(const QString& Folder, const QString& Pattern,
                                       int CellWidth, int CellHeight, QWidget* parent = nullptr);

}  // namespace mapedit
