/*
 * Writes a map as plain text through a caller's write callback: a header line, the size, then
 * (unless only the size is wanted) the map-wide properties and one line per sector, then one line
 * per square that differs from a new map's square, then one line per object when a list is given.
 * Names and texts pass through ShownName and QuotedText, so a value that holds spaces, quotes or
 * the dump's own punctuation stays one readable token. Output reaches the callback in pieces in
 * that same order, so a large map is never held as one buffer.
 */
#include "document/mapdump.h"

#include <QStringList>
#include <cstring>
#include <string>

#include "document/map.h"
#include "document/mapsnapshot.h"
#include "document/mapstorage.h"

namespace mapedit {

namespace {

// Shown as a quoted text rather than a bare name.
bool NeedsQuotes(QChar c) {
    // Space, control characters, DEL and the characters the dump uses as separators force quoting.
    const char16_t u = c.unicode();
    return u <= 0x20 || u == 0x7f || u == u'"' || u == u'\\' || u == u',' || u == u'(' ||
           u == u')' || u == u'=' || u == u'@' || u == u':';
}

constexpr char kWallLetters[4] = {'N', 'S', 'E', 'W'};

// The sector every square of a new map has.
const QString& DefaultSector() {
    static const QString name = QStringLiteral("default");
    return name;
}

// Writes the decimal digits of a non-negative number at p; returns the end.
char* WriteNumber(char* p, qint32 value) {
    char digits[12];
    int n = 0;
    // The value is read as unsigned; digits are collected lowest first, then copied out in
    // reverse: 305 gives '5','0','3' and is written "305". The do-while writes "0" for zero.
    auto v = static_cast<quint32>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}

// The square lines: millions on a large map, so each table entry is turned into its text once
// and a square only copies bytes.
void WriteSquares(const MapStorage& s, const std::function<void(const QByteArray&)>& write) {
    // Each table entry becomes its text once; a default sector maps to the empty string, so it
    // adds nothing to a square's line.
    std::vector<std::string> sectors(s.sectorNames.size());
    for (quint32 i = 0; i < s.sectorNames.size(); ++i) {
        const QString& name = s.sectorNames.at(i);
        if (name != DefaultSector()) sectors[i] = " @" + ShownName(name).toStdString();
    }
    std::vector<std::string> texts(s.texts.size());
    for (quint32 i = 0; i < s.texts.size(); ++i) {
        const SquareTexts& t = s.texts.at(i);
        if (!t.Label.isEmpty()) texts[i] += " label=" + QuotedText(t.Label).toStdString();
        if (!t.Script.isEmpty()) texts[i] += " script=" + QuotedText(t.Script).toStdString();
    }
    std::vector<std::string> walls[4];
    // A default-constructed WallData counts as the standard wall; it gets an empty text on every
    // side, so it is never written.
    const WallData standard;
    for (quint32 id = 0; id < s.walls.size(); ++id) {
        const WallData data = s.walls.at(id);
        for (int w = 0; w < 4; ++w) {
            // One text per side and wall id, letter first: a wall switched off with a thickness
            // other than the standard's gives " N-(Thickness=…)" for the north side.
            walls[w].push_back(data == standard ? std::string()
                                                : ' ' + std::string(1, kWallLetters[w]) +
                                                      WallDumpText(data).toStdString());
        }
    }
    constexpr size_t kPiece = 256 * 1024;
    QByteArray out;
    // Before copying, at least 64 bytes must remain after the text; otherwise the buffer grows to
    // the text's end plus another piece. p is recomputed because resizing may move the data.
    const auto append = [&](char*& p, const std::string& text) {
        const size_t n = text.size();
        if (n == 0) return;
        const auto at = size_t(p - out.data());
        if (at + n + 64 > size_t(out.size())) {
            out.resize(qsizetype(at + n + kPiece));
            p = out.data() + at;
        }
        std::memcpy(p, text.data(), n);
        p += n;
    };
    // The 64 spare bytes beyond a piece hold a square's three numbers, commas and newline, which
    // are written without a bounds check.
    out.resize(qsizetype(kPiece + 64));
    char* p = out.data();
    const auto flush = [&] {
        // Trims to what was written, hands it out, then restores the full size so p starts again
        // at the front.
        out.resize(p - out.data());
        write(out);
        out.resize(qsizetype(kPiece + 64));
        p = out.data();
    };
    qint64 i = 0;
    for (qint32 l = 1; l <= s.countL; ++l) {
        for (qint32 y = 1; y <= s.countY; ++y) {
            // i counts squares level by level, row by row, column fastest; it advances in the loop
            // header, so skipped squares still move it on.
            for (qint32 x = 1; x <= s.countX; ++x, ++i) {
                const std::string& sector = sectors[s.sector.get(i)];
                const std::string& text = texts[s.text.get(i)];
                const std::string& w0 = walls[0][s.wall[0].get(i)];
                const std::string& w1 = walls[1][s.wall[1].get(i)];
                const std::string& w2 = walls[2][s.wall[2].get(i)];
                const std::string& w3 = walls[3][s.wall[3].get(i)];
                if (sector.empty() && text.empty() && w0.empty() && w1.empty() && w2.empty() &&
                    w3.empty()) {
                    // A square with nothing but defaults gets no line.
                    continue;
                }
                // 40 bytes of room for the three numbers are always left by append.
                p = WriteNumber(p, x);
                *p++ = ',';
                p = WriteNumber(p, y);
                *p++ = ',';
                p = WriteNumber(p, l);
                append(p, sector);
                append(p, text);
                append(p, w0);
                append(p, w1);
                append(p, w2);
                append(p, w3);
                *p++ = '\n';
                // Once a piece is full the buffer is flushed; the spare bytes guarantee room for
                // the line that reached the limit.
                if (size_t(p - out.data()) >= kPiece) flush();
            }
        }
    }
    out.resize(p - out.data());
    if (!out.isEmpty()) write(out);
}

QString PropertyLine(const QString& key, const QString& value) {
    // Text properties are always quoted, even when empty; other values are written as they are.
    return key + u'=' + (IsTextProperty(key) ? QuotedText(value) : value);
}

QString ObjectLine(const SnapshotObject& object) {
    QString line = QStringLiteral("Object ") + KindInfo(object.kind).folderName + u'/' +
                   ShownName(object.fileName) +
                   QStringLiteral(" %1,%2,%3").arg(object.x).arg(object.y).arg(object.l);
    for (const QString& text : object.lines) {
        // An object line with '=' becomes key=value, each part shown on its own; a line without
        // one is quoted whole.
        const qsizetype eq = text.indexOf(u'=');
        line += u' ';
        if (eq < 0) {
            line += QuotedText(text);
        } else {
            line += ShownName(text.left(eq)) + u'=' + ShownName(text.mid(eq + 1));
        }
    }
    return line;
}

}  // namespace

QString QuotedText(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                out += QStringLiteral("\\\"");
                break;
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                    // Other control characters become two lowercase hex digits, e.g. 0x1b gives
                    // \x1b.
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
                } else {
                    out += c;
                }
        }
    }
    out += u'"';
    return out;
}

