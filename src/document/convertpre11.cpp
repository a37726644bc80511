#include <QDir>
#include <QFileInfo>

#include "document/conversionpaths.h"
#include "document/convert.h"
#include "document/filereplacement.h"
#include "document/map.h"
#include "document/oldformats.h"
#include "toolkit/atomicfile.h"
#include "toolkit/conv.h"
#include "toolkit/inifile.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"

namespace mapedit {

namespace {

const QString kAllowTravelQuestion = QStringLiteral(
    "Der Wert für \"AllowTravel\" konnte nicht korrekt geladen werden. Vermutlich wurde die "
    "Karte mit einer anderssprachigen Version der VB-Runtime erstellt. Dies ist kein größeres "
    "Problem. Sie müssen lediglich den Wert neu angeben. Sie können das jetzt tun.\n\n"
    "Möchten Sie, dass ein Spieler von dieser Karte aus reisen kann?");

}  // namespace

ConversionResult ConvertPre11(const QString& infoFile, ConversionContext& ctx) {
    const QFileInfo info(infoFile);
    if (!info.isFile()) {
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei fehlt: %1").arg(infoFile));
    }
    QByteArray oldBytes;
    QString error;
    if (!AtomicFile::read(infoFile, &oldBytes, &error)) {
        return ConversionResult::failure(
            QStringLiteral("Die Karten-Datei kann nicht gelesen werden: %1 (%2)")
                .arg(infoFile, error));
    }

    const MapPaths paths = MapPathsOfInfoFile(infoFile);
    const auto ask = [&ctx] {
        return ctx.prompter.message(kAllowTravelQuestion, MsgStyle::YesNo | MsgStyle::Information,
                                    QStringLiteral("Ladefehler")) == MsgAnswer::Yes;
    };
    const OldFormats::Pre11Texts texts = OldFormats::ReadPre11(
        TextCodec::decode(oldBytes), infoFile, ask, ctx.warnings, ctx.progress);
    ctx.progress.finish();
    if (!texts.error.isEmpty()) {
        return ConversionResult::failure(
            QStringLiteral("Die Karte kann nicht konvertiert werden: %1").arg(texts.error));
    }
    if (const auto tooLarge = OldFormats::CheckOldMapSize(texts.countX, texts.countY, texts.countL,
                                                          oldBytes.size())) {
        return ConversionResult::failure(QStringLiteral("%1: %2").arg(infoFile, *tooLarge));
    }
    // The size as the 1.1 step will read it from the new info file (the first line of each
    // key): a map without one (a text file that only looks like a map, an info file in UTF-16)
    // is refused here, before anything is written.
    const IniFile newInfo = IniFile::parse(TextCodec::encode(texts.info));
    const auto dimension = [&newInfo](const char* key) {
        return Conv::toInt32(newInfo.flatValue(QString::fromLatin1(key)).value_or(QString()))
            .value_or(0);
    };
    const qint32 x = dimension("CountX"), y = dimension("CountY"), l = dimension("CountL");
    if (!Map::DimensionsAllowed(x, y, l)) {
        return ConversionResult::failure(
            QStringLiteral("Die Karte hat keine gültige Größe (CountX=%1, CountY=%2, CountL=%3): "
                           "%4")
                .arg(x)
                .arg(y)
                .arg(l)
                .arg(infoFile));
    }

    ctx.prompter.message(
        QStringLiteral("Zur Sicherheit wird ein Backup der alten Version der Karte erstellt. Es "
                       "wird unter dem Dateinamen \"%1\" gespeichert.")
            .arg(paths.backup),
        MsgStyle::OkOnly | MsgStyle::Information, QStringLiteral("Backup"));

    // Maps of this age may have no map folder yet; one made here goes again if the step fails.
    const bool madeFolder = !QFileInfo::exists(paths.mapFolder);
    if (madeFolder && !QDir().mkpath(paths.mapFolder)) {
        return ConversionResult::failure(
            QStringLiteral("Der Kartenordner kann nicht angelegt werden: %1")
                .arg(paths.mapFolder));
    }
    bool written = false;
    {
        // The backup is placed first, then the geometry file, the info file last; the journal
        // makes the three one change even across a crash.
        auto files = std::make_unique<FileReplacement>(MapJournalPath(paths.mapDir, paths.name));
        written = files->stageCopyOf(paths.backup, infoFile, &error) &&
                  !files->stageBytes(paths.geoFile, TextCodec::encode(texts.geometry), &error)
                       .isEmpty() &&
                  !files->stageBytes(infoFile, TextCodec::encode(texts.info), &error).isEmpty() &&
                  CommitStep(std::move(files), ctx, &error);
    }  // leftover temporaries go here, before the folder is looked at again
    if (written && madeFolder && ctx.holdCommit) ctx.madeFolders.append(paths.mapFolder);
    if (!written) {
        if (madeFolder) QDir().rmdir(paths.mapFolder);
        return ConversionResult::failure(
            QStringLiteral("Die konvertierte Karte kann nicht geschrieben werden: %1 (%2)")
                .arg(infoFile, error));
    }
    return ConversionResult::success();
}

}  // namespace mapedit
