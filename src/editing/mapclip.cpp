/*
 * Copies a rectangle of one map level into a MapClip, writes it as clipboard text, reads such text
 * back, and turns a clip into an undoable paste. CopyClip stores each used wall setting and sector
 * name once, with the sector's properties, and encodes each row as runs of equal squares that
 * never cross a row end; ClipText and the row loop of MakePasteCommand both depend on that,
 * consuming runs until their counts reach the width. ParseClip rebuilds the same structure and
 * checks every index against what it has read so far, so a parsed clip's indices are in range when
 * the paste uses them. The paste interns the clip's settings and names in the map, then groups
 * sector additions, wall changes, sector assignments and object file inserts under one command.
 */
#include "editing/mapclip.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cerrno>

#include "document/groupcommand.h"
#include "document/mapdocument.h"
#include "document/objectcommands.h"
#include "document/objectfile.h"
#include "document/sectorcommands.h"
#include "document/wallcommand.h"
#include "editing/boardedits.h"
#include "toolkit/filetools.h"
#include "toolkit/regularfile.h"
#include "toolkit/syserror.h"
#include "toolkit/systools.h"

namespace mapedit {

namespace {

// Written as the text's first line; LooksLikeClip only tests that the text starts with it, and
// ParseClip then skips that line.
const QString kMagic = QStringLiteral("OrvoMapEdit-Ausschnitt 1");
// Upper bound on width times height that ParseClip accepts from text.
constexpr qint64 kMaxClipSquares = qint64(1) << 28;
// Marks a map id without a clip index yet, and an empty last-name cache.
constexpr quint32 kUnseen = 0xFFFFFFFFu;

// A percent sign and two upper-case hex digits: a comma, 0x2C, becomes %2C.
QString Hex(uint v) {
    return QStringLiteral("%%1").arg(v, 2, 16, QChar(u'0')).toUpper();
}

// A text field: "%", "," and control characters as "%XX"; the rest as it is.
QString EscapeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Escaping the comma keeps ParseWall's comma split aligned, and escaping control
        // characters keeps CR and LF out of the line-based text.
        if (c == u'%' || c == u',' || c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += Hex(c.unicode());
        } else {
            out += c;
        }
    }
    return out;
}

// File bytes: printable ASCII but "%" as it is, every other byte as "%XX", so the bytes come
// back exactly whatever their code page.
QString EscapeBytes(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<uchar>(ch);
        // Bytes of 0x7F and above are escaped as well, so the result is ASCII and the Latin-1
        // conversion in UnescapeBytes gives back the same bytes.
        if (b >= 0x20 && b < 0x7F && b != '%') {
            out += QChar(b);
        } else {
            out += Hex(b);
        }
    }
    return out;
}

// Undoes both escapes: the text's characters, or (bytes) each as one Latin-1 byte.
std::optional<QString> Unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        // An escape needs two characters after the percent sign; a truncated one such as a
        // trailing %4 makes the whole field invalid.
        if (i + 2 >= text.size()) return std::nullopt;
        bool ok = false;
        const uint v = text.mid(i + 1, 2).toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        // Two hex digits give at most 0xFF, so each escape yields one character in the Latin-1
        // range.
        out += QChar(v);
        i += 2;
    }
    return out;
}

std::optional<QByteArray> UnescapeBytes(QStringView text) {
    const std::optional<QString> s = Unescape(text);
    if (!s) return std::nullopt;
    for (QChar c : *s) {
        // A character above 0xFF can only be an unescaped non-Latin-1 character with no single
        // byte, so the field is rejected instead of being altered by toLatin1.
        if (c.unicode() > 0xFF) return std::nullopt;
    }
    return s->toLatin1();
}

