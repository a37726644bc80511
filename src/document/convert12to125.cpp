#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "document/conversionpaths.h"
#include "document/convert.h"
#include "document/exportmap.h"
#include "document/mapreader.h"
#include "toolkit/atomicfile.h"
#include "toolkit/filetools.h"
#include "toolkit/inifile.h"

namespace mapedit {

ConversionResult Convert12To125(const QString& geoFile, const QString& infoFile,
                                const QString& mapName, ConversionContext& ctx) {
    QByteArray oldInfo;
    QString error;
    if (!QFileInfo(infoFile).isFile() || !AtomicFile::read(infoFile, &oldInfo, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei fehlt: %1").arg(infoFile));
    }

    // The new version goes into "[General]" as every INI write puts it, and also onto the line
    // that the section-less lookup reads first: a "Version" standing outside "[General]" would
    // otherwise keep saying 1.2, and every retry would give the object files one more letter.
    IniFile ini = IniFile::parse(oldInfo);
    const QString version = QString(kCurrentMapVersion);
    if (!ini.setValue(QStringLiteral("General"), QStringLiteral("Version"), version) ||
        !ini.setFlatValue(QStringLiteral("Version"), version) ||
        !IsCurrentMapVersion(ini.flatValue(QStringLiteral("Version")).value_or(QString()))) {
        return ConversionResult::failure(
            QStringLiteral("Die Version kann nicht in die Karten-Datei geschrieben werden: %1")
                .arg(infoFile));
    }

    const MapPaths paths = MapPathsOfInfoFile(infoFile);
    auto files = std::make_unique<FileReplacement>(MapJournalPath(paths.mapDir, paths.name));
    if (files->stageBytes(PackageFilePath(geoFile, mapName), PackageFileBytes(mapName), &error)
            .isEmpty()) {
        return ConversionResult::failure(
            QStringLiteral("Die Paket-Datei kann nicht geschrieben werden: %1").arg(error));
    }

    static const std::pair<const char*, const char*> kFolders[] = {
        {"/Humans", "h"}, {"/Creatures", "c"}, {"/Items", "i"}, {"/Sprites", "s"}};
    const QString mapFolder = QFileInfo(geoFile).path();
    for (const auto& [sub, letter] : kFolders) {
        const QString folder = mapFolder + QLatin1String(sub);
        // Every file gets the letter, even one whose name already begins with it: objects
        // are found by the letter their kind puts in front of the old name. Longer names go
        // first, so "hx.inf" is out of the way before "x.inf" takes its name.
        QStringList names = FileTools::ListFiles(folder, QStringLiteral("*.inf"));
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        QSet<QString> movedAway;
        for (const QString& name : names) {
            const QString from = folder + u'/' + name;
            const QString to = folder + u'/' + QLatin1String(letter) + name;
            if ((QFileInfo::exists(to) || QFileInfo(to).isSymLink()) && !movedAway.contains(to)) {
                ctx.warnings.push_back(
                    {from, 0,
                     QStringLiteral("Nicht umbenannt, weil %1 schon existiert.").arg(to)});
                continue;
            }
            files->stageMove(from, to);
            movedAway.insert(from);
        }
    }

    // The info file is put in place last; the journal makes the renames and the new version
    // one change, so a crash half way never leaves renamed files under "Version=1.2".
    if (files->stageBytes(infoFile, ini.bytes(), &error).isEmpty()) {
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei kann nicht geschrieben werden: %1").arg(error));
    }
    if (!CommitStep(std::move(files), ctx, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Die konvertierte Karte kann nicht geschrieben werden: %1").arg(error));
    }
    return ConversionResult::success();
}

}  // namespace mapedit
