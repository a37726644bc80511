// The class browser: its menus, the tree and the kind list built from the catalogue, double
// clicks, context menus, drags and the reload.

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <memory>
#include <new>

#include "catalogue/classcatalogue.h"
#include "catalogue/ui/frmclasses.h"
#include "document/modmapedit.h"
#include "document/placedobjects.h"
#include "support/dialogs.h"
#include "support/installation.h"

using namespace mapedit;
using mapedit::test::Installation;
using mapedit::test::WhenDialogShown;

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Builds a QString from UTF-8 bytes; used for every expected text that has umlauts.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A game with classes of every kind, some without "Key" or "Title", and one creature that the
// game and the shared data both have.
class BrowserTest : public ::testing::Test {
protected:
    BrowserTest() {
        // The paths are set before the files are written and the catalogue is loaded, so the load
        // looks in this Installation.
        state.GameKey = inst.game();
        state.GamePath = inst.gamePath();
        state.SharedPath = inst.sharedPath();
        state.ResPath = inst.resPath();
        inst.dir().write("Shared/Data/Bottoms/b_grass.inf", "Key=grass\r\nIcon=Grass.bmp\r\n");
        inst.dir().write("Shared/Data/Bottoms/Stein/b_kies.inf", "Icon=kies.bmp\r\n");
        inst.dir().write("Shared/Data/Ceilings/c_holz.inf", "Key=holz\r\n");
        inst.dir().write("Games/Demo/Data/HClasses/hc_wache.inf", "Key=wache\r\n");
        inst.dir().write("Games/Demo/Data/HClasses/hc_bauer.inf", "Title=Bauer\r\n");
        inst.dir().write("Games/Demo/Data/CClasses/cc_wolf.inf",
                         "Key=wolf\r\nTitle=Wolf\r\nIcon=wolf.bmp\r\n");
        // The file name differs in case from the entry "Icon=Grass.bmp", yet the tree test expects
        // its green pixel.
        SavePicture("Shared/Images/Textures/grass.bmp", QSize(40, 30), Qt::green);
        SavePicture("Games/Demo/Data/Images/CreatureIcons/wolf.bmp", QSize(32, 32), Qt::red);
        // The shared wolf has the same Key as the game's but no Icon entry, and the tree still
        // gives it image key c_wolf.
        inst.dir().write("Shared/Data/CClasses/cc_wolf.inf", "Key=wolf\r\nTitle=Grauer Wolf\r\n");
        inst.dir().write("Games/Demo/Data/IClasses/ic_axt.inf", "Title=Axt\r\n");
        inst.dir().write("Shared/Data/SClasses/sc_fackel.inf", "Key=fackel\r\n");
        // The catalogue is loaded before any browser exists, so Browser() builds from these files.
        LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), false, true);
    }

    void SavePicture(const char* relative, QSize size, Qt::GlobalColor color) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = inst.file(QString::fromLatin1(relative));
        // mkpath creates the missing parent folders. The ASSERT below returns only from this
        // helper on failure.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(picture.save(path, "BMP"));
    }

    frmClasses& Browser() {
        // The window is created lazily, so a test can change files or the catalogue first and have
        // the browser built from them.
        if (!browser) {
            browser = std::make_unique<frmClasses>(state, inst.platform(), nullptr);
            // EditClass is replaced by a recorder of "file|kind|caption", so double clicks are
            // checked without opening the property editor.
            browser->EditClass = [this](const QString& file, const QString& kind,
                                        const QString& caption) {
                edits << file + u'|' + kind + u'|' + caption;
            };
            // Shown after Load, because visibility checks and real mouse events need the window on
            // screen.
            browser->Load();
            browser->show();
        }
        return *browser;
    }
    QTreeWidget& Tree() { return Browser().trvClasses(); }
    // Root r's child c, or the root itself for c < 0.
    QTreeWidgetItem* Node(int r, int c = -1) {
        QTreeWidgetItem* root = Tree().topLevelItem(r);
        // child(c) gives nullptr for a child index beyond the root's children.
        return c < 0 ? root : root->child(c);
    }
    QString File(const char* relative) const { return inst.file(QString::fromLatin1(relative)); }

    // Presses a mouse button on a node as the user does: the press selects it.
    void Press(QTreeWidgetItem* node, Qt::MouseButton button) {
        // Scrolling first ensures the item's rectangle lies inside the viewport, where the click
        // lands.
        Tree().scrollToItem(node);
        QTest::mouseClick(Tree().viewport(), button, {}, Tree().visualItemRect(node).center());
    }
    void DoubleClick(QTreeWidgetItem* node) {
        Tree().scrollToItem(node);
        QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, {},
                           Tree().visualItemRect(node).center());
    }
    // Returns the first of the three popup menus that is currently visible, or nullptr if none is
    // shown.
    QMenu* OpenPopup() {
        for (const char* name : {"mnuClassNew", "mnuClassEdit", "mnuClassView"}) {
            QMenu* menu = Browser().Menu(QLatin1String(name));
            if (menu->isVisible()) return menu;
        }
        return nullptr;
    }

    // Every root and class of the tree: "text [key]" for a root, "  text | tag | image" below.
    QString TreeDump() {
        QString dump;
        for (int r = 0; r < Tree().topLevelItemCount(); ++r) {
            QTreeWidgetItem* root = Tree().topLevelItem(r);
            dump += root->text(0) + QStringLiteral(" [") +
                    root->data(0, frmClasses::KeyRole).toString() + QStringLiteral("]\n");
            for (int c = 0; c < root->childCount(); ++c) {
                QTreeWidgetItem* child = root->child(c);
                // mid(inst.root().size()) strips the installation root, so paths read as
                // "/Shared/...". KEY marks a child that carries KeyRole, and no expected dump has
                // one.
                dump += QStringLiteral("  ") + child->text(0) + QStringLiteral(" | ") +
                        child->data(0, frmClasses::TagRole).toString().mid(inst.root().size()) +
                        QStringLiteral(" | ") +
                        child->data(0, frmClasses::ImageKeyRole).toString() +
                        (child->data(0, frmClasses::KeyRole).isValid() ? QStringLiteral(" KEY")
                                                                       : QString()) +
                        u'\n';
            }
        }
        return dump;
    }
    QString ListDump() {
        QString dump;
        // The large-icon list shows one kind at a time; its entries use the same roles as the
        // tree's children.
        QListWidget& list = Browser().lsvLargeIcons();
        for (int i = 0; i < list.count(); ++i) {
            dump += list.item(i)->text() + QStringLiteral(" | ") +
                    list.item(i)->data(frmClasses::TagRole).toString().mid(inst.root().size()) +
                    QStringLiteral(" | ") +
                    list.item(i)->data(frmClasses::ImageKeyRole).toString() + u'\n';
        }
        return dump;
    }

    Installation inst;
    ModMapEdit state;
    std::unique_ptr<frmClasses> browser;
    QStringList edits;
};

