#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "document/convert.h"
#include "document/exportmap.h"
#include "toolkit/filetools.h"

namespace mapedit {

ConversionResult Convert12To125(const QString& geoFile, const QString& infoFile,
                                const QString& mapName, ConversionContext& ctx) {
    if (!FileTools::FileExists(infoFile)) {
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei fehlt: %1").arg(infoFile));
    }
    if (!WritePackageFile(geoFile, mapName)) {
        return ConversionResult::failure(
            QStringLiteral("Die Paket-Datei kann nicht geschrieben werden: %1").arg(geoFile));
    }

    static const std::pair<const char*, const char*> kFolders[] = {
        {"/Humans", "h"}, {"/Creatures", "c"}, {"/Items", "i"}, {"/Sprites", "s"}};
    const QString mapFolder = QFileInfo(geoFile).path();
    std::vector<std::pair<QString, QString>> moved;  // from, to
    const auto undo = [&moved] {
        bool all = true;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            all = FileTools::MoveFile(it->second, it->first, false) && all;
        }
        return all;
    };

    for (const auto& [sub, letter] : kFolders) {
        const QString folder = mapFolder + QLatin1String(sub);
        // Every file gets the letter, even one whose name already begins with it: objects
        // are found by the letter their kind puts in front of the old name. Longer names go
        // first, so "hx.inf" is out of the way before "x.inf" takes its name.
        QStringList names = FileTools::ListFiles(folder, QStringLiteral("*.inf"));
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& name : names) {
            const QString from = folder + u'/' + name;
            const QString to = folder + u'/' + QLatin1String(letter) + name;
            if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
                ctx.warnings.push_back(
                    {from, 0,
                     QStringLiteral("Nicht umbenannt, weil %1 schon existiert.").arg(to)});
                continue;
            }
            if (!FileTools::MoveFile(from, to, false)) {
                const bool undone = undo();
                return ConversionResult::failure(
                    QStringLiteral("Die Objekt-Datei kann nicht umbenannt werden: %1%2")
                        .arg(from, undone ? QString()
                                          : QStringLiteral(" (nicht alle Umbenennungen konnten "
                                                           "rückgängig gemacht werden)")));
            }
            moved.emplace_back(from, to);
        }
    }

    if (!FileTools::WriteIniValue(infoFile, QStringLiteral("General"), QStringLiteral("Version"),
                                  QStringLiteral("1.25"))) {
        const bool undone = undo();
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei kann nicht geschrieben werden: %1%2")
                .arg(infoFile, undone ? QString()
                                      : QStringLiteral(" (nicht alle Umbenennungen konnten "
                                                       "rückgängig gemacht werden)")));
    }
    return ConversionResult::success();
}

}  // namespace mapedit
