// Reading placed objects: the files of a map's four object folders as the game reads them, in
// the order the file seeker finds them, and the cache that must still see every edit.
#include "document/placedobjects.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "document/modmapedit.h"
#include "support/tempdir.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mapedit {
namespace {

// A maps folder with the open map "Burg" and its object folders.
struct ObjectsFixture {
    test::TempDir dir;
    ModMapEdit state;

    ObjectsFixture() {
        state.MapDir = dir.file(QStringLiteral("Maps"));
        state.Document.Open(std::make_unique<Map>(), QStringLiteral("Burg"));
        for (const char* folder : {"Humans", "Creatures", "Items", "Sprites"}) {
            dir.write(QStringLiteral("Maps/Burg/%1/.keep").arg(QLatin1String(folder)), {});
        }
    }
    void write(const QString& relative, const QByteArray& bytes) {
        dir.write(QStringLiteral("Maps/Burg/") + relative, bytes);
    }
    QString path(const QString& relative) {
        return dir.file(QStringLiteral("Maps/Burg/") + relative);
    }
    PlacedObjects& objects() { return state.Objects; }
};

QStringList Describe(const QList<PlacedObject>& objects) {
    QStringList out;
    for (const PlacedObject& o : objects) {
        out << QStringLiteral("%1|%2|%3,%4,%5|%6")
                   .arg(o.id, o.className)
                   .arg(o.x)
                   .arg(o.y)
                   .arg(o.l)
                   .arg(o.path.section(u'/', -1));
    }
    return out;
}

TEST(PlacedObjects, FilesReadAsTheGameReadsThem) {
    ObjectsFixture f;
    // Windows-1252 with CR LF, LF only and no last line end; values kept as written.
    f.write("Humans/h0001.inf",
            "HID=G\xe4rtner\r\nClass=Soldat\r\nPosX=4\r\nPosY=9\r\nPosL=2\r\n");
    f.write("Humans/h0002.inf", "Class= Soldier \nHID= Guard2 \nPosX=4.5\nPosY=5.5\nPosL=1");
    // No id, no class, numbers with trailing text; the first PosX wins.
    f.write("Humans/h0003.inf", "PosX=12abc\r\nPosX=3\r\nposy=7\r\nPOSL=1\r\n");
    // No PosL: level 0; text that is no number: 0.
    f.write("Humans/h0004.inf", "HID=Lost\r\nClass=x\r\nPosX=abc\r\nPosY=2\r\n");
    EXPECT_EQ(Describe(f.objects().Objects(ObjectKind::Human)),
              (QStringList{QString::fromUtf8("Gärtner|Soldat|4,9,2|h0001.inf"),
                           " Guard2 | Soldier |4,6,1|h0002.inf", "?|?|12,7,1|h0003.inf",
                           "Lost|x|0,2,0|h0004.inf"}));
}

TEST(PlacedObjects, OnlyInfFilesOfTheKindsFolderInNameOrder) {
    ObjectsFixture f;
    f.write("Humans/h0010.inf", "HID=B\r\n");
    f.write("Humans/H0002.INF", "HID=A\r\n");
    f.write("Humans/h0001.bak", "HID=Deleted\r\n");
    f.write("Humans/sub/h0001.inf", "HID=Nested\r\n");
    f.write("Creatures/c0001.inf", "CID=Wolf\r\nHID=NotMe\r\n");
    EXPECT_EQ(Describe(f.objects().Objects(ObjectKind::Human)),
              (QStringList{"A|?|0,0,0|H0002.INF", "B|?|0,0,0|h0010.inf"}));
    EXPECT_EQ(Describe(f.objects().Objects(ObjectKind::Creature)),
              (QStringList{"Wolf|?|0,0,0|c0001.inf"}));
    EXPECT_TRUE(f.objects().Objects(ObjectKind::Sprite).isEmpty());
}

TEST(PlacedObjects, NoMapOrNoFolderFindsNothing) {
    ObjectsFixture f;
    f.write("Humans/h0001.inf", "HID=A\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    QDir(f.path("Items")).removeRecursively();
    EXPECT_TRUE(f.objects().Objects(ObjectKind::Item).isEmpty());
    f.state.Document.Close();
    EXPECT_EQ(f.objects().Folder(ObjectKind::Human), QString());
    EXPECT_TRUE(f.objects().Objects(ObjectKind::Human).isEmpty());
}

TEST(PlacedObjects, ObjectsOnASquareRangeAndLevel) {
    ObjectsFixture f;
    f.write("Humans/h0001.inf", "HID=A\r\nPosX=2\r\nPosY=3\r\nPosL=1\r\n");
    f.write("Humans/h0002.inf", "HID=B\r\nPosX=2\r\nPosY=3\r\nPosL=2\r\n");
    f.write("Humans/h0003.inf", "HID=C\r\nPosX=5\r\nPosY=3\r\nPosL=1\r\n");
    f.write("Humans/h0004.inf", "HID=D\r\nPosX=2\r\nPosY=3\r\nPosL=1\r\n");
    f.write("Sprites/s0001.inf", "SID=S\r\nPosX=4\r\nPosY=4\r\nPosL=1\r\n");
    f.write("Creatures/c0001.inf", "CID=W\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    auto ids = [](const QList<PlacedObject>& objects) {
        QStringList out;
        for (const PlacedObject& o : objects) out << o.id;
        return out;
    };
    EXPECT_EQ(ids(f.objects().ObjectsAt(ObjectKind::Human, 2, 3, 1)), (QStringList{"A", "D"}));
    EXPECT_EQ(ids(f.objects().ObjectsOn(ObjectKind::Human, 1, QRect(2, 3, 4, 1))),
              (QStringList{"A", "C", "D"}));
    // Every kind, humans first, sprites last.
    EXPECT_EQ(ids(f.objects().ObjectsOn(1, QRect(1, 1, 4, 4))), (QStringList{"A", "D", "W", "S"}));
}

// Sets a file's modification time back to what it was, so only size, inode and change time
// can tell that it changed.
void KeepModificationTime(const QString& path, const struct stat& before) {
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

TEST(PlacedObjects, CachedFilesAreReadAgainOnlyWhenTheyChange) {
    ObjectsFixture f;
    for (int i = 1; i <= 3; ++i) {
        f.write(QStringLiteral("Humans/h000%1.inf").arg(i),
                QStringLiteral("HID=G%1\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n").arg(i).toLatin1());
    }
    PlacedObjects& objects = f.objects();
    objects.Objects(ObjectKind::Human);
    EXPECT_EQ(objects.TakeReadCount(), 3);
    objects.Objects(ObjectKind::Human);
    EXPECT_EQ(objects.TakeReadCount(), 0);

    // Rewritten in place, same size and same modification time, as a quick editor may.
    const QString second = f.path("Humans/h0002.inf");
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(second).constData(), &before), 0);
    {
        QFile file(second);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(13));  // the digit of "PosX=1"
        ASSERT_EQ(file.write("7"), 1);
    }
    KeepModificationTime(second, before);
    // Replaced by a rename, as most editors save.
    f.write("Humans/h0003.new", "HID=Renamed\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
    ASSERT_TRUE(QFile::remove(f.path("Humans/h0003.inf")));
    ASSERT_TRUE(QFile::rename(f.path("Humans/h0003.new"), f.path("Humans/h0003.inf")));

    EXPECT_EQ(Describe(objects.Objects(ObjectKind::Human)),
              (QStringList{"G1|?|1,1,1|h0001.inf", "G2|?|7,1,1|h0002.inf",
                           "Renamed|?|1,1,1|h0003.inf"}));
    EXPECT_EQ(objects.TakeReadCount(), 2);

    // A file that went and came back is new to the cache.
    const QByteArray first = f.dir.read(QStringLiteral("Maps/Burg/Humans/h0001.inf"));
    ASSERT_TRUE(QFile::remove(f.path("Humans/h0001.inf")));
    EXPECT_EQ(objects.Objects(ObjectKind::Human).size(), 2);
    f.write("Humans/h0001.inf", first);
    EXPECT_EQ(objects.Objects(ObjectKind::Human).size(), 3);
    EXPECT_EQ(objects.TakeReadCount(), 1);
}

// Changes outside the editor that no change note on the Humans folder itself reports: each must
// still show at the first pass after it, once passes have been answered from the last listing.
TEST(PlacedObjects, ChangesTheFolderWatchMissesShowAtTheNextPass) {
    struct Case {
        const char* name;
        std::function<void(ObjectsFixture&)> setUp;
        std::function<void(ObjectsFixture&)> change;
        QStringList expected;
    };
    const QByteArray outside = "HID=L\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n";
    // Rewrites PosX's digit of Outside/h.inf in place, keeping size and modification time.
    auto editOutside = [](ObjectsFixture& f) {
        const QString path = f.dir.file(QStringLiteral("Outside/h.inf"));
        struct stat before {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &before), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(12));
        ASSERT_EQ(file.write("7"), 1);
        file.close();
        KeepModificationTime(path, before);
    };
    const Case cases[] = {
        {"a link's target edited",
         [&](ObjectsFixture& f) {
             f.dir.write(QStringLiteral("Outside/h.inf"), outside);
             ASSERT_EQ(symlink(QFile::encodeName(f.dir.file("Outside/h.inf")).constData(),
                               QFile::encodeName(f.path("Humans/h0002.inf")).constData()),
                       0);
         },
         editOutside, QStringList{"A|?|1,1,1|h0001.inf", "L|?|7,1,1|h0002.inf"}},
        {"edited under a further name in another folder",
         [&](ObjectsFixture& f) {
             f.dir.write(QStringLiteral("Outside/h.inf"), outside);
             ASSERT_EQ(link(QFile::encodeName(f.dir.file("Outside/h.inf")).constData(),
                            QFile::encodeName(f.path("Humans/h0002.inf")).constData()),
                       0);
         },
         editOutside, QStringList{"A|?|1,1,1|h0001.inf", "L|?|7,1,1|h0002.inf"}},
        {"the folder renamed and another put in its place", [](ObjectsFixture&) {},
         [](ObjectsFixture& f) {
             ASSERT_TRUE(QDir().rename(f.path("Humans"), f.path("Humans.old")));
             f.write("Humans/h0009.inf", "HID=N\r\nPosX=3\r\nPosY=1\r\nPosL=1\r\n");
         },
         QStringList{"N|?|3,1,1|h0009.inf"}},
        {"the map's folder renamed and another put in its place", [](ObjectsFixture&) {},
         [](ObjectsFixture& f) {
             ASSERT_TRUE(QDir().rename(f.dir.file("Maps/Burg"), f.dir.file("Maps/Burg.old")));
             f.write("Humans/h0009.inf", "HID=N\r\nPosX=3\r\nPosY=1\r\nPosL=1\r\n");
         },
         QStringList{"N|?|3,1,1|h0009.inf"}},
        {"another map opened", [](ObjectsFixture&) {},
         [](ObjectsFixture& f) {
             f.dir.write(QStringLiteral("Maps/Dorf/Humans/h0009.inf"),
                         "HID=D\r\nPosX=4\r\nPosY=1\r\nPosL=1\r\n");
             f.state.Document.Open(std::make_unique<Map>(), QStringLiteral("Dorf"));
         },
         QStringList{"D|?|4,1,1|h0009.inf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectsFixture f;
        f.write("Humans/h0001.inf", "HID=A\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n");
        c.setUp(f);
        PlacedObjects& objects = f.objects();
        const QList<PlacedObject> first = objects.Objects(ObjectKind::Human);
        ASSERT_EQ(objects.Objects(ObjectKind::Human), first);
        ASSERT_EQ(objects.TakeReadCount(), first.size());
        c.change(f);
        EXPECT_EQ(Describe(objects.Objects(ObjectKind::Human)), c.expected);
    }
}

TEST(PlacedObjects, KindOfFileAcceptsOnlyFilesDirectlyInTheObjectFolders) {
    ObjectsFixture f;
    f.write("Humans/h0001.inf", "HID=A\r\n");
    f.write("Sprites/s0001.inf", "SID=S\r\n");
    f.dir.write(QStringLiteral("Maps/Other/Humans/h0001.inf"), "HID=X\r\n");
    EXPECT_EQ(f.objects().KindOfFile(f.path("Humans/h0001.inf")), ObjectKind::Human);
    EXPECT_EQ(f.objects().KindOfFile(f.path("Sprites/s0009.inf")), ObjectKind::Sprite);
    EXPECT_EQ(f.objects().KindOfFile(f.path("Humans/../Sprites/s0001.inf")), ObjectKind::Sprite);
    EXPECT_EQ(f.objects().KindOfFile(f.path("Humans/..")), std::nullopt);
    EXPECT_EQ(f.objects().KindOfFile(f.path("Humans/sub/h0001.inf")), std::nullopt);
    EXPECT_EQ(f.objects().KindOfFile(f.path("Burg.inf")), std::nullopt);
    EXPECT_EQ(f.objects().KindOfFile(f.dir.file("Maps/Other/Humans/h0001.inf")), std::nullopt);
}

TEST(PlacedObjects, KindsByLetterAndViewMode) {
    EXPECT_EQ(KindForLetter(u'H'), ObjectKind::Human);
    EXPECT_EQ(KindForLetter(u's'), ObjectKind::Sprite);
    EXPECT_EQ(KindForLetter(u'x'), std::nullopt);
    EXPECT_EQ(KindForViewMode(2), ObjectKind::Creature);
    EXPECT_EQ(KindForViewMode(0), std::nullopt);
    EXPECT_EQ(KindForViewMode(5), std::nullopt);
    EXPECT_EQ(KindInfo(ObjectKind::Item).TemplateName(), "IIDtpl.txt");
}

// An object file past the caps (more lines or a longer line than any template gives) is not
// read: the object is left out, as an unreadable file is, and the others still show. One at
// the caps is read.
TEST(PlacedObjects, FilesPastTheLineCapsAreLeftOut) {
    ObjectsFixture f;
    const QByteArray head = "HID=A\r\nClass=c\r\nPosX=1\r\nPosY=1\r\nPosL=1\r\n";
    const qint64 lines = kObjectFileCaps.maxLines;
    const qint64 width = kObjectFileCaps.maxLineBytes;
    f.write("Humans/h0001.inf", head + QByteArray(lines - 5, '\n'));
    f.write("Humans/h0002.inf", head + QByteArray(lines - 4, '\n'));
    f.write("Humans/h0003.inf", head + "Name=" + QByteArray(width - 5, 'x') + "\r\n");
    f.write("Humans/h0004.inf", head + "Name=" + QByteArray(width - 4, 'x') + "\r\n");
    EXPECT_EQ(Describe(f.objects().Objects(ObjectKind::Human)),
              (QStringList{"A|c|1,1,1|h0001.inf", "A|c|1,1,1|h0003.inf"}));
}

}  // namespace
}  // namespace mapedit