TEST_F(BrowserTest, TheMenusInTheirOrderWithOneViewMark) {
    QString dump;
    for (QAction* menu : Browser().menuBar()->actions()) {
        dump += menu->objectName() + u' ' + menu->text() + u'\n';
        for (QAction* item : menu->menu()->actions()) {
            // Items of an indexed group carry an "index" property, printed in parentheses, such as
            // mnuNewXClass(0) to (3).
            const QVariant index = item->property("index");
            dump += QStringLiteral("  ") + item->objectName() +
                    (index.isValid() ? u'(' + index.toString() + u')' : QString()) + u' ' +
                    item->text() + (item->isChecked() ? QStringLiteral(" *") : QString()) +
                    (item->shortcut().isEmpty() ? QString() : u' ' + item->shortcut().toString()) +
                    u'\n';
        }
    }
    // Only the tree view is checked at first. Separators have empty text, so their lines end in a
    // space.
    EXPECT_EQ(dump, U("mnuClassNew Neue Klasse\n"
                      "  mnuNewXClass(0) Neue Menschenklasse (HumanClass)\n"
                      "  mnuNewXClass(1) Neue Kreaturenklasse (CreatureClass)\n"
                      "  mnuNewXClass(2) Neue Gegenstandsklasse (ItemClass)\n"
                      "  mnuNewXClass(3) Neue Objektklasse (SpriteClass)\n"
                      "mnuClassView Ansicht\n"
                      "  mnuClassViewTree Alle Klassen (Baumansicht) *\n"
                      "  mnuClassViewSep1 \n"
                      "  mnuClassViewThis(0) Bottoms\n"
                      "  mnuClassViewThis(1) Humans\n"
                      "  mnuClassViewThis(2) Creatures\n"
                      "  mnuClassViewThis(3) Items\n"
                      "  mnuClassViewThis(4) Sprites\n"
                      "  mnuClassViewSep2 \n"
                      "  mnuClassReload Klassen neu laden F5\n"
                      "mnuClassEdit Objekt...\n"
                      "  mnuCopyClass Klasse kopieren...\n"
                      "  mnuKillClass Klasse löschen\n"
                      "  mnuClassEditSep1 \n"
                      "  mnuFindClassUses Verwendungen suchen\n"
                      "  mnuFindClassAllMaps In allen Karten suchen\n"));
    EXPECT_EQ(Browser().objectName(), QStringLiteral("frmClasses"));
    EXPECT_EQ(Browser().windowTitle(), QStringLiteral("Klassen"));
}

