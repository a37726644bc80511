// Deleting several placed objects as one step of the history when one of them cannot go.
#include <gtest/gtest.h>

#include <QFile>

#include "document/map.h"
#include "document/modmapedit.h"
#include "editing/objectlist.h"
#include "support/printing.h"
#include "support/tempdir.h"
#include "toolkit/prompter.h"

namespace mapedit {
namespace {

// Three guards are placed on the map, and the second one's file is removed first, so only that one
// can fail.
TEST(DeleteObjectsTest, AnObjectThatCannotGoIsNamedAndTheOthersAreOneStep) {
    test::TempDir dir;
    ModMapEdit state;
    state.MapDir = dir.path();
    // The map's info file and the guards' files are written under the temporary folder that MapDir
    // names, so DeleteObjects works on real files there.
    dir.write("Burg.inf", "CountX=4\r\nCountY=4\r\nCountL=1\r\n");
    dir.write("Burg/Humans/h0001.inf", "HID=Wache1\r\nClass=wache\r\n");
    dir.write("Burg/Humans/h0002.inf", "HID=Wache2\r\nClass=wache\r\n");
    dir.write("Burg/Humans/h0003.inf", "HID=Wache3\r\nClass=wache\r\n");
    state.Document.Open(std::make_unique<Map>(), QStringLiteral("Burg"));
    // Builds a human of class "wache" at position zero whose path points at its file under
    // Burg/Humans.
    auto object = [&](const char* id, const char* file) {
        return PlacedObject{ObjectKind::Human,
                            QLatin1String(id),
                            QStringLiteral("wache"),
                            0,
                            0,
                            0,
                            dir.file(QStringLiteral("Burg/Humans/") + QLatin1String(file))};
    };
    const QList<PlacedObject> objects{object("Wache1", "h0001.inf"), object("Wache2", "h0002.inf"),
                                      object("Wache3", "h0003.inf")};
    // The second went behind the editor's back.
    ASSERT_TRUE(QFile::remove(objects[1].path));

    ScriptedPrompter prompter;
    // Only the confirmation takes a queued answer; the failure notice is still recorded, which
    // makes the transcript two entries long.
    prompter.queueButton(MsgAnswer::Yes);
    // Two is the count of files actually deleted; the missing second guard is not counted.
    EXPECT_EQ(DeleteObjects(state, prompter, objects), 2);
    ASSERT_EQ(prompter.transcript().size(), 2u);
    EXPECT_EQ(prompter.transcript()[0].text,
              QStringLiteral("3 Objekte löschen. Sind Sie sicher?"));
    EXPECT_TRUE(prompter.transcript()[1].text.startsWith(
        QStringLiteral("Das Objekt konnte nicht gelöscht werden: Wache2: ")))
        << prompter.transcript()[1].text.toStdString();
    EXPECT_FALSE(dir.exists("Burg/Humans/h0001.inf"));
    EXPECT_FALSE(dir.exists("Burg/Humans/h0003.inf"));
    // No backup is left behind for the guard whose file was already gone.
    EXPECT_FALSE(dir.exists("Burg/Humans/h0002.bak"));
    // Both deletions form a single undo step, and its text still counts all three objects asked
    // for.
    ASSERT_EQ(state.Document.UndoStack().count(), 1);
    EXPECT_EQ(state.Document.UndoStack().undoText(), QStringLiteral("3 Objekte löschen"));

    // Undo and redo leave the missing one alone and ask nothing.
    state.Document.Undo();
    EXPECT_EQ(dir.read("Burg/Humans/h0001.inf"), "HID=Wache1\r\nClass=wache\r\n");
    EXPECT_EQ(dir.read("Burg/Humans/h0003.inf"), "HID=Wache3\r\nClass=wache\r\n");
    EXPECT_FALSE(dir.exists("Burg/Humans/h0002.inf"));
    state.Document.Redo();
    EXPECT_FALSE(dir.exists("Burg/Humans/h0001.inf"));
    // After redo, the deleted file's backup is there again.
    EXPECT_TRUE(dir.exists("Burg/Humans/h0003.bak"));
    // Undo and redo add nothing to the transcript.
    EXPECT_EQ(prompter.transcript().size(), 2u);

    // None that can go: nothing joins the history.
    prompter.queueButton(MsgAnswer::Yes);
    // The same missing object given twice: the queued Yes is used up, nothing is deleted, and the
    // result is zero.
    EXPECT_EQ(DeleteObjects(state, prompter, {objects[1], objects[1]}), 0);
    EXPECT_EQ(state.Document.UndoStack().count(), 1);
}

}  // namespace
}  // namespace mapedit
