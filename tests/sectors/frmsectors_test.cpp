// The sector editor as the user drives it: its two lists, their popups, values edited in place
// and the floor texture chosen in the image grid viewer.
#include "sectors/ui/frmsectors.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <memory>

#include "catalogue/ui/frmgridimageview.h"
#include "document/modmapedit.h"
#include "document/sectorcommands.h"
#include "support/dialogs.h"
#include "support/installation.h"

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mapedit {
namespace {

using test::WhenDialogShown;

// Builds a right-button press at a widget-local point, with the matching global position, and
// delivers it at once through sendEvent, so any popup it opens can be checked right after the
// call.
void RightPress(QWidget* widget, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Writes an 8 x 8 bitmap of one colour. The ASSERT inside a void helper ends only this helper, not
// the calling test.
void WriteBmp(const QString& path, QRgb color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "BMP")) << path.toStdString();
}

// An open map of 4 x 4 squares with the sectors default, Hall and Cellar, and the sector
// editor on it.
class SectorsWindow : public ::testing::Test {
protected:
    // Sectors are numbered from 1: Item(1) is default, which the map already has, Item(2) is Hall
    // and Item(3) is Cellar. Hall also gets Bottom "12", and square (2, 2, 1) is put into Hall.
    SectorsWindow() {
        state.SharedPath = inst.sharedPath();
        state.Document.Open(std::make_unique<Map>(), QStringLiteral("Burg"));
        Map& m = *state.Document.map();
        // The counts are set before CreateNewMapSquares builds the squares.
        m.SetCountX(4);
        m.SetCountY(4);
        m.SetCountL(1);
        m.CreateNewMapSquares();
        m.Sectors().Add(QStringLiteral("Hall")).Bottom = QStringLiteral("12");
        m.Sectors().Add(QStringLiteral("Cellar"));
        m.Square(2, 2, 1).SetSector(QStringLiteral("Hall"));
        // Load fills both lists; show is needed because the tests check visible editors and
        // popups.
        window = std::make_unique<frmSectors>(state, state.Document, inst.platform(), nullptr);
        window->Load();
        window->show();
    }

    Map& map() { return *state.Document.map(); }
    QStringList Listed() {
        QStringList names;
        for (int i = 0; i < window->lstSectors->count(); ++i)
            names << window->lstSectors->item(i)->text();
        return names;
    }
    // The "Wert" column, row by row.
    QStringList Values() {
        QStringList values;
        for (int i = 0; i < window->lsvSData->topLevelItemCount(); ++i)
            values << window->lsvSData->topLevelItem(i)->text(1);
        return values;
    }
    void Select(const char* sector) {
        // Matching is exact and case-sensitive. A missing or duplicate name fails the assertion,
        // which ends only this helper.
        const auto found = window->lstSectors->findItems(sector, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << sector;
        window->lstSectors->setCurrentItem(found.first());
    }
    void SelectRow(const char* key) {
        // Row(key) finds the settings row whose first column is key.
        window->lsvSData->setCurrentItem(window->Row(QString::fromLatin1(key)));
    }
    // Opens the row's editor with a key, as the user would.
    QWidget* OpenEditor(const char* key, Qt::Key with) {
        SelectRow(key);
        window->lsvSData->setFocus();
        QTest::keyClick(window->lsvSData, with);
        for (QWidget* editor : window->lsvSData->viewport()->findChildren<QWidget*>()) {
            const QString name = editor->objectName();
            if (editor->isVisible() && (name == "txtValue" || name == "cmbValue")) return editor;
        }
        return nullptr;
    }
    void Commit(QWidget* editor) {
        // Enter both confirms the editor and closes it.
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits after the key, and the window takes the value after that.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    test::Installation inst;
    ModMapEdit state;
    std::unique_ptr<frmSectors> window;
};

TEST_F(SectorsWindow, WithoutAMapBothListsAreEmptyAndThePlaceIsKept) {
    state.Document.Close();
    frmSectors empty(state, state.Document, inst.platform(), nullptr);
    // The window is moved before Load, and Unload stores that position in the settings.
    empty.move(140, 90);
    empty.Load();
    EXPECT_EQ(empty.windowTitle(), "Sektoren");
    EXPECT_EQ(empty.lstSectors->count(), 0);
    EXPECT_EQ(empty.lsvSData->topLevelItemCount(), 0);
    empty.Unload();
    // Unload saves the position under OrvoEngine / MapEdit as frmSectors.Left and frmSectors.Top.
    EXPECT_EQ(inst.settings().get("OrvoEngine", "MapEdit", "frmSectors.Left", ""), "140");
    EXPECT_EQ(inst.settings().get("OrvoEngine", "MapEdit", "frmSectors.Top", ""), "90");
}

TEST_F(SectorsWindow, ListsTheSectorsAndTheTwelveSettingsOfTheSelectedOne) {
    EXPECT_EQ(Listed(), QStringList({"default", "Hall", "Cellar"}));
    QTreeWidget* rows = window->lsvSData;
    EXPECT_EQ(rows->headerItem()->text(0), "Einstellung");
    EXPECT_EQ(rows->headerItem()->text(1), "Wert");
    QStringList keys;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) keys << rows->topLevelItem(i)->text(0);
    EXPECT_EQ(keys, QStringList({"WeatherTemperature", "WeatherRain", "WeatherWind", "WeatherSnow",
                                 "Bottom", "Ceiling", "Title", "AudioEnv", "Visibility",
                                 "Lighting", "CanEnter", "IsSecret"}));
    // Before a sector is selected the rows exist, but all twelve values are empty.
    EXPECT_EQ(Values(), QStringList(12, QString()));
    Select("Hall");
    // Hall's values are defaults except Bottom, which the fixture set to "12".
    EXPECT_EQ(Values(), QStringList({"1500", "0", "10", "0", "12", "default", "unknown", "default",
                                     "100", "1", "True", "False"}));
}

TEST_F(SectorsWindow, ValuesAreEditedInPlaceAndRefusedWithTheirMessage) {
    Select("Hall");
    // A numeric row opens a line edit with Enter.
    QWidget* editor = OpenEditor("Visibility", Qt::Key_Return);
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    EXPECT_EQ(editor->objectName(), "txtValue");
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "100");
    qobject_cast<QLineEdit*>(editor)->setText("55");
    Commit(editor);
    EXPECT_EQ(map().Sectors().Item(2).Visibility, 55);
    EXPECT_EQ(window->Row("Visibility")->text(1), "55");

    // A boolean row opens a combo box with F2, offering only True and False.
    editor = OpenEditor("CanEnter", Qt::Key_F2);
    auto* choice = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "True");
    EXPECT_EQ(choice->count(), 2);
    choice->setCurrentText("False");
    Commit(editor);
    EXPECT_FALSE(map().Sectors().Item(2).CanEnter);
    EXPECT_EQ(window->Row("CanEnter")->text(1), "False");

    // The queued Ok answers the refusal message that the invalid value will show.
    inst.prompter.queueButton(MsgAnswer::Ok);
    editor = OpenEditor("Lighting", Qt::Key_Return);
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    qobject_cast<QLineEdit*>(editor)->setText("hell");
    Commit(editor);
    EXPECT_EQ(inst.prompter.texts(), QStringList({"Ungültige Daten."}));
    EXPECT_EQ(map().Sectors().Item(2).Lighting, 1);
    EXPECT_EQ(window->Row("Lighting")->text(1), "1");
    // Two commands: Visibility and CanEnter. The refused Lighting pushed none.
    EXPECT_EQ(state.Document.UndoStack().count(), 2);

    // The history takes it back, and the window follows.
    state.Document.Undo();
    EXPECT_EQ(window->Row("CanEnter")->text(1), "True");
    EXPECT_EQ(window->SelectedSector(), "Hall");
}