TEST_F(BrowserTest, TheTreeHasSixRootsAndEveryClassInCatalogueOrder) {
    // Derived texts and image keys, traced from the fixture. b_kies has no Key, so its file name
    // gives "(kies)". Creatures, items and sprites show the key, six blanks and the title in
    // parentheses, "()" for an empty title. Both wolves share c_wolf. The Humans and Bottoms
    // children listed here appear sorted by file name, and game creatures come before shared ones.
    EXPECT_EQ(TreeDump(),
              U("Bottoms (Böden) [b]\n"
                "  grass | /Shared/Data/Bottoms/b_grass.inf | b_grass\n"
                "  (kies) | /Shared/Data/Bottoms/Stein/b_kies.inf | default\n"
                "Ceilings (Decken) [c]\n"
                "  holz | /Shared/Data/Ceilings/c_holz.inf | default\n"
                "Humans (Menschen) [hc]\n"
                "  (bauer) | /Games/Demo/Data/HClasses/hc_bauer.inf | h_default\n"
                "  wache | /Games/Demo/Data/HClasses/hc_wache.inf | h_default\n"
                "Creatures (Kreaturen) [cc]\n"
                "  wolf      (Wolf) | /Games/Demo/Data/CClasses/cc_wolf.inf | c_wolf\n"
                "  wolf      (Grauer Wolf) | /Shared/Data/CClasses/cc_wolf.inf | c_wolf\n"
                "Items (Gegenstände) [ic]\n"
                "  axt      (Axt) | /Games/Demo/Data/IClasses/ic_axt.inf | i_default\n"
                "Sprites (Objekte) [sc]\n"
                "  fackel      () | /Shared/Data/SClasses/sc_fackel.inf | s_default\n"));
    // The icons are the pictures themselves: the class's own, else its kind's built-in one.
    auto pixel = [](QTreeWidgetItem* node) {
        // Samples the middle pixel of a 16 x 16 rendering of the icon.
        return node->icon(0).pixmap(16, 16).toImage().pixel(8, 8);
    };
    // grass is green and the game's wolf red, from the pictures saved in the fixture.
    EXPECT_EQ(pixel(Node(0, 0)), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(Node(3, 0)), qRgb(255, 0, 0));
    // A human without a picture gets the built-in h_default icon. It is compared after conversion,
    // because the pixmap comes back in the premultiplied format.
    EXPECT_EQ(Node(2, 1)->icon(0).pixmap(16, 16).toImage(),
              ClassCatalogue::BuiltInIcon(QStringLiteral("h_default"))
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Roots have no icon.
    EXPECT_TRUE(Node(2)->icon(0).isNull());
    EXPECT_TRUE(Tree().isVisible());
    EXPECT_FALSE(Browser().lsvLargeIcons().isVisible());
    EXPECT_FALSE(Browser().picBottomPreview().isVisible());
    // Building the tree shows exactly one busy notice and nothing else.
    const auto& prompts = inst.prompter.transcript();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].kind, PromptRecord::Kind::Busy);
    EXPECT_EQ(prompts[0].text, QStringLiteral("Klassenstruktur wird erstellt..."));
}

