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

// Lines as they are read: every line end (CR LF, LF, lone CR) splits, also when a CR LF falls
// on the boundary of two pieces of the read, and a last line without an end counts.
TEST(RegularFileTest, ForEachLineSplitsAtEveryLineEnd) {
    TempDir dir;
    const std::string piece(65535, 'x');  // a read piece is 65,536 bytes
    const struct {
        const char* what;
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"empty", "", {}},
        {"mixed ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines", "\r\n\n\r\r\n", {"", "", "", ""}},
        {"last end adds none", "k=v\r\n", {"k=v"}},
        {"CR LF across pieces",
         QByteArray::fromStdString(piece) + "\r\nz\r\n",
         {QByteArray::fromStdString(piece), "z"}},
        {"CR then CR across pieces",
         QByteArray::fromStdString(piece) + "\r\rz",
         {QByteArray::fromStdString(piece), "", "z"}},
        {"line across pieces",
         "a\n" + QByteArray::fromStdString(piece) + "bc\nd",
         {"a", QByteArray::fromStdString(piece) + "bc", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("f.txt", c.bytes);
        QList<QByteArray> lines;
        QString error;
        EXPECT_TRUE(RegularFile::forEachLine(
            dir.file("f.txt"), {},
            [&](QByteArrayView line) {
                lines.append(line.toByteArray());
                return true;
            },
            &error))
            << error.toStdString();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(RegularFile::LinesProblem(c.bytes, {}), QString());
    }
}

// A file past a cap is refused with the cap it passed, by the line reader and by the whole
// read alike; one just at the caps is read. A reader that stops early never sees the rest.
TEST(RegularFileTest, LineCapsRefuseTooManyAndTooLongLines) {
    TempDir dir;
    const RegularFile::LineCaps caps{1000, 3, 4};
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;  // empty: read
    } cases[] = {
        {"at the caps", "abcd\nabcd\r\nabcd", {}},
        {"one line more", "a\nb\nc\nd", "Datei zu groß (mehr als 3 Zeilen)"},
        {"one more empty line", "\n\n\n\n", "Datei zu groß (mehr als 3 Zeilen)"},
        {"a long line", "abcd\nabcde\n", "Zeile 2 zu lang (mehr als 4 Bytes)"},
        {"a long last line", "a\nabcde", "Zeile 2 zu lang (mehr als 4 Bytes)"},
        {"too many bytes", QByteArray(1001, '\n'), "Datei zu groß (1001 Bytes, höchstens 1000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("f.txt", c.bytes);
        int seen = 0;
        QString error;
        EXPECT_EQ(RegularFile::forEachLine(
                      dir.file("f.txt"), caps,
                      [&](QByteArrayView) {
                          ++seen;
                          return true;
                      },
                      &error),
                  c.error.isEmpty());
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        QByteArray bytes = "alt";
        error.clear();
        EXPECT_EQ(RegularFile::read(dir.file("f.txt"), &bytes, &error, caps), c.error.isEmpty());
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        EXPECT_EQ(bytes, c.error.isEmpty() ? c.bytes : QByteArray("alt"));
    }
    // Stopped at the first line, the reader never reaches the lines past the cap.
    dir.write("f.txt", "first\nb\nc\nd\ne\n");
    QList<QByteArray> lines;
    EXPECT_TRUE(RegularFile::forEachLine(dir.file("f.txt"), {1000, 3, 5}, [&](QByteArrayView l) {
        lines.append(l.toByteArray());
        return false;
    }));
    EXPECT_EQ(lines, QList<QByteArray>{"first"});
}

}  // namespace
}  // namespace mapedit