QString WallLine(quint32 index, const WallData& w) {
    // The seven comma-separated fields come in the order ParseWall reads them: enabled, thickness,
    // color, name id, stability, heat, texture; only color and texture are text and so escaped.
    return QStringLiteral("Wand %1 %2,%3,%4,%5,%6,%7,%8")
        .arg(index)
        .arg(w.Enabled ? 1 : 0)
        .arg(w.Thickness)
        .arg(EscapeText(w.Color))
        .arg(w.NameID)
        .arg(w.Stability)
        .arg(w.Heat)
        .arg(EscapeText(w.Texture));
}

std::optional<qint32> Int(QStringView text) {
    bool ok = false;
    const qint32 v = text.toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

std::optional<WallData> ParseWall(QStringView text) {
    const QList<QStringView> f = text.split(u',');
    // Exactly seven fields; an unescaped comma inside a text field would make more and fail.
    if (f.size() != 7) return std::nullopt;
    WallData w;
    const auto enabled = Int(f[0]), thickness = Int(f[1]), nameId = Int(f[3]),
               stability = Int(f[4]), heat = Int(f[5]);
    const auto color = Unescape(f[2]), texture = Unescape(f[6]);
    // Every numeric field must parse as qint32, and enabled must be 0 or 1.
    if (!enabled || *enabled < 0 || *enabled > 1 || !thickness || !nameId || !stability || !heat ||
        !color || !texture) {
        return std::nullopt;
    }
    w.Enabled = *enabled == 1;
    w.Thickness = *thickness;
    w.Color = *color;
    w.NameID = *nameId;
    w.Stability = *stability;
    w.Heat = *heat;
    w.Texture = *texture;
    return w;
}

QString RunText(const MapClip::Run& r) {
    const QString square = QStringLiteral("%1.%2.%3.%4.%5")
                               .arg(r.name)
                               .arg(r.wall[0])
                               .arg(r.wall[1])
                               .arg(r.wall[2])
                               .arg(r.wall[3]);
    // A run of count 3 with name 0 and walls 1, 1, 0, 2 is written 3*0.1.1.0.2; a count of 1 omits
    // the prefix, which ParseClip reads back as 1.
    return r.count == 1 ? square : QString::number(r.count) + u'*' + square;
}

}  // namespace

qint64 MapClip::MemoryBytes() const {
    // An estimate: the vectors by capacity rather than size, each name at two bytes per character
    // plus a fixed 32, and each object's file bytes.
    qint64 bytes = sizeof(*this) + qint64(runs.capacity() * sizeof(Run)) +
                   qint64(walls.capacity() * sizeof(WallData)) +
                   qint64(sectors.capacity() * sizeof(std::optional<Sector>));
    for (const QString& name : names) bytes += name.size() * 2 + 32;
    for (const Object& o : objects) bytes += sizeof(Object) + o.bytes.size();
    return bytes;
}