// Typing a value and then clicking another sector instead of Enter: the value belongs to the
// sector it was typed for.
TEST_F(SectorsWindow, AValueLandsInTheSectorItWasTypedForWhenAnotherIsClicked) {
    // The window is made active first, so the click below reaches an active window as a user's
    // click would.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Select("Hall");
    auto* line = qobject_cast<QLineEdit*>(OpenEditor("Title", Qt::Key_Return));
    ASSERT_NE(line, nullptr);
    line->setText("Festsaal");
    QListWidget* list = window->lstSectors;
    // item(2) is the third entry, Cellar.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(2)).center());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();

    EXPECT_EQ(window->SelectedSector(), "Cellar");
    EXPECT_EQ(map().Sectors().Item(2).Title, "Festsaal");
    // Cellar's Title keeps its default, so the typed value did not follow the selection.
    EXPECT_EQ(map().Sectors().Item(3).Title, "unknown");
    ASSERT_EQ(state.Document.UndoStack().count(), 1);
    // Command texts take the form "Sektor <name>: <key>".
    EXPECT_EQ(state.Document.UndoStack().text(0), "Sektor Hall: Title");
    EXPECT_EQ(window->Row("Title")->text(1), "unknown");  // the list shows Cellar's values
}

// Enter on a value without changing it: no command, the map stays unchanged, and the other
// precipitation row's 0 does not wipe the sector's rain.
TEST_F(SectorsWindow, ConfirmingAnUnchangedValueIsNoEdit) {
    // Precipitation kind 1 with amount 30 shows as rain 30 and snow 0. Committing the unchanged
    // snow row must therefore leave the rain alone.
    map().Sectors().Item(2).Weather.PrecipitationKind = 1;
    map().Sectors().Item(2).Weather.PrecipitationAmount = 30;
    Select("Hall");
    // A copy made before any editor opens, so that each key can be compared with it.
    const Sector before = map().Sectors().Item(2);
    for (const QString& key : SectorRows::Keys()) {
        SCOPED_TRACE(key.toStdString());
        QWidget* editor = OpenEditor(key.toLatin1().constData(), Qt::Key_Return);
        ASSERT_NE(editor, nullptr);
        Commit(editor);
        EXPECT_EQ(state.Document.UndoStack().count(), 0);
        EXPECT_TRUE(state.Document.UndoStack().isClean());
        // Sector equality covers every value, so no row changed another row's field.
        EXPECT_TRUE(map().Sectors().Item(2) == before);
    }
    EXPECT_EQ(window->Row("WeatherRain")->text(1), "30");
    EXPECT_EQ(window->Row("WeatherSnow")->text(1), "0");
    EXPECT_TRUE(inst.prompter.transcript().empty());
}

