// Files that try to make a reader hang or allocate without bound: every one is refused at once
// with a message that names it, and the map's files stay as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "document/convert.h"
#include "document/convert_support.h"
#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "toolkit/filetools.h"

namespace mapedit {
namespace {

using test::Converter;
using test::CrLf;
using test::FilesBelow;
using test::TempDir;
using ::testing::ElementsAre;

const QString kSpecial = "keine gewöhnliche Datei (Gerät, FIFO oder Socket)";

void MakeFifo(const QString& path) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

TEST(HostileFiles, CurrentReadersRefuseSpecialFiles) {
    QString fileError;
    TempDir dir;
    MakeFifo(dir.file("M.inf"));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.file("M.dat")));
    Map map;
    EXPECT_FALSE(InfoFile::Load(map, dir.file("M.inf"), &fileError));
    EXPECT_EQ(fileError, dir.file("M.inf") + ": " + kSpecial);
    map.SetCountX(1);
    map.SetCountY(1);
    map.SetCountL(1);
    ASSERT_TRUE(map.CreateSquares(1));
    EXPECT_FALSE(GeometryFile::Load(map, dir.file("M.dat"), &fileError));
    EXPECT_EQ(fileError, dir.file("M.dat") + ": " + kSpecial);
}

QByteArray InfoWithSectors(int sections, int declared) {
    QByteArray text = "[General]\r\nCountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.25\r\n";
    text += "Sectors=" + QByteArray::number(declared) + "\r\n\r\n";
    for (int i = 1; i <= sections; ++i) {
        text +=
            "[Sector" + QByteArray::number(i) + "]\r\nName=s" + QByteArray::number(i) + "\r\n\r\n";
    }
    return text;
}

TEST(HostileFiles, InfoFileHoldsAtMost65535Sectors) {
    QString fileError;
    TempDir dir;
    Map map;
    dir.write("M.inf", InfoWithSectors(65535, 65535));
    ASSERT_TRUE(InfoFile::Load(map, dir.file("M.inf"), &fileError)) << fileError.toStdString();
    EXPECT_EQ(map.Sectors().Count(), 65535);
    EXPECT_EQ(map.Sectors().Item(65535).Name, "s65535");

    dir.write("M.inf", InfoWithSectors(0, 65536));
    EXPECT_FALSE(InfoFile::Load(map, dir.file("M.inf"), &fileError));
    EXPECT_EQ(fileError, dir.file("M.inf") + ": mehr als 65535 Sektoren.");

    dir.write("M.inf", InfoWithSectors(0, 1) + "[Sector65536]\r\nName=x\r\n");
    EXPECT_FALSE(InfoFile::Load(map, dir.file("M.inf"), &fileError));
    EXPECT_EQ(fileError, dir.file("M.inf") + ", Zeile 8: mehr als 65535 Sektoren.");
    EXPECT_EQ(map.Sectors().Count(), 65535);  // the failed loads changed nothing
}

QByteArray SectorSections(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i) text += "[sector:s" + QByteArray::number(i) + "]\r\n";
    return text;
}

// A sector section more than a map can hold stops both old-format steps before they write.
TEST(HostileFiles, OldFormatsWithTooManySectorSectionsAreRefused) {
    const QByteArray size = CrLf({"CountX=1", "CountY=1", "CountL=1"});
    {
        TempDir dir;
        dir.write("M.inf", size + "Version=1.1\r\n");
        dir.write("M/M.dat", SectorSections(65536));
        Converter conv;
        const ConversionResult result =
            Convert11To12(dir.file("M/M.dat"), dir.file("M.inf"), conv.ctx);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Die Karte kann nicht konvertiert werden: " +
                                      dir.file("M/M.dat") + ":65536: mehr als 65535 Sektoren");
        EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("M.inf", "M/M.dat"));
        EXPECT_EQ(dir.read("M.inf"), size + "Version=1.1\r\n");
    }
    {
        TempDir dir;
        dir.write("M.inf", size + SectorSections(65536));
        Converter conv;
        const ConversionResult result = ConvertPre11(dir.file("M.inf"), conv.ctx);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Die Karte kann nicht konvertiert werden: " + dir.file("M.inf") +
                                      ":65539: mehr als 65535 Sektoren");
        EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("M.inf"));
        EXPECT_EQ(dir.read("M.inf"), size + SectorSections(65536));
    }
}

