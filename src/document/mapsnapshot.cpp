/*
 * Reads a map from disk only for looking at, never writing or recovering anything. ReadMapSnapshot
 * refuses the map at the first failed check: a plain name, an info file, no leftover save journal,
 * the current format, then a geometry file. Only after those checks does it run the shared map
 * reader and, on request, read the object files. Each object file's first position lines are taken
 * out of its line list, so an object that only moved compares equal. ReadGeometrySnapshot sizes
 * the map from the geometry file's own header and loads only the squares.
 */
#include "document/mapsnapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

#include "document/conversionpaths.h"
#include "document/convert.h"
#include "document/filereplacement.h"
#include "document/mapgeometryfile.h"
#include "document/mapreader.h"
#include "document/objectfile.h"
#include "toolkit/filetools.h"
#include "toolkit/regularfile.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

QString MissingText(const QString& path) {
    return QStringLiteral("Datei für diese Karte nicht gefunden: ") + path;
}

// Case-insensitive, so "posx", "POSX" and "PosX" all count as a position key.
bool IsPositionKey(const QString& key) {
    return key.compare(u"PosX", Qt::CaseInsensitive) == 0 ||
           key.compare(u"PosY", Qt::CaseInsensitive) == 0 ||
           key.compare(u"PosL", Qt::CaseInsensitive) == 0;
}

// The lines the reader does not take the position from: every line but the first of each
// position key, as the reader takes the first.
QStringList LinesWithoutPosition(const QStringList& lines) {
    QStringList kept;
    QStringList seen;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // The key is trimmed and lowercased before it is recorded, so "PosX=1" and " posx = 2" are
        // the same key. From "PosX=1", "PosX=2", only "PosX=2" is kept. A line without '=' is
        // always kept.
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed().toLower();
        if (eq >= 0 && IsPositionKey(key) && !seen.contains(key)) {
            seen << key;
            continue;
        }
        kept << line;
    }
    return kept;
}

}  // namespace

// "c0001.INF" gives "c0001"; a name without the suffix comes back whole.
QString SnapshotObject::Stem() const {
    return fileName.endsWith(QStringLiteral(".inf"), Qt::CaseInsensitive) ? fileName.chopped(4)
                                                                          : fileName;
}

void SplitMapArgument(const QString& argument, QString* mapDir, QString* name) {
    QString path = argument;
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    // The same split as a conversion makes of an info file's path, ".inf" or not.
    const MapPaths paths = MapPathsOfInfoFile(path);
    *mapDir = paths.mapDir;
    *name = paths.name;
}

std::vector<SnapshotObject> ReadSnapshotObjects(const QString& mapFolder, QStringList* warnings) {
    std::vector<SnapshotObject> objects;
    // The order of kObjectKinds gives the snapshot its order by kind.
    for (const ObjectKind kind : kObjectKinds) {
        const ObjectKindInfo& info = KindInfo(kind);
        const QString folder = FileTools::FindAnyCase(mapFolder, info.folderName);
        QStringList names = FileTools::ListFiles(folder, QStringLiteral("*.inf"));
        // File names are what matches an object across two versions: sorted exactly, so the
        // order never depends on the platform's collation.
        std::sort(names.begin(), names.end());
        for (const QString& fileName : names) {
            const QString path = folder + u'/' + fileName;
            QByteArray bytes;
            QString error;
            // A file that cannot be read, within kObjectFileCaps, is skipped with a warning rather
            // than failing the whole snapshot.
            if (!RegularFile::read(path, &bytes, &error, kObjectFileCaps)) {
                if (warnings) {
                    warnings->append(QStringLiteral("Objektdatei übersprungen: ") + path +
                                     QStringLiteral(": ") + error);
                }
                continue;
            }
            const ObjectFile::Fields fields = ObjectFile::Read(bytes, info.idKey);
            SnapshotObject object;
            object.kind = kind;
            object.fileName = fileName;
            object.id = fields.id;
            object.className = fields.className;
            object.x = fields.x;
            object.y = fields.y;
            object.l = fields.l;
            object.lines = LinesWithoutPosition(TextCodec::splitLines(TextCodec::decode(bytes)));
            objects.push_back(std::move(object));
        }
    }
    return objects;
}