TEST_F(BrowserTest, AKindItemShowsThatKindAsLargeIconsAndMovesTheOneMark) {
    // Builds the window before the loop, so the first trigger acts on a shown browser.
    Browser();
    struct Case {
        int index;
        const char* dump;
    } cases[] = {
        {0,
         "grass | /Shared/Data/Bottoms/b_grass.inf | b_grass\n"
         "(kies) | /Shared/Data/Bottoms/Stein/b_kies.inf | b_(kies)\n"},
        {1,
         "(bauer) | /Games/Demo/Data/HClasses/hc_bauer.inf | h_(bauer)\n"
         "wache | /Games/Demo/Data/HClasses/hc_wache.inf | h_wache\n"},
        {2,
         "wolf      (Wolf) | /Games/Demo/Data/CClasses/cc_wolf.inf | c_wolf\n"
         "wolf      (Grauer Wolf) | /Shared/Data/CClasses/cc_wolf.inf | c_wolf\n"},
        {3, "axt      (Axt) | /Games/Demo/Data/IClasses/ic_axt.inf | i_\n"},
        {4, "fackel      () | /Shared/Data/SClasses/sc_fackel.inf | s_fackel\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Browser().Item(QStringLiteral("mnuClassViewThis"), c.index)->trigger();
        EXPECT_EQ(ListDump(), U(c.dump));
        // Only a class with a picture has an icon, 32 x 32.
        QListWidgetItem* first = Browser().lsvLargeIcons().item(0);
        // Only Bottoms (index 0) and Creatures (index 2) have a first entry with a picture.
        EXPECT_EQ(first->icon().isNull(), c.index != 0 && c.index != 2);
        if (!first->icon().isNull()) {
            EXPECT_EQ(first->icon().pixmap(32, 32).toImage().pixel(16, 16),
                      c.index == 0 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
        }
        EXPECT_TRUE(Browser().lsvLargeIcons().isVisible());
        EXPECT_FALSE(Tree().isVisible());
        // Counting the checked items of the whole view menu proves that choosing a kind moved the
        // single mark.
        int marks = 0;
        for (QAction* item : Browser().Menu(QStringLiteral("mnuClassView"))->actions()) {
            marks += item->isChecked();
        }
        EXPECT_EQ(marks, 1);
        EXPECT_TRUE(Browser().Item(QStringLiteral("mnuClassViewThis"), c.index)->isChecked());
    }
    // The first list view loads the pictures' flag once.
    EXPECT_TRUE(CatalogueOf(state).ClassImagesLoaded);

    // Back in tree view, the mark leaves the kind items and the six roots are still there.
    Browser().Item(QStringLiteral("mnuClassViewTree"))->trigger();
    EXPECT_TRUE(Tree().isVisible());
    EXPECT_FALSE(Browser().lsvLargeIcons().isVisible());
    EXPECT_FALSE(Browser().Item(QStringLiteral("mnuClassViewThis"), 4)->isChecked());
    EXPECT_EQ(Tree().topLevelItemCount(), 6);
}

TEST_F(BrowserTest, DoubleClicksEditClassesWithSettingsAndDoNothingOnRootsAndCeilings) {
    Browser();
    inst.prompter.clear();
    // A double click on a root or on a ceiling neither prompts nor edits, and shows no preview.
    DoubleClick(Node(0));
    DoubleClick(Node(1, 0));
    EXPECT_TRUE(inst.prompter.transcript().empty());
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_FALSE(Browser().picBottomPreview().isVisible());

    // Node(3, 1) is the shared wolf. The note comes first, then EditClass receives the file, the
    // kind key "cc" and the caption built from the tree text.
    DoubleClick(Node(3, 1));
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    const PromptRecord& note = inst.prompter.transcript()[0];
    EXPECT_EQ(note.kind, PromptRecord::Kind::MessageWithSilence);
    EXPECT_EQ(note.text, U("Sie haben auf einer Klasse doppelgeklickt. Im folgenden Dialogfeld "
                           "können Sie die Eigenschaften dieser Klasse ändern. Dies wirkt sich "
                           "auf alle Spiele aus, in denen die Klasse verwendet wird."));
    EXPECT_EQ(note.style, 64);
    EXPECT_EQ(note.title, QString());
    EXPECT_EQ(edits, QStringList{File("Shared/Data/CClasses/cc_wolf.inf") +
                                 QStringLiteral("|cc|Eigenschaften von wolf      (Grauer Wolf)")});

    // Silenced, the note stays away; the editor still opens.
    inst.prompter.clear();
    // Answers the next note with OK and ticks its silence box. Two double clicks then leave a
    // transcript of one, so the second click showed no note.
    inst.prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::Ok, true});
    DoubleClick(Node(2, 1));
    DoubleClick(Node(5, 0));
    EXPECT_EQ(inst.prompter.transcript().size(), 1u);
    ASSERT_EQ(edits.size(), 3);
    EXPECT_EQ(edits[1], File("Games/Demo/Data/HClasses/hc_wache.inf") +
                            QStringLiteral("|hc|Eigenschaften von wache"));
    EXPECT_EQ(edits[2], File("Shared/Data/SClasses/sc_fackel.inf") +
                            QStringLiteral("|sc|Eigenschaften von fackel      ()"));
}

