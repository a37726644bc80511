/*
 * Tests the sector commands of the map document. Each Make… factory builds an undoable command, or
 * returns null when the edit would change nothing, and the test pushes that command onto the
 * document's history. Squares are named directly to set up a case, then read back as sector names,
 * as rows of initials or as the document's sector list. Undo and redo must restore each square's
 * exact old spelling and each sector's place and values. Renamed names must also survive a save
 * and load of the geometry file.
 */
#include "document/sectorcommands.h"

#include <gtest/gtest.h>

#include "document/mapgeometryfile.h"
#include "editing/editfixture.h"
#include "support/tempdir.h"

using namespace mapedit;
using mapedit::test::EditFixture;

namespace {

// The fixture starts with the sector list default, Hall (titled "Große Halle"), Cellar; the tests
// below rely on that order and on Hall sitting at position 2.
struct SectorCommandsTest : EditFixture {
    SectorCommandsTest() {
        map().Sectors().Add(QStringLiteral("Hall")).Title = QStringLiteral("Große Halle");
        map().Sectors().Add(QStringLiteral("Cellar"));
    }
    void push(std::unique_ptr<QUndoCommand> command) {
        ASSERT_NE(command, nullptr);
        state.Document.Push(command.release());
    }
    QString sector(qint32 x, qint32 y, qint32 l = 1) { return map().Square(x, y, l).Sector(); }
    // Sets the name straight on the square, outside the history, so Undo never takes these set-up
    // names back.
    void name(qint32 x, qint32 y, qint32 l, const char* text) {
        map().Square(x, y, l).SetSector(QString::fromUtf8(text));
    }
    // Level l's squares as rows of sector initials ("d" default, "-" empty).
    QString rows(qint32 l = 1, qint32 width = 5, qint32 height = 4) {
        QString out;
        for (qint32 y = 1; y <= height; ++y) {
            for (qint32 x = 1; x <= width; ++x) {
                const QString s = sector(x, y, l);
                out += s.isEmpty() ? QChar(u'-') : s[0];
            }
            out += u'|';
        }
        return out;
    }
    QStringList sectorNames() {
        QStringList names;
        // Sectors are indexed from 1 through Count.
        for (int i = 1; i <= map().Sectors().Count(); ++i) names << map().Sectors().Item(i).Name;
        return names;
    }
};

TEST(SectorCommands, AssignOneRectangleUndoRedo) {
    SectorCommandsTest f;
    f.name(3, 2, 2, "Cellar");
    f.name(2, 3, 2, "hall");
    const QString before = f.rows(2);
    auto command =
        MakeAssignSector(f.state.Document, 2, QRect(QPoint(2, 2), QPoint(4, 3)), "Hall");
    ASSERT_NE(command, nullptr);
    // Default, Cellar, default on row 2; hall, default, default on row 3: six changes in
    // five runs of equal old names.
    EXPECT_EQ(command->RunCount(), 5);
    f.state.Document.Push(command.release());
    // The "hall" at column 2, row 3 is rewritten as "Hall", so a name that differs only in case
    // still counts as a change.
    EXPECT_EQ(f.rows(2), "ddddd|dHHHd|dHHHd|ddddd|");
    EXPECT_EQ(f.rows(1), "ddddd|ddddd|ddddd|ddddd|");
    // The whole rectangle is a single edit in the history.
    EXPECT_EQ(f.changes(), 1);
    EXPECT_EQ(f.lastEdit(), "Sektor zuweisen");

    f.state.Document.Undo();
    EXPECT_EQ(f.rows(2), before);
    EXPECT_EQ(f.sector(2, 3, 2), "hall");
    EXPECT_EQ(f.sector(3, 2, 2), "Cellar");
    f.state.Document.Redo();
    EXPECT_EQ(f.rows(2), "ddddd|dHHHd|dHHHd|ddddd|");
}

TEST(SectorCommands, AssignClipsToTheMapAndSkipsWhatHoldsTheName) {
    SectorCommandsTest f;
    // Every square already holds "default", so nothing would change and no command is made.
    EXPECT_EQ(MakeAssignSector(f.state.Document, 1, QRect(1, 1, 8, 8), "default"), nullptr);
    // Level 3 lies outside the map, as does the rectangle starting at 9,9 below, so neither yields
    // a command.
    EXPECT_EQ(MakeAssignSector(f.state.Document, 3, QRect(1, 1, 2, 2), "Hall"), nullptr);
    EXPECT_EQ(MakeAssignSector(f.state.Document, 1, QRect(9, 9, 3, 3), "Hall"), nullptr);
    // Clipped to columns and rows 7 and 8, the corner left inside the 8-by-8 map: four squares,
    // counted below with the case of the name ignored.
    auto command = MakeAssignSector(f.state.Document, 1, QRect(7, 7, 5, 5), "Hall");
    ASSERT_NE(command, nullptr);
    f.state.Document.Push(command.release());
    EXPECT_EQ(f.map().CountSquaresInSector("HALL"), 4);
}

TEST(SectorCommands, RenameTakesTheSquaresOfEveryCaseAlongAndBack) {
    SectorCommandsTest f;
    f.name(1, 1, 1, "Hall");
    f.name(2, 1, 1, "hall");
    f.name(3, 1, 2, "HALL");
    f.name(4, 1, 1, "Hallway");
    QList<std::pair<qint32, QRect>> notices;
    QObject::connect(&f.state.Document, &MapDocument::squaresChanged, [&](qint32 l, QRect r) {
        notices.append({l, r});
    });

    // The rename takes along every square whose name matches "Hall" in any case, on both levels,
    // but not "Hallway", which only starts with it.
    f.push(MakeRenameSector(f.state.Document, "Hall", "Great Hall"));
    EXPECT_EQ(f.sectorNames(), QStringList({"default", "Great Hall", "Cellar"}));
    EXPECT_EQ(f.sector(1, 1), "Great Hall");
    EXPECT_EQ(f.sector(2, 1), "Great Hall");
    EXPECT_EQ(f.sector(3, 1, 2), "Great Hall");
    EXPECT_EQ(f.sector(4, 1), "Hallway");
    EXPECT_EQ(f.map().CountSquaresInSector("great hall"), 3);
    // The renamed sector keeps its place and its title.
    EXPECT_EQ(f.map().Sectors().Item(2).Title, "Große Halle");
    // Both levels are told, so the board repaints whichever it shows.
    ASSERT_EQ(notices.size(), 2);
    // The second notice covers all of level 2, from 1,1 to 8,8.
    EXPECT_EQ(notices[1], std::make_pair(2, QRect(1, 1, 8, 8)));

    // A square named afterwards by its new name, then everything taken back.
    f.push(MakeAssignSector(f.state.Document, 1, QRect(5, 1, 1, 1), "Great Hall"));
    f.state.Document.Undo();
    f.state.Document.Undo();
    // Undoing the rename restores each square's own spelling, not the sector's.
    EXPECT_EQ(f.sectorNames(), QStringList({"default", "Hall", "Cellar"}));
    EXPECT_EQ(f.sector(1, 1), "Hall");
    EXPECT_EQ(f.sector(2, 1), "hall");
    EXPECT_EQ(f.sector(3, 1, 2), "HALL");
    EXPECT_EQ(f.sector(5, 1), "default");
    // A name that no longer exists is added afresh, not found in the old one's place.
    f.push(MakeAssignSector(f.state.Document, 1, QRect(6, 1, 1, 1), "Great Hall"));
    EXPECT_EQ(f.sector(6, 1), "Great Hall");
    // The squares that went back to "Hall" are untouched by the newly added sector.
    EXPECT_EQ(f.sector(1, 1), "Hall");
    f.state.Document.Undo();
    f.state.Document.Redo();
    // After the undo and redo, "Hall" still counts its three squares, the lookup ignoring case.
    EXPECT_EQ(f.map().CountSquaresInSector("Hall"), 3);
}

TEST(SectorCommands, RenamedSquaresAreWrittenUnderTheirNewName) {
    QString fileError;
    SectorCommandsTest f;
    f.name(1, 1, 1, "hall");
    f.name(2, 2, 1, "Cellar");
    f.push(MakeRenameSector(f.state.Document, "Hall", "Cellar2"));
    // Renamed onto a name squares already hold: both keep their names and are saved.
    f.push(MakeRenameSector(f.state.Document, "Cellar", "Vault"));
    mapedit::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("m.dat"));
    ASSERT_TRUE(GeometryFile::Save(f.map(), path, &fileError)) << fileError.toStdString();
    // The loaded map is given the same size before Load fills it: 8 by 8 squares on 2 levels.
    Map loaded;
    loaded.SetCountX(8);
    loaded.SetCountY(8);
    loaded.SetCountL(2);
    ASSERT_TRUE(loaded.CreateSquares());
    ASSERT_TRUE(GeometryFile::Load(loaded, path, &fileError)) << fileError.toStdString();
    EXPECT_EQ(loaded.Square(1, 1, 1).Sector(), "Cellar2");
    EXPECT_EQ(loaded.Square(2, 2, 1).Sector(), "Vault");
    EXPECT_EQ(loaded.Square(3, 3, 1).Sector(), "default");
}

