// A step made of parts: done in order, undone in reverse, and taken back whole when a part
// cannot be done.
#include "document/groupcommand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "document/map.h"
#include "document/modmapedit.h"
#include "document/objectcommands.h"
#include "document/wallcommand.h"
#include "support/printing.h"
#include "support/testmap.h"
#include "toolkit/prompter.h"

namespace mapedit {
namespace {

class Group : public ::testing::Test {
protected:
    // Opens a 4 x 4 test map named "Burg" under a temporary MapDir and creates its Humans folder,
    // so the object part can write its file.
    Group() {
        state.MapDir = dir.path();
        state.Document.Open(test::MakeTestMap({.countX = 4, .countY = 4}), "Burg");
        QDir().mkpath(dir.path() + "/Burg/Humans");
    }
    // A group of: north walls of row 1 on, then a new human file at `path`.
    GroupCommand* Make(const QString& path, QString* failure) {
        // The wall command runs first, then the object file command, which is made a child of the
        // group through its last argument.
        auto* group = new GroupCommand("Einfügen");
        AddWallCommand(group, state.Document, "Einfügen", 1, QRect(1, 1, 4, 1), 0,
                       [](WallData& w) { w.Enabled = true; });
        const PlacedObject object{ObjectKind::Human, "A", "c", 1, 1, 1, path};
        // The backup path swaps the last three characters for "bak", so h0001.inf becomes
        // h0001.bak. If the insert cannot be done, the message goes to `failure`.
        new ObjectFileCommand(state.Document, prompter, ObjectFileCommand::Change::Insert, object,
                              path.left(path.size() - 3) + "bak", "HID=A\r\n", failure, group);
        return group;
    }
    bool NorthOn(qint32 x) { return state.Document.map()->Square(x, 1, 1).Wall(0).Enabled(); }

    QTemporaryDir dir;
    ModMapEdit state;
    ScriptedPrompter prompter;
};

TEST_F(Group, ItsPartsAreOneStepUndoneInReverse) {
    const QString path = dir.path() + "/Burg/Humans/h0001.inf";
    QString failure;
    state.Document.Push(Make(path, &failure));
    EXPECT_EQ(failure, QString());
    // The group and both of its parts take up one entry on the undo stack.
    EXPECT_EQ(state.Document.UndoStack().count(), 1);
    EXPECT_TRUE(NorthOn(4));
    EXPECT_TRUE(QFile::exists(path));
    // One undo turns the walls off again and removes the new file.
    state.Document.Undo();
    EXPECT_FALSE(NorthOn(4));
    EXPECT_FALSE(QFile::exists(path));
    state.Document.Redo();
    EXPECT_TRUE(NorthOn(1));
    EXPECT_TRUE(QFile::exists(path));
}

// The file already exists, so the insert part fails. The wall part, already done, is reverted, and
// nothing is pushed.
TEST_F(Group, APartThatFailsTakesTheWholeStepBackAndOutOfTheHistory) {
    const QString path = dir.path() + "/Burg/Humans/h0001.inf";
    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("HID=Old\r\n");
    taken.close();
    QString failure;
    state.Document.Push(Make(path, &failure));
    EXPECT_EQ(failure, QStringLiteral("Der Name \"%1\" ist wieder belegt.").arg(path));
    EXPECT_EQ(state.Document.UndoStack().count(), 0);
    for (qint32 x = 1; x <= 4; ++x) EXPECT_FALSE(NorthOn(x)) << x;
    // The failure is reported through `failure` alone; the prompter is never asked.
    EXPECT_EQ(prompter.transcript().size(), 0u);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "HID=Old\r\n");
}

}  // namespace
}  // namespace mapedit
