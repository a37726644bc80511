/*
 * Tests the property dialog against a temporary installation holding a settings description file
 * and one class file of key=value lines. The fixture opens the dialog on that file, and Select and
 * Save drive the combo box, the value box and the save button by object name. The prompter records
 * every message and answers with queued buttons. A save writes the class file at once, while
 * renaming on a key change, the restart notice and the catalogue's UpdateViewRequested all wait
 * for Unload; the last test runs the same dialog over a QObject's properties.
 */
#include "catalogue/ui/frmpropedit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "catalogue/classcatalogue.h"
#include "document/modmapedit.h"
#include "support/installation.h"

using namespace mapedit;
using namespace mapedit::test;

namespace {

// One setting per line as name|label|type|default|description; Key has an empty default, and the
// Title description is quoted so that its inner pipe survives as text.
const QByteArray kProps =
    "Key|Schl\xfcssel|string||Der Name.\r\n"
    "Title|Titel|string|Unbekannt|\"Anzeige | Name\"\r\n"
    "Speed|Tempo|int|100|Schritte.\r\n";
// The class file has no Speed line and an Extra line that no description names; the tests expect
// every existing byte to stay.
const QByteArray kWolf = "Key=wolf\r\nTitle=Grauwolf\r\nExtra=\xe4 \r\n";
// The exact question shown on a key change; the prompter transcript is compared against it text
// for text.
const QString kKeyQuestion = QString::fromUtf8(
    "Bedenken Sie:\r\nWenn Sie den Schlüssel (Key) einer Klasse ändern, werden alle Instanzen "
    "der Klasse, die sich auf irgendeiner Karte befinden, nicht mehr funktionieren! Sie müssen "
    "diese Objekte dann manuell entfernen oder die Klasse aktualisieren.\r\n\r\nMöchten Sie "
    "fortfahren?");
// Shown after every confirmed key change, whether or not the rename worked.
const QString kRestart = QString::fromUtf8(
    "Die Klassen-Informationen haben sich geändert.\r\nSie müssen den Karten-Editor neu "
    "starten, damit neue Klassen angezeigt und gelöschte Klassen nicht mehr angezeigt werden.");

struct PropEditFile : ::testing::Test {
    Installation inst;
    ModMapEdit state;
    std::unique_ptr<frmPropEdit> dialog;
    // Counts UpdateViewRequested emissions, which the tests expect only from an Unload after a
    // save.
    int updates = 0;
    const QString wolf = QStringLiteral("Shared/Data/CClasses/cc_wolf.inf");

    void SetUp() override {
        // The dialog reads its description file from ResPath, as the missing-file test shows with
        // resPath plus "/ccprops.txt".
        state.ResPath = inst.resPath();
        inst.dir().write("Resources/ccprops.txt", kProps);
        inst.dir().write(wolf, kWolf);
        QObject::connect(&CatalogueOf(state), &ClassCatalogue::UpdateViewRequested,
                         [this] { ++updates; });
        Open();
    }
    // Each call replaces the dialog, so a test can reopen after changing files; the "cc" prefix
    // picks ccprops.txt, as "fc" picks fcprops.txt further down.
    void Open() {
        dialog = std::make_unique<frmPropEdit>(state, inst.prompter);
        dialog->InitFromFile(inst.file(wolf), QString(), "cc", true);
    }
    // Finds a dialog widget by object name; a wrong name gives null and the caller crashes rather
    // than failing.
    template <typename T>
    T* Child(const char* name) {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    void Select(int index) { Child<QComboBox>("cmbProperty")->setCurrentIndex(index); }
    void Save(const QString& text) {
        Child<QLineEdit>("txtValue")->setText(text);
        Child<QPushButton>("cmdSave")->click();
    }
};

}  // namespace

// Items read "Name (Label)", and opening already appends the missing Speed line with its default.
TEST_F(PropEditFile, OpensOnTheFirstSettingAndAddsMissingOnesWithTheirDefault) {
    QComboBox* combo = Child<QComboBox>("cmbProperty");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8("Key (Schlüssel)"));
    EXPECT_EQ(combo->itemText(1), "Title (Titel)");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(Child<QLabel>("lblPropName")->text(), QString::fromUtf8("Schlüssel"));
    EXPECT_EQ(Child<QPlainTextEdit>("txtDesc")->toPlainText(), "Der Name.");
    EXPECT_EQ(Child<QGroupBox>("fraValue")->title(), "Wert");
    EXPECT_EQ(Child<QLineEdit>("txtValue")->text(), "wolf");
    EXPECT_EQ(Child<QPushButton>("cmdSave")->text(), "Speichern");
    // Every other byte stays; the missing setting is added with its default.
    EXPECT_EQ(inst.dir().read(wolf), kWolf + "Speed=100\r\n");

