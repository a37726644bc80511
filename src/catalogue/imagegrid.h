#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace mapedit {

// The number text of a picture's file name: from its first digit to its last, whatever stands
// between ("tex5a9.bmp" gives "5a9", "0007.bmp" gives "0007"); empty for a name without digits.
QString GridNumberText(const QString& fileName);

// The numbered pictures of one folder (GridFiles): each file name under the key "N" + its
// number text; of two files with the same number text the first listed stays.
class ImageGridFiles {
public:
    // The files of folder matching pattern (without regard to case), listed by name.
    void Load(const QString& folder, const QString& pattern);
    int Count() const { return static_cast<int>(byKey_.size()); }
    bool Contains(const QString& key) const { return byKey_.contains(key); }
    // The file shown for number i: under "N" + i padded to four digits, else under "N" + i.
    // Empty when neither key is there.
    QString FileFor(int i) const;

private:
    QHash<QString, QString> byKey_;
};

// Numbers come in ten areas of 1000 (area a: a * 1000 .. a * 1000 + 999), shown a page of
// rows at a time.
struct ImageGridLayout {
    static constexpr int kAreas = 10;
    static constexpr int kAreaSize = 1000;

    int Columns = 1;  // GridColumns
    int Rows = 1;     // GridRows

    // The layout for a client area of that size, cmbArea's height above the cells; at least
    // one row and one column.
    static ImageGridLayout For(int innerWidth, int innerHeight, int areaBoxHeight, int cellWidth,
                               int cellHeight);
    // The scroll bar's maximum: the first row that still shows the area's last number within
    // the page; never below 0, so a page taller than an area does not scroll.
    int MaxBaseRow() const;
    // The first and last number a page shows (the caption's numbers).
    int First(int area, int baseRow) const { return area * kAreaSize + baseRow * Columns; }
    int Last(int area, int baseRow) const { return First(area, baseRow) + Rows * Columns - 1; }
    // The cell (1-based) that shows number i on that page; 0 when the page does not show it,
    // or it lies outside the area.
    int CellOf(int i, int area, int baseRow) const;
};

// "0-999", "1000-1999", ... "9000-9999".
QStringList ImageGridAreaTexts();

}  // namespace mapedit
