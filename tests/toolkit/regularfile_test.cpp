#include "toolkit/regularfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "support/tempdir.h"

namespace mapedit {
namespace {

using test::TempDir;

// Only a regular file is read; whatever else stands in its place is refused at once, without a
// byte read (a FIFO without a writer would block, /dev/zero would never end).
TEST(RegularFileTest, ReadsOnlyRegularFiles) {
    TempDir dir;
    dir.write("map.inf", "Version=1.25\r\n");
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.file("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.file("zero")));
    ASSERT_TRUE(QFile::link(dir.file("fifo"), dir.file("fifo-link")));
    ASSERT_TRUE(QFile::link(dir.file("map.inf"), dir.file("map-link")));
    ASSERT_TRUE(QDir().mkpath(dir.file("folder")));

    using Kind = RegularFile::Kind;
    const QString special = "keine gewöhnliche Datei (Gerät, FIFO oder Socket)";
    const struct {
        const char* name;
        Kind kind;
        QString error;  // empty: read
    } cases[] = {
        {"map.inf", Kind::Regular, {}},
        {"map-link", Kind::Regular, {}},
        {"fifo", Kind::Other, special},
        {"fifo-link", Kind::Other, special},
        {"zero", Kind::Other, special},
        {"folder", Kind::Folder, "ein Ordner, keine Datei"},
        {"missing", Kind::Missing, "Datei nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        QByteArray bytes = "alt";
        QString error;
        EXPECT_EQ(RegularFile::KindOf(path), c.kind);
        EXPECT_EQ(RegularFile::read(path, &bytes, &error), c.error.isEmpty());
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        EXPECT_EQ(bytes, c.error.isEmpty() ? QByteArray("Version=1.25\r\n") : "alt");
    }
}

TEST(RegularFileTest, RefusesFilesAboveTheCap) {
    TempDir dir;
    dir.write("map.inf", "Version=1.25\r\n");  // 14 bytes
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(RegularFile::read(dir.file("map.inf"), &bytes, &error, 13));
    EXPECT_EQ(error.toStdString(), "Datei zu groß (14 Bytes, höchstens 13)");
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(RegularFile::read(dir.file("map.inf"), &bytes, &error, 14));
    EXPECT_EQ(bytes, "Version=1.25\r\n");

    dir.write("empty", "");
    bytes = "alt";
    EXPECT_TRUE(RegularFile::read(dir.file("empty"), &bytes, &error, 0));
    EXPECT_TRUE(bytes.isEmpty());
}

}  // namespace
}  // namespace mapedit