MapClip CopyClip(const Map& map, PlacedObjects& objects, qint32 level, const QRect& squares) {
    MapClip clip;
    // The selection is cut to the map's 1-based bounds first; an empty result or a level outside 1
    // to CountL returns a default-constructed clip.
    const QRect area = squares.intersected(QRect(1, 1, map.CountX(), map.CountY()));
    if (area.isEmpty() || level < 1 || level > map.CountL()) return clip;
    clip.width = area.width();
    clip.height = area.height();

    // Map ids to the clip's indices, each looked up once.
    std::vector<quint32> wallIndex(map.WallSettingSlots(), kUnseen);
    // Map wall id 0 goes to clip index 0 without copying its setting; ClipText writes Wand lines
    // only from index 1 on.
    wallIndex[0] = 0;
    QHash<Map::SectorNameId, quint32> nameIndex;
    Map::SectorNameId lastNameId = 0;
    quint32 lastName = kUnseen;
    const auto clipWall = [&](WallSettingId id) {
        // Ids beyond WallSettingSlots grow the table rather than indexing past it.
        if (id >= wallIndex.size()) wallIndex.resize(id + 1, kUnseen);
        quint32& i = wallIndex[id];
        if (i == kUnseen) {
            i = static_cast<quint32>(clip.walls.size());
            clip.walls.push_back(map.WallSettingData(id));
        }
        return i;
    };
    const auto clipName = [&](Map::SectorNameId id) {
        // Neighbouring squares mostly share a name, so the last id and its index are checked
        // before the hash.
        if (lastName != kUnseen && id == lastNameId) return lastName;
        auto it = nameIndex.constFind(id);
        quint32 i;
        if (it != nameIndex.constEnd()) {
            i = it.value();
        } else {
            i = static_cast<quint32>(clip.names.size());
            const QString name = map.SectorNameText(id);
            clip.names.append(name);
            const Sector* sector = map.Sectors().Find(name);
            // clip.sectors stays parallel to clip.names: a name with no entry in the map's sector
            // list gets nullopt and later writes no Sektor lines.
            clip.sectors.push_back(sector ? std::optional<Sector>(*sector) : std::nullopt);
            nameIndex.insert(id, i);
        }
        lastNameId = id;
        lastName = i;
        return i;
    };

    for (qint32 y = area.top(); y <= area.bottom(); ++y) {
        const qint64 first = map.SquareIndex(area.left(), y, level);
        // rowStarted is reset per row so a run never continues into the next row; ClipText and
        // MakePasteCommand split runs into rows by summing counts up to the width.
        bool rowStarted = false;
        for (qint32 x = area.left(); x <= area.right(); ++x) {
            // SquareIndex of the row's first square plus the column offset gives each square's
            // index, so a row's squares are consecutive.
            MapClip::Run r{1, clipName(map.SectorNameIdAt(first + (x - area.left()))), {}};
            for (int w = 0; w < 4; ++w) r.wall[w] = clipWall(map.WallSettingAt(x, y, level, w));
            if (rowStarted) {
                MapClip::Run& last = clip.runs.back();
                // A square joins the previous run only when its name and all four wall indices
                // match.
                if (last.name == r.name && std::equal(r.wall, r.wall + 4, last.wall)) {
                    ++last.count;
                    continue;
                }
            }
            clip.runs.push_back(r);
            rowStarted = true;
        }
    }
    clip.runs.shrink_to_fit();

    for (const PlacedObject& object : objects.ObjectsOn(level, area)) {
        QByteArray bytes;
        // An object whose file cannot be read is left out of the clip without an error.
        if (!RegularFile::read(object.path, &bytes, nullptr, kObjectFileCaps)) continue;
        // Offsets are relative to the area's top-left, so an object at 5, 7 in an area starting at
        // 3, 2 is stored as 2, 5.
        clip.objects.push_back(
            {object.kind, object.x - area.left(), object.y - area.top(), std::move(bytes)});
    }
    return clip;
}

QString ClipText(const MapClip& clip) {
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    // Lines end in CRLF; ParseClip accepts bare LF as well.
    text += kMagic + crlf;
    text += QStringLiteral("Größe %1 %2").arg(clip.width).arg(clip.height) + crlf;
    // Index 0 is not written; CopyClip maps wall id 0 there without copying a setting.
    for (size_t i = 1; i < clip.walls.size(); ++i) {
        text += WallLine(static_cast<quint32>(i), clip.walls[i]) + crlf;
    }
    for (qsizetype i = 0; i < clip.names.size(); ++i) {
        text += QStringLiteral("Name %1 %2").arg(i).arg(EscapeText(clip.names[i])) + crlf;
        const std::optional<Sector>& sector = clip.sectors[static_cast<size_t>(i)];
        if (!sector) continue;
        // Each property but the name goes on its own Sektor line as key=value, an absent value
        // written as an empty string.
        for (const QString& key : SectorPropertyNames()) {
            if (key == QLatin1String("Name")) continue;  // the name line gives it
            text += QStringLiteral("Sektor %1 %2=%3")
                        .arg(i)
                        .arg(key, EscapeText(SectorProperty(*sector, key).value_or(QString()))) +
                    crlf;
        }
    }
    size_t r = 0;
    for (qint32 y = 0; y < clip.height; ++y) {
        QString row = QStringLiteral("Reihe");
        qint64 done = 0;
        // Runs are taken for this row until their counts reach the width; since runs never cross a
        // row end, this gives exactly the row's runs, for example counts 3 and 2 for width 5.
        while (done < clip.width && r < clip.runs.size()) {
            row += u' ' + RunText(clip.runs[r]);
            done += clip.runs[r].count;
            ++r;
        }
        text += row + crlf;
    }
    for (const MapClip::Object& o : clip.objects) {
        // The kind is written as its letter, which ParseClip turns back with KindForLetter.
        text +=
            QStringLiteral("Objekt %1 %2 %3 ").arg(KindInfo(o.kind).letter).arg(o.dx).arg(o.dy) +
            EscapeBytes(o.bytes) + crlf;
    }
    return text;
}