// An old map's files must hold a byte per square beyond 2048 x 2048: a 4 KB file that declares
// 16384 x 16384 squares would otherwise make the editor build a map of a gigabyte.
TEST(HostileFiles, SmallOldFileDeclaringAHugeMapIsRefused) {
    QByteArray pre11 =
        CrLf({"countx=16384", "county=16384", "countl=1", "[L1_Y9_X9]", "wall1.enabled=Wahr"});
    pre11 += QByteArray(4096 - pre11.size(), ' ');
    {
        TempDir dir;
        dir.write("M.inf", pre11);
        Converter conv;
        const ConversionResult result = ConvertPre11(dir.file("M.inf"), conv.ctx);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, dir.file("M.inf") +
                                      ": Die Karte gibt 16384 x 16384 x 1 Felder an, die Datei "
                                      "ist dafür mit 4096 Bytes viel zu klein");
        EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("M.inf"));
        EXPECT_EQ(dir.read("M.inf"), pre11);
    }
    const QByteArray info11 = CrLf({"CountX=16384", "CountY=16384", "CountL=1", "Version=1.1"});
    const QByteArray geo11 = CrLf({"[L1_Y9_X9]", "wall1.enabled=1"});
    {
        TempDir dir;
        dir.write("M.inf", info11);
        dir.write("M/M.dat", geo11);
        Converter conv;
        const ConversionResult result =
            Convert11To12(dir.file("M/M.dat"), dir.file("M.inf"), conv.ctx);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
                  dir.file("M/M.dat") + QString(": Die Karte gibt 16384 x 16384 x 1 Felder an, "
                                                "die Datei ist dafür mit %1 Bytes viel zu klein")
                                            .arg(info11.size() + geo11.size()));
        EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("M.inf", "M/M.dat"));
        EXPECT_EQ(dir.read("M.inf"), info11);
    }
    {
        // 2048 x 2048 squares need no bytes of their own; one level more does.
        const QByteArray info = CrLf({"CountX=2048", "CountY=2048", "CountL=2", "Version=1.1"});
        TempDir dir;
        dir.write("M.inf", info);
        dir.write("M/M.dat", geo11);
        Converter conv;
        EXPECT_FALSE(Convert11To12(dir.file("M/M.dat"), dir.file("M.inf"), conv.ctx).ok);
        dir.write("M.inf", CrLf({"CountX=2048", "CountY=2048", "CountL=1", "Version=1.1"}));
        const ConversionResult result =
            Convert11To12(dir.file("M/M.dat"), dir.file("M.inf"), conv.ctx);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        Map map;
        ASSERT_TRUE(InfoFile::Load(map, dir.file("M.inf")));
        ASSERT_TRUE(map.CreateSquares(1));
        ASSERT_TRUE(GeometryFile::Load(map, dir.file("M/M.dat")));
        EXPECT_TRUE(map.Square(9, 9, 1).Wall(0).Enabled());
        EXPECT_FALSE(map.Square(2048, 2048, 1).Wall(0).Enabled());
    }
}

