/*
 * Compares two versions of a map and lists the differences as text lines, with counts per kind.
 * DiffMaps runs four passes that all append to one MapDiff: map size and properties, sectors
 * matched by lower-cased name, squares, and placed objects matched by kind and file name. The
 * square pass turns both maps' table indices into ids of shared tables, so a square of either map
 * compares as one number per column. It then walks each row and merges neighbouring squares with
 * the same change into one line. Object lines are sorted by position, and changed object text is
 * shown line by line from a longest-common-subsequence walk.
 */
#include "document/mapdiff.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <map>

#include "document/mapdump.h"
#include "document/mapstorage.h"
#include "document/placedobjects.h"

namespace mapedit {

// Wall settings of two maps are matched by value.
static size_t qHash(const WallData& w, size_t seed = 0) {
    // Combines every wall field that DescribeChange shows, so walls with equal values hash alike
    // and InternTable can give walls from both maps one shared id.
    return qHashMulti(seed, w.Enabled, w.Thickness, w.Color, w.NameID, w.Stability, w.Heat,
                      w.Texture);
}

namespace {

// Separates the value before from the value after in every change line, as in "Dicke 2 -> 3".
const QString kArrow = QStringLiteral(" -> ");

QString PositionText(qint32 x, qint32 y, qint32 l) {
    return QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(l);
}

QString SizeText(const Map& map) {
    return QStringLiteral("%1 x %2 x %3").arg(map.CountX()).arg(map.CountY()).arg(map.CountL());
}

QString ValueText(const QString& key, const QString& value) {
    // Text properties are shown quoted, others as they are.
    return IsTextProperty(key) ? QuotedText(value) : value;
}

// ---- Squares ----

// The columns of a square: its sector, its texts, its four walls.
constexpr int kSquareColumns = 6;
// Indexed by wall number 0 to 3, which is a square column minus 2.
const char* const kWallNames[4] = {"Norden", "Süden", "Osten", "Westen"};

// Both maps' table entries as ids of one shared table per column, so a square of one map and
// a square of the other compare as two numbers.
struct SharedTables {
    InternTable<QString> sectors;
    InternTable<SquareTexts> texts;
    InternTable<WallData> walls;
    // These fill the columns of squares that one map lacks, so a square added by growing the map
    // compares against a new map's square: sector "default", empty texts and default walls.
    quint32 standard[kSquareColumns] = {};  // the id of a new map's square in each column
};

struct Side {
    const MapStorage* s = nullptr;
    // Column 0 is the sector, 1 the texts and 2 to 5 the four walls, as column() picks them from
    // the storage.
    std::vector<quint32> ids[kSquareColumns];  // table entry -> shared id, per column

