#pragma once

// Helpers shared by the format conversion tests.

#include <gmock/gmock.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "document/convert.h"
#include "support/printing.h"
#include "support/tempdir.h"
#include "toolkit/progress.h"
#include "toolkit/prompter.h"
#include "toolkit/textcodec.h"

namespace mapedit::test {

// The matchers the conversion tests compare file lists and warnings with.
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Copies the fixture folder tests/data/convert/<name> into dir, keeping its layout.
inline void CopyConvertFixture(const QString& name, const TempDir& dir) {
    const QString root = QStringLiteral(MAPEDIT_TEST_DATA "/convert/") + name;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext()) throw std::runtime_error("missing fixture " + name.toStdString());
    while (it.hasNext()) {
        const QString from = it.next();
        QFile file(from);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read fixture");
        dir.write(QDir(root).relativeFilePath(from), file.readAll());
    }
}

// Lines written as the old editor wrote them: Windows-1252, CR LF after each.
inline QByteArray CrLf(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines) list << QString::fromUtf8(line);
    return TextCodec::encode(TextCodec::joinLines(list));
}

// Every file below dir, relative and sorted, to show that nothing else was written or left.
inline QStringList FilesBelow(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Records the calls a converter makes on the progress bar.
class RecordingProgress : public Progress {
public:
    void start(qint64 maximum) override { events << QStringLiteral("start %1").arg(maximum); }
    void setValue(qint64 value) override { events << QStringLiteral("value %1").arg(value); }
    void finish() override { events << QStringLiteral("finish"); }
    void processEvents() override { events << QStringLiteral("events"); }
    QStringList events;
};

// A converter's context with a scripted prompter, recorded progress and collected warnings.
struct Converter {
    ScriptedPrompter prompter;
    RecordingProgress progress;
    std::vector<ConversionWarning> warnings;
    ConversionContext ctx{prompter, progress, warnings};
};

// Folder permissions do not stop root; tests of a read-only folder skip then.
inline bool WritesIgnorePermissions(const TempDir& dir) {
    const QString probeDir = dir.file(QStringLiteral("probe"));
    QDir().mkpath(probeDir);
    QFile::setPermissions(probeDir, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(probeDir + QStringLiteral("/x"));
    const bool wrote = probe.open(QIODevice::WriteOnly);
    probe.close();
    QFile::remove(probe.fileName());
    QFile::setPermissions(probeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().rmdir(probeDir);
    return wrote;
}

}  // namespace mapedit::test