TEST_F(SectorsWindow, NothingToEditWithoutASelectedSector) {
    // No sector is selected, so the key opens no editor and nothing is pushed.
    QWidget* editor = OpenEditor("Visibility", Qt::Key_Return);
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor), nullptr);
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
}

TEST_F(SectorsWindow, RemoveRefusesDefaultAndTakesOthersFromListAndMap) {
    // With no sector selected, Remove neither asks nor changes anything.
    window->mnuRemove->trigger();  // nothing selected: nothing happens
    EXPECT_TRUE(inst.prompter.transcript().empty());
    Select("default");
    window->mnuRemove->trigger();
    EXPECT_EQ(inst.prompter.texts(), QStringList({"Standard-Sektor kann nicht gelöscht werden!"}));
    EXPECT_EQ(Listed(), QStringList({"default", "Hall", "Cellar"}));
    Select("Hall");
    window->mnuRemove->trigger();
    // Removal takes Hall from the list and from the map, but square (2, 2, 1) still names Hall.
    EXPECT_EQ(Listed(), QStringList({"default", "Cellar"}));
    EXPECT_EQ(map().Sectors().Count(), 2);
    EXPECT_EQ(map().Square(2, 2, 1).Sector(), "Hall");
}

TEST_F(SectorsWindow, AddAndRenameSelectTheirSector) {
    // The queued text answers the name prompt that Add opens.
    inst.prompter.queueText("Attic");
    window->mnuAdd->trigger();
    EXPECT_EQ(Listed(), QStringList({"default", "Hall", "Cellar", "Attic"}));
    EXPECT_EQ(window->SelectedSector(), "Attic");
    Select("Hall");
    inst.prompter.queueText("Great Hall");
    window->mnuRename->trigger();
    EXPECT_EQ(Listed(), QStringList({"default", "Great Hall", "Cellar", "Attic"}));
    EXPECT_EQ(window->SelectedSector(), "Great Hall");
    // Renaming also rewrites the squares that used the old name.
    EXPECT_EQ(map().Square(2, 2, 1).Sector(), "Great Hall");
}