TEST_F(BrowserTest, AFloorTexturesPreviewHidesOnAClickOnItOrAnyPressOnTheTree) {
    QLabel& preview = Browser().picBottomPreview();
    // Double clicking a floor shows its picture instead of editing it.
    DoubleClick(Node(0, 0));
    EXPECT_TRUE(preview.isVisible());
    // The picture file at its own size, in the middle of the window.
    const QImage shown = preview.grab().toImage();
    EXPECT_EQ(preview.size(), QSize(40, 30));
    EXPECT_EQ(shown.pixel(20, 15), qRgb(0, 255, 0));
    const QSize inner = Browser().centralWidget()->size();
    // Centred in the central widget: with a 40 x 30 picture, x is (width - 40) / 2 and y is
    // (height - 30) / 2.
    EXPECT_EQ(preview.pos(), QPoint((inner.width() - 40) / 2, (inner.height() - 30) / 2));
    QTest::mouseClick(&preview, Qt::LeftButton);
    EXPECT_FALSE(preview.isVisible());

    // A floor without picture shows an empty preview.
    DoubleClick(Node(0, 1));
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.pixmap().isNull());
    // Any press on the tree hides the preview, even with the middle button on a root.
    Press(Node(2), Qt::MiddleButton);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_TRUE(edits.isEmpty());
}

