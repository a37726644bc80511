/*
 * Exercises the two prompters: QtPrompter, whose message boxes, input, colour and folder dialogs
 * and busy notes run under German Qt translations, and ConsolePrompter, which asks the same
 * questions as text with and without a terminal. A modal dialog blocks the prompter call that
 * opens it, so every test arms onModal first. Its timer then finds the dialog from inside the
 * dialog's own event loop, checks it and answers it, which lets the blocked call return with the
 * answer under test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "support/tempdir.h"
#include "toolkit/consoleprompter.h"
#include "toolkit/ui/qtprompter.h"
#include "toolkit/ui/translations.h"

using namespace mapedit;

namespace {

// Runs action on the next modal dialog of type T once it is up. If none appears, every modal
// dialog is rejected so the test fails instead of hanging.
template <typename T>
void onModal(std::function<void(T*)> action) {
    // The timer lives on the heap and outlives this function. It is started before the blocking
    // prompter call, polls every 10 ms and deletes itself with deleteLater once it stops, on
    // either path.
    auto* timer = new QTimer;
    // The counter is shared so that it survives the copies of the lambda that the connection
    // holds. 500 tries at 10 ms give a dialog about five seconds to appear.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        // activeModalWidget stays null, or is a dialog of another type, until the expected dialog
        // is shown, so the timer keeps polling.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            // The timer is stopped before the action runs, so an action that answers the dialog is
            // never called a second time.
            action(dialog);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog of the expected type";
            // Each reject ends one dialog's event loop, and the loop repeats in case modal dialogs
            // are nested. This unblocks the prompter call so the failure shows instead of a hang.
            while (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                w->reject();
        }
    });
    timer->start(10);
}

// Strips mnemonic ampersands, so "&Ja" compares as "Ja" whatever markers the translation adds.
QString plainText(const QAbstractButton* b) {
    return b->text().remove(u'&');
}

// Gives null when no button matches, which is why callers assert before they click.
QAbstractButton* buttonByText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons()) {
        if (plainText(b) == text) return b;
    }
    return nullptr;
}

class QtPrompterTest : public ::testing::Test {
protected:
    // Installs the German translations once for the suite, so the standard buttons read
    // "Abbrechen", "Ja" and "Nein". A failed install is reported as a fatal failure.
    static void SetUpTestSuite() { ASSERT_TRUE(InstallGermanQtTranslations(*qApp)); }
};

}  // namespace

TEST_F(QtPrompterTest, MessageStylesGiveTheWindowsButtonsIconsDefaultsAndAnswers) {
    // As the cases show, the style adds a button set (0 OK, 1 OK/Abbrechen, 3 Ja/Nein/Abbrechen, 4
    // Ja/Nein) to an icon (16, 32, 48, 64), and 256 makes the second button the default. The
    // answers are 1 OK, 2 Abbrechen, 6 Ja and 7 Nein. Closing a box without a button gives OK for
    // a lone OK and Abbrechen where it exists.
    struct Case {
        int style;
        QStringList buttons;  // sorted
        QMessageBox::Icon icon;
        QString defaultButton;
        QString press;  // empty: close the box without a button
        int answer;
    } cases[] = {
        {0, {"OK"}, QMessageBox::NoIcon, "OK", "OK", 1},
        {0 + 64, {"OK"}, QMessageBox::Information, "OK", "", 1},
        {1 + 48, {"Abbrechen", "OK"}, QMessageBox::Warning, "OK", "Abbrechen", 2},
        {1 + 256, {"Abbrechen", "OK"}, QMessageBox::NoIcon, "Abbrechen", "OK", 1},
        {3 + 32 + 256, {"Abbrechen", "Ja", "Nein"}, QMessageBox::Question, "Nein", "Ja", 6},
        {3 + 32, {"Abbrechen", "Ja", "Nein"}, QMessageBox::Question, "Ja", "", 2},
        {4 + 16, {"Ja", "Nein"}, QMessageBox::Critical, "Ja", "Nein", 7},
        {4 + 32 + 256, {"Ja", "Nein"}, QMessageBox::Question, "Nein", "Ja", 6},
    };
    QtPrompter prompter;
    for (const auto& c : cases) {
        // This is armed before the call at the end of the loop, which blocks until the box is
        // answered or closed.
        onModal<QMessageBox>([&](QMessageBox* box) {
            QStringList texts;
            for (const QAbstractButton* b : box->buttons()) texts.append(plainText(b));
            texts.sort();
            // Sorting makes the comparison independent of the order in which the box lays out its
            // buttons.
            EXPECT_EQ(texts, c.buttons) << c.style;
            EXPECT_EQ(box->icon(), c.icon) << c.style;
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(plainText(box->defaultButton()), c.defaultButton) << c.style;
            EXPECT_EQ(box->windowTitle(), "Beenden");
            EXPECT_EQ(box->text(), "Beenden?");
            if (c.press.isEmpty()) {
                box->close();
            } else {
                ASSERT_NE(buttonByText(box, c.press), nullptr) << c.style;
                buttonByText(box, c.press)->click();
            }
        });
        EXPECT_EQ(prompter.message("Beenden?", c.style, "Beenden"), c.answer) << c.style;
    }
}

// Text is shown as plain text, so tags stay literal, and CR LF becomes LF. An empty title falls
// back to the application title.
TEST_F(QtPrompterTest, MessageTextIsPlainWithLineBreaksAndTheApplicationTitle) {
    QtPrompter prompter;
    onModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Orvo! Map Editor");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), "Karte <b>Burg</b>\nnicht gefunden.");
        box->button(QMessageBox::Ok)->click();
    });
    // Style 16 is the OK set with the Critical icon, so clicking OK answers 1.
    EXPECT_EQ(prompter.message("Karte <b>Burg</b>\r\nnicht gefunden.", 16, ""), 1);
}

TEST_F(QtPrompterTest, SilenceCheckBoxReportsTheUsersChoice) {
    QtPrompter prompter;
    for (bool tick : {true, false}) {
        onModal<QMessageBox>([tick](QMessageBox* box) {
            auto* check = box->findChild<QCheckBox*>("chkSilence");
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->text(), "Diese Meldung nicht mehr anzeigen");
            EXPECT_FALSE(check->isChecked());
            check->setChecked(tick);
            box->button(QMessageBox::Ok)->click();
        });
        // The flag starts opposite to the box's outcome, which proves that the call overwrites it
        // whether the box is ticked or not.
        bool silence = !tick;
        EXPECT_EQ(prompter.messageWithSilence("Es werden jetzt einige Klassen geladen.", 64, "",
                                              &silence),
                  1);
        EXPECT_EQ(silence, tick);
    }
}

TEST_F(QtPrompterTest, InputColourAndFolderDialogs) {
    QtPrompter prompter(nullptr, false);

    onModal<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Einfügen");
        // The CR LF pairs in the label become LF, as they do in message boxes.
        EXPECT_EQ(d->labelText(), "Kennung (ID):\n\n(Feld: 3 - 4)");
        EXPECT_EQ(d->textValue(), "{PRESET}");
        d->setTextValue("Wache 1");
        d->accept();
    });
    EXPECT_EQ(prompter.input("Kennung (ID):\r\n\r\n(Feld: 3 - 4)", "Einfügen", "{PRESET}"),
              std::optional<QString>("Wache 1"));
    onModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
    // Cancelling gives nullopt, not an empty string, so the caller can tell a cancelled dialog
    // from empty input.
    EXPECT_EQ(prompter.input("Name?", "", "x"), std::nullopt);

    onModal<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(0x11, 0x22, 0x33));
        d->setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
        d->accept();
    });
    // The colour is packed with red in the low byte: 0x00332211 opens as (0x11, 0x22, 0x33), and
    // the chosen (0xAA, 0xBB, 0xCC) comes back as 0x00CCBBAA.
    EXPECT_EQ(prompter.pickColor(0x00332211), std::optional<quint32>(0x00CCBBAA));
    onModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    EXPECT_EQ(prompter.pickColor(0x00332211), std::nullopt);

    mapedit::test::TempDir dir;
    onModal<QFileDialog>([&dir](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Game path?");
        d->setDirectory(dir.path());
        static_cast<QDialog*>(d)->accept();
    });
    // Canonical paths resolve symbolic links, so two spellings of the same temporary folder
    // compare equal.
    EXPECT_EQ(QDir(prompter.browseForFolder("Game path?")).canonicalPath(),
              QDir(dir.path()).canonicalPath());
    onModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    // A cancelled folder dialog gives an empty string rather than an optional.
    EXPECT_EQ(prompter.browseForFolder("Game path?"), "");
}

TEST_F(QtPrompterTest, BusyNoteShowsUntilClosed) {
    QtPrompter prompter;
    // Collects the label text of every visible top-level widget named "frmBusyNote". Each note is
    // assumed to hold a label.
    auto notes = [] {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "frmBusyNote" && w->isVisible()) {
                texts.append(w->findChild<QLabel*>()->text());
            }
        }
        return texts;
    };
    const int a = prompter.showBusy("Konvertiere Karten...");
    const int b = prompter.showBusy("Lade Klassen...");
    // Each note gets its own handle, and closeBusy hides only the note with that handle.
    EXPECT_NE(a, b);
    QStringList shown = notes();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Konvertiere Karten...", "Lade Klassen..."}));
    prompter.closeBusy(a);
    EXPECT_EQ(notes(), QStringList({"Lade Klassen..."}));
    prompter.closeBusy(a);  // twice is harmless
    prompter.closeBusy(b);
    EXPECT_EQ(notes(), QStringList());
}

// Without a terminal nothing is read. A question gets No, or Abbrechen for the OK/Abbrechen set,
// unless assumeYes is set, which picks Ja or OK; 256 does not change this. The chosen answer is
// echoed after "Antwort:", and a box with only OK prints no answer line.
TEST(ConsolePrompterTest, WithoutATerminalQuestionsGetTheDefaultAnswer) {
    struct Case {
        int style;
        bool assumeYes;
        int answer;
        const char* output;
    } cases[] = {
        {4 + 32, false, 7, "Beenden: Beenden?\nAntwort: Nein\n"},
        {4 + 32, true, 6, "Beenden: Beenden?\nAntwort: Ja\n"},
        {3 + 256, false, 7, "Beenden: Beenden?\nAntwort: Nein\n"},
        {3, true, 6, "Beenden: Beenden?\nAntwort: Ja\n"},
        {1, false, 2, "Beenden: Beenden?\nAntwort: Abbrechen\n"},
        {1, true, 1, "Beenden: Beenden?\nAntwort: OK\n"},
        {16, false, 1, "Beenden: Beenden?\n"},
    };
    for (const auto& c : cases) {
        QBuffer in, out;
        // Input that would answer Ja is supplied, so any read would change the No answers and the
        // output.
        in.setData("j\n");  // never read without a terminal
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        ConsolePrompter prompter(&in, &out, false, c.assumeYes);
        EXPECT_EQ(prompter.message("Beenden?", c.style, "Beenden"), c.answer) << c.style;
        EXPECT_EQ(out.data(), c.output) << c.style;
    }

    QBuffer in, out;
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    ConsolePrompter prompter(&in, &out, false, true);
    // With no terminal, input and colour picking give nullopt and the folder prompt gives an empty
    // string. The output shows that input prefixes the application title when the title is empty,
    // pickColor prints nothing and the folder question prints bare.
    EXPECT_EQ(prompter.input("Name?", "", "preset"), std::nullopt);
    EXPECT_EQ(prompter.pickColor(5), std::nullopt);
    EXPECT_EQ(prompter.browseForFolder("Ordner?"), "");
    EXPECT_EQ(out.data(), "Orvo! Map Editor: Name?\nOrdner?\n");
}

// On a terminal the options are listed with the default in brackets. Answers match whole words or
// the first letter, ignoring case and surrounding blanks. An unknown answer repeats the prompt, an
// empty line takes the default, and end of input prints a line end and takes the default.
TEST(ConsolePrompterTest, OnATerminalTheUserAnswers) {
    struct Case {
        int style;
        const char* typed;
        int answer;
        const char* output;
    } cases[] = {
        {4, "ja\n", 6, "T: Frage\n[Ja] / Nein? "},
        {4, "vielleicht\nN\n", 7, "T: Frage\n[Ja] / Nein? [Ja] / Nein? "},
        {4 + 256, "\n", 7, "T: Frage\nJa / [Nein]? "},
        {3, " abbrechen \n", 2, "T: Frage\n[Ja] / Nein / Abbrechen? "},
        {1, "\n", 1, "T: Frage\n[OK] / Abbrechen? "},
        {4, "", 7, "T: Frage\n[Ja] / Nein? \n"},  // input ends: the default answer
    };
    for (const auto& c : cases) {
        QBuffer in, out;
        in.setData(c.typed);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        ConsolePrompter prompter(&in, &out, true, false);
        EXPECT_EQ(prompter.message("Frage", c.style, "T"), c.answer) << c.typed;
        EXPECT_EQ(out.data(), c.output) << c.typed;
    }

    QBuffer in, out;
    in.setData("\nWache 2\n");
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    ConsolePrompter prompter(&in, &out, true, false);
    // Each input call reads one line: an empty line keeps the preset, a typed line is returned,
    // and end of input gives nullopt.
    EXPECT_EQ(prompter.input("ID:", "Einfügen", "{A}"), std::optional<QString>("{A}"));
    EXPECT_EQ(prompter.input("ID:", "Einfügen", "{A}"), std::optional<QString>("Wache 2"));
    EXPECT_EQ(prompter.input("ID:", "Einfügen", "{A}"), std::nullopt);
}
