#include "document/exportmap.h"

#include <QFileInfo>
#include <cstring>

#include "document/map.h"
#include "document/mapstorage.h"
#include "toolkit/atomicfile.h"
#include "toolkit/progress.h"
#include "toolkit/textcodec.h"

namespace mapedit {

QString PackageFilePath(const QString& geoFile, const QString& mapName) {
    return QFileInfo(geoFile).path() + QStringLiteral("/Map_") + mapName + QStringLiteral(".pck");
}

bool WritePackageFile(const QString& geoFile, const QString& mapName, QString* error) {
    return AtomicFile::write(PackageFilePath(geoFile, mapName), PackageFileBytes(mapName), error);
}

QByteArray PackageFileBytes(const QString& mapName) {
    // "%maps%" and the "\" separators are for the game's package loader and stay as written.
    const QString folder = QStringLiteral("Folder=%maps%\\") + mapName;
    const QString objects = QStringLiteral("*=*.inf");
    const QStringList lines = {
        QStringLiteral("package"),
        folder,
        QStringLiteral("geo=") + mapName + QStringLiteral(".dat"),
        folder + QStringLiteral("\\Humans"),
        objects,
        folder + QStringLiteral("\\Creatures"),
        objects,
        folder + QStringLiteral("\\Items"),
        objects,
        folder + QStringLiteral("\\Sprites"),
        objects,
    };
    return TextCodec::encode(TextCodec::joinLines(lines));
}

QString ExportFilePath(const QString& geoFile) {
    return geoFile + QStringLiteral(".2xe");
}

namespace {

bool hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

QByteArray exportLine(const QString& text) {
    return TextCodec::encode(text) + TextCodec::kLineEnd;
}

}  // namespace

bool WriteExportFile(const Map& map, const QString& path, Progress& progress, QString* error) {
    const auto fail = [&](const QString& what) {
        if (error) *error = what;
        return false;
    };
    const MapStorage* squares = map.SquareStorage();
    if (!squares) return fail(QStringLiteral("Die Karte hat keine Felder."));
    const MapStorage& s = *squares;

    // Every table entry is encoded once; the squares then only copy bytes.
    std::vector<QByteArray> sectors, texts, walls;
    for (quint32 i = 0; i < s.sectorNames.size(); ++i) {
        if (hasLineBreak(s.sectorNames.at(i))) {
            return fail(QStringLiteral("Ein Sektorname enthält einen Zeilenumbruch."));
        }
        sectors.push_back(exportLine(s.sectorNames.at(i)));
    }
    for (quint32 i = 0; i < s.texts.size(); ++i) {
        const SquareTexts& t = s.texts.at(i);
        if (hasLineBreak(t.Label) || hasLineBreak(t.Script)) {
            return fail(QStringLiteral("Ein Feldtext enthält einen Zeilenumbruch."));
        }
        texts.push_back(exportLine(t.Label) + exportLine(t.Script));
    }
    for (quint32 i = 0; i < s.walls.size(); ++i) {
        const WallData& w = s.walls.at(i);
        if (hasLineBreak(w.Texture)) {
            return fail(QStringLiteral("Eine Wandtextur enthält einen Zeilenumbruch."));
        }
        walls.push_back(exportLine(w.Texture) + (w.Enabled ? "1\r\n" : "0\r\n"));
    }

    // The export is written beside the target and renamed over it, so a failed export leaves
    // the old file as it was. Unlike the map's own files it is not forced to disk: it is derived
    // from the map and can be written again, and forcing a few hundred megabytes to disk would
    // take longer than writing them. Every write and the final size are still checked.
    AtomicFile::Writer file(path);
    QString why;
    if (!file.open(&why)) return fail(why);

    // Squares are copied into one buffer that goes to the file whenever it is full. Each piece
    // carries kPad spare bytes, so a short one is copied as a fixed-size block.
    constexpr qsizetype kPad = 32;
    struct Piece {
        const char* data;
        qsizetype size;
    };
    const auto pieces = [&](std::vector<QByteArray>& table) {
        std::vector<Piece> result;
        for (QByteArray& bytes : table) {
            const qsizetype size = bytes.size();
            bytes.append(QByteArray(kPad, '\0'));
            result.push_back(Piece{bytes.constData(), size});
        }
        return result;
    };
    const std::vector<Piece> sectorPieces = pieces(sectors);
    const std::vector<Piece> textPieces = pieces(texts);
    const std::vector<Piece> wallPieces = pieces(walls);
    qsizetype squareMax = 0;
    for (const auto* table : {&sectorPieces, &textPieces, &wallPieces}) {
        qsizetype longest = 0;
        for (const Piece& p : *table) longest = std::max(longest, p.size);
        squareMax += (table == &wallPieces ? 4 : 1) * longest;
    }
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    QByteArray buffer(kChunk + squareMax + kPad, Qt::Uninitialized);
    char* const begin = buffer.data();
    char* out = begin;
    const auto put = [&out](const Piece& piece) {
        if (piece.size <= kPad)
            std::memcpy(out, piece.data, kPad);
        else
            std::memcpy(out, piece.data, static_cast<size_t>(piece.size));
        out += piece.size;
    };
    const auto flush = [&] {
        const bool written = file.append(begin, out - begin);
        out = begin;
        return written;
    };

    progress.start(s.count);
    qint64 index = 0;
    bool ok = true;
    for (qint32 l = 0; l < s.countL && ok; ++l) {
        for (qint32 y = 0; y < s.countY && ok; ++y) {
            for (qint32 x = 0; x < s.countX && ok; ++x, ++index) {
                put(sectorPieces[s.sector.get(index)]);
                put(textPieces[s.text.get(index)]);
                put(wallPieces[s.wall[0].get(index)]);
                put(wallPieces[s.wall[1].get(index)]);
                put(wallPieces[s.wall[2].get(index)]);
                put(wallPieces[s.wall[3].get(index)]);
                if (out - begin >= kChunk) ok = flush();
            }
            progress.setValue(index);
            progress.processEvents();
        }
    }
    ok = flush() && ok;
    progress.finish();
    if (!file.commit(false, &why)) return fail(why);
    return true;
}

}  // namespace mapedit