    Select(1);
    // The group title names the default only when the description gives one; Key, with an empty
    // default, shows plain "Wert".
    EXPECT_EQ(Child<QGroupBox>("fraValue")->title(), "Wert (Standard = Unbekannt)");
    EXPECT_EQ(Child<QPlainTextEdit>("txtDesc")->toPlainText(), "Anzeige | Name");
    EXPECT_EQ(Child<QLineEdit>("txtValue")->text(), "Grauwolf");
    // Lookup ignores case ("SPEED" finds Speed), and a name without a setting gives an empty
    // string.
    EXPECT_EQ(dialog->GetValue("SPEED"), "100");
    EXPECT_EQ(dialog->GetValue("Nichts"), QString());
    EXPECT_TRUE(inst.prompter.texts().isEmpty());
}

// Return in the value box saves just like the button, which then reads "Gespeichert!". The single
// Unload emits one refresh and clears Changed and EditFile.
TEST_F(PropEditFile, EnterSavesAtOnceAndLeaveRefreshesTheBrowser) {
    Select(1);
    QLineEdit* value = Child<QLineEdit>("txtValue");
    value->setText("Alter Wolf");
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(Child<QPushButton>("cmdSave")->text(), "Gespeichert!");
    EXPECT_TRUE(dialog->Changed());
    EXPECT_EQ(inst.dir().read(wolf),
              "Key=wolf\r\nTitle=Alter Wolf\r\nExtra=\xe4 \r\nSpeed=100\r\n");
    dialog->Unload();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(inst.prompter.texts().isEmpty());
    EXPECT_FALSE(dialog->Changed());
    EXPECT_EQ(dialog->EditFile(), QString());
}

TEST_F(PropEditFile, ClosingWithoutSavingDoesNothingOnLeave) {
    dialog->show();
    // The close box only hides the dialog, so Unload still has to run afterwards.
    dialog->close();  // the close box hides
    EXPECT_FALSE(dialog->isVisible());
    dialog->Unload();
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(inst.prompter.texts().isEmpty());
    EXPECT_EQ(inst.dir().read(wolf), kWolf + "Speed=100\r\n");
}

