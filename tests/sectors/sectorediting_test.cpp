/*
 * Checks SectorEditing, which asks for sector names and values through the prompter, checks them,
 * and changes the map through undoable commands on the document. EditFixture supplies the state,
 * the prompter whose answers are queued before each call, and a count of the changes made. Tests
 * compare prompt and message texts, the resulting sectors and the undo history.
 */
#include "sectors/sectorediting.h"

#include <gtest/gtest.h>

#include "editing/editfixture.h"

using namespace mapedit;
using mapedit::test::EditFixture;

namespace {

// Hall and Cellar are added after default, which the map already has, so Item(1) is default,
// Item(2) is Hall and Item(3) is Cellar.
struct SectorEditingTest : EditFixture {
    SectorEditing editing{state, prompter};
    SectorEditingTest() {
        map().Sectors().Add(QStringLiteral("Hall"));
        map().Sectors().Add(QStringLiteral("Cellar"));
    }
    const Sector& item(int i) { return map().Sectors().Item(i); }
    // Joins every prompt and message text with "|", so one string shows both their order and their
    // wording.
    QString shown() { return prompter.texts().join(u'|'); }
};

TEST(SectorEditing, AddSectorAsksAgainAfterEachRefusalUntilANameFits) {
    SectorEditingTest f;
    // Each refusal's message takes an answer of its own.
    for (const char* name : {"", "HALL", "Top\nFloor", "Kammer \xe2\x9c\x93"}) {
        f.prompter.queueText(QString::fromUtf8(name));
        f.prompter.queueButton(MsgAnswer::Ok);
    }
    f.prompter.queueText("Attic");
    EXPECT_EQ(f.editing.AddSector(), "Attic");
    EXPECT_EQ(f.shown(),
              QString::fromUtf8("Name des neuen Sektors:|Der Sektorname darf nicht leer sein.|"
                                "Name des neuen Sektors:|Es gibt bereits einen Sektor namens "
                                "\"Hall\".|Name des neuen Sektors:|Der Sektorname darf keinen "
                                "Zeilenumbruch enthalten.|Name des neuen Sektors:|Der Sektorname "
                                "enthält Zeichen, die die Info-Datei nicht speichern kann: "
                                "\xe2\x9c\x93|Name des neuen Sektors:"));
    // The transcript alternates prompt and message, so t[6] is the fourth prompt, shown after the
    // line-break refusal.
    const auto& t = f.prompter.transcript();
    EXPECT_EQ(t[0].title, "Sektor hinzufügen");
    EXPECT_EQ(t[1].style, MsgStyle::Exclamation);
    EXPECT_EQ(t[1].title, "Sektor hinzufügen");
    // The refused name is offered again for correction.
    EXPECT_EQ(t[6].preset, "Top\nFloor");
    // Only Attic was added, as Item(4), and it equals a default Sector that differs only in its
    // name.
    ASSERT_EQ(f.map().Sectors().Count(), 4);
    Sector expected;
    expected.Name = QStringLiteral("Attic");
    EXPECT_EQ(f.item(4), expected);
    EXPECT_EQ(f.changes(), 1);
}

TEST(SectorEditing, AddSectorCancelledOrWithoutMapAddsNothing) {
    SectorEditingTest f;
    f.prompter.queueCancel();
    // Cancelling the prompt returns an empty name and adds nothing.
    EXPECT_EQ(f.editing.AddSector(), "");
    EXPECT_EQ(f.map().Sectors().Count(), 3);
    f.state.Document.Close();
    EXPECT_EQ(f.editing.AddSector(), "");
    // Without a map, AddSector returns at once without asking, so the transcript still holds only
    // the first prompt.
    EXPECT_EQ(f.prompter.transcript().size(), 1u);
}

TEST(SectorEditing, DefaultCannotBeRemovedNorRenamedButDefaultCapitalCan) {
    SectorEditingTest f;
    EXPECT_FALSE(f.editing.RemoveSector("default"));
    EXPECT_EQ(f.editing.RenameSector("default"), "");
    // The shown texts hold just these two messages, so RemoveSector("") below refuses without a
    // message.
    EXPECT_EQ(f.shown(),
              "Standard-Sektor kann nicht gelöscht werden!|"
              "Standard-Sektor kann nicht umbenannt werden!");
    EXPECT_EQ(f.prompter.transcript()[0].style, MsgStyle::OkOnly);
    EXPECT_EQ(f.prompter.transcript()[0].title, "");
    EXPECT_EQ(f.map().Sectors().Count(), 3);
    EXPECT_FALSE(f.editing.RemoveSector(""));

    // The check is case-sensitive, so "Default" can be removed and default stays as Item(1).
    f.map().Sectors().Add(QStringLiteral("Default"));
    EXPECT_TRUE(f.editing.RemoveSector("Default"));
    EXPECT_EQ(f.map().Sectors().Count(), 3);
    EXPECT_EQ(f.item(1).Name, "default");
}

TEST(SectorEditing, RenameChecksTheNameAndTheSquaresFollow) {
    SectorEditingTest f;
    // One square uses another case of the name and sits on another level. Both must follow the
    // rename.
    f.map().Square(2, 2, 1).SetSector("hall");
    f.map().Square(3, 3, 2).SetSector("Hall");
    // "cellar" collides with Cellar regardless of case. The second answer, another case of the
    // sector's own name, is accepted.
    f.prompter.queueText("cellar");
    f.prompter.queueButton(MsgAnswer::Ok);
    f.prompter.queueText("hall");  // another case of its own name is fine
    EXPECT_EQ(f.editing.RenameSector("Hall"), "hall");
    EXPECT_EQ(f.shown(),
              "Neuer Name des Sektors:|Es gibt bereits einen Sektor namens "
              "\"Cellar\".|Neuer Name des Sektors:");
    EXPECT_EQ(f.prompter.transcript()[0].preset, "Hall");
    EXPECT_EQ(f.prompter.transcript()[0].title, "Sektor umbenennen");
    EXPECT_EQ(f.item(2).Name, "hall");
    EXPECT_EQ(f.map().Square(3, 3, 2).Sector(), "hall");

    f.prompter.queueText("Great Hall");
    EXPECT_EQ(f.editing.RenameSector("hall"), "Great Hall");
    EXPECT_EQ(f.map().Square(2, 2, 1).Sector(), "Great Hall");
    EXPECT_EQ(f.map().Square(3, 3, 2).Sector(), "Great Hall");
    EXPECT_EQ(f.changes(), 2);
    // Each undo restores each square's own earlier spelling, "hall" and "Hall", rather than one
    // name for both.
    f.state.Document.Undo();
    f.state.Document.Undo();
    EXPECT_EQ(f.map().Square(2, 2, 1).Sector(), "hall");
    EXPECT_EQ(f.map().Square(3, 3, 2).Sector(), "Hall");
}

TEST(SectorEditing, EveryValueTypeEditedOrRefused) {
    struct Case {
        const char* key;
        const char* text;
        const char* shown;    // the row's value afterwards
        const char* message;  // "" when accepted
    };
    // Integers are trimmed and must fit a 32-bit int, so 2147483647 passes and 2147483648 does
    // not. Decimals, &H hex and empty text are refused. Booleans take only True or False. Text may
    // be empty or non-ASCII, but not hold a line break or a character the info file cannot store.
    const Case cases[] = {
        {"WeatherTemperature", " -40 ", "-40", ""},
        {"Visibility", "2147483647", "2147483647", ""},
        {"Lighting", "2147483648", "1", "Ungültige Daten."},
        {"WeatherWind", "1.5", "10", "Ungültige Daten."},
        {"WeatherWind", "&H10", "10", "Ungültige Daten."},
        {"Visibility", "", "100", "Ungültige Daten."},
        {"CanEnter", "False", "False", ""},
        {"IsSecret", "True", "True", ""},
        {"IsSecret", "vielleicht", "False", "Ungültige Daten."},
        {"Bottom", "0007", "0007", ""},
        {"Title", "", "", ""},
        {"AudioEnv", "Höhle", "Höhle", ""},
        {"Ceiling", "a\r\nb", "default", "Der Wert darf keinen Zeilenumbruch enthalten."},
        {"Title", "\xe2\x9c\x93", "unknown",
         "Der Wert enthält Zeichen, die die Info-Datei nicht speichern kann: \xe2\x9c\x93"},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so every case starts from Hall's defaults and no changes.
        SectorEditingTest f;
        const QString key = QString::fromUtf8(c.key);
        const bool changed = f.editing.SetValue("Hall", key, QString::fromUtf8(c.text));
        SCOPED_TRACE(c.key + std::string(" = ") + c.text);
        // A value is accepted exactly when no message is shown, and only then is a change counted.
        EXPECT_EQ(changed, *c.message == '\0');
        EXPECT_EQ(SectorRows::ValueText(f.item(2), key), QString::fromUtf8(c.shown));
        EXPECT_EQ(f.shown(), QString::fromUtf8(c.message));
        EXPECT_EQ(f.changes(), changed ? 1 : 0);
    }
}

TEST(SectorEditing, RainAndSnowShareTheOnePrecipitation) {
    SectorEditingTest f;
    const auto rows = [&] {
        return SectorRows::ValueText(f.item(2), "WeatherRain") + u'/' +
               SectorRows::ValueText(f.item(2), "WeatherSnow");
    };
    EXPECT_EQ(rows(), "0/0");
    // Setting snow stores precipitation kind 2 with the amount, so the rain row reads 0.
    ASSERT_TRUE(f.editing.SetValue("Hall", "WeatherSnow", "30"));
    EXPECT_EQ(rows(), "0/30");
    EXPECT_EQ(f.item(2).Weather.PrecipitationKind, 2);
    // Setting rain replaces the kind, so snow drops to 0: the two rows are views of one kind and
    // one amount.
    ASSERT_TRUE(f.editing.SetValue("Hall", "WeatherRain", "5"));
    EXPECT_EQ(rows(), "5/0");
    // Undo restores the snow values from before the rain edit.
    f.state.Document.Undo();
    EXPECT_EQ(rows(), "0/30");
    EXPECT_EQ(f.lastEdit(), "Sektor Hall: WeatherSnow");
}

}  // namespace
