#include "document/conversionpaths.h"
#include "document/convert.h"
#include "document/filereplacement.h"
#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapreader.h"
#include "document/oldformats.h"
#include "toolkit/atomicfile.h"
#include "toolkit/conv.h"
#include "toolkit/filetools.h"
#include "toolkit/progress.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

// Hides the progress bar however the step ends.
struct ProgressFinisher {
    Progress& progress;
    ~ProgressFinisher() { progress.finish(); }
};

qint32 dimension(const QString& infoFile, const QString& key) {
    return Conv::toInt32(FileTools::ReadFileValue(infoFile, key, QStringLiteral("0"))).value_or(0);
}

}  // namespace

ConversionResult Convert11To12(const QString& geoFile, const QString& infoFile,
                               ConversionContext& ctx) {
    QByteArray oldInfo, oldGeo;
    QString error;
    if (!RegularFile::read(infoFile, &oldInfo, &error, kInfoFileCaps)) {
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei kann nicht gelesen werden: %1 (%2)")
                .arg(infoFile, error));
    }
    if (!AtomicFile::read(geoFile, &oldGeo, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Die Geometrie-Datei kann nicht gelesen werden: %1 (%2)")
                .arg(geoFile, error));
    }

    // A geometry file in the current layout read as 1.1 text would give an empty map; such a
    // map is refused and stays as it is.
    if (IsCurrentGeometryFile(geoFile)) {
        return ConversionResult::failure(
            QStringLiteral("Die Geometrie-Datei liegt schon im aktuellen Format vor, die "
                           "Karten-Datei nennt aber eine ältere Version: %1")
                .arg(infoFile));
    }

    Map map;
    map.SetCountX(dimension(infoFile, QStringLiteral("CountX")));
    map.SetCountY(dimension(infoFile, QStringLiteral("CountY")));
    map.SetCountL(dimension(infoFile, QStringLiteral("CountL")));
    if (!map.CreateSquares(1)) {
        return ConversionResult::failure(
            QStringLiteral("Die Karte hat keine gültige Größe (CountX=%1, CountY=%2, CountL=%3): "
                           "%4")
                .arg(map.CountX())
                .arg(map.CountY())
                .arg(map.CountL())
                .arg(infoFile));
    }

    // Squares that no square section sets cost no memory until one is set; the bound keeps a
    // small file from declaring hundreds of millions of them.
    if (const auto tooLarge = OldFormats::CheckOldMapSize(map.CountX(), map.CountY(), map.CountL(),
                                                          oldInfo.size() + oldGeo.size())) {
        return ConversionResult::failure(QStringLiteral("%1: %2").arg(geoFile, *tooLarge));
    }
    ProgressFinisher finisher{ctx.progress};
    if (!OldFormats::Read11Geometry(TextCodec::decode(oldGeo), geoFile, map, ctx.warnings,
                                    ctx.progress, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Die Karte kann nicht konvertiert werden: %1").arg(error));
    }

    const QString backup = geoFile + QStringLiteral(".bak.v1.1");
    const MapPaths paths = MapPathsOfInfoFile(infoFile);
    auto replacement = std::make_unique<FileReplacement>(MapJournalPath(paths.mapDir, paths.name));
    FileReplacement& files = *replacement;
    if (!files.stageCopyOf(backup, geoFile, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Das Backup kann nicht geschrieben werden: %1 (%2)")
                .arg(backup, error));
    }
    const QString newGeo = files.stage(geoFile, &error);
    if (newGeo.isEmpty() || !GeometryFile::Save(map, newGeo, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Die Geometrie-Datei kann nicht geschrieben werden: %1 (%2)")
                .arg(geoFile, error));
    }
    const QString newInfo = files.stageBytes(
        infoFile,
        TextCodec::encode(OldFormats::Info12Text(TextCodec::decode(oldInfo), map.Sectors())),
        &error);
    if (newInfo.isEmpty() ||
        !FileTools::WriteIniValue(newInfo, QStringLiteral("General"), QStringLiteral("Version"),
                                  QStringLiteral("1.2"))) {
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei kann nicht geschrieben werden: %1 (%2)")
                .arg(infoFile, error));
    }
    // The old info file travels as it is; a value the map loader refuses (a size with letters
    // after the number, a flag word it does not know) would leave a map that converted but
    // never opens. Such a map stays at 1.1, with the loader's reason.
    MapRead check = ReadMap(newInfo, newGeo);
    if (!check.ok()) {
        return ConversionResult::failure(
            QStringLiteral("Die konvertierte Karte wäre nicht lesbar: %1")
                .arg(check.error.replace(newInfo, infoFile).replace(newGeo, geoFile)));
    }
    if (ConversionStepFor(StoredMapVersion(newInfo), true) != ConversionStep::From12) {
        return ConversionResult::failure(
            QStringLiteral("Die Version kann nicht in die Karten-Datei geschrieben werden: %1")
                .arg(infoFile));
    }
    if (!CommitStep(std::move(replacement), ctx, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Die konvertierte Karte kann nicht geschrieben werden: %1 (%2)")
                .arg(infoFile, error));
    }
    return ConversionResult::success();
}

}  // namespace mapedit
