/*
 * Turns picture file names into grid numbers and places numbers in the cells of a page.
 * ImageGridFiles::Load indexes a folder's files by the digits in their names. FileFor looks a
 * number up again, trying its four-digit padded form first. ImageGridLayout sizes a page from the
 * client area and converts between numbers, pages and cells within one of the ten areas.
 */
#include "catalogue/imagegrid.h"

#include <QDir>
#include <algorithm>

#include "toolkit/filetools.h"

namespace mapedit {

QString GridNumberText(const QString& fileName) {
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName[i];
        // Non-digits never move first or last, so only the span from the first digit to the last
        // is cut out.
        if (c < u'0' || c > u'9') continue;
        if (first < 0) first = i;
        last = i;
    }
    return first < 0 ? QString() : fileName.mid(first, last - first + 1);
}

void ImageGridFiles::Load(const QString& folder, const QString& pattern) {
    byKey_.clear();
    const QStringList names = QDir(folder).entryList(
        {pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    byKey_.reserve(names.size());
    for (const QString& name : names) {
        const QString number = GridNumberText(name);
        if (number.isEmpty()) continue;
        const QString key = QStringLiteral("N") + number;
        // Files are listed by name without regard to case, so of "a7.bmp" and "b7.bmp" the key
        // "N7" keeps "a7.bmp".
        if (!byKey_.contains(key)) byKey_.insert(key, name);
    }
}

QString ImageGridFiles::FileFor(int i) const {
    const QString plain = QString::number(i);
    // For number 7 the lookup tries "N0007" first and then "N7".
    const auto padded = byKey_.constFind(QStringLiteral("N") + FileTools::PadNumber(plain, 4));
    if (padded != byKey_.constEnd()) return padded.value();
    return byKey_.value(QStringLiteral("N") + plain);
}

ImageGridLayout ImageGridLayout::For(int innerWidth, int innerHeight, int areaBoxHeight,
                                     int cellWidth, int cellHeight) {
    ImageGridLayout layout;
    // With innerHeight 500, box height 20 and cell height 48, (500 - 20) / 48 gives 10 rows.
    // max(1, ...) guards against a zero cell size.
    layout.Rows = std::max(1, (innerHeight - areaBoxHeight) / std::max(1, cellHeight));
    layout.Columns = std::max(1, innerWidth / std::max(1, cellWidth));
    return layout;
}

// With Columns 8 and Rows 10, 1000 numbers need 125 rows, so the scroll maximum is 125 - 10 = 115.
int ImageGridLayout::MaxBaseRow() const {
    // Rows rounded up: a last row partly filled still holds numbers of the area.
    return std::max(0, (kAreaSize + Columns - 1) / Columns - Rows);
}

int ImageGridLayout::CellOf(int i, int area, int baseRow) const {
    const int areaFirst = area * kAreaSize;
    if (i < areaFirst || i > areaFirst + kAreaSize - 1) return 0;
    if (i < First(area, baseRow) || i > Last(area, baseRow)) return 0;
    // With Columns 8, area 1 and baseRow 2, the page starts at 1016, and number 1020 gives 1020 -
    // 16 - 1000 + 1 = cell 5.
    return i - baseRow * Columns - areaFirst + 1;
}

QStringList ImageGridAreaTexts() {
    QStringList texts;
    for (int a = 0; a < ImageGridLayout::kAreas; ++a) {
        const int first = a * ImageGridLayout::kAreaSize;
        texts << QStringLiteral("%1-%2").arg(first).arg(first + ImageGridLayout::kAreaSize - 1);
    }
    return texts;
}

}  // namespace mapedit