bool LooksLikeClip(const QString& text) {
    return text.startsWith(kMagic);
}

std::optional<MapClip> ParseClip(const QString& text, QString* error) {
    // *error is written only on failure, and must then point to a QString.
    const auto fail = [error](const QString& why) {
        *error = why;
        return std::nullopt;
    };
    if (!LooksLikeClip(text)) {
        return fail(QString::fromUtf8("Die Zwischenablage enthält keinen Kartenausschnitt."));
    }
    MapClip clip;
    bool sized = false;
    qint64 rows = 0;
    int lineNo = 0;
    // Line numbers count every line, empty ones included, so the reported number matches the text.
    const auto damaged = [&](int line) {
        return QString::fromUtf8(
                   "Der Kartenausschnitt in der Zwischenablage ist beschädigt "
                   "(Zeile %1).")
            .arg(line);
    };
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNo;
        // Splitting at LF and dropping a trailing CR accepts CRLF and LF endings alike.
        if (line.endsWith(u'\r')) line.chop(1);
        // The first line was already checked through startsWith, so anything after the magic on it
        // is ignored; empty lines are skipped anywhere.
        if (lineNo == 1 || line.isEmpty()) continue;
        const qsizetype space = line.indexOf(u' ');
        const QStringView tag = space < 0 ? line : line.left(space);
        const QStringView rest = space < 0 ? QStringView() : line.mid(space + 1);
        if (tag == u"Größe") {
            const QList<QStringView> f = rest.split(u' ');
            const std::optional<int> w = f.size() == 2 ? Int(f[0]) : std::nullopt;
            const std::optional<int> h = f.size() == 2 ? Int(f[1]) : std::nullopt;
            const int width = w.value_or(0);
            const int height = h.value_or(0);
            // Größe may appear once, with positive width and height whose product stays within
            // kMaxClipSquares, and it must come before every other tag.
            if (sized || width < 1 || height < 1 || qint64(width) * height > kMaxClipSquares) {
                return fail(damaged(lineNo));
            }
            clip.width = width;
            clip.height = height;
            sized = true;
            continue;
        }
        if (!sized) return fail(damaged(lineNo));
        const qsizetype second = rest.indexOf(u' ');
        if (tag == u"Wand" || tag == u"Name" || tag == u"Sektor") {
            const auto index = second < 0 ? std::nullopt : Int(rest.left(second));
            const QStringView value = second < 0 ? QStringView() : rest.mid(second + 1);
            if (!index || *index < 0) return fail(damaged(lineNo));
            if (tag == u"Wand") {
                const auto wall = ParseWall(value);
                // The Wand index must equal the number of walls already held, so Wand lines must
                // be consecutive and in order.
                if (!wall || size_t(*index) != clip.walls.size()) return fail(damaged(lineNo));
                clip.walls.push_back(*wall);
            } else if (tag == u"Name") {
                const auto name = Unescape(value);
                // Name lines follow the same rule, numbered from the names already read.
                if (!name || *index != clip.names.size()) return fail(damaged(lineNo));
                clip.names.append(*name);
                // A sectors slot is kept for every name, empty until a Sektor line for that index
                // appears.
                clip.sectors.push_back(std::nullopt);
            } else {
                const qsizetype eq = value.indexOf(u'=');
                const auto v = eq < 0 ? std::nullopt : Unescape(value.mid(eq + 1));
                // A Sektor line needs key=value and the index of a name already read; its first
                // line for an index creates the Sector carrying that name.
                if (!v || *index >= clip.names.size()) return fail(damaged(lineNo));
                std::optional<Sector>& sector = clip.sectors[size_t(*index)];
                if (!sector) {
                    sector = Sector();
                    sector->Name = clip.names[*index];
                }
                // A key or value that SetSectorProperty rejects makes the clip damaged.
                if (!SetSectorProperty(*sector, value.left(eq).toString(), *v)) {
                    return fail(damaged(lineNo));
                }
            }
            continue;
        }
        if (tag == u"Reihe") {
            // More Reihe lines than the height fail here; too few are caught after the loop.
            if (rows >= clip.height) return fail(damaged(lineNo));
            qint64 width = 0;
            for (QStringView run : rest.split(u' ', Qt::SkipEmptyParts)) {
                MapClip::Run r{1, 0, {}};
                const qsizetype star = run.indexOf(u'*');
                if (star >= 0) {
                    const auto count = Int(run.left(star));
                    // A count prefix must be at least 1; without one the run covers one square.
                    if (!count || *count < 1) return fail(damaged(lineNo));
                    r.count = static_cast<quint32>(*count);
                    run = run.mid(star + 1);
                }
                const QList<QStringView> f = run.split(u'.');
                if (f.size() != 5) return fail(damaged(lineNo));
                const auto name = Int(f[0]);
                // Name and wall indices must refer to Name and Wand lines that came earlier in the
                // text.
                if (!name || *name < 0 || *name >= clip.names.size()) {
                    return fail(damaged(lineNo));
                }
                r.name = static_cast<quint32>(*name);
                for (int w = 0; w < 4; ++w) {
                    const auto wall = Int(f[w + 1]);
                    if (!wall || *wall < 0 || size_t(*wall) >= clip.walls.size()) {
                        return fail(damaged(lineNo));
                    }
                    r.wall[w] = static_cast<quint32>(*wall);
                }
                width += r.count;
                // The running sum must not pass the width and must equal it at the end of the
                // line, so each Reihe line covers exactly one row.
                if (width > clip.width) return fail(damaged(lineNo));
                clip.runs.push_back(r);
            }
            if (width != clip.width) return fail(damaged(lineNo));
            ++rows;
            continue;
        }
        if (tag == u"Objekt") {
            const QList<QStringView> f = rest.split(u' ');
            // Objekt needs the kind letter, dx, dy and the escaped bytes as four space-separated
            // fields.
            if (f.size() != 4 || f[0].size() != 1) return fail(damaged(lineNo));
            const auto kind = KindForLetter(f[0][0]);
            const auto dx = Int(f[1]), dy = Int(f[2]);
            const auto bytes = UnescapeBytes(f[3]);
            // Offsets must fall inside the clip's width and height.
            if (!kind || !dx || !dy || !bytes || *dx < 0 || *dy < 0 || *dx >= clip.width ||
                *dy >= clip.height) {
                return fail(damaged(lineNo));
            }
            clip.objects.push_back({*kind, *dx, *dy, *bytes});
            continue;
        }
        // Any other tag counts as damage.
        return fail(damaged(lineNo));
    }
    // A text without Größe or with too few rows fails, reported at the last line number.
    if (!sized || rows != clip.height) return fail(damaged(lineNo));
    clip.runs.shrink_to_fit();
    return clip;
}