// Commands pushed by others (the toolbox, a script) reach the window through the document.
TEST_F(SectorsWindow, FollowsSectorCommandsPushedOnTheDocument) {
    Select("Cellar");
    // The command is pushed directly on the document, not through the window, yet the list gains
    // Turm and selects it.
    state.Document.Push(MakeAddSector(state.Document, QStringLiteral("Turm")).release());
    EXPECT_EQ(Listed(), QStringList({"default", "Hall", "Cellar", "Turm"}));
    EXPECT_EQ(window->SelectedSector(), "Turm");
    // Undoing the push removes Turm from the list again.
    state.Document.Undo();
    EXPECT_EQ(Listed(), QStringList({"default", "Hall", "Cellar"}));
    // A copy of Cellar, Item(3), with only Lighting changed. MakeSectorValues sets the sector to
    // these values.
    Sector bright = map().Sectors().Item(3);
    bright.Lighting = 7;
    Select("Cellar");
    state.Document.Push(MakeSectorValues(state.Document, QStringLiteral("Cellar"), bright,
                                         QStringLiteral("Sektor Cellar: Lighting"))
                            .release());
    EXPECT_EQ(window->Row("Lighting")->text(1), "7");
}

TEST_F(SectorsWindow, PopupsOnRightButtonTheTexturePickerOnlyOnBottom) {
    QWidget* list = window->lstSectors->viewport();
    // item(2) is Cellar. The right press both opens the sector popup and selects Cellar.
    RightPress(list, window->lstSectors->visualItemRect(window->lstSectors->item(2)).center());
    EXPECT_TRUE(window->mnuSector->isVisible());
    EXPECT_EQ(window->SelectedSector(), "Cellar");
    window->mnuSector->hide();

    QTreeWidget* rows = window->lsvSData;
    // Right-presses on a row, reports whether the property popup appeared, and hides it again for
    // the next check.
    const auto rightOn = [&](const char* key) {
        RightPress(rows->viewport(), rows->visualItemRect(window->Row(key)).center());
        const bool shown = window->mnuCProps->isVisible();
        window->mnuCProps->hide();
        return shown;
    };
    EXPECT_FALSE(rightOn("Ceiling"));
    EXPECT_FALSE(rightOn("Title"));
    // Only the Bottom row offers the popup with the texture choice.
    EXPECT_TRUE(rightOn("Bottom"));
    EXPECT_EQ(window->mnuCustom->text(), "Benutzerdefiniert...");

    int asked = 0;
    // Replaces the texture viewer with a stub that counts its calls and always picks "0042".
    window->SetTexturePicker([&](QWidget*) -> std::optional<QString> {
        ++asked;
        return QString("0042");
    });
    SelectRow("Ceiling");
    window->mnuCustom->trigger();
    // With the Ceiling row selected, Custom does not ask for a texture.
    EXPECT_EQ(asked, 0);
    SelectRow("Bottom");
    window->mnuCustom->trigger();
    EXPECT_EQ(asked, 1);
    // Cellar is still selected from the right press, so its Bottom, Item(3), takes the picked
    // value.
    EXPECT_EQ(map().Sectors().Item(3).Bottom, "0042");
}

TEST_F(SectorsWindow, APictureDoubleClickedInTheViewerBecomesTheFloor) {
    const QString folder = inst.sharedPath() + "/Images/Textures";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two files for the same number, 7.bmp and 0007.bmp, each in its own colour.
    WriteBmp(folder + "/7.bmp", qRgb(255, 0, 0));
    WriteBmp(folder + "/0007.bmp", qRgb(0, 0, 255));
    Select("Hall");
    SelectRow("Bottom");
    QString caption;
    // The handler runs when the viewer appears. The checks after the trigger see the caption it
    // stored, so the trigger returns only after the handler has run.
    WhenDialogShown(*window, "frmGridImageView", [&](QWidget& viewer) {
        caption = viewer.windowTitle();
        auto* view = static_cast<frmGridImageView*>(&viewer);
        QLabel* cell = view->Cell(8);  // numbers 0, 1, ... : cell 8 shows number 7
        QTest::mouseDClick(cell, Qt::LeftButton);
    });
    window->mnuCustom->trigger();
    EXPECT_EQ(caption.left(10), "Bilder 0 -");
    // The double-clicked picture is stored in the zero-padded four-digit form, "0007".
    EXPECT_EQ(map().Sectors().Item(2).Bottom, "0007");
    EXPECT_EQ(window->Row("Bottom")->text(1), "0007");

    // Closed without a choice: the floor stays.
    WhenDialogShown(*window, "frmGridImageView", [](QWidget& viewer) { viewer.close(); });
    window->mnuCustom->trigger();
    EXPECT_EQ(map().Sectors().Item(2).Bottom, "0007");
    // Closing the viewer pushed nothing, so only the double-click's command is on the stack.
    EXPECT_EQ(state.Document.UndoStack().count(), 1);
}

}  // namespace
}  // namespace mapedit
