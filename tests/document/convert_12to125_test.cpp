#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/convert.h"
#include "document/convert_support.h"
#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "toolkit/prompter.h"

namespace mapedit {
namespace {

using namespace test;

// The 1.2 fixture has no geometry file of its own: its layout is the current one, written here.
void WriteTownGeometry(const TempDir& dir) {
    QString fileError;
    Map map;
    ASSERT_TRUE(InfoFile::Load(map, dir.file("Town.inf"), &fileError)) << fileError.toStdString();
    ASSERT_TRUE(map.CreateSquares(1));
    map.Square(2, 1, 1).SetSector("markt");
    map.Square(2, 1, 1).Wall(2).SetEnabled(true);
    ASSERT_TRUE(GeometryFile::Save(map, dir.file("Town/Town.dat"), &fileError));
}

TEST(Convert12To125, WritesPackageRenamesObjectsAndRaisesVersion) {
    TempDir dir;
    CopyConvertFixture("v12_objects", dir);
    WriteTownGeometry(dir);
    const QByteArray info = dir.read("Town.inf");
    const QByteArray guard = dir.read("Town/Humans/wache.inf");
    Converter conv;

    const ConversionResult result =
        Convert12To125(dir.file("Town/Town.dat"), dir.file("Town.inf"), "Town", conv.ctx);

    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QByteArray expectedInfo = info;
    expectedInfo.replace("Version=1.2\r\n", "Version=1.25\r\n");
    EXPECT_EQ(dir.read("Town.inf"), expectedInfo);
    EXPECT_EQ(
        dir.read("Town/Map_Town.pck"),
        CrLf({"package", "Folder=%maps%\\Town", "geo=Town.dat", "Folder=%maps%\\Town\\Humans",
              "*=*.inf", "Folder=%maps%\\Town\\Creatures", "*=*.inf", "Folder=%maps%\\Town\\Items",
              "*=*.inf", "Folder=%maps%\\Town\\Sprites", "*=*.inf"}));
    EXPECT_THAT(
        FilesBelow(dir.path()),
        ElementsAre("Town.inf", "Town/Creatures/cwolf.inf", "Town/Humans/hhaendler.inf",
                    "Town/Humans/hwache.inf", "Town/Items/ischwert.inf", "Town/Items/liesmich.txt",
                    "Town/Map_Town.pck", "Town/Sprites/sfackel.inf", "Town/Town.dat"));
    EXPECT_EQ(dir.read("Town/Humans/hwache.inf"), guard);
    EXPECT_THAT(conv.warnings, IsEmpty());

    Map map;
    ASSERT_TRUE(InfoFile::Load(map, dir.file("Town.inf")));
    ASSERT_TRUE(map.CreateSquares(1));
    ASSERT_TRUE(GeometryFile::Load(map, dir.file("Town/Town.dat")));
    EXPECT_EQ(map.Title, "Stadt");
    EXPECT_EQ(map.Sectors().Item(1).Title, "Marktplatz");
    EXPECT_TRUE(map.Square(2, 1, 1).Wall(2).Enabled());
}

// A name that already begins with the letter still gets it, and one file does not keep another
// from its new name; a name taken by something else leaves the file alone and is reported.
TEST(Convert12To125, EveryObjectGetsItsLetterWithoutOverwriting) {
    TempDir dir;
    dir.write("M.inf", CrLf({"[General]", "Version=1.2"}));
    dir.write("M/Humans/bauer.inf", "Class=Bauer\r\n");
    dir.write("M/Humans/hbauer.inf", "Class=Hirte\r\n");
    dir.write("M/Humans/hhbauer.inf", "Class=Hexe\r\n");
    dir.write("M/Items/axt.inf", "Class=Axt\r\n");
    QDir().mkpath(dir.file("M/Items/iaxt.inf"));
    Converter conv;

    ASSERT_TRUE(Convert12To125(dir.file("M/M.dat"), dir.file("M.inf"), "M", conv.ctx).ok);

    EXPECT_THAT(FilesBelow(dir.file("M")),
                ElementsAre("Humans/hbauer.inf", "Humans/hhbauer.inf", "Humans/hhhbauer.inf",
                            "Items/axt.inf", "Map_M.pck"));
    EXPECT_EQ(dir.read("M/Humans/hbauer.inf"), "Class=Bauer\r\n");
    EXPECT_EQ(dir.read("M/Humans/hhbauer.inf"), "Class=Hirte\r\n");
    EXPECT_EQ(dir.read("M/Humans/hhhbauer.inf"), "Class=Hexe\r\n");
    EXPECT_EQ(dir.read("M/Items/axt.inf"), "Class=Axt\r\n");
    ASSERT_EQ(conv.warnings.size(), 1u);
    EXPECT_EQ(conv.warnings[0].file, dir.file("M/Items/axt.inf"));
    EXPECT_TRUE(conv.warnings[0].text.contains(dir.file("M/Items/iaxt.inf")));
    EXPECT_EQ(dir.read("M.inf"), CrLf({"[General]", "Version=1.25"}));
}

// A rename that fails puts back the files already renamed, the package file is not written and
// the version stays 1.2, so the next attempt does not give any file a second letter.
TEST(Convert12To125, FailedRenameUndoesRenamesAndKeepsVersion) {
    TempDir dir;
    const QByteArray info = CrLf({"[General]", "Version=1.2"});
    dir.write("M.inf", info);
    dir.write("M/Humans/bauer.inf", "Class=Bauer\r\n");
    // With its letter the name no longer fits the file system's limit of 255 bytes.
    const QString longName = QString(251, u'w') + ".inf";
    dir.write("M/Items/" + longName, "Class=Wurst\r\n");
    Converter conv;

    const ConversionResult result =
        Convert12To125(dir.file("M/M.dat"), dir.file("M.inf"), "M", conv.ctx);

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(longName));
    EXPECT_EQ(dir.read("M.inf"), info);
    EXPECT_THAT(FilesBelow(dir.path()),
                ElementsAre("M.inf", "M/Humans/bauer.inf", "M/Items/" + longName));
}

// The version cannot be written: the object files get their old names back.
TEST(Convert12To125, UnwritableInfoFolderUndoesRenames) {
    TempDir dir;
    const QByteArray info = CrLf({"[General]", "Version=1.2"});
    dir.write("M.inf", info);
    dir.write("M/Humans/bauer.inf", "Class=Bauer\r\n");
    if (test::WritesIgnorePermissions(dir)) GTEST_SKIP() << "folder permissions do not stop root";
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    Converter conv;

    const ConversionResult result =
        Convert12To125(dir.file("M/M.dat"), dir.file("M.inf"), "M", conv.ctx);

    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(dir.file("M.inf")));
    EXPECT_EQ(dir.read("M.inf"), info);
    EXPECT_THAT(FilesBelow(dir.path()), ElementsAre("M.inf", "M/Humans/bauer.inf"));
}

}  // namespace
}  // namespace mapedit
