#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/conversionpaths.h"
#include "document/convert.h"
#include "document/maplock.h"
#include "document/mapreader.h"
#include "toolkit/filetools.h"
#include "toolkit/regularfile.h"

namespace mapedit {

QString ConversionWarning::toString() const {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text)
                    : QStringLiteral("%1: %2").arg(file, text);
}

MapPaths MapPathsOfInfoFile(const QString& infoFile) {
    const QFileInfo info(infoFile);
    MapPaths p;
    p.mapDir = info.path();
    p.name = info.fileName();
    if (p.name.endsWith(QStringLiteral(".inf"), Qt::CaseInsensitive)) p.name.chop(4);
    p.mapFolder = FileTools::FindAnyCase(p.mapDir, p.name);
    p.geoFile = FileTools::FindAnyCase(p.mapFolder, p.name + QStringLiteral(".dat"));
    p.backup = p.mapDir + u'/' + p.name + QStringLiteral(".bak");
    return p;
}

namespace {

// Anything at the geometry file's place makes the map a 1.1 map: a FIFO or a folder there is
// then refused by the 1.1 step rather than replaced by the step for the format before 1.1.
bool GeoFileIsThere(const QString& geoFile) {
    return RegularFile::KindOf(geoFile) != RegularFile::Kind::Missing;
}

}  // namespace

ConversionStep ConversionStepFor(const QString& stored, bool geoFileExists) {
    // A blank around the value is no other format: "1.25 " is current.
    const QString version = stored.trimmed();
    if (version == kCurrentMapVersion) return ConversionStep::None;
    if (version == u"1.2") return ConversionStep::From12;
    if (version == u"1.1") return ConversionStep::From11;
    return geoFileExists ? ConversionStep::From11 : ConversionStep::Pre11;
}

bool IsCurrentMapVersion(const QString& version) {
    return ConversionStepFor(version, true) == ConversionStep::None;
}

bool IsCurrentGeometryFile(const QString& geoFile) {
    // The first bytes of every geometry file in the current layout (docs/formats.md).
    static const QByteArray kMagic("ORVOGEO\x1A", 8);
    // Opened without waiting and read only when it is a regular file: a FIFO there has no
    // writer to wait for.
    const int fd = ::open(QFile::encodeName(geoFile).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    char head[8] = {};
    const bool magic = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                       ::read(fd, head, sizeof head) == sizeof head &&
                       QByteArray(head, sizeof head) == kMagic;
    ::close(fd);
    return magic;
}

bool CommitStep(std::unique_ptr<FileReplacement> files, ConversionContext& ctx, QString* error) {
    if (!ctx.holdCommit) return files->commit(error);
    if (!files->commitHeld(error)) return false;
    ctx.committed = std::move(files);
    return true;
}

QString StoredMapVersion(const QString& infoFile) {
    return FileTools::ReadFileValue(infoFile, QStringLiteral("Version"), QString());
}

ConversionStep StoredConversionStep(const QString& infoFile, const QString& geoFile) {
    return ConversionStepFor(StoredMapVersion(infoFile), GeoFileIsThere(geoFile));
}

ConversionResult RunConversionStep(ConversionStep step, const QString& infoFile,
                                   const QString& geoFile, const QString& mapName,
                                   ConversionContext& ctx) {
    switch (step) {
        case ConversionStep::Pre11:
            return ConvertPre11(infoFile, ctx);
        case ConversionStep::From11:
            return Convert11To12(geoFile, infoFile, ctx);
        case ConversionStep::From12:
            return Convert12To125(geoFile, infoFile, mapName, ctx);
        case ConversionStep::None:
            break;
    }
    return ConversionResult::success();
}

ConversionRun ConvertToCurrent(const QString& infoFile, const QString& geoFile,
                               const QString& mapName, ConversionContext& ctx,
                               const ConversionHooks& hooks) {
    ConversionRun run;
    const MapPaths paths = MapPathsOfInfoFile(infoFile);
    // One conversion per map at a time; a second one is refused and changes nothing.
    MapLock lock(paths.mapDir, mapName);
    QString why;
    if (lock.tryLock(&why) != MapLock::Result::Locked) {
        run.outcome = ConversionRun::Outcome::Failed;
        run.message = why;
        return run;
    }
    // The package file is named after the map as its files are spelled.
    const QString name = lock.name();
    // A save or step that a crash interrupted is finished (or undone) before the stored version
    // is read, so no step ever sees half of another.
    const MapRecovery recovery = RecoverMapFiles(paths.mapDir, name);
    if (!recovery.ok) {
        run.outcome = ConversionRun::Outcome::Failed;
        run.message = recovery.message;
        return run;
    }
    // The steps made so far stay undoable until the run ends: one that cannot finish leaves
    // the map as it found it, not at a version in between.
    std::vector<std::unique_ptr<FileReplacement>> done;
    ctx.madeFolders.clear();
    const auto fail = [&](const QString& why) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) (*it)->undo();
        for (auto it = ctx.madeFolders.crbegin(); it != ctx.madeFolders.crend(); ++it) {
            QDir().rmdir(*it);
        }
        ctx.madeFolders.clear();
        run.outcome = ConversionRun::Outcome::Failed;
        run.message = why;
        return run;
    };
    const auto keepAll = [&] {
        for (const auto& files : done) files->keep();
        ctx.madeFolders.clear();
    };
    QString version = StoredMapVersion(infoFile);
    ConversionStep step = ConversionStepFor(version, GeoFileIsThere(geoFile));
    while (step != ConversionStep::None) {
        if (hooks.beforeStep && !hooks.beforeStep(step, version)) {
            keepAll();
            run.outcome = ConversionRun::Outcome::Declined;
            return run;
        }
        ctx.holdCommit = true;
        ctx.committed.reset();
        const ConversionResult result = RunConversionStep(step, infoFile, geoFile, name, ctx);
        ctx.holdCommit = false;
        if (ctx.committed) done.push_back(std::move(ctx.committed));
        if (!result.ok) return fail(result.message);
        version = StoredMapVersion(infoFile);
        const ConversionStep next = ConversionStepFor(version, GeoFileIsThere(geoFile));
        // Steps only ever move forward; one that did not would run again and again. Its files
        // go back to what they were, so a map that was not converted is not changed either.
        if (next <= step) {
            return fail(QStringLiteral("Die Konvertierung hat das Format der Karte nicht "
                                       "geändert: %1")
                            .arg(infoFile));
        }
        ++run.stepsRun;
        if (hooks.afterStep) hooks.afterStep(step);
        step = next;
    }
    keepAll();
    run.outcome = run.stepsRun > 0 ? ConversionRun::Outcome::Converted
                                   : ConversionRun::Outcome::AlreadyCurrent;
    return run;
}

}  // namespace mapedit