// Each case types a new key and answers the question. No keeps the old key line. Blanks are stored
// as typed, but EditKey and the file name use the trimmed key. A change only in case needs no
// rename. An existing target name, even in another case, blocks the rename. A file removed before
// Unload cannot be saved.
TEST_F(PropEditFile, KeyChangesAskAndRenameTheFileOnLeave) {
    const struct Case {
        const char* name;
        const char* typed;
        int answer;
        const char* keyLine;       // in the file after the save
        const char* fileAfter;     // where the class file is after Leave
        const char* blockingFile;  // a file of the new name that is there already
        bool removeBeforeLeave;
        // Compared with prompter texts from the second entry on, since the first entry is always
        // the key question.
        QStringList messages;  // after the question
    } cases[] = {
        {"no", "wolf2", MsgAnswer::No, "Key=wolf", "cc_wolf.inf", nullptr, false, {}},
        {"blanks",
         " wolf2 ",
         MsgAnswer::Yes,
         "Key= wolf2 ",
         "cc_wolf2.inf",
         nullptr,
         false,
         {kRestart}},
        {"case only",
         "WOLF",
         MsgAnswer::Yes,
         "Key=WOLF",
         "cc_wolf.inf",
         nullptr,
         false,
         {kRestart}},
        {"taken",
         "ratte",
         MsgAnswer::Yes,
         "Key=ratte",
         "cc_wolf.inf",
         "cc_ratte.inf",
         false,
         {QString::fromUtf8(
              "Die Datei konnte nicht umbenannt werden, da eine Datei mit dem neuen Namen "
              "bereits existiert. Möglicherweise existiert auch eine Klasse mit diesem Namen "
              "schon, was zu Konflikten führt. Sie sollten dies überprüfen."),
          kRestart}},
        {"taken in another case",
         "RATTE",
         MsgAnswer::Yes,
         "Key=RATTE",
         "cc_wolf.inf",
         "cc_ratte.inf",
         false,
         {QString::fromUtf8(
              "Die Datei konnte nicht umbenannt werden, da eine Datei mit dem neuen Namen "
              "bereits existiert. Möglicherweise existiert auch eine Klasse mit diesem Namen "
              "schon, was zu Konflikten führt. Sie sollten dies überprüfen."),
          kRestart}},
        {"gone",
         "wolf2",
         MsgAnswer::Yes,
         nullptr,
         nullptr,
         nullptr,
         true,
         {QString::fromUtf8("Änderungen konnten nicht gespeichert werden, da die Datei \"") +
              inst.file(wolf) + "\" nicht gefunden wurde.",
          kRestart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inst.dir().write(wolf, kWolf);
        // Each case starts from a folder holding only the class file, plus the blocking file when
        // the case names one.
        QDir(inst.file("Shared/Data/CClasses")).removeRecursively();
        inst.dir().write(wolf, kWolf);
        if (c.blockingFile) {
            inst.dir().write(QStringLiteral("Shared/Data/CClasses/") + c.blockingFile,
                             "Key=x\r\n");
        }
        Open();
        inst.prompter.clear();
        // The queued button answers the key question, which Save raises before anything is
        // written.
        inst.prompter.queueButton(c.answer);
        Save(QString::fromUtf8(c.typed));
        // Both flags follow the answer, so answering No leaves the dialog with nothing to do on
        // Unload.
        EXPECT_EQ(dialog->KeyChanged(), c.answer == MsgAnswer::Yes);
        EXPECT_EQ(dialog->Changed(), c.answer == MsgAnswer::Yes);
        if (c.answer == MsgAnswer::Yes) {
            EXPECT_EQ(dialog->EditKey(), QString(c.typed).trimmed());
        }
        if (c.keyLine) {
            EXPECT_EQ(
                inst.dir().read(wolf),
                QByteArray(c.keyLine) + "\r\nTitle=Grauwolf\r\nExtra=\xe4 \r\nSpeed=100\r\n");
        }
        if (c.removeBeforeLeave) QFile::remove(inst.file(wolf));
        // Two Oks cover the most messages any case shows after the question: one error and the
        // restart notice.
        inst.prompter.queueButton(MsgAnswer::Ok);
        inst.prompter.queueButton(MsgAnswer::Ok);
        dialog->Unload();
        ASSERT_GE(inst.prompter.transcript().size(), 1u);
        const PromptRecord& question = inst.prompter.transcript()[0];
        EXPECT_EQ(question.text, kKeyQuestion);
        EXPECT_EQ(question.title, "Klasse umbenennen");
        EXPECT_EQ(question.style, 36);
        EXPECT_EQ(inst.prompter.texts().mid(1), c.messages);
        const QStringList files = QDir(inst.file("Shared/Data/CClasses")).entryList(QDir::Files);
        QStringList expected;
        if (c.fileAfter) expected << c.fileAfter;
        // QDir lists names sorted, and "cc_ratte.inf" sorts before "cc_wolf.inf", so the blocking
        // file goes first.
        if (c.blockingFile) expected.prepend(c.blockingFile);
        EXPECT_EQ(files, expected);
    }
}

// Line breaks are refused in any setting. For the key, which becomes part of a file name, refused
// values include path parts, blanks only and a reserved device name. Each value gives one message
// with style 48, leaves the button text and Changed as they were, and writes nothing.
TEST_F(PropEditFile, ValuesThatWouldBreakTheFileOrLeaveTheFolderAreRefused) {
    const struct Case {
        int setting;
        const char* typed;
    } cases[] = {
        {1, "zwei\r\nZeilen"},
        {1, "neue\nZeile"},
        {0, "../wolf"},
        {0, "a/b"},
        {0, "   "},
        {0, "CON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Select(c.setting);
        inst.prompter.clear();
        Save(QString::fromUtf8(c.typed));
        ASSERT_EQ(inst.prompter.transcript().size(), 1u);
        EXPECT_EQ(inst.prompter.transcript()[0].text, QString::fromUtf8("Ungültige Daten."));
        EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
        EXPECT_EQ(Child<QPushButton>("cmdSave")->text(), "Speichern");
        EXPECT_FALSE(dialog->Changed());
        EXPECT_EQ(inst.dir().read(wolf), kWolf + "Speed=100\r\n");
    }
}

// Only the characters the file cannot hold are named, in their order: the ó and o in the cases are
// left out of the message. The dialog stays open with the typed text in the box.
TEST_F(PropEditFile, CharactersTheFileCannotHoldAreNamedAndTheTextStaysInTheBox) {
    const struct Case {
        int setting;
        const char* typed;
        const char* named;
    } cases[] = {
        {1, "Łódź ✓", "Łź✓"}, {0, "Łoś", "Łś"},  // no key question: nothing would be renamed
    };
    dialog->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Select(c.setting);
        inst.prompter.clear();
        Save(QString::fromUtf8(c.typed));
        ASSERT_EQ(inst.prompter.transcript().size(), 1u);
        EXPECT_EQ(inst.prompter.transcript()[0].text,
                  QString::fromUtf8("Ungültige Daten.\r\nDiese Zeichen können nicht "
                                    "gespeichert werden: ") +
                      QString::fromUtf8(c.named));
        EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Child<QLineEdit>("txtValue")->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(Child<QPushButton>("cmdSave")->text(), "Speichern");
    }
    EXPECT_FALSE(dialog->Changed());
    dialog->Unload();
    // Neither refused save reached the file, so Unload finds no change and renames nothing.
    EXPECT_EQ(inst.dir().read(wolf), kWolf + "Speed=100\r\n");
    EXPECT_EQ(QDir(inst.file("Shared/Data/CClasses")).entryList(QDir::Files),
              QStringList{"cc_wolf.inf"});
}

// With the class file gone before opening, one error titled "Fehler" is shown and the list stays
// empty; a later Save and Unload must not create the file again.
TEST_F(PropEditFile, AClassFileThatIsGoneIsReportedAndNotWrittenAgain) {
    QFile::remove(inst.file(wolf));
    inst.prompter.clear();
    Open();
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    EXPECT_EQ(inst.prompter.transcript()[0].text,
              QString::fromUtf8("Die Klassendatei \"") + inst.file(wolf) +
                  QString::fromUtf8("\" wurde nicht gefunden. Die Klasse wurde möglicherweise "
                                    "gelöscht."));
    EXPECT_EQ(inst.prompter.transcript()[0].title, "Fehler");
    EXPECT_EQ(inst.prompter.transcript()[0].style, 48);
    EXPECT_EQ(Child<QComboBox>("cmbProperty")->count(), 0);
    Save("x");
    dialog->Unload();
    EXPECT_FALSE(QFileInfo::exists(inst.file(wolf)));
}

TEST_F(PropEditFile, AMissingDescriptionFileLeavesAnEmptyDialog) {
    QFile::remove(inst.file("Resources/ccprops.txt"));
    inst.prompter.clear();
    Open();
    // The message gives the full path and uses style 0, unlike the other errors, which use 48.
    EXPECT_EQ(inst.prompter.texts(),
              QStringList{"Prop-file not found: \r\n" + inst.resPath() + "/ccprops.txt"});
    EXPECT_EQ(inst.prompter.transcript()[0].style, 0);
    EXPECT_EQ(Child<QComboBox>("cmbProperty")->count(), 0);
    Save("x");
    EXPECT_FALSE(dialog->Changed());
    // The Speed line was added by the Open in SetUp, before the description file was removed.
    EXPECT_EQ(inst.dir().read(wolf), kWolf + "Speed=100\r\n");
}

namespace {

// Exposes three properties by name through Q_PROPERTY, so LateBoundProperties can read and assign
// them; the description file also lists a Fehlt setting that has no property here.
class FakeClass : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(bool Aggressive MEMBER Aggressive)
    Q_PROPERTY(int Speed MEMBER Speed)
public:
    QString Title = QStringLiteral("Wolf");
    bool Aggressive = true;
    int Speed = 130;
};

}  // namespace

// In object mode a bool shows as "1". A described setting with no property gives an empty value
// despite its default. Invalid bool and int text is refused with one message each, and valid
// values are held until Unload assigns them without adding dynamic properties.
TEST(PropEditObject, BoolsShowAsNumbersAndValuesAreAssignedOnLeave) {
    Installation inst;
    ModMapEdit state;
    state.ResPath = inst.resPath();
    inst.dir().write("Resources/fcprops.txt",
                     "Title|Titel|string||T\r\nAggressive|Angriff|bool|0|A\r\n"
                     "Speed|Tempo|int||S\r\nFehlt|Fehlt|string|f|F\r\n");
    FakeClass object;
    LateBoundProperties properties(&object);
    frmPropEdit dialog(state, inst.prompter);
    dialog.InitFromObject(properties, "fc", "wolf");
    EXPECT_EQ(dialog.GetValue("aggressive"), "1");
    EXPECT_EQ(dialog.GetValue("Speed"), "130");
    EXPECT_EQ(dialog.GetValue("Fehlt"), QString());

    auto* combo = dialog.findChild<QComboBox*>("cmbProperty");
    auto* value = dialog.findChild<QLineEdit*>("txtValue");
    auto* save = dialog.findChild<QPushButton*>("cmdSave");
    auto saveAs = [&](int index, const char* text) {
        combo->setCurrentIndex(index);
        value->setText(QString::fromUtf8(text));
        save->click();
    };
    dialog.show();
    saveAs(1, "vielleicht");
    saveAs(2, "12abc");
    EXPECT_EQ(inst.prompter.texts(), (QStringList{QString::fromUtf8("Ungültige Daten."),
                                                  QString::fromUtf8("Ungültige Daten.")}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Changed());
    saveAs(1, "0");
    saveAs(2, "90");
    saveAs(0, "Grauwolf");
    // Nothing reaches the object before the dialog is left.
    EXPECT_TRUE(object.Aggressive);
    EXPECT_EQ(object.Title, "Wolf");
    dialog.Unload();
    EXPECT_FALSE(object.Aggressive);
    EXPECT_EQ(object.Speed, 90);
    EXPECT_EQ(object.Title, "Grauwolf");
    EXPECT_EQ(object.dynamicPropertyNames(), QList<QByteArray>{});
}

#include "frmpropedit_test.moc"
