// Changing the map's size: where each anchor puts the kept squares, what a shrink takes off
// and asks about, the objects and the custom start moving along, and undo giving back every
// square, wall setting and object file exactly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/map.h"
#include "document/mapdump.h"
#include "document/mapresizecommand.h"
#include "document/modmapedit.h"
#include "support/installation.h"
#include "support/printing.h"
#include "support/testmap.h"

namespace mapedit {
namespace {

// The map's squares and settings as text, for comparing a map with itself before and after.
QByteArray Dump(const Map& map) {
    // Collects every piece WriteMapDump emits into one text; equal dumps mean equal squares and
    // settings.
    QByteArray text;
    WriteMapDump(map, false, nullptr, [&](const QByteArray& piece) { text += piece; });
    return text;
}

// An open map "Burg" of 4 x 3 x 2 squares in a temporary installation. Level 1's squares are
// in the sectors "A" to "L" row by row; level 2's in "default".
struct ResizeFixture {
    // Supplies the map folder and the prompter passed to ResizeOpenMap.
    test::Installation inst;
    ModMapEdit state;

    ResizeFixture() {
        // Object files live under MapDir/Burg, where the resize moves and rewrites them.
        state.MapDir = inst.mapDir();
        state.Document.Open(test::MakeTestMap({.countX = 4, .countY = 3, .countL = 2}),
                            QStringLiteral("Burg"));
        for (qint32 y = 1; y <= 3; ++y) {
            for (qint32 x = 1; x <= 4; ++x) {
                // One sector per square, named by a letter: x 1, y 1 gives A, and x 4, y 3 gives
                // 'A' + 11 = L.
                map().Square(x, y, 1).SetSector(QString(QChar(u'A' + (y - 1) * 4 + (x - 1))));
            }
        }
        for (const char* folder : {"Humans", "Creatures", "Items", "Sprites"}) {
            QDir().mkpath(path(QLatin1String(folder)));
        }
    }
    Map& map() { return *state.Document.map(); }
    // Absolute path of a file in the map's folder; write and read reach the same files through the
    // installation folder.
    QString path(const QString& relative) const { return inst.mapDir() + "/Burg/" + relative; }
    void write(const QString& relative, const QByteArray& bytes) {
        inst.dir().write("Games/Demo/Maps/Burg/" + relative, bytes);
    }
    QByteArray read(const QString& relative) const {
        return inst.dir().read("Games/Demo/Maps/Burg/" + relative);
    }
    bool exists(const QString& relative) const { return QFile::exists(path(relative)); }
    // Level l as rows of sector initials ("d" for default), each row ended by "|".
    QString rows(qint32 l = 1) {
        QString out;
        for (qint32 y = 1; y <= map().CountY(); ++y) {
            // Only the first character is kept, so "default" shows as d and each lettered sector
            // as its letter.
            for (qint32 x = 1; x <= map().CountX(); ++x) out += map().Square(x, y, l).Sector()[0];
            out += u'|';
        }
        return out;
    }
    QString size() {
        return QStringLiteral("%1x%2x%3")
            .arg(map().CountX())
            .arg(map().CountY())
            .arg(map().CountL());
    }
    // A refused plan fails the test and returns an empty plan, so the later checks still run.
    MapResizePlan plan(qint32 x, qint32 y, qint32 l, ResizeAnchor anchor) {
        QString error;
        const std::optional<MapResizePlan> p = PlanMapResize(state, x, y, l, anchor, &error);
        EXPECT_TRUE(p.has_value()) << error.toStdString();
        return p.value_or(MapResizePlan{});
    }
    // Plans and applies in one step; the reason for a failure, if any, goes to error.
    bool resize(qint32 x, qint32 y, qint32 l, ResizeAnchor anchor, QString* error = nullptr) {
        QString reason;
        const bool done = ResizeOpenMap(state, inst.prompter, plan(x, y, l, anchor), &reason);
        if (error) *error = reason;
        return done;
    }
    // Object file text with the position in PosX, PosY and PosL, the keys the resize rewrites.
    static QByteArray human(const char* id, int x, int y, int l) {
        return QStringLiteral(
                   "HID=%1\r\nClass=Soldier\r\nPosX=%2\r\nPosY=%3\r\nPosL=%4\r\n"
                   "Health=100\r\n")
            .arg(QLatin1String(id))
            .arg(x)
            .arg(y)
            .arg(l)
            .toLatin1();
    }
};

struct AnchorCase {
    const char* name;
    ResizeAnchor anchor;
    const char* grown;   // level 1 at 6 x 5
    const char* shrunk;  // level 1 at 2 x 1
};

// Growing 4 x 3 to 6 x 5 adds 2 columns and 2 rows on the sides away from the anchor, split one
// per side where the anchor is in the middle of that axis; Center gives dABCDd in rows 2 to 4.
// Shrinking to 2 x 1 keeps the anchor's part: Center keeps F and G, columns 2 and 3 of the middle
// row.
const AnchorCase kAnchorCases[] = {
    {"nw", ResizeAnchor::NorthWest, "ABCDdd|EFGHdd|IJKLdd|dddddd|dddddd|", "AB|"},
    {"n", ResizeAnchor::North, "dABCDd|dEFGHd|dIJKLd|dddddd|dddddd|", "BC|"},
    {"ne", ResizeAnchor::NorthEast, "ddABCD|ddEFGH|ddIJKL|dddddd|dddddd|", "CD|"},
    {"w", ResizeAnchor::West, "dddddd|ABCDdd|EFGHdd|IJKLdd|dddddd|", "EF|"},
    {"c", ResizeAnchor::Center, "dddddd|dABCDd|dEFGHd|dIJKLd|dddddd|", "FG|"},
    {"e", ResizeAnchor::East, "dddddd|ddABCD|ddEFGH|ddIJKL|dddddd|", "GH|"},
    {"sw", ResizeAnchor::SouthWest, "dddddd|dddddd|ABCDdd|EFGHdd|IJKLdd|", "IJ|"},
    {"s", ResizeAnchor::South, "dddddd|dddddd|dABCDd|dEFGHd|dIJKLd|", "JK|"},
    {"se", ResizeAnchor::SouthEast, "dddddd|dddddd|ddABCD|ddEFGH|ddIJKL|", "KL|"},
};

TEST(MapResize, EachAnchorKeepsItsPartAndUndoGivesBackTheSameMap) {
    for (const AnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.name);
        ResizeFixture f;
        // The upper-case name, such as NW or C, gives the anchor.
        EXPECT_EQ(ResizeAnchorFromName(QString::fromLatin1(c.name).toUpper()), c.anchor);
        // Square B's east wall with all its values travels with it.
        const WallData wall{true, 3, QStringLiteral("255"), 7, 2, 9, QStringLiteral("stone")};
        f.map().Square(2, 1, 1).Wall(2).SetData(wall);
        // A label on level 2 must move with its square as well.
        f.map().Square(3, 3, 2).SetLabel(QStringLiteral("Brunnen"));
        const QByteArray before = Dump(f.map());

        // A third level is added too, and it comes out all default.
        ASSERT_TRUE(f.resize(6, 5, 3, c.anchor));
        EXPECT_EQ(f.size(), "6x5x3");
        EXPECT_EQ(f.rows(1), c.grown);
        EXPECT_EQ(f.rows(3), "dddddd|dddddd|dddddd|dddddd|dddddd|");
        // Offset of each kept square: for Center (1, 1), so old B at 2,1 is now at 3,2; for
        // SouthEast (2, 2).
        const QPoint shift = ResizeShift(c.anchor, 4, 3, 6, 5);
        EXPECT_EQ(f.map().Square(2 + shift.x(), 1 + shift.y(), 1).Wall(2).Data(), wall);
        EXPECT_EQ(f.map().Square(3 + shift.x(), 3 + shift.y(), 2).Label(), "Brunnen");
        EXPECT_EQ(f.state.Document.UndoStack().undoText(),
                  "Kartengröße ändern (4 x 3 x 2 -> 6 x 5 x 3)");
        f.state.Document.Undo();
        // Undo restores the dump exactly, so the shrink below starts from the same map.
        EXPECT_EQ(Dump(f.map()), before);

        ASSERT_TRUE(f.resize(2, 1, 1, c.anchor));
        EXPECT_EQ(f.rows(1), c.shrunk);
        f.state.Document.Undo();
        EXPECT_EQ(Dump(f.map()), before);
        f.state.Document.Redo();
        // Redo cuts the same part again.
        EXPECT_EQ(f.rows(1), c.shrunk);
    }
}

TEST(MapResize, GrowingOneWayWhileShrinkingTheOther) {
    ResizeFixture f;
    const QByteArray before = Dump(f.map());
    // South keeps the bottom rows; of the three added columns one goes west and two east, so old x
    // 1 is now x 2.
    ASSERT_TRUE(f.resize(7, 2, 2, ResizeAnchor::South));
    // Three columns more (one west, two east), the north row gone.
    EXPECT_EQ(f.rows(1), "dEFGHdd|dIJKLdd|");
    f.state.Document.Undo();
    EXPECT_EQ(Dump(f.map()), before);
}

TEST(MapResize, NewSquaresBringTheSectorDefaultIntoAMapThatLacksIt) {
    ResizeFixture f;
    // "default" is removed from the list although squares still carry it.
    ASSERT_TRUE(f.map().Sectors().Remove(QStringLiteral("default")));
    ASSERT_TRUE(f.resize(5, 3, 2, ResizeAnchor::NorthWest));
    // The grow's new squares are in default, so it comes back as the only sector; Undo takes it
    // away again.
    ASSERT_EQ(f.map().Sectors().Count(), 1);
    EXPECT_EQ(f.map().Sectors().Item(1).Name, "default");
    f.state.Document.Undo();
    EXPECT_EQ(f.map().Sectors().Count(), 0);
    // Only shrinking adds nothing.
    ASSERT_TRUE(f.resize(3, 3, 2, ResizeAnchor::NorthWest));
    EXPECT_EQ(f.map().Sectors().Count(), 0);
}

TEST(MapResize, WallSettingsOnlyRemovedSquaresHeldSurviveUntilUndo) {
    ResizeFixture f;
    // A setting of its own on every wall but square (1, 1, 1)'s: 92 settings, more than
    // enough to make the map drop unused ones.
    for (qint32 l = 1; l <= 2; ++l)
        for (qint32 y = 1; y <= 3; ++y)
            for (qint32 x = 1; x <= 4; ++x)
                for (int w = 0; w < 4; ++w) {
                    if (x == 1 && y == 1 && l == 1) continue;
                    // n numbers the 96 walls of the 24 squares from 0 to 95; square (1,1,1) holds
                    // n 0 to 3, which are skipped.
                    const int n = (((l - 1) * 3 + y - 1) * 4 + x - 1) * 4 + w;
                    // The colour 1000 + n makes each of the 92 settings distinct.
                    f.map().Square(x, y, l).Wall(w).SetData(
                        {n % 2 == 0, n % 5 + 1, QString::number(1000 + n), n, 0, 0, QString()});
                }
    const QByteArray before = Dump(f.map());
    // Only (1,1,1) stays, and it holds none of the 92 settings.
    ASSERT_TRUE(f.resize(1, 1, 1, ResizeAnchor::NorthWest));
    // Lets the map drop settings that only removed squares used, which Undo must survive.
    f.map().ReclaimWallSettings();
    // New settings would take the slots of dropped ones.
    for (int i = 0; i < 100; ++i) {
        f.map().InternWallSetting({false, 1, QString::number(i), 0, 0, 0, QString()});
    }
    f.state.Document.Undo();
    // Every wall gets back its own setting despite the reused slots.
    EXPECT_EQ(Dump(f.map()), before);
}

TEST(MapResize, ShrinkNamesWhatGoesAndMovesObjectsToBackups) {
    ResizeFixture f;
    // Square 4 of row 1 falls outside width 3, so this is the one enabled wall the question
    // counts.
    f.map().Square(4, 1, 1).Wall(0).SetEnabled(true);
    f.map().Square(1, 1, 1).Wall(0).SetEnabled(true);  // stays
    f.map().Square(1, 1, 2).SetSector(QStringLiteral("Hall"));
    f.map().Square(2, 2, 2).SetSector(QStringLiteral("DEFAULT"));  // counts as "default"
    // The start 4,3,1 lies on a square the shrink removes.
    f.map().CustomStartX = 4;
    f.map().CustomStartY = 3;
    f.map().CustomStartL = 1;
    const QByteArray stays = ResizeFixture::human("Wache", 1, 1, 1);
    const QByteArray upstairs = ResizeFixture::human("Koch", 2, 2, 2);
    const QByteArray corner = "CID=Wolf\r\nClass=Wolf\r\nPosX=4\r\nPosY=3\r\nPosL=1\r\n";
    f.write("Humans/h0001.inf", stays);
    f.write("Humans/h0002.inf", upstairs);
    f.write("Creatures/c0001.inf", corner);
    // Holds the name the wolf's backup will take; the resize overwrites it and Undo brings the old
    // one back.
    f.write("Creatures/c0001.bak", "older backup");
    const QByteArray before = Dump(f.map());

    const MapResizePlan plan = f.plan(3, 2, 1, ResizeAnchor::NorthWest);
    // Level 1 loses A..L's D, H, I..L (7 squares), level 2 all 12 but one "DEFAULT".
    EXPECT_EQ(ResizeQuestion(plan),
              "Bei der neuen Kartengröße fallen Felder weg. Dabei gehen 1 eingeschaltete Wand, "
              "7 Sektor-Zuweisungen (außer \"default\") und 2 platzierte Objekte verloren. Die "
              "Objekte werden als Sicherung (.bak) aufbewahrt. Der benutzerdefinierte Startpunkt "
              "liegt auf einem wegfallenden Feld und wird zurückgesetzt.\r\n\r\nKartengröße "
              "trotzdem ändern?");
    // A size that only grows loses nothing.
    EXPECT_EQ(f.plan(5, 4, 2, ResizeAnchor::NorthWest).LosesAnything(), false);

    QString error;
    ASSERT_TRUE(f.resize(3, 2, 1, ResizeAnchor::NorthWest, &error)) << error.toStdString();
    // h0001 at 1,1,1 stays; h0002 (its level is gone) and the wolf at 4,3,1 are renamed to .bak.
    EXPECT_EQ(f.read("Humans/h0001.inf"), stays);
    EXPECT_FALSE(f.exists("Humans/h0002.inf"));
    EXPECT_EQ(f.read("Humans/h0002.bak"), upstairs);
    EXPECT_FALSE(f.exists("Creatures/c0001.inf"));
    EXPECT_EQ(f.read("Creatures/c0001.bak"), corner);
    // A start on a removed square is reset to 0.
    EXPECT_EQ(f.map().CustomStartX, 0);
    EXPECT_EQ(f.map().CustomStartL, 0);

    f.state.Document.Undo();
    EXPECT_EQ(Dump(f.map()), before);
    // Undo renames the backups back and restores the overwritten c0001.bak.
    EXPECT_EQ(f.read("Humans/h0002.inf"), upstairs);
    EXPECT_FALSE(f.exists("Humans/h0002.bak"));
    EXPECT_EQ(f.read("Creatures/c0001.inf"), corner);
    EXPECT_EQ(f.read("Creatures/c0001.bak"), "older backup");
    EXPECT_EQ(QStringLiteral("%1,%2,%3")
                  .arg(f.map().CustomStartX)
                  .arg(f.map().CustomStartY)
                  .arg(f.map().CustomStartL),
              "4,3,1");
}

TEST(MapResize, KeptObjectsAndTheStartMoveWithTheAnchor) {
    ResizeFixture f;
    f.write("Humans/h0001.inf", ResizeFixture::human("Wache", 1, 1, 1));
    f.write("Humans/h0002.inf", ResizeFixture::human("Koch", 2, 2, 2));
    const QByteArray wolf = "CID=Wolf\r\nClass=Wolf\r\nPosX=4\r\nPosY=3\r\nPosL=1\r\nHunger=5";
    f.write("Creatures/c0001.inf", wolf);
    f.write("Items/i0001.inf", "IID=Stein\r\nPosX=9\r\nPosY=9\r\nPosL=1\r\n");  // off the map
    f.map().CustomStartX = 2;
    f.map().CustomStartY = 2;
    f.map().CustomStartL = 1;

    // SouthEast from 4 x 3 to 3 x 2 shifts kept squares by (-1, -1): Koch 2,2,2 -> 1,1,2, wolf
    // 4,3,1 -> 3,2,1, start 2,2,1 -> 1,1,1. Wache at 1,1,1 falls off.
    ASSERT_TRUE(f.resize(3, 2, 2, ResizeAnchor::SouthEast));
    EXPECT_FALSE(f.exists("Humans/h0001.inf"));
    EXPECT_EQ(f.read("Humans/h0002.inf"), ResizeFixture::human("Koch", 1, 1, 2));
    EXPECT_EQ(f.read("Creatures/c0001.inf"),
              "CID=Wolf\r\nClass=Wolf\r\nPosX=3\r\nPosY=2\r\nPosL=1\r\nHunger=5");
    // An object already off the map is neither moved nor backed up.
    EXPECT_EQ(f.read("Items/i0001.inf"), "IID=Stein\r\nPosX=9\r\nPosY=9\r\nPosL=1\r\n");
    EXPECT_EQ(QStringLiteral("%1,%2,%3")
                  .arg(f.map().CustomStartX)
                  .arg(f.map().CustomStartY)
                  .arg(f.map().CustomStartL),
              "1,1,1");

    f.state.Document.Undo();
    EXPECT_EQ(f.read("Humans/h0001.inf"), ResizeFixture::human("Wache", 1, 1, 1));
    EXPECT_EQ(f.read("Humans/h0002.inf"), ResizeFixture::human("Koch", 2, 2, 2));
    EXPECT_EQ(f.read("Creatures/c0001.inf"), wolf);
    EXPECT_EQ(f.map().CustomStartX, 2);
}

TEST(MapResize, AnObjectThatCannotGoLeavesMapAndObjectsAsTheyWere) {
    ResizeFixture f;
    const QByteArray upstairs = ResizeFixture::human("Koch", 2, 2, 2);
    f.write("Humans/h0002.inf", upstairs);
    f.write("Creatures/c0001.inf", "CID=Wolf\r\nPosX=4\r\nPosY=3\r\nPosL=1\r\n");
    // The wolf's backup name is taken by a folder: the human, moved aside first, comes back.
    QDir().mkpath(f.path("Creatures/c0001.bak"));
    const QByteArray before = Dump(f.map());

    QString error;
    // The failure is reported with the blocking path and nothing is left changed, not even a step
    // on the undo stack.
    EXPECT_FALSE(f.resize(3, 2, 1, ResizeAnchor::NorthWest, &error));
    EXPECT_EQ(error, f.path("Creatures/c0001.bak") + ": ein Ordner, keine Datei");
    EXPECT_EQ(Dump(f.map()), before);
    EXPECT_EQ(f.read("Humans/h0002.inf"), upstairs);
    EXPECT_FALSE(f.exists("Humans/h0002.bak"));
    EXPECT_EQ(f.state.Document.UndoStack().count(), 0);
}

TEST(MapResize, RefusesSizesTheMapCannotHave) {
    ResizeFixture f;
    QString error;
    // 0 is not a valid width.
    EXPECT_FALSE(PlanMapResize(f.state, 0, 3, 2, ResizeAnchor::Center, &error));
    EXPECT_EQ(error, "Ungültige Kartengröße 0 x 3 x 2.");
    // An unknown anchor name gives no anchor.
    EXPECT_FALSE(ResizeAnchorFromName(QStringLiteral("middle")));
    f.state.Document.Close();
    // Planning needs an open map.
    EXPECT_FALSE(PlanMapResize(f.state, 4, 3, 2, ResizeAnchor::Center, &error));
    EXPECT_EQ(error, "Es ist keine Karte geöffnet.");
}

}  // namespace
}  // namespace mapedit
