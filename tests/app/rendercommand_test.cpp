// Runs "orvo-mapedit render" as a script does: no display, the PNG read back.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "document/map.h"
#include "document/mapgeometryfile.h"
#include "document/mapinfofile.h"
#include "support/installation.h"
#include "support/program.h"
#include "support/tempdir.h"

namespace mapedit {
namespace {

using ::testing::HasSubstr;
using namespace test;
using Result = ProgramResult;

// A maps folder with "Hof": 3 x 2 squares on two levels in sector "default" (floor "stein"),
// a red north wall on square 2, 2 of level 1 and a custom start at 2, 2, 1.
class RenderCommand : public ::testing::Test {
protected:
    // Builds the map in memory and saves its info and geometry files, so every test starts from
    // the same folder on disk; the pixel values checked below all follow from these settings.
    RenderCommand() {
        Map map;
        map.Name = map.Title = "Hof"_s;
        map.SetCountX(3);
        map.SetCountY(2);
        map.SetCountL(2);
        map.SetNewMapDefaults();
        map.CreateNewMapSquares();
        map.Sectors().Item(1).Bottom = "stein"_s;
        // Wall(0) is the north wall named in the class comment; square 2, 2 of level 1 covers
        // pixels 8 to 15 across and down in the 24 x 16 picture.
        Wall wall = map.Square(2, 2, 1).Wall(0);
        wall.SetEnabled(true);
        wall.SetColor("255"_s);
        map.CustomStartX = 2;
        map.CustomStartY = 2;
        map.CustomStartL = 1;
        // The geometry file goes into the map's own subfolder, created here, while the info file
        // sits beside that folder in the maps folder.
        QDir().mkpath(maps() + "/Hof"_s);
        QString error;
        EXPECT_TRUE(InfoFile::Save(map, maps() + "/Hof.inf"_s, &error)) << error.toStdString();
        EXPECT_TRUE(GeometryFile::Save(map, maps() + "/Hof/Hof.dat"_s, &error))
            << error.toStdString();
    }
    QString maps() const { return dir.file("Maps"_s); }
    QString png(const char* name = "hof.png") const { return dir.file(QString::fromUtf8(name)); }
    // Passes the maps folder, the map name and the output file in that order, then any extra
    // options. Without a given configDir the program gets a config folder inside the temporary
    // directory that no test fills, so no installation is found.
    Result Render(QStringList extra, const QString& configDir = QString()) {
        QStringList args = {"render"_s, maps(), "Hof"_s, png()};
        args << extra;
        return RunProgram(args,
                          {.configDir = configDir.isEmpty() ? dir.file("config"_s) : configDir});
    }