// A geometry file that is no regular file makes a map of no version a 1.1 map, whose step
// refuses it; the step for the format before 1.1 never replaces it.
TEST(HostileFiles, SpecialGeometryFilesAreRefusedByTheConversion) {
    const QByteArray info = CrLf({"CountX=1", "CountY=1", "CountL=1"});
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        QString reason;
    } cases[] = {
        {"FIFO", [](const QString& geo) { MakeFifo(geo); }, kSpecial},
        {"link to /dev/zero",
         [](const QString& geo) { ASSERT_TRUE(QFile::link("/dev/zero", geo)); }, kSpecial},
        {"folder", [](const QString& geo) { ASSERT_TRUE(QDir().mkpath(geo)); },
         "ein Ordner, keine Datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("M.inf", info);
        QDir().mkpath(dir.file("M"));
        c.make(dir.file("M/M.dat"));
        Converter conv;
        const ConversionRun run =
            ConvertToCurrent(dir.file("M.inf"), dir.file("M/M.dat"), "M", conv.ctx);
        EXPECT_EQ(run.outcome, ConversionRun::Outcome::Failed);
        EXPECT_EQ(run.stepsRun, 0);
        EXPECT_EQ(run.message, "Die Geometrie-Datei kann nicht gelesen werden: " +
                                   dir.file("M/M.dat") + " (" + c.reason + ")");
        EXPECT_EQ(dir.read("M.inf"), info);
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"M", "M.inf"}));
    }
}

// A file of short lines costs far more as lines than as bytes: past the caps on lines and on
// the length of a line the info file is refused, by the loader and by the 1.1 step alike,
// naming the cap; a file at the caps loads. A value lookup stops at its first match.
TEST(HostileFiles, InfoFilesPastTheLineCapsAreRefused) {
    QString fileError;
    const QByteArray head = "[General]\r\nCountX=1\r\nCountY=1\r\nCountL=1\r\nVersion=1.25\r\n";
    const qint64 lines = kInfoFileCaps.maxLines;
    const qint64 width = kInfoFileCaps.maxLineBytes;
    const QString tooMany = QString(": Datei zu groß (mehr als %1 Zeilen)").arg(lines);
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;  // after the path; empty: loads
    } cases[] = {
        {"at the line cap", head + QByteArray(lines - 5, '\n'), {}},
        {"one line more", head + QByteArray(lines - 4, '\n'), tooMany},
        {"lines of k=v", head + QByteArray("k=v\n").repeated(lines), tooMany},
        {"a line at the cap", head + "Title=" + QByteArray(width - 6, 'x'), {}},
        {"a longer line", head + "Title=" + QByteArray(width - 5, 'x') + "\r\n",
         QString(": Zeile 6 zu lang (mehr als %1 Bytes)").arg(width)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("M.inf", c.bytes);
        Map map;
        map.Title = "alt";
        EXPECT_EQ(InfoFile::Load(map, dir.file("M.inf"), &fileError), c.error.isEmpty());
        if (c.error.isEmpty()) {
            EXPECT_EQ(map.CountX(), 1);
        } else {
            EXPECT_EQ(fileError, dir.file("M.inf") + c.error);
            EXPECT_EQ(map.Title, "alt");
        }
    }

    // The 1.1 step reads the whole info file: refused before anything is written.
    TempDir dir;
    const QByteArray info = CrLf({"CountX=1", "CountY=1", "CountL=1", "Version=1.1"}) +
                            QByteArray("k=v\n").repeated(lines);
    dir.write("M.inf", info);
    dir.write("M/M.dat", CrLf({"[L1_Y1_X1]", "wall1.enabled=1"}));
    Converter conv;
    const ConversionResult result =
        Convert11To12(dir.file("M/M.dat"), dir.file("M.inf"), conv.ctx);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Die Karten-Datei kann nicht gelesen werden: " + dir.file("M.inf") +
                                  " (" + tooMany.mid(2) + ")");
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("M.inf", "M/M.dat"));
    // The version is found at its line, however many follow.
    EXPECT_EQ(FileTools::ReadFileValue(dir.file("M.inf"), "version", "?"), "1.1");
    EXPECT_EQ(FileTools::ReadFileValue(dir.file("M.inf"), "Title", "?"), "?");
}

}  // namespace
}  // namespace mapedit
