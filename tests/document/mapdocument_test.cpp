/*
 * Tests the document held in ModMapEdit across Close and a second Open, and how Map normalises
 * property values. Edits are built with MakeWallCommand and pushed onto the document's undo stack,
 * while QSignalSpy records the modifiedChanged and wallsChanged notices. Closing must clear the
 * map, MapName, GeoFile, the history and the modified flag. Opening another map must start an
 * empty history that the first map's steps cannot reach.
 */
#include "document/mapdocument.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "document/map.h"
#include "document/modmapedit.h"
#include "document/wallcommand.h"
#include "support/testmap.h"

using namespace mapedit;

namespace {

// A side x side map with a single level; the helpers below work on level 1.
std::unique_ptr<Map> SmallMap(qint32 side) {
    return test::MakeTestMap({.countX = side, .countY = side, .countL = 1});
}

// Switches wall `wall` of square (x, y) on level 1 on, through the document's history.
void SwitchOn(ModMapEdit& state, qint32 x, qint32 y, int wall) {
    // The command is null when no map is open, hence the ASSERT; Push takes it over from the
    // unique_ptr.
    auto command = MakeWallCommand(state.Document, QStringLiteral("Wand umschalten"), 1,
                                   QRect(x, y, 1, 1), wall, [](WallData& d) { d.Enabled = true; });
    ASSERT_NE(command, nullptr);
    state.Document.Push(command.release());
}

bool WallOn(Map& map, qint32 x, qint32 y, int wall) {
    return map.Square(x, y, 1).Wall(wall).Enabled();
}

TEST(MapDocument, ClosingDropsTheMapItsHistoryAndItsName) {
    ModMapEdit state;
    EXPECT_FALSE(state.IsMapOpen());
    state.Document.Open(SmallMap(4), QStringLiteral("Burg"));
    // Set by hand so the test sees Close clear it along with the name.
    state.GeoFile = QStringLiteral("Maps/Burg/Burg.dat");
    ASSERT_TRUE(state.IsMapOpen());
    EXPECT_EQ(state.MapName, QStringLiteral("Burg"));
    // Made before the edit, so it records both the switch to modified and the switch back on
    // Close.
    QSignalSpy modified(&state.Document, &MapDocument::modifiedChanged);
    SwitchOn(state, 1, 1, 0);
    ASSERT_TRUE(state.Document.IsModified());

    state.Document.Close();

    EXPECT_EQ(state.Document.map(), nullptr);
    EXPECT_FALSE(state.IsMapOpen());
    EXPECT_EQ(state.MapName, QString());
    EXPECT_EQ(state.GeoFile, QString());
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
    EXPECT_FALSE(state.Document.IsModified());
    ASSERT_EQ(modified.size(), 2);
    EXPECT_EQ(modified[0][0].toBool(), true);
    EXPECT_EQ(modified[1][0].toBool(), false);
    // Nothing is left to undo or redo, and no edit can be made.
    state.Document.Undo();
    state.Document.Redo();
    EXPECT_EQ(MakeWallCommand(state.Document, QStringLiteral("Wand umschalten"), 1,
                              QRect(1, 1, 1, 1), 0, [](WallData& d) { d.Enabled = true; }),
              nullptr);
}

TEST(MapDocument, OpeningAnotherMapStartsAHistoryOfItsOwn) {
    ModMapEdit state;
    state.Document.Open(SmallMap(4), QStringLiteral("Burg"));
    SwitchOn(state, 1, 1, 0);
    SwitchOn(state, 2, 1, 0);
    // Leaves one step to undo and one to redo, both of which Open must discard.
    state.Document.Undo();  // a step to redo as well as one to undo
    ASSERT_TRUE(state.Document.UndoStack().canRedo());

    auto next = SmallMap(3);
    // Kept before the move, since Open takes the unique_ptr.
    Map* keller = next.get();
    state.Document.Open(std::move(next), QStringLiteral("Keller"));

    EXPECT_EQ(state.Document.map(), keller);
    EXPECT_EQ(state.MapName, QStringLiteral("Keller"));
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
    EXPECT_FALSE(state.Document.IsModified());
    // The steps of the map before never reach this one.
    state.Document.Undo();
    state.Document.Redo();
    // Neither Undo nor Redo touched squares 1,1 and 2,1, which the old history had edited.
    EXPECT_FALSE(WallOn(*keller, 1, 1, 0));
    EXPECT_FALSE(WallOn(*keller, 2, 1, 0));
    EXPECT_FALSE(state.Document.IsModified());

    // An edit after the reopen works on the new map, back and forth.
    QSignalSpy walls(&state.Document, &MapDocument::wallsChanged);
    SwitchOn(state, 2, 3, 1);
    EXPECT_TRUE(WallOn(*keller, 2, 3, 1));
    EXPECT_TRUE(state.Document.IsModified());
    state.Document.Undo();
    EXPECT_FALSE(WallOn(*keller, 2, 3, 1));
    EXPECT_FALSE(state.Document.IsModified());
    state.Document.Redo();
    EXPECT_TRUE(WallOn(*keller, 2, 3, 1));
    // Push, Undo and Redo each emit one notice carrying the level and the edited rectangle.
    ASSERT_EQ(walls.size(), 3);
    for (const QList<QVariant>& notice : walls) {
        EXPECT_EQ(notice[0].toInt(), 1);
        EXPECT_EQ(notice[1].toRect(), QRect(2, 3, 1, 1));
    }
    EXPECT_EQ(state.Document.UndoStack().count(), 1);
}

// Flags take True, Falsch, #TRUE# and -2 (as 1), but refuse " true " with blanks and words such as
// "vielleicht".
TEST(MapDocument, AValueIsNormalisedAsTheMapStoresIt) {
    struct Case {
        const char* name;
        const char* value;
        std::optional<QString> stored;  // nullopt: the map refuses it
    };
    // Names match regardless of case and surrounding blanks. Title keeps its blanks, and an empty
    // title is stored as a null QString. Numbers are trimmed, read as decimal or &H hex (&H10 ->
    // 16) and rounded half to even (2.5 -> 2, 3.5 -> 4). Trailing letters, empty text, 3000000000,
    // CountX and unknown names are refused.
    const Case cases[] = {
        {"Title", " Große Halle ", QStringLiteral(" Große Halle ")},
        {"title", "", QString()},
        {"BGImage", "himmel.bmp", QStringLiteral("himmel.bmp")},
        {"AllowTravel", "True", QStringLiteral("1")},
        {"allowtravel", "Falsch", QStringLiteral("0")},
        {"IsIndoor", "#TRUE#", QStringLiteral("1")},
        {"IsIndoor", "-2", QStringLiteral("1")},
        {"IsIndoor", " true ", std::nullopt},
        {"IsIndoor", "vielleicht", std::nullopt},
        {"CustomStartX", "007", QStringLiteral("7")},
        {"CustomStartY", " -3 ", QStringLiteral("-3")},
        {"CustomStartL", "2.5", QStringLiteral("2")},
        {"CustomStartL", "3.5", QStringLiteral("4")},
        {"CustomStartX", "&H10", QStringLiteral("16")},
        {"CustomStartX", "12abc", std::nullopt},
        {"CustomStartX", "3000000000", std::nullopt},
        {"CustomStartX", "", std::nullopt},
        {" CustomStartY ", "5", QStringLiteral("5")},
        {"CountX", "5", std::nullopt},
        {"Unbekannt", "x", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name), value = QString::fromUtf8(c.value);
        SCOPED_TRACE((name + u'=' + value).toStdString());
        EXPECT_EQ(Map::NormalizedProperty(name, value), c.stored);
        // Setting the value on a map gives the same text back, or leaves the map as it was.
        Map map;
        map.SetCountX(9);
        // Read before setting, so a refused value can be shown to leave the property unchanged.
        const std::optional<QString> before = map.Property(name);
        EXPECT_EQ(map.SetProperty(name, value), c.stored.has_value());
        EXPECT_EQ(map.Property(name), c.stored ? c.stored : before);
    }
}

}  // namespace