void SetObjectValue(QByteArray* bytes, const QString& key, const QString& value) {
    // Keys match case-insensitively at the start of a line: both the key and each line's prefix
    // are lowercased.
    const QByteArray k = key.toLatin1().toLower() + '=';
    qsizetype start = 0;
    // start <= size also checks a last line without a line break; after a final LF it sees an
    // empty line that matches nothing.
    while (start <= bytes->size()) {
        qsizetype end = bytes->indexOf('\n', start);
        if (end < 0) end = bytes->size();
        qsizetype lineEnd = end;
        // A CR before the LF stays outside the replaced span, so the line keeps its ending.
        if (lineEnd > start && bytes->at(lineEnd - 1) == '\r') --lineEnd;
        if (bytes->mid(start, k.size()).toLower() == k) {
            // Only the first matching line changes, and its key keeps the case it had: posx=4 with
            // key PosX and value 9 becomes posx=9.
            bytes->replace(start + k.size(), lineEnd - start - k.size(), value.toLatin1());
            return;
        }
        start = end + 1;
    }
    // With no matching line the pair goes at the front, ended by CRLF.
    bytes->prepend(key.toLatin1() + '=' + value.toLatin1() + "\r\n");
}

Paste MakePasteCommand(MapDocument& document, PlacedObjects& objects, Prompter& prompter,
                       const MapClip& clip, qint32 level, QPoint at, QString* failure) {
    Paste paste;
    Map* map = document.map();
    // Without a map, squares or a valid level, the default Paste is returned.
    if (!map || !map->HasSquares() || level < 1 || level > map->CountL()) return paste;
    const QRect target(at.x(), at.y(), clip.width, clip.height);
    const QRect area = target.intersected(QRect(1, 1, map->CountX(), map->CountY()));
    // leftOut counts the clip's squares that fall off the map; area is the part pasted, so a clip
    // 4 wide at x 9 on a map 10 wide covers columns 9 and 10 only.
    paste.leftOut = clip.Squares() - (area.isEmpty() ? 0 : qint64(area.width()) * area.height());
    if (area.isEmpty()) return paste;
    paste.squares = area;

    auto group = std::make_unique<GroupCommand>(PasteText());
    // Sectors the map lacks come first, so the squares find them.
    int next = map->Sectors().Count() + 1;
    QStringList added;
    for (size_t i = 0; i < clip.sectors.size(); ++i) {
        const std::optional<Sector>& sector = clip.sectors[i];
        if (!sector || map->Sectors().Find(sector->Name) != nullptr) continue;
        // A name already added in this paste, compared without case, is not added twice.
        if (added.contains(sector->Name, Qt::CaseInsensitive)) continue;
        added.append(sector->Name);
        new SectorListCommand(document, SectorListCommand::Kind::Add, next++, *sector,
                              group.get());
    }

    std::vector<WallSettingId> wallIds(clip.walls.size());
    for (size_t i = 0; i < clip.walls.size(); ++i) {
        // Every clip wall setting and name is interned up front, giving a map id for each clip
        // index used below.
        wallIds[i] = map->InternWallSetting(clip.walls[i]);
    }
    std::vector<Map::SectorNameId> nameIds(static_cast<size_t>(clip.names.size()));
    for (qsizetype i = 0; i < clip.names.size(); ++i) {
        nameIds[size_t(i)] = map->InternSectorName(clip.names[i]);
    }

    std::vector<WallCommand::Change> changes;
    std::vector<std::vector<SectorAssignCommand::Run>> sectorRuns(nameIds.size());
    const qint64 countX = map->CountX();
    size_t r = 0;
    for (qint32 dy = 0; dy < clip.height; ++dy) {
        const qint32 y = at.y() + dy;
        qint32 dx = 0;
        const bool rowShown = y >= area.top() && y <= area.bottom();
        // Runs are consumed row by row as ClipText wrote them; rows above or below the map still
        // consume their runs so r stays on the right row.
        while (dx < clip.width && r < clip.runs.size()) {
            const MapClip::Run& run = clip.runs[r++];
            const qint32 from = std::max<qint32>(at.x() + dx, area.left());
            // The run is cut to the area's columns, its end computed in qint64 so at.x plus count
            // cannot overflow: with at.x 9, dx 0, count 3 and area right 10, from is 9 and to is
            // 10.
            const qint32 to = std::min<qint64>(qint64(at.x()) + dx + run.count - 1, area.right());
            dx += static_cast<qint32>(run.count);
            // A run wholly left or right of the area gives from > to and is skipped once dx has
            // advanced.
            if (!rowShown || from > to) continue;
            // Map squares are numbered level by level, then row, then column, all from 0.
            const qint64 row = ((qint64(level) - 1) * map->CountY() + (y - 1)) * countX;
            const Map::SectorNameId newName = nameIds[run.name];
            auto& runs = sectorRuns[run.name];
            for (qint32 x = from; x <= to; ++x) {
                const qint64 square = row + (x - 1);
                for (int w = 0; w < 4; ++w) {
                    const WallSettingId oldId = map->WallSettingAt(x, y, level, w);
                    const WallSettingId newId = wallIds[run.wall[w]];
                    if (oldId != newId) {
                        // Only walls that differ are recorded, each indexed as square * 4 + wall.
                        changes.push_back({static_cast<quint32>(square * 4 + w), oldId, newId});
                    }
                }
                const Map::SectorNameId old = map->SectorNameIdAt(square);
                // Squares already in the target sector are left out; others join the runs of their
                // clip name together with their old id.
                if (old == newName) continue;
                SectorAssignCommand::AddSquare(runs, static_cast<quint32>(square), old);
            }
        }
    }
    if (!changes.empty()) {
        new WallCommand(document, PasteText(), level, area, std::move(changes), group.get());
    }
    // One SectorAssignCommand per clip name that changes squares, each over area.
    for (size_t i = 0; i < sectorRuns.size(); ++i) {
        if (sectorRuns[i].empty()) continue;
        new SectorAssignCommand(document, level, area, nameIds[i], std::move(sectorRuns[i]),
                                group.get());
    }

    // One set per object kind is handed to NewFileName across all objects of this paste.
    QSet<QString> taken[4];
    for (const MapClip::Object& o : clip.objects) {
        const qint32 x = at.x() + o.dx, y = at.y() + o.dy;
        // An object whose position falls off the map is dropped; leftOut counts squares only.
        if (!area.contains(x, y)) continue;
        const ObjectKindInfo& info = KindInfo(o.kind);
        const QString folder = objects.Folder(o.kind);
        // A kind with an empty folder has its objects skipped.
        if (folder.isEmpty()) continue;
        if (!FileTools::FolderExists(folder) && !QDir().mkdir(folder)) {
            // If the folder is missing and cannot be made, the paste returns with the error and no
            // command, dropping everything built so far.
            paste.error = SystemErrorFor(folder, errno);
            return paste;
        }
        const QString path =
            ObjectFile::NewFileName(folder, info.letter, &taken[static_cast<int>(o.kind)]);
        const QString id = SysTools::UniqueName();
        QByteArray bytes = o.bytes;
        // When the file has none of these keys, each call prepends its line, so the file then
        // starts with the id line followed by PosX, PosY and PosL.
        SetObjectValue(&bytes, QStringLiteral("PosL"), QString::number(level));
        SetObjectValue(&bytes, QStringLiteral("PosY"), QString::number(y));
        SetObjectValue(&bytes, QStringLiteral("PosX"), QString::number(x));
        SetObjectValue(&bytes, info.idKey, id);
        // The class name is read from the changed bytes to fill the PlacedObject.
        const ObjectFile::Fields fields = ObjectFile::Read(bytes, info.idKey);
        const PlacedObject object{o.kind, id, fields.className, x, y, level, path};
        new ObjectFileCommand(document, prompter, ObjectFileCommand::Change::Insert, object,
                              ObjectFile::BackupName(path), bytes, failure, group.get());
    }
    // An empty group leaves paste.command unset.
    if (group->childCount() > 0) paste.command = std::move(group);
    return paste;
}

}  // namespace mapedit