    const IndexColumn& column(int c) const {
        return c == 0 ? s->sector : c == 1 ? s->text : s->wall[c - 2];
    }
};

void MapTables(Side& side, SharedTables& shared) {
    const MapStorage& s = *side.s;
    for (quint32 i = 0; i < s.sectorNames.size(); ++i) {
        side.ids[0].push_back(shared.sectors.intern(s.sectorNames.at(i)));
    }
    for (quint32 i = 0; i < s.texts.size(); ++i) {
        side.ids[1].push_back(shared.texts.intern(s.texts.at(i)));
    }
    std::vector<quint32> walls;
    for (quint32 id = 0; id < s.walls.size(); ++id)
        walls.push_back(shared.walls.intern(s.walls.at(id)));
    // All four wall columns index one wall table, so one translation is built and copied to each.
    for (int w = 0; w < 4; ++w) side.ids[2 + w] = walls;
}

// The shared ids of n squares of a column from square `from` on.
void FillRow(const IndexColumn& column, const std::vector<quint32>& ids, qint64 from, qint32 n,
             quint32* out) {
    // A column of width 0 holds a single value for every square, read with get(0).
    if (column.width() == 0) {
        std::fill(out, out + n, ids[column.get(0)]);
        return;
    }
    // visit hands over the column's values as a typed pointer; `from` is the flat index of the
    // row's first square.
    column.visit([&](const auto* values) {
        for (qint32 x = 0; x < n; ++x) out[x] = ids[values[from + x]];
    });
}

// Whether two columns' rows can be compared by their raw indices: both tables give every index
// they share the same shared id, as two versions of one map written by the same writer mostly
// do. Then equal indices mean equal squares, and a row whose bytes are equal is unchanged.
bool SameIds(const std::vector<quint32>& a, const std::vector<quint32>& b) {
    // Only the common prefix counts. An index beyond the shorter table appears in only one map's
    // squares, so wherever both raw indices are equal, the index lies in the prefix and stands for
    // the same shared id.
    const size_t n = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin());
}

// Points at entry `from` of the column's raw array, whatever its element type.
const void* RowBytes(const IndexColumn& column, qint64 from) {
    const void* bytes = nullptr;
    column.visit([&](const auto* values) { bytes = values + from; });
    return bytes;
}

struct SquareChange {
    QString text;
    int column = 0;
    int kind = 0;  // what it counts as: 0 sector, 1 texts, 2 wall on, 3 wall off, 4 wall values
};

// Called once for each distinct pair of ids in a column; DiffSquares reuses the result for every
// square with that pair.
SquareChange DescribeChange(const SharedTables& t, int column, quint32 a, quint32 b) {
    SquareChange change;
    change.column = column;
    if (column == 0) {
        change.text = QStringLiteral("Sektor ") + ShownName(t.sectors.at(a)) + kArrow +
                      ShownName(t.sectors.at(b));
        return change;
    }
    QStringList parts;
    if (column == 1) {
        change.kind = 1;
        const SquareTexts& from = t.texts.at(a);
        const SquareTexts& to = t.texts.at(b);
        if (from.Label != to.Label) {
            parts << QStringLiteral("Label ") + QuotedText(from.Label) + kArrow +
                         QuotedText(to.Label);
        }
        if (from.Script != to.Script) {
            parts << QStringLiteral("Script ") + QuotedText(from.Script) + kArrow +
                         QuotedText(to.Script);
        }
        change.text = parts.join(QStringLiteral(", "));
        return change;
    }
    const WallData& from = t.walls.at(a);
    const WallData& to = t.walls.at(b);
    // A wall counts as changed in values unless it was switched on or off. For example, turning
    // the east wall on while its thickness goes from 2 to 3 gives kind 2 and "Wand Osten an, Dicke
    // 2 -> 3".
    change.kind = 4;
    if (from.Enabled != to.Enabled) {
        change.kind = to.Enabled ? 2 : 3;
        parts << (to.Enabled ? QStringLiteral("an") : QStringLiteral("aus"));
    }
    const auto number = [&](const char* name, qint32 before, qint32 after) {
        if (before != after) {
            parts << QString::fromUtf8(name) + u' ' + QString::number(before) + kArrow +
                         QString::number(after);
        }
    };
    if (from.Color != to.Color) {
        parts << QStringLiteral("Farbe ") + ShownName(from.Color) + kArrow + ShownName(to.Color);
    }
    number("Dicke", from.Thickness, to.Thickness);
    number("Namens-ID", from.NameID, to.NameID);
    number("Stabilität", from.Stability, to.Stability);
    number("Hitze", from.Heat, to.Heat);
    if (from.Texture != to.Texture) {
        parts << QStringLiteral("Textur ") + QuotedText(from.Texture) + kArrow +
                     QuotedText(to.Texture);
    }
    change.text = QStringLiteral("Wand ") + QString::fromUtf8(kWallNames[column - 2]) + u' ' +
                  parts.join(QStringLiteral(", "));
    return change;
}

void DiffSquares(const Map& oldMap, const Map& newMap, MapDiff& diff) {
    Side a, b;
    a.s = oldMap.SquareStorage();
    b.s = newMap.SquareStorage();
    // Without square storage on either side, no square is compared.
    if (!a.s || !b.s) return;
    SharedTables t;
    t.standard[0] = t.sectors.intern(QStringLiteral("default"));
    t.standard[1] = t.texts.intern(SquareTexts{});
    // One default wall serves all four wall columns.
    for (int c = 2; c < kSquareColumns; ++c) t.standard[c] = t.walls.intern(WallData{});
    MapTables(a, t);
    MapTables(b, t);

    // The compared area takes the larger extent in each dimension; squares outside one map read as
    // its standard values.
    const qint32 width = std::max(a.s->countX, b.s->countX);
    const qint32 height = std::max(a.s->countY, b.s->countY);
    const qint32 levels = std::max(a.s->countL, b.s->countL);
    std::vector<quint32> rowA(static_cast<size_t>(width)), rowB(static_cast<size_t>(width));
    std::vector<SquareChange> changes;
    // Per column, the pair (old id, new id) packed into 64 bits maps to an index in `changes`, so
    // every square with the same change shares one SquareChange and runs can be merged by that
    // index.
    QHash<quint64, int> known[kSquareColumns];
    struct Run {
        qint32 from, to;
        int column, change;
    };
    std::vector<Run> runs;

    const auto fill = [&](const Side& side, int c, qint32 y, qint32 l, quint32* out) {
        const MapStorage& s = *side.s;
        qint32 n = 0;
        // Rows beyond this map's height or level count are all standard values; a narrower map
        // fills its countX squares and pads the rest. Example: on a 10 x 8 map, row 3 of level 2
        // starts at (1 * 8 + 2) * 10 = 100.
        if (y <= s.countY && l <= s.countL) {
            n = s.countX;
            FillRow(side.column(c), side.ids[c], (qint64(l - 1) * s.countY + (y - 1)) * s.countX,
                    n, out);
        }
        std::fill(out + n, out + width, t.standard[c]);
    };

    bool sameIds[kSquareColumns];
    for (int c = 0; c < kSquareColumns; ++c) sameIds[c] = SameIds(a.ids[c], b.ids[c]);
    // A row both maps have whole, compared by its raw indices where that is exact.
    const auto rowUnchanged = [&](int c, qint32 y, qint32 l) {
        // The shortcut needs equal widths and a row present in both maps; otherwise the full
        // translation below decides.
        if (!sameIds[c] || a.s->countX != b.s->countX || y > a.s->countY || y > b.s->countY ||
            l > a.s->countL || l > b.s->countL) {
            return false;
        }
        const IndexColumn& ca = a.column(c);
        const IndexColumn& cb = b.column(c);
        if (ca.width() != cb.width()) return false;
        // Both columns hold a single value, so the row is unchanged exactly when the two values
        // are equal.
        if (ca.width() == 0) return ca.get(0) == cb.get(0);
        // With equal countX, width equals each map's countX, so this is each map's flat row start;
        // memcmp covers width entries of ca.width() bytes each.
        const qint64 fromA = (qint64(l - 1) * a.s->countY + (y - 1)) * width;
        const qint64 fromB = (qint64(l - 1) * b.s->countY + (y - 1)) * width;
        return std::memcmp(RowBytes(ca, fromA), RowBytes(cb, fromB),
                           size_t(width) * size_t(ca.width())) == 0;
    };

    for (qint32 l = 1; l <= levels; ++l) {
        for (qint32 y = 1; y <= height; ++y) {
            // Runs are collected and written out row by row.
            runs.clear();
            for (int c = 0; c < kSquareColumns; ++c) {
                if (rowUnchanged(c, y, l)) continue;
                fill(a, c, y, l, rowA.data());
                fill(b, c, y, l, rowB.data());
                // Rows whose shared ids are all equal have no change in this column.
                if (std::memcmp(rowA.data(), rowB.data(), sizeof(quint32) * size_t(width)) == 0) {
                    continue;
                }
                int open = -1;
                qint32 from = 0;
                // x runs one past the row's end with no change, which closes the last open run.
                for (qint32 x = 0; x <= width; ++x) {
                    int change = -1;
                    if (x < width && rowA[size_t(x)] != rowB[size_t(x)]) {
                        const quint64 key = (quint64(rowA[size_t(x)]) << 32) | rowB[size_t(x)];
                        auto it = known[c].constFind(key);
                        if (it == known[c].constEnd()) {
                            changes.push_back(
                                DescribeChange(t, c, rowA[size_t(x)], rowB[size_t(x)]));
                            it = known[c].insert(key, int(changes.size()) - 1);
                        }
                        change = it.value();
                    }
                    // A run ends where the change index differs, so neighbouring squares with the
                    // same change form one run, and a square without a change (-1) ends it.
                    // Example: 0-based squares 2 to 4 with one change open the run at x = 2 and
                    // close it at x = 5, giving the 1-based run 3 to 5.
                    if (change != open) {
                        if (open >= 0) runs.push_back({from + 1, x, c, open});
                        open = change;
                        from = x;
                    }
                }
            }
            // A row's lines read left to right, and runs with the same start go sector, texts,
            // then walls north to west. No two runs share both start and column, so the order is
            // fully fixed.
            std::sort(runs.begin(), runs.end(), [](const Run& p, const Run& q) {
                return p.from != q.from ? p.from < q.from : p.column < q.column;
            });
            for (const Run& run : runs) {
                const SquareChange& change = changes[size_t(run.change)];
                // Every square of the run is counted under the change's kind.
                const qint64 n = run.to - run.from + 1;
                MapDiffCounts& k = diff.counts;
                switch (change.kind) {
                    case 0:
                        k.squareSectors += n;
                        break;
                    case 1:
                        k.squareTexts += n;
                        break;
                    case 2:
                        k.wallsOn += n;
                        break;
                    case 3:
                        k.wallsOff += n;
                        break;
                    default:
                        k.wallsChanged += n;
                }
                // "Feld 3,4,1" for one square, "Felder 3..5,4,1" for a run.
                const QString where = n == 1
                                          ? QStringLiteral("Feld ") + PositionText(run.from, y, l)
                                          : QStringLiteral("Felder %1..%2,%3,%4")
                                                .arg(run.from)
                                                .arg(run.to)
                                                .arg(y)
                                                .arg(l);
                diff.lines.push_back({where + QStringLiteral(": ") + change.text, run.from, y, l});
            }
        }
    }
}

// ---- Map-wide properties and sectors ----

void DiffProperties(const Map& oldMap, const Map& newMap, MapDiff& diff) {
    // A change in any of the three sizes counts once and gives one line showing both sizes.
    if (oldMap.CountX() != newMap.CountX() || oldMap.CountY() != newMap.CountY() ||
        oldMap.CountL() != newMap.CountL()) {
        diff.counts.size = 1;
        diff.lines.push_back(
            {QStringLiteral("Größe: ") + SizeText(oldMap) + kArrow + SizeText(newMap)});
    }
    // The keys come from the new map. A value a map lacks reads as empty text, so a key missing on
    // the old side shows as empty before.
    for (const QString& key : newMap.PropertyNames()) {
        const QString from = oldMap.Property(key).value_or(QString());
        const QString to = newMap.Property(key).value_or(QString());
        if (from == to) continue;
        ++diff.counts.properties;
        diff.lines.push_back({QStringLiteral("Eigenschaft ") + key + QStringLiteral(": ") +
                              ValueText(key, from) + kArrow + ValueText(key, to)});
    }
}

void DiffSectors(const Map& oldMap, const Map& newMap, MapDiff& diff) {
    // Squares name their sector without regard to case, so sectors are matched that way.
    std::map<QString, std::pair<const Sector*, const Sector*>> byName;
    for (int i = 1; i <= oldMap.Sectors().Count(); ++i) {
        const Sector& s = oldMap.Sectors().Item(i);
        // If one map has two names differing only in case, the later position fills the slot.
        byName[s.Name.toLower()].first = &s;
    }
    for (int i = 1; i <= newMap.Sectors().Count(); ++i) {
        const Sector& s = newMap.Sectors().Item(i);
        byName[s.Name.toLower()].second = &s;
    }
    const QStringList keys = SectorPropertyNames();
    // std::map runs in lower-cased name order, which is the order of the lines.
    for (const auto& [lower, pair] : byName) {
        const auto [from, to] = pair;
        // The new name is shown while the sector still exists, so a change of case shows the new
        // spelling.
        const QString head =
            QStringLiteral("Sektor ") + ShownName((to ? to : from)->Name) + QStringLiteral(": ");
        if (!from) {
            ++diff.counts.sectorsNew;
            diff.lines.push_back({head + QStringLiteral("neu")});
            continue;
        }
        if (!to) {
            ++diff.counts.sectorsRemoved;
            diff.lines.push_back({head + QStringLiteral("entfernt")});
            continue;
        }
        QStringList parts;
        // Compared property by property in SectorPropertyNames' order; a sector whose values all
        // match gives no line.
        for (const QString& key : keys) {
            const QString a = SectorProperty(*from, key).value_or(QString());
            const QString b = SectorProperty(*to, key).value_or(QString());
            if (a != b) parts << key + u' ' + ValueText(key, a) + kArrow + ValueText(key, b);
        }
        if (parts.isEmpty()) continue;
        ++diff.counts.sectorsChanged;
        diff.lines.push_back({head + parts.join(QStringLiteral(", "))});
    }
}

// ---- Objects ----

QString Caption(const SnapshotObject& o) {
    // Starts each object line with its kind, file stem and class.
    return QStringLiteral("Objekt ") + ObjectKindName(o.kind) + u' ' + ShownName(o.Stem()) +
           QStringLiteral(" (") + ShownName(o.className) + QStringLiteral("): ");
}

// The lines that went ("    - ") and came ("    + "), in file order, around the longest run of
// lines both keep. Object files are a few dozen lines; past that the whole text is shown.
QStringList ChangedLines(const QStringList& a, const QStringList& b) {
    const qsizetype n = a.size(), m = b.size();
    QStringList out;
    // Past 4,000,000 cells the table is skipped: 2001 x 2000 lines, for example, shows the old
    // text as removed and the new text as added in full.
    if (n * m > 4'000'000) {
        for (const QString& line : a) out << QStringLiteral("    - ") + line;
        for (const QString& line : b) out << QStringLiteral("    + ") + line;
        return out;
    }
    // at(i, j) is the length of the longest common subsequence of a[i..] and b[j..]; row n and
    // column m stay 0 as the empty ends.
    std::vector<int> lcs(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return lcs[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j >= m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
            out << QStringLiteral("    - ") + a[i++];
        } else {
            out << QStringLiteral("    + ") + b[j++];
        }
    }
    return out;
}

void DiffObjects(const std::vector<SnapshotObject>& oldObjects,
                 const std::vector<SnapshotObject>& newObjects, MapDiff& diff) {
    using Key = std::pair<int, QString>;
    // Objects match by kind and file name, so an object whose file name changed shows as removed
    // and new.
    std::map<Key, std::pair<const SnapshotObject*, const SnapshotObject*>> byFile;
    for (const SnapshotObject& o : oldObjects) byFile[{int(o.kind), o.fileName}].first = &o;
    for (const SnapshotObject& o : newObjects) byFile[{int(o.kind), o.fileName}].second = &o;
    struct Entry {
        const SnapshotObject* where;
        std::vector<MapDiffLine> lines;
    };
    std::vector<Entry> entries;
    for (const auto& [key, pair] : byFile) {
        const auto [from, to] = pair;
        // Lines are placed at the new object's square, or at the old one's when the object was
        // removed.
        Entry e{to ? to : from, {}};
        const auto add = [&](const QString& text) {
            e.lines.push_back({text, e.where->x, e.where->y, e.where->l});
        };
        if (!from) {
            ++diff.counts.objectsNew;
            add(Caption(*to) + QStringLiteral("neu auf ") + PositionText(to->x, to->y, to->l));
        } else if (!to) {
            ++diff.counts.objectsRemoved;
            add(Caption(*from) + QStringLiteral("entfernt"));
        } else {
            // A moved object whose text also changed gives both lines.
            if (from->x != to->x || from->y != to->y || from->l != to->l) {
                ++diff.counts.objectsMoved;
                add(Caption(*to) + PositionText(from->x, from->y, from->l) + kArrow +
                    PositionText(to->x, to->y, to->l));
            }
            if (from->lines != to->lines) {
                ++diff.counts.objectsChanged;
                add(Caption(*to) + QStringLiteral("Inhalt geändert"));
                for (const QString& line : ChangedLines(from->lines, to->lines)) add(line);
            }
        }
        if (!e.lines.empty()) entries.push_back(std::move(e));
    }
    // Stable, so objects on one square keep the byFile order: kind, then file name.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& p, const Entry& q) {
        const SnapshotObject& a = *p.where;
        const SnapshotObject& b = *q.where;
        return std::tie(a.l, a.y, a.x) < std::tie(b.l, b.y, b.x);
    });
    for (Entry& e : entries) {
        for (MapDiffLine& line : e.lines) diff.lines.push_back(std::move(line));
    }
}

}  // namespace