    // Each test gets its own temporary directory, so creature records, damaged geometry or
    // pictures written by one test never reach another.
    test::TempDir dir;
};

TEST_F(RenderCommand, TopDownPictureAtTheNaturalSizeOrTheGivenOne) {
    // The record is written before the render, so the command reads it from disk; PosX 3, PosY 1
    // is the top-right square.
    dir.write("Maps/Hof/Creatures/c0001.inf"_s,
              "CID=Wolf\r\nClass=wolf\r\nPosX=3\r\nPosY=1\r\nPosL=1\r\n");
    Result r = Render({});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The natural size is 8 pixels per square: 3 x 8 by 2 x 8 gives 24 x 16, and the same size is
    // reported on standard output.
    EXPECT_EQ(r.out, "Bild geschrieben: "_s + png() + " (24 x 16)\n"_s);
    QImage image(png());
    ASSERT_EQ(image.size(), QSize(24, 16));
    // After the conversion, pixel() returns opaque 0xAARRGGBB values whatever format the file was
    // read in.
    image = image.convertToFormat(QImage::Format_RGB32);
    // 8 pixels per square: the wall is the top line of square 2, 2; no installation, so the
    // floor "stein" has no picture and shows the first sector's flat colour.
    EXPECT_EQ(image.pixel(8, 8), 0xFFFF0000u);
    // Pixels 8 and 15 are the two ends of the wall line along the top of square 2, 2.
    EXPECT_EQ(image.pixel(15, 8), 0xFFFF0000u);
    // One row lower, or one column on in square 3, 2, the floor shows again, so the wall is one
    // pixel thick and exactly one square long.
    EXPECT_EQ(image.pixel(8, 9), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(16, 8), 0xFFFFFFFFu);
    // The wolf on square 3, 1 in the creatures' colour, an eighth of the square inside it.
    EXPECT_EQ(image.pixel(17, 1), 0xFFE02020u);
    // Square 3, 1 spans pixels 16 to 23 across and 0 to 7 down; one pixel inset, the marker covers
    // 17 to 22 and 1 to 6, so 16, 0 stays floor.
    EXPECT_EQ(image.pixel(22, 6), 0xFFE02020u);
    EXPECT_EQ(image.pixel(16, 0), 0xFFFFFFFFu);

    // With --size 300 the width is 300 and the height keeps the 3 : 2 shape, giving 200, so each
    // square is 100 pixels; pixel 150, 100 is the top line of square 2, 2, where level 1 would
    // show red.
    r = Render({"--size"_s, "300"_s, "--level=2"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    image = QImage(png()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.pixel(150, 100), 0xFFFFFFFFu);  // level 2 has no wall
}

TEST_F(RenderCommand, FirstPersonPictureFromTheCustomStartOrAGivenSquare) {
    // The first-person picture keeps 4 : 3, so --size 64 gives 64 x 48; without --at it stands on
    // the custom start 2, 2, 1.
    Result r = Render({"--view"_s, "3d"_s, "--size"_s, "64"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QImage image = QImage(png()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(64, 48));
    // The north wall of the start square fills the whole middle column from top to bottom, so the
    // default facing looks straight at it.
    for (int y = 0; y < 48; ++y) ASSERT_EQ(image.pixel(32, y), 0xFFFF0000u) << y;

    r = Render({"--view"_s, "3d"_s, "--at"_s, "2,2,1"_s, "--facing"_s, "s"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    image = QImage(png()).convertToFormat(QImage::Format_RGB32);
    // Without --size the first-person picture is 640 x 480.
    ASSERT_EQ(image.size(), QSize(640, 480));
    EXPECT_NE(image.pixel(320, 240), 0xFFFF0000u);  // the wall is behind
}

TEST_F(RenderCommand, FloorPicturesComeFromTheConfiguredInstallation) {
    test::Installation inst;
    QImage stone(4, 4, QImage::Format_RGB32);
    stone.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(QDir().mkpath(inst.sharedPath() + "/Images/Textures"_s));
    // The file name differs in case from the floor "stein" and ends in .BMP, yet its blue is
    // drawn, so the texture lookup does not depend on letter case.
    ASSERT_TRUE(stone.save(inst.sharedPath() + "/Images/Textures/Stein.BMP"_s, "BMP"));
    // Only this run uses the installation's config directory.
    const Result r = Render({}, inst.paths().configDir);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage image = QImage(png()).convertToFormat(QImage::Format_RGB32);
    // Pixel 4, 4 lies in square 1, 1, away from the wall, and shows the texture's blue instead of
    // the flat colour; the wall at 8, 8 is still drawn over the floor.
    EXPECT_EQ(image.pixel(4, 4), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(8, 8), 0xFFFF0000u);
}

// A map's floors name floor classes; without --game the installation's shared floor classes
// still lead to their textures, while placed objects keep their kind's colour.
TEST_F(RenderCommand, FloorClassesGiveTheirTexturesWithoutAGame) {
    test::Installation inst;
    // Here the floor name is a class key whose record names texture 0007.bmp, a file name that
    // shares nothing with the floor name.
    inst.dir().write("Shared/Data/Bottoms/b_stein.inf"_s, "Key=stein\r\nIcon=0007.bmp\r\n");
    // A creature class with its own green icon is set up as well, to show that without --game the
    // icon is not used.
    inst.dir().write("Shared/Data/CClasses/cc_wolf.inf"_s, "Key=wolf\r\nIcon=wolf.bmp\r\n");
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    QImage green(32, 32, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    ASSERT_TRUE(QDir().mkpath(inst.sharedPath() + "/Images/Textures"_s));
    ASSERT_TRUE(QDir().mkpath(inst.sharedPath() + "/Images/CreatureIcons"_s));
    ASSERT_TRUE(blue.save(inst.sharedPath() + "/Images/Textures/0007.bmp"_s, "BMP"));
    ASSERT_TRUE(green.save(inst.sharedPath() + "/Images/CreatureIcons/wolf.bmp"_s, "BMP"));
    dir.write("Maps/Hof/Creatures/c0001.inf"_s,
              "CID=Wolf\r\nClass=wolf\r\nPosX=3\r\nPosY=1\r\nPosL=1\r\n");

    const Result r = Render({}, inst.paths().configDir);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QImage image = QImage(png()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(4, 4), 0xFF0000FFu);   // floor "stein": texture 0007
    // Pixel 20, 4 lies inside the wolf's marker on square 3, 1, so it shows the creature colour
    // and not the green icon.
    EXPECT_EQ(image.pixel(20, 4), 0xFFE02020u);  // the wolf in the creatures' colour
}

// With --game the objects show the class pictures of that registered game, their background
// see-through; a game that is not registered is an error.
TEST_F(RenderCommand, ObjectsShowTheClassPicturesOfTheGivenGame) {
    test::Installation inst;
    // The class record sits under the game Demo's folder, so only a run with --game Demo sees it;
    // its picture is read from the shared images folder.
    inst.dir().write("Games/Demo/Data/HClasses/hc_wache.inf"_s, "Key=wache\r\nIcon=wache.png\r\n");
    QImage guard(32, 32, QImage::Format_RGB32);
    guard.fill(qRgb(238, 238, 238));
    // A blue 16 x 16 centre inside a light grey 32 x 32 picture; the grey border is the background
    // checked below.
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) guard.setPixel(x, y, qRgb(0, 0, 255));
    }
    ASSERT_TRUE(QDir().mkpath(inst.sharedPath() + "/Images/HumanIcons"_s));
    ASSERT_TRUE(guard.save(inst.sharedPath() + "/Images/HumanIcons/wache.png"_s, "PNG"));
    dir.write("Maps/Hof/Humans/h0001.inf"_s,
              "HID=Wache1\r\nClass=wache\r\nPosX=3\r\nPosY=1\r\nPosL=1\r\n");

    // The guard stands on square 3, 1: pixels 17 to 22 across and 1 to 6 down.
    Result r = Render({}, inst.paths().configDir);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QImage image = QImage(png()).convertToFormat(QImage::Format_RGB32);
    // Without --game the guard is one flat marker: its corner 17, 1 and its middle 20, 4 match,
    // and that colour is not the picture's blue.
    const QRgb flat = image.pixel(20, 4);
    EXPECT_EQ(image.pixel(17, 1), flat);
    EXPECT_NE(flat, 0xFF0000FFu);

    r = Render({"--game"_s, "Demo"_s}, inst.paths().configDir);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    image = QImage(png()).convertToFormat(QImage::Format_RGB32);
    // The middle of the guard's square lands in the picture's blue centre.
    EXPECT_EQ(image.pixel(20, 4), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(17, 1), 0xFFFFFFFFu);  // the floor, through the picture's background

    r = Render({"--game"_s, "Fremd"_s}, inst.paths().configDir);
    // A game name the installation has not registered ends the run with 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "orvo-mapedit: Das Spiel ist nicht registriert: Fremd\n"_s);
}

// Runtime failures exit with 1, while wrong usage in the last test exits with 2.
TEST_F(RenderCommand, UnreadableMapsBadPlacesAndUnwritableOutputFailWithOne) {
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"render"_s, maps(), "Fehlt"_s, png()}, "Fehlt.inf"},
        {{"render"_s, maps(), "../Hof"_s, png()}, "Kartenname"},
        {{"render"_s, maps(), "Hof"_s, png(), "--level"_s, "3"_s}, "keine Ebene 3"},
        {{"render"_s, maps(), "Hof"_s, png(), "--view"_s, "3d"_s, "--at"_s, "4,1"_s},
         "liegt nicht auf der Karte"},
        {{"render"_s, maps(), "Hof"_s, dir.file("nirgends/hof.png"_s)}, "nirgends/hof.png"},
    };
    // The fixture's fresh directory holds no picture, and none of these runs writes one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Result r = RunProgram(c.args, {.configDir = dir.file("config"_s)});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.startsWith("orvo-mapedit: "_s)) << r.err.toStdString();
        EXPECT_THAT(r.err.toStdString(), HasSubstr(c.message));
        // A failing run prints nothing on standard output.
        EXPECT_EQ(r.out, QString());
    }
    // A damaged geometry file is reported, never drawn.
    QFile geometry(maps() + "/Hof/Hof.dat"_s);
    // Only the geometry file is overwritten; the info file is intact, so the map is found but its
    // geometry cannot be read.
    ASSERT_TRUE(geometry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    geometry.write("kaputt");
    geometry.close();
    const Result r = Render({});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err.toStdString(), HasSubstr("Karten-Geometrie"));
    // No picture file is left behind when the map cannot be read.
    EXPECT_FALSE(QFile::exists(png()));
}

// The output's suffix names the format; any other suffix is refused before anything is drawn.
TEST_F(RenderCommand, WritesTheFormatTheSuffixNames) {
    struct Case {
        const char* name;
        QByteArray start;  // the format's first bytes
        bool lossless;
    } cases[] = {
        {"m.png", "\x89PNG\r\n", true},
        {"m.PNG", "\x89PNG\r\n", true},
        {"m.jpg", "\xFF\xD8\xFF", false},
        {"m.JPEG", "\xFF\xD8\xFF", false},
        {"m.bmp", "BM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.file(QString::fromUtf8(c.name));
        const Result r =
            RunProgram({"render"_s, maps(), "Hof"_s, out}, {.configDir = dir.file("config"_s)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The first bytes are each format's signature, which proves the file really is PNG, JPEG
        // or BMP; upper-case suffixes are accepted too.
        EXPECT_EQ(file.read(c.start.size()), c.start);
        file.close();
        const QImage image(out);
        ASSERT_EQ(image.size(), QSize(24, 16));
        // JPEG is lossy, so exact pixel colours are checked only for PNG and BMP.
        if (c.lossless) {
            EXPECT_EQ(image.pixel(12, 8), 0xFFFF0000u);  // the red wall
        }
        QFile::remove(out);
    }
    // Only the last suffix counts: "m.png.tmp" ends in .tmp and is refused, as is a name without
    // any suffix.
    for (const char* name : {"m.gif", "m.txt", "m", "m.png.tmp"}) {
        SCOPED_TRACE(name);
        const QString out = dir.file(QString::fromUtf8(name));
        const Result r =
            RunProgram({"render"_s, maps(), "Hof"_s, out}, {.configDir = dir.file("config"_s)});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "orvo-mapedit: Unbekanntes Bildformat: "_s + out +
                             " (erlaubt: .png, .jpg, .jpeg, .bmp)\n"_s);
        EXPECT_EQ(r.out, QString());
        // A refused output file is never created.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(RenderCommand, WrongUsageExitsWithTwo) {
    // Covers no arguments, too few or too many positionals, an unknown view, the sizes 0 and 8193,
    // a non-numeric level, too few coordinates for --at, a bad facing, an unknown option, and
    // --size without its value.
    const std::vector<QStringList> cases = {
        {},
        {maps(), "Hof"_s},
        {maps(), "Hof"_s, png(), "extra"_s},
        {maps(), "Hof"_s, png(), "--view"_s, "4d"_s},
        {maps(), "Hof"_s, png(), "--size"_s, "0"_s},
        {maps(), "Hof"_s, png(), "--size"_s, "8193"_s},
        {maps(), "Hof"_s, png(), "--level"_s, "eins"_s},
        {maps(), "Hof"_s, png(), "--at"_s, "2,2"_s},
        {maps(), "Hof"_s, png(), "--view"_s, "3d"_s, "--at"_s, "2"_s},
        {maps(), "Hof"_s, png(), "--view"_s, "3d"_s, "--facing"_s, "x"_s},
        {maps(), "Hof"_s, png(), "--frob"_s, "1"_s},
        {maps(), "Hof"_s, png(), "--size"_s},
    };
    for (const QStringList& rest : cases) {
        SCOPED_TRACE(rest.join(u' ').toStdString());
        const Result r =
            RunProgram(QStringList{"render"_s} + rest, {.configDir = dir.file("config"_s)});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.startsWith("orvo-mapedit: "_s)) << r.err.toStdString();
        // The usage text comes after the first error line and starts with its own "Aufruf:" line.
        EXPECT_THAT(r.err.toStdString(), HasSubstr("\nAufruf:\n"));
    }
    EXPECT_FALSE(QFile::exists(png()));
}

}  // namespace
}  // namespace mapedit