TEST(SectorCommands, RemoveKeepsTheSquaresAndUndoPutsTheSectorBackInPlace) {
    SectorCommandsTest f;
    f.name(1, 1, 1, "Hall");
    QStringList told;
    QObject::connect(&f.state.Document, &MapDocument::sectorsChanged,
                     [&](MapDocument::SectorChange, QString name) { told << name; });
    // The lookup by "hall" finds "Hall"; the list loses the entry, but the squares keep their
    // names.
    f.push(MakeRemoveSector(f.state.Document, "hall"));
    EXPECT_EQ(f.sectorNames(), QStringList({"default", "Cellar"}));
    EXPECT_EQ(f.sector(1, 1), "Hall");
    f.state.Document.Undo();
    EXPECT_EQ(f.sectorNames(), QStringList({"default", "Hall", "Cellar"}));
    EXPECT_EQ(f.map().Sectors().Item(2).Title, "Große Halle");
    // Both the removal and its undo announce the stored spelling "Hall", not the "hall" that was
    // passed in.
    EXPECT_EQ(told, QStringList({"Hall", "Hall"}));
    // A name that is not in the list gives no command.
    EXPECT_EQ(MakeRemoveSector(f.state.Document, "Attic"), nullptr);
}

TEST(SectorCommands, AddAppendsWithTheDefaultsAndValuesChangeOneSector) {
    SectorCommandsTest f;
    f.push(MakeAddSector(f.state.Document, "Attic"));
    ASSERT_EQ(f.map().Sectors().Count(), 4);
    Sector expected;
    expected.Name = QStringLiteral("Attic");
    // The new sector is appended at the end and equals a default Sector that carries only the
    // name.
    EXPECT_EQ(f.map().Sectors().Item(4), expected);
    EXPECT_EQ(f.lastEdit(), "Sektor hinzufügen");

    Sector after = f.map().Sectors().Item(2);
    // The name in the new values is ignored and only the other fields are applied, so the sector
    // stays Hall.
    after.Name = QStringLiteral("ignored");
    after.Visibility = 40;
    // Passing the sector's current values would change nothing, so no command is made.
    EXPECT_EQ(MakeSectorValues(f.state.Document, "Hall", f.map().Sectors().Item(2), "x"), nullptr);
    f.push(MakeSectorValues(f.state.Document, "Hall", after, SectorValueText("Hall", "V")));
    EXPECT_EQ(f.map().Sectors().Item(2).Visibility, 40);
    EXPECT_EQ(f.map().Sectors().Item(2).Name, "Hall");
    EXPECT_EQ(f.lastEdit(), "Sektor Hall: V");
    f.state.Document.Undo();
    f.state.Document.Undo();
    // The two undos take back the value change and then the add; Visibility returns to the 100
    // that Hall had before.
    EXPECT_EQ(f.map().Sectors().Item(2).Visibility, 100);
    EXPECT_EQ(f.map().Sectors().Count(), 3);
}

TEST(SectorCommands, NothingWithoutAMap) {
    // A fresh state has no map opened, so every factory returns null.
    ModMapEdit state;
    EXPECT_EQ(MakeAddSector(state.Document, "A"), nullptr);
    EXPECT_EQ(MakeAssignSector(state.Document, 1, QRect(1, 1, 1, 1), "A"), nullptr);
    EXPECT_EQ(MakeRenameSector(state.Document, "A", "B"), nullptr);
}

}  // namespace