QStringList MapDiffCounts::Lines() const {
    QStringList lines;
    const auto add = [&](const char* what, qint64 n) {
        // Only nonzero counts give a line, in this fixed order.
        if (n > 0) lines << QString::fromUtf8(what) + QStringLiteral(": ") + QString::number(n);
    };
    add("Größe geändert", size);
    add("Eigenschaften geändert", properties);
    add("Sektoren neu", sectorsNew);
    add("Sektoren entfernt", sectorsRemoved);
    add("Sektoren geändert", sectorsChanged);
    add("Felder mit anderem Sektor", squareSectors);
    add("Felder mit anderem Label oder Script", squareTexts);
    add("Wände an", wallsOn);
    add("Wände aus", wallsOff);
    add("Wände mit anderen Werten", wallsChanged);
    add("Objekte neu", objectsNew);
    add("Objekte entfernt", objectsRemoved);
    add("Objekte verschoben", objectsMoved);
    add("Objekte mit anderem Inhalt", objectsChanged);
    return lines;
}

QStringList MapDiff::Texts() const {
    QStringList texts;
    for (const MapDiffLine& line : lines) texts << line.text;
    return texts;
}

MapDiff DiffMaps(const Map& oldMap, const std::vector<SnapshotObject>* oldObjects,
                 const Map& newMap, const std::vector<SnapshotObject>* newObjects) {
    // The lines come in pass order: size and properties, sectors, squares, objects.
    MapDiff diff;
    DiffProperties(oldMap, newMap, diff);
    DiffSectors(oldMap, newMap, diff);
    DiffSquares(oldMap, newMap, diff);
    // Objects are compared only when both lists are given; otherwise the object pass is left out.
    if (oldObjects && newObjects) DiffObjects(*oldObjects, *newObjects, diff);
    return diff;
}

}  // namespace mapedit