TEST_F(BrowserTest, RightClicksOpenNewOnRootsEditOnClassesWithSettingsAndNothingOnTextures) {
    struct Case {
        int root, child;
        const char* menu;
    } cases[] = {{0, -1, "mnuClassNew"},
                 {4, -1, "mnuClassNew"},
                 {0, 0, ""},
                 {1, 0, ""},
                 {2, 0, "mnuClassEdit"},
                 {3, 0, "mnuClassEdit"},
                 {4, 0, "mnuClassEdit"},
                 {5, 0, "mnuClassEdit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root * 10 + c.child);
        Press(Node(c.root, c.child), Qt::RightButton);
        QMenu* popup = OpenPopup();
        EXPECT_EQ(popup ? popup->objectName() : QString(), QLatin1String(c.menu));
        // The right press also makes the node current, whether or not a menu opens.
        EXPECT_EQ(Tree().currentItem(), Node(c.root, c.child));
        // Hiding the popup keeps the next case's OpenPopup from finding a stale menu.
        if (popup) popup->hide();
    }
}

TEST_F(BrowserTest, DragsCarryTheClassKeyAndSetTheInsertTargetOnlyForPlaceableKinds) {
    struct Case {
        int root, child;
        Qt::DropActions allowed;
        const char* target;
        bool hasText;
        const char* text;
    } cases[] = {
        {2, -1, Qt::IgnoreAction, "", false, ""},
        {0, 0, Qt::CopyAction, "", false, ""},
        {1, 0, Qt::CopyAction, "", false, ""},
        {2, 1, Qt::CopyAction, "HID", true, "wache"},
        {2, 0, Qt::CopyAction, "HID", true, "(bauer)"},
        {3, 0, Qt::CopyAction, "CID", true, "wolf"},
        {4, 0, Qt::CopyAction, "IID", true, "axt"},
        {5, 0, Qt::CopyAction, "SID", true, "fackel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root * 10 + c.child);
        // Cleared each time, so a target left from the previous case cannot satisfy this one.
        state.Objects.ClearInsertTarget();
        Press(Node(c.root, c.child), Qt::LeftButton);
        // A root cannot be dragged. Bottoms and ceilings can be, but they set no target and carry
        // no text.
        EXPECT_EQ(Browser().trvClasses_OLEStartDrag(), c.allowed);
        const PlacedObjects::InsertTarget& target = state.Objects.Target();
        EXPECT_EQ(target.kind ? KindInfo(*target.kind).idKey : QString(), QLatin1String(c.target));
        EXPECT_EQ(target.classKey, QLatin1String(c.text));
        const std::unique_ptr<QMimeData> data = Browser().trvClasses_OLESetData();
        // Mime data exists exactly when the drag is allowed.
        ASSERT_EQ(data != nullptr, c.allowed != Qt::IgnoreAction);
        if (!data) continue;
        EXPECT_EQ(data->hasText(), c.hasText);
        EXPECT_EQ(data->text(), QLatin1String(c.text));
    }
}

// Stand-alone, a changed class only says that a restart is needed; "Klassen neu laden" (F5)
// shows the change at once.
TEST_F(BrowserTest, AfterACopyTheReloadShowsTheNewClassWithoutARestart) {
    // Selects the game's wolf, the class to be copied.
    Press(Node(3, 0), Qt::LeftButton);
    inst.prompter.clear();
    // Answers the name prompt; the copy becomes cc_hund.inf with the title and icon of wolf.
    inst.prompter.queueText(QStringLiteral("hund"));
    Browser().Item(QStringLiteral("mnuCopyClass"))->trigger();
    // Two prompts: the name question, then the restart notice checked below.
    ASSERT_EQ(inst.prompter.transcript().size(), 2u);
    const PromptRecord& told = inst.prompter.transcript()[1];
    EXPECT_EQ(told.text, U("Die Klassen-Informationen haben sich geändert.\r\nSie müssen den "
                           "Karten-Editor neu starten, damit neue Klassen angezeigt und "
                           "gelöschte Klassen nicht mehr angezeigt werden."));
    EXPECT_EQ(told.title, QStringLiteral("Klassen geändert"));
    EXPECT_EQ(told.style, 64);
    EXPECT_EQ(inst.dir().read("Games/Demo/Data/CClasses/cc_hund.inf"),
              "Key=hund\r\nTitle=Wolf\r\nIcon=wolf.bmp\r\n");
    // The tree is not rebuilt by the copy; it still has its two wolves.
    EXPECT_EQ(Node(3)->childCount(), 2);

    Browser().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Browser()));
    // F5 pressed in the tree reaches the reload, which rebuilds the tree; hund sorts before wolf.
    QTest::keyClick(&Tree(), Qt::Key_F5);
    ASSERT_EQ(Node(3)->childCount(), 3);
    EXPECT_EQ(Node(3, 0)->text(0), QStringLiteral("hund      (Wolf)"));
    EXPECT_EQ(Node(3, 0)->data(0, frmClasses::TagRole).toString(),
              File("Games/Demo/Data/CClasses/cc_hund.inf"));
    // The rebuild shows the busy notice again.
    EXPECT_EQ(inst.prompter.transcript().back().kind, PromptRecord::Kind::Busy);
}