MapSnapshot ReadMapSnapshot(const QString& mapDir, const QString& name, bool withObjects) {
    MapSnapshot snapshot;
    // Checked before any path is built from the name.
    if (!FileTools::IsPlainName(name)) {
        snapshot.error = QStringLiteral("Ungültiger Kartenname: ") + name;
        return snapshot;
    }
    // Every part is found regardless of case; the geometry file is looked up inside the map's
    // folder, not beside the info file.
    const QString infoFile = FileTools::FindAnyCase(mapDir, name + QStringLiteral(".inf"));
    const QString mapFolder = FileTools::FindAnyCase(mapDir, name);
    const QString geoFile = FileTools::FindAnyCase(mapFolder, name + QStringLiteral(".dat"));
    if (!FileTools::FileExists(infoFile)) {
        snapshot.error = MissingText(infoFile);
        return snapshot;
    }
    // The names as the files spell them, as every command goes by them.
    const QString spelled = QFileInfo(infoFile).completeBaseName();
    // Reading such a map would first need the recovery write, which a snapshot never makes, so it
    // is refused with a pointer to the info command.
    if (FileTools::FileExists(MapJournalPath(mapDir, spelled))) {
        snapshot.error = QStringLiteral("Ein Speichern der Karte wurde unterbrochen (") +
                         MapJournalPath(mapDir, spelled) +
                         QStringLiteral("); orvo-mapedit info bringt sie zuerst in Ordnung.");
        return snapshot;
    }
    // A missing Version key reads as empty and is reported as "ohne Version".
    const QString version = FileTools::ReadFileValue(infoFile, QStringLiteral("Version"), {});
    if (!IsCurrentMapVersion(version)) {
        snapshot.error =
            QStringLiteral("Die Karte liegt in einem älteren Format vor (") +
            (version.isEmpty() ? QStringLiteral("ohne Version") : version) +
            QStringLiteral(") und muss zuerst konvertiert werden (orvo-mapedit convert).");
        return snapshot;
    }
    if (!FileTools::FileExists(geoFile)) {
        snapshot.error = MissingText(geoFile);
        return snapshot;
    }
    MapRead read = ReadMap(infoFile, geoFile);
    if (!read.ok()) {
        // The prefix tells whether the info file or the geometry file failed.
        snapshot.error = (read.failure == MapRead::Failure::InfoFile
                              ? QStringLiteral("Fehler beim Lesen der Karten-Informationen: ")
                              : QStringLiteral("Fehler beim Lesen der Karten-Geometrie: ")) +
                         read.error;
        return snapshot;
    }
    snapshot.warnings = read.warnings;
    snapshot.map = std::move(read.map);
    snapshot.withObjects = withObjects;
    // Object warnings are appended after the reader's own, in one list.
    if (withObjects) snapshot.objects = ReadSnapshotObjects(mapFolder, &snapshot.warnings);
    return snapshot;
}

MapSnapshot ReadGeometrySnapshot(const QString& geoFile) {
    MapSnapshot snapshot;
    snapshot.withObjects = false;
    // Missing files and non-regular paths are told apart so each gets its own message.
    const RegularFile::Kind kind = RegularFile::KindOf(geoFile);
    if (kind == RegularFile::Kind::Missing) {
        snapshot.error = QStringLiteral("Datei nicht gefunden: ") + geoFile;
        return snapshot;
    }
    if (kind != RegularFile::Kind::Regular) {
        snapshot.error = geoFile + QStringLiteral(": ") + RegularFile::NotRegularReason(kind);
        return snapshot;
    }
    // The size comes from the file's own header; the reader checks everything else.
    QFile file(geoFile);
    QByteArray head;
    // If the file cannot be opened, head stays empty and the "too short" error follows.
    if (file.open(QIODevice::ReadOnly)) head = file.read(24);
    if (head.size() < 24) {
        snapshot.error = QStringLiteral("Fehler beim Lesen der Karten-Geometrie: ") + geoFile +
                         QStringLiteral(": Datei zu kurz");
        return snapshot;
    }
    // Reads a little-endian qint32 at the given header offset; the three dimensions sit at offsets
    // 12, 16 and 20.
    const auto count = [&](int offset) {
        return qFromLittleEndian<qint32>(head.constData() + offset);
    };
    auto map = std::make_unique<Map>();
    // Checked before anything is allocated, so a bad header cannot make CreateSquares reserve an
    // oversized map.
    if (!Map::DimensionsAllowed(count(12), count(16), count(20))) {
        snapshot.error = QStringLiteral("Fehler beim Lesen der Karten-Geometrie: ") + geoFile +
                         QStringLiteral(": ungültige Größe %1 x %2 x %3")
                             .arg(count(12))
                             .arg(count(16))
                             .arg(count(20));
        return snapshot;
    }
    map->SetDimensions(count(12), count(16), count(20));
    QString error;
    // A failure here is reported with the map's own LastError text.
    if (!map->CreateSquares(1)) {
        snapshot.error = map->LastError();
        return snapshot;
    }
    // The loader checks the rest of the file against the dimensions set above.
    if (!GeometryFile::Load(*map, geoFile, &error)) {
        snapshot.error = QStringLiteral("Fehler beim Lesen der Karten-Geometrie: ") + error;
        return snapshot;
    }
    snapshot.map = std::move(map);
    return snapshot;
}

}  // namespace mapedit
