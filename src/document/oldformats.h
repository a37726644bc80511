#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

#include "document/convert.h"

namespace mapedit {

class Map;
class Progress;
class Sectors;

// Readers and writers of the formats that came before the current one. They work on text in
// memory and never touch a file, so the converters decide alone what gets written.
namespace OldFormats {

// A section line is longer than one character, starts with "[" and ends with "]". Its inner text
// makes it a sector header (longer than 7 characters, beginning with "sector:" in any case) or
// a square header (beginning with "L" and containing "X"); any other line is no header.
enum class HeaderKind { None, Sector, Square };
HeaderKind ClassifyHeader(QStringView line, QStringView* inner = nullptr);

// The sector name of a sector header's inner text: everything after "sector:".
QString SectorNameOf(QStringView inner);

// The coordinates of a square header's inner text "L<level>?Y<row>?X<column>", where "?" is any
// single separator character that is never looked at: the level is the text between "L" and the
// character before "Y", the row likewise between "Y" and "X", the column everything after "X";
// each is read as its leading number. nullopt when "Y" is missing or the parts overlap, or a
// number does not fit a 32-bit integer.
struct SquareRef {
    qint32 x = 0, y = 0, l = 0;
    bool operator==(const SquareRef&) const = default;
};
std::optional<SquareRef> ParseSquareHeader(QStringView inner);

// The wall index of a 1.1 wall digit: 1 north 0, 2 south 1, 3 west 3, 4 east 2; -1 for others.
int WallIndexOfDigit(QChar digit);

struct Pre11Texts {
    QString info;      // the map-wide key lines, CR LF after each
    QString geometry;  // the sector and square sections with flags as "1"/"0", CR LF after each
    // The map-wide "countx", "county", "countl" as numbers; 0 when absent or no number.
    qint64 countX = 0, countY = 0, countL = 0;
    // Why the file cannot be converted (more than kMaxSectors sector sections); empty when it
    // can. The texts are incomplete then.
    QString error;
};

// The squares a map of the old formats may declare: its files must hold at least one byte per
// square beyond the first 4,194,304 squares (2048 x 2048). Those formats describe a square in
// a section of a dozen bytes or more, so no real map comes near the bound, while a small file
// can no longer make the editor build a map of hundreds of millions of squares. nullopt when
// the size is allowed, else the reason.
inline constexpr qint64 kOldFormatFreeSquares = qint64(1) << 22;
std::optional<QString> CheckOldMapSize(qint64 x, qint64 y, qint64 l, qint64 fileBytes);

// Splits the text of an info file written before 1.1. askAllowTravel is called when the
// "allowtravel" value is no flag word the platform knows; its answer becomes the value, and from
// then on every flag of the file goes through NormalizeBoolText first. A flag that still cannot
// be read counts as false and gives a warning. progress gets the line count and is told every
// 100 lines; it is left for the caller to finish.
Pre11Texts ReadPre11(const QString& text, const QString& fileName,
                     const std::function<bool()>& askAllowTravel,
                     std::vector<ConversionWarning>& warnings, Progress& progress);

// Reads the text of a 1.1 geometry file into map, whose squares must already exist: sector
// sections add sectors, square sections set the walls and sector of their square. Headers
// outside the map and key lines before any header are skipped with a warning. False (with the
// reason in *error) when the file has more than kMaxSectors sector sections; map is then
// incomplete.
bool Read11Geometry(const QString& text, const QString& fileName, Map& map,
                    std::vector<ConversionWarning>& warnings, Progress& progress,
                    QString* error = nullptr);

// The 1.2 info file of a 1.1 map: the old info file's key lines under "[General]", then the
// sectors Read11Geometry found, as the current format lists them, CR LF after every line.
QString Info12Text(const QString& oldInfo, const Sectors& sectors);

}  // namespace OldFormats

}  // namespace mapedit