TEST_F(BrowserTest, AKeySavedWithBlanksShowsItsPictureInBothViews) {
    inst.dir().write("Games/Demo/Data/SClasses/sc_kerze.inf",
                     "Key= kerze \r\nTitle=Kerze\r\nIcon=kerze.bmp\r\n");
    SavePicture("Games/Demo/Data/Images/SpriteIcons/kerze.bmp", QSize(32, 32), Qt::blue);
    // The catalogue is reloaded before Browser() is first called, so the tree is built with kerze
    // in it.
    LoadClassCatalogue(state, inst.sysTools(), CatalogueOf(state), false, true);
    QTreeWidgetItem* kerze = Node(5, 0);
    // The shown text keeps the blanks around the key, while the image key s_kerze is built without
    // them and finds the picture.
    EXPECT_EQ(kerze->text(0), QStringLiteral(" kerze       (Kerze)"));
    EXPECT_EQ(kerze->data(0, frmClasses::ImageKeyRole).toString(), QStringLiteral("s_kerze"));
    EXPECT_EQ(kerze->icon(0).pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 0, 255));

    Browser().Item(QStringLiteral("mnuClassViewThis"), 4)->trigger();
    QListWidgetItem* item = Browser().lsvLargeIcons().item(0);
    EXPECT_EQ(item->data(frmClasses::ImageKeyRole).toString(), QStringLiteral("s_kerze"));
    EXPECT_EQ(item->icon().pixmap(32, 32).toImage().pixel(16, 16), qRgb(0, 0, 255));
}

// Stand-alone the list keeps a class whose file was deleted until the next start; opening it
// must not bring the file back as one of defaults.
TEST_F(BrowserTest, OpeningADeletedClassSaysSoAndWritesNothing) {
    // Gives the property editor its property definitions.
    inst.dir().write("Resources/ccprops.txt",
                     "Key|Schl\xfcssel|string||K\r\nTitle|Titel|string||T\r\n");
    // With EditClass cleared, the double click goes to the real property editor path.
    Browser().EditClass = nullptr;
    QObject scope;
    // Closes the property dialog if it appears, so the test does not wait on it.
    WhenDialogShown(scope, QStringLiteral("frmPropEdit"), [](QWidget& dialog) { dialog.close(); });
    const QString wolf = File("Shared/Data/CClasses/cc_wolf.inf");
    // The file is removed after the catalogue was loaded, so the tree still lists it.
    ASSERT_TRUE(QFile::remove(wolf));
    inst.prompter.clear();
    DoubleClick(Node(3, 1));
    ASSERT_EQ(inst.prompter.transcript().size(), 1u);
    const PromptRecord& told = inst.prompter.transcript()[0];
    EXPECT_EQ(told.text, U("Die Klassendatei \"") + wolf +
                             U("\" wurde nicht gefunden. Die Klasse wurde möglicherweise "
                               "gelöscht."));
    EXPECT_EQ(told.title, QStringLiteral("Fehler"));
    EXPECT_EQ(told.style, 48);
    // Nothing is written: the deleted file is not recreated from defaults.
    EXPECT_FALSE(QFileInfo::exists(wolf));
    EXPECT_EQ(Node(3)->childCount(), 2);
}

