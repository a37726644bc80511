#include "document/exportmap.h"

#include <QFileInfo>
#include <QSaveFile>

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
    return AtomicFile::writeText(PackageFilePath(geoFile, mapName), TextCodec::joinLines(lines),
                                 error);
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
    if (!map.HasSquares()) return fail(QStringLiteral("Die Karte hat keine Felder."));
    const MapStorage& s = *map.storage_;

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

    QSaveFile file(path);
    file.setDirectWriteFallback(false);  // never write in place: the old file stays on failure
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());

    constexpr qsizetype kChunk = qsizetype(1) << 20;
    QByteArray buffer;
    buffer.reserve(kChunk + 4096);
    const auto flush = [&] {
        const bool ok = file.write(buffer) == buffer.size();
        buffer.resize(0);
        return ok;
    };
    const auto append = [&](const QByteArray& bytes) { buffer.append(bytes); };

    progress.start(s.count);
    qint64 index = 0;
    bool ok = true;
    for (qint32 l = 0; l < s.countL && ok; ++l) {
        for (qint32 y = 0; y < s.countY && ok; ++y) {
            for (qint32 x = 0; x < s.countX; ++x, ++index) {
                append(sectors[s.sector.get(index)]);
                append(texts[s.text.get(index)]);
                for (const auto& column : s.wall) append(walls[column.get(index)]);
                if (buffer.size() >= kChunk && !flush()) {
                    ok = false;
                    break;
                }
            }
            progress.setValue(index);
            progress.processEvents();
        }
    }
    ok = ok && flush();
    progress.finish();
    if (!ok) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

}  // namespace mapedit