QString ShownName(const QString& text) {
    // An empty name is quoted so it still appears as a token.
    if (text.isEmpty()) return QuotedText(text);
    for (const QChar c : text) {
        if (NeedsQuotes(c)) return QuotedText(text);
    }
    return text;
}

bool IsTextProperty(const QString& key) {
    static const QStringList texts = {
        QStringLiteral("Name"),        QStringLiteral("Title"),    QStringLiteral("Region"),
        QStringLiteral("RegionPoint"), QStringLiteral("Ambience"), QStringLiteral("BGImage"),
        QStringLiteral("Bottom"),      QStringLiteral("Ceiling"),  QStringLiteral("AudioEnv")};
    // Matched without regard to case.
    return texts.contains(key, Qt::CaseInsensitive);
}

QString WallDumpText(const WallData& wall) {
    const WallData standard;
    QStringList settings;
    if (wall.Color != standard.Color) settings << QStringLiteral("Color=") + ShownName(wall.Color);
    if (wall.Thickness != standard.Thickness) {
        settings << QStringLiteral("Thickness=%1").arg(wall.Thickness);
    }
    if (wall.NameID != standard.NameID) settings << QStringLiteral("NameID=%1").arg(wall.NameID);
    if (wall.Stability != standard.Stability) {
        settings << QStringLiteral("Stability=%1").arg(wall.Stability);
    }
    if (wall.Heat != standard.Heat) settings << QStringLiteral("Heat=%1").arg(wall.Heat);
    if (wall.Texture != standard.Texture) {
        settings << QStringLiteral("Texture=") + ShownName(wall.Texture);
    }
    // "-" marks a wall switched off; the settings that differ from the standard wall follow in
    // parentheses.
    QString text = wall.Enabled ? QString() : QStringLiteral("-");
    if (!settings.isEmpty()) text += u'(' + settings.join(u',') + u')';
    return text;
}

void WriteMapDump(const Map& map, bool sizeOnly, const std::vector<SnapshotObject>* objects,
                  const std::function<void(const QByteArray&)>& write) {
    QByteArray out;
    const auto line = [&](const QString& text) {
        out += text.toUtf8();
        out += '\n';
    };
    line(QString::fromLatin1(kMapDumpHeader));
    line(QStringLiteral("CountX=%1").arg(map.CountX()));
    line(QStringLiteral("CountY=%1").arg(map.CountY()));
    line(QStringLiteral("CountL=%1").arg(map.CountL()));
    // With sizeOnly only the header and the three counts come before the squares.
    if (!sizeOnly) {
        for (const QString& key : map.PropertyNames()) {
            line(PropertyLine(key, map.Property(key).value_or(QString())));
        }
        const QStringList keys = SectorPropertyNames();
        for (int i = 1; i <= map.Sectors().Count(); ++i) {
            const Sector& sector = map.Sectors().Item(i);
            QString text = QStringLiteral("Sector ") + ShownName(sector.Name);
            for (const QString& key : keys) {
                // The sector's name already opens the line, so it is not repeated as a property.
                if (key == u"Name") continue;
                text += u' ' + PropertyLine(key, SectorProperty(sector, key).value_or(QString()));
            }
            line(text);
        }
    }

    if (const MapStorage* s = map.SquareStorage()) {
        // What is buffered goes out before the squares, which WriteSquares writes straight to the
        // callback, so the order of lines is kept.
        if (!out.isEmpty()) write(out);
        out.clear();
        WriteSquares(*s, write);
    }
    // Object lines start a new buffer, written at the end together with anything still pending.
    if (objects) {
        for (const SnapshotObject& object : *objects) line(ObjectLine(object));
    }
    if (!out.isEmpty()) write(out);
}

}  // namespace mapedit