TEST_F(BrowserTest, SavingInThePropertyEditorKeepsTheOpenKindsAndTheChosenClass) {
    inst.dir().write("Resources/ccprops.txt",
                     "Key|Schl\xfcssel|string||K\r\nTitle|Titel|string||T\r\n");
    Browser().EditClass = nullptr;
    // Expands Sprites beforehand, to check that the rebuild keeps it open.
    Node(5)->setExpanded(true);
    QObject scope;
    WhenDialogShown(scope, QStringLiteral("frmPropEdit"), [](QWidget& dialog) {
        // Index 1 is the second definition line in ccprops, "Title".
        dialog.findChild<QComboBox*>(QStringLiteral("cmbProperty"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(U("Alter Wolf"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
        dialog.close();
    });
    DoubleClick(Node(3, 1));
    // Only the Title line changes; Key and line order stay as they were.
    EXPECT_EQ(inst.dir().read("Shared/Data/CClasses/cc_wolf.inf"),
              "Key=wolf\r\nTitle=Alter Wolf\r\n");
    // The tree was built afresh: the class shows its new title, where it was.
    ASSERT_EQ(Node(3, 1)->text(0), QStringLiteral("wolf      (Alter Wolf)"));
    QStringList open;
    for (int r = 0; r < Tree().topLevelItemCount(); ++r) {
        if (Node(r)->isExpanded()) open << Node(r)->data(0, frmClasses::KeyRole).toString();
    }
    // Sprites stays open from the expansion above, and Creatures is open where the edited class
    // sits.
    EXPECT_EQ(open, (QStringList{QStringLiteral("cc"), QStringLiteral("sc")}));
    EXPECT_EQ(Tree().currentItem(), Node(3, 1));
    EXPECT_TRUE(Node(3, 1)->isSelected());
    EXPECT_EQ(Tree().selectedItems().size(), 1);
}

// Memory that held something else before: a child the window's event filter looked at before
// it was made would be this pattern (the undefined-behaviour sanitizer stops on it).
TEST_F(BrowserTest, TheEventFilterSeesNoChildBeforeItIsMade) {
    // Raw storage for one window, aligned like it, so the constructor runs on memory already
    // filled with the pattern.
    alignas(frmClasses) unsigned char memory[sizeof(frmClasses)];
    std::memset(memory, 0xA5, sizeof memory);
    // Placement new builds the window in the buffer. It must be destroyed by the explicit
    // destructor call below, never by delete.
    auto* window = new (memory) frmClasses(state, inst.platform(), nullptr);
    window->show();
    // The resize sends events to the event filter while the window is in the buffer; the tree must
    // then fill the central widget exactly.
    window->resize(300, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->trvClasses().geometry(),
              QRect(QPoint(0, 0), window->centralWidget()->size()));
    window->~frmClasses();
}

TEST_F(BrowserTest, TheCloseBoxHidesAndThePlaceIsKeptAcrossRuns) {
    Browser().move(120, 90);
    Browser().resize(300, 500);
    // close() returns false and the window is only hidden, not destroyed.
    EXPECT_FALSE(Browser().close());
    EXPECT_FALSE(Browser().isVisible());
    // Unload runs before the window is destroyed, and the next window comes back at the same place
    // and size.
    Browser().Unload();
    browser.reset();
    Browser();
    EXPECT_EQ(Browser().pos(), QPoint(120, 90));
    EXPECT_EQ(Browser().size(), QSize(300, 500));
    // The restored window's tree still fills the central widget.
    EXPECT_EQ(Tree().geometry(), QRect(QPoint(0, 0), Browser().centralWidget()->size()));
}

}  // namespace
