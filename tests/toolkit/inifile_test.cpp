// INI files read and written like Windows' private-profile functions, with every byte outside
// the changed line kept; and the settings store built on them.

#include "toolkit/inifile.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/tempdir.h"
#include "toolkit/filetools.h"
#include "toolkit/inisettingsstore.h"

using namespace mapedit;
using test::TempDir;

namespace {

// A byte array from a literal that may hold NUL bytes.
template <std::size_t N>
QByteArray lit(const char (&text)[N]) {
    // N counts the literal's closing NUL as well, so N - 1 drops only that one; building from the
    // pointer alone would stop at the first embedded NUL, and several cases below need those bytes
    // kept.
    return QByteArray(text, qsizetype(N - 1));
}

// Loads a file from the test data folder. A fixture that cannot be opened gives a marker text
// instead of an empty array, so a missing fixture can never compare equal to an empty read.
QByteArray readFixture(const QString& name) {
    QFile f(QStringLiteral(MAPEDIT_TEST_DATA "/toolkit/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing fixture>");
}

}  // namespace

// Each case parses the bytes and reads one key. A miss is turned into the marker "<default>", so
// it can be told apart from a found empty value such as the plain `k=` case or the `k=""` case.
TEST(IniFileTest, ReadsLikeThePrivateProfileFunctions) {
    struct Case {
        QByteArray file;
        const char* section;
        const char* key;
        QString expected;  // "<default>" when the key is not found
    } cases[] = {
        {"[General]\r\nVersion=1.2\r\n", "General", "Version", "1.2"},
        {"[general]\r\nVERSION=1\r\n", "GENERAL", "version", "1"},
        {"  [ General ]  \r\n \t Version \t=  1.2  \r\n", "General", "Version", "1.2"},
        {"[General]\r\nVersion=1\r\n", " General ", " Version ", "1"},
        // Spaces around the section asked for go, a tab does not.
        {"[General]\r\nVersion=1\r\n", "\tGeneral", "Version", "<default>"},
        {"[General]\r\nVersion=1\r\n", "General\t", "Version", "<default>"},
        {"[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
        {"[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "1"},
        // Only the first of two sections of one name is searched.
        {"[A]\r\nx=0\r\n[B]\r\nk=3\r\n[a]\r\nk=2\r\n", "A", "k", "<default>"},
        {"[A]\r\nx=0\r\n[B]\r\nk=3\r\n[a]\r\nk=2\r\n", "A", "x", "0"},
        // A matching outer pair of quotes goes; blanks inside stay; other quotes stay.
        {"[A]\r\nname2=\"val2\"\r\n", "A", "name2", "val2"},
        {"[A]\r\nk=  ' a b '  \r\n", "A", "k", " a b "},
        {"[A]\r\nk=\"\"x\"\"\r\n", "A", "k", "\"x\""},
        {"[A]\r\nk=\"\"\r\n", "A", "k", ""},
        {"[A]\r\nk=\"abc'\r\n", "A", "k", "\"abc'"},
        {"[A]\r\nk=\"\r\n", "A", "k", "\""},
        {"[A]\r\nk=a \"b\"\r\n", "A", "k", "a \"b\""},
        {"[A]\r\nk=\"a\" b\r\n", "A", "k", "\"a\" b"},
        {"[A]\r\n;k=1\r\n  ; k=2\r\nk=3\r\n", "A", "k", "3"},
        {"[A]\r\n;k=1\r\n", "A", "k", "<default>"},
        {"k=1\r\n[A]\r\n", "A", "k", "<default>"},
        {"[B]\r\nk=1\r\n[A]\r\n", "A", "k", "<default>"},
        {"[A\r\nk=1\r\n", "A", "k", "<default>"},
        {"[A] ; comment\r\nk=1\r\n", "A", "k", "1"},
        {"[A]\nk=lf\n", "A", "k", "lf"},
        {"[A]\rk=cr\r", "A", "k", "cr"},
        {"[B]\rk=1\r[A]\rx=2\rk=3", "A", "k", "3"},
        {"[A]\r\nk=no end", "A", "k", "no end"},
        {"[A]\r\nk=\r\n", "A", "k", ""},
        {"[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        {"[A]\r\nName=Stra\xDF"
         "e \x80\r\n",
         "a", "name", QString::fromUtf8("Straße €")},
        {"[\xC4rger]\r\n\xFC=1\r\n", "\xC3\xA4RGER", "\xC3\x9C", "1"},
        {"[A]\r\nk=\xA0x\xA0\r\n", "A", "k", QString::fromUtf8("\u00A0x\u00A0")},
        {lit("[A]\r\nk=a\0b\r\n"), "A", "k", QString::fromUtf8("a\0b", 3)},
        {lit("\0\xFF\r\n[A]\0\r\nk\0=1\r\nk=2"), "A", "k", "2"},
        {"", "A", "k", "<default>"},
    };
    for (const auto& c : cases) {
        const IniFile file = IniFile::parse(c.file);
        // value returns an optional, and value_or turns "not found" into the marker.
        const QString got = file.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key))
                                .value_or("<default>");
        EXPECT_EQ(got, c.expected) << c.file.toStdString();
        // Parsing must leave the buffer identical to its input, with NUL bytes, mixed line ends
        // and a missing final line end all kept.
        EXPECT_EQ(file.bytes(), c.file) << "parsing alone changes no byte";
    }
}

// Each case makes one setValue, then checks the exact bytes and reads the value back. Note that a
// trailing comment on a replaced line is dropped. A new line ends in CRLF even in a file that uses
// LF or CR alone.
TEST(IniFileTest, WritesChangeOnlyTheLineConcerned) {
    struct Case {
        QByteArray before;
        const char* section;
        const char* key;
        QString value;
        QByteArray after;
    } cases[] = {
        // Replacing keeps the key as written, its blanks and its line end.
        {"[A]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n"},
        {"[A]\r\n  Key = old  ; c\r\n", "a", "KEY", "new", "[A]\r\n  Key = new\r\n"},
        {"[A]\nx=1\n", "A", "x", "2", "[A]\nx=2\n"},
        {"[A]\r\nk=1\r\nk=2\r\n", "A", "k", "9", "[A]\r\nk=9\r\nk=2\r\n"},
        // Of two sections of one name only the first is written to.
        {"[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=1\r\n", "A", "k", "2",
         "[A]\r\nx=1\r\nk=2\r\n[B]\r\n[a]\r\nk=1\r\n"},
        // A new key follows the section's last key, before blank lines and comments.
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k", "v",
         "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        {"[A]\r\nx=1\r\n; about B\r\n[B]\r\n", "A", "k", "v",
         "[A]\r\nx=1\r\nk=v\r\n; about B\r\n[B]\r\n"},
        {"[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        {"[A]\r\nx=1", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
        {"[A]", "A", "k", "v", "[A]\r\nk=v\r\n"},
        {"[A]\nx=1\n[B]\ny=2\n", "A", "k", "v", "[A]\nx=1\nk=v\r\n[B]\ny=2\n"},
        {"[A]\rx=1\r", "A", "k", "v", "[A]\rx=1\rk=v\r\n"},
        // A new section goes at the end of the file, after a line end.
        {"[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"k=1\r\n", "A", "k", "2", "k=1\r\n[A]\r\nk=2\r\n"},
        {"", " A ", " k ", "v", "[A]\r\nk=v\r\n"},
        {"[A]\r\nk=1\r\n", "  A ", "k", "2", "[A]\r\nk=2\r\n"},
        {"[General]\r\n", "general", "Version", "1", "[General]\r\nVersion=1\r\n"},
        // Bytes of the code page and odd bytes elsewhere stay as they are.
        {"; Stra\xDF"
         "e \x80\x81\r\n[A]\r\nx=\xE4\r\n",
         "A", "k", QString::fromUtf8("ö€"),
         "; Stra\xDF"
         "e \x80\x81\r\n[A]\r\nx=\xE4\r\nk=\xF6\x80\r\n"},
        {lit("\0\xFF garbage\0"), "A", "k", "v", lit("\0\xFF garbage\0\r\n[A]\r\nk=v\r\n")},
        {lit("[A]\r\n\x01\x02 junk\r\n\r\n[B]"), "A", "k", "v",
         lit("[A]\r\n\x01\x02 junk\r\nk=v\r\n\r\n[B]")},
        // A value that a read would strip of quotes or blanks goes in double quotes; others,
        // quotes that do not match among them, are written as they are.
        {"[A]\r\nk=1\r\n", "A", "k", "'Burg'", "[A]\r\nk=\"'Burg'\"\r\n"},
        {"[A]\r\n", "A", "k", "\"x\"", "[A]\r\nk=\"\"x\"\"\r\n"},
        {"[A]\r\n", "A", "k", "\"\"", "[A]\r\nk=\"\"\"\"\r\n"},
        {"[A]\r\n", "A", "k", " lead", "[A]\r\nk=\" lead\"\r\n"},
        {"[A]\r\n", "A", "k", "trail\t", "[A]\r\nk=\"trail\t\"\r\n"},
        {"[A]\r\n", "A", "k", "'a', 'b'", "[A]\r\nk=\"'a', 'b'\"\r\n"},
        {"[A]\r\n", "A", "k", "\"abc'", "[A]\r\nk=\"abc'\r\n"},
        {"[A]\r\n", "A", "k", "'", "[A]\r\nk='\r\n"},
    };
    for (const auto& c : cases) {
        IniFile file = IniFile::parse(c.before);
        EXPECT_TRUE(
            file.setValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value));
        // The expected bytes show that the key keeps the spelling in the file and not the spelling
        // passed in, and that the section lookup trims spaces from the argument.
        EXPECT_EQ(file.bytes(), c.after) << c.before.toStdString();
        // Reading back must give the value exactly, so the writer's quoting has to undo what the
        // reader strips. For example, " lead" would come back as "lead" unless it is written in
        // double quotes.
        EXPECT_EQ(IniFile::parse(file.bytes()).value(c.section, c.key), c.value)
            << c.before.toStdString();
    }
}

// Each case either trims to an empty name or holds something that would read back differently: a
// line end, '=' in a key, ']' in a section, or a leading ';' or '['. A tab at a section's edge is
// refused too, because reads trim only spaces there.
TEST(IniFileTest, RefusesNamesAndValuesTheFileCannotHold) {
    const QByteArray before = "[A]\r\nk=1\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "k", "v"},         {"  ", "k", "v"},  {"A", "", "v"},      {"A", " ", "v"},
        {"A", "k=x", "v"},      {"A]", "k", "v"},  {"A\r\n", "k", "v"}, {"A", "k\nx", "v"},
        {"A", "k", "1\r\nx=2"}, {"A", "k", "1\r"}, {"A", ";k", "v"},    {"A", "[B]", "v"},
        {"\tA", "k", "v"},      {"A\t", "k", "v"},
    };
    for (const auto& c : cases) {
        // Each case parses afresh, so a refused call that still touched the buffer shows up in the
        // byte check that follows.
        IniFile file = IniFile::parse(before);
        EXPECT_FALSE(file.setValue(c.section, c.key, c.value)) << c.section << "|" << c.key;
        // A refusal must not change a single byte.
        EXPECT_EQ(file.bytes(), before);
    }
}

// The first half checks that a 100 KB value is read whole and does not disturb the rewrite of the
// line after it.
TEST(IniFileTest, LongLinesAndFilesWithoutLineEnds) {
    const QByteArray longValue(100 * 1024, 'a');
    const QByteArray before = "[A]\r\nbig=" + longValue + "\r\nk=1\r\n";
    IniFile file = IniFile::parse(before);
    EXPECT_EQ(file.value("A", "big"), QString::fromLatin1(longValue));
    ASSERT_TRUE(file.setValue("A", "k", "2"));
    EXPECT_EQ(file.bytes(), "[A]\r\nbig=" + longValue + "\r\nk=2\r\n");

    // One 100 KB line of junk and no line end at all: it stays, the new section follows it.
    QByteArray junk;
    // Cycles through all 256 byte values but skips LF and CR, so the whole 100 KB, NUL bytes
    // included, is one line with no end. The loop stops once the size reaches 100 * 1024.
    for (int i = 0; junk.size() < 100 * 1024; ++i) {
        if (i % 256 != '\n' && i % 256 != '\r') junk += char(i % 256);
    }
    IniFile noEnds = IniFile::parse(junk);
    ASSERT_TRUE(noEnds.setValue("A", "k", "v"));
    // The writer adds a CRLF before the new section because the junk did not end in a line end.
    EXPECT_EQ(noEnds.bytes(), junk + "\r\n[A]\r\nk=v\r\n");
}

// "top" comes before any section, so it belongs to none. "[games]" matches "Games"
// case-insensitively, so it is not listed again and its keys are never seen. The ";x=1" line is a
// comment and is skipped.
TEST(IniFileTest, SectionAndKeyNamesInFileOrder) {
    const IniFile file = IniFile::parse(
        "top=1\r\n[Games]\r\nDemo=1\r\n;x=1\r\n[Other]\r\n[games]\r\ndemo=2\r\n"
        "Zweites Spiel=3\r\n");
    // Names keep the case they were first written with.
    EXPECT_EQ(file.sectionNames(), QStringList({"Games", "Other"}));
    EXPECT_EQ(file.keyNames("GAMES"), QStringList({"Demo"}));  // the first [Games] only
    EXPECT_EQ(file.keyNames("Other"), QStringList());
}

// Uses the path-based functions on a real fixture file. After four writes (one key changed through
// a section name spelled in other case, a new key added in two existing sections, and a new
// section) the whole file must match the after-fixture byte for byte.
TEST(IniFileTest, FileFunctionsKeepEveryOtherByteOfARealFile) {
    TempDir dir;
    dir.write("game.ini", readFixture("profile_before.ini"));
    const QString path = dir.file("game.ini");
    EXPECT_EQ(FileTools::ReadIniValue(path, "engine1.0", "title", "?"),
              QString::fromUtf8("Die Straße €"));
    EXPECT_EQ(FileTools::ReadIniValue(path, "Linker", "MapEditDir", "?"),
              "C:\\Spiele\\Demo\\Karten");
    EXPECT_EQ(FileTools::ReadIniValue(path, "Extra", "x", "?"), "1");
    // A key missing from an existing section gives the fallback unchanged.
    EXPECT_EQ(FileTools::ReadIniValue(path, "Linker", "Ende", "?"), "?");

    EXPECT_TRUE(
        FileTools::WriteIniValue(path, "Engine1.0", "Title", QString::fromUtf8("Der Weg ä")));
    EXPECT_TRUE(FileTools::WriteIniValue(path, "Linker", "NewKey", "1"));
    EXPECT_TRUE(FileTools::WriteIniValue(path, "Extra", "y", "2"));
    EXPECT_TRUE(FileTools::WriteIniValue(path, "NewSect", "z", "3"));
    EXPECT_EQ(dir.read("game.ini"), readFixture("profile_after.ini"));
}

// Only trailing spaces are cut from a fallback; leading blanks and a tab before those spaces stay.
// A found value, whether quoted or empty, comes back as stored.
TEST(IniFileTest, ReadIniValueGivesTheFallbackWithoutTrailingSpaces) {
    TempDir dir;
    // The file uses CR-only line ends and a quoted value with blanks inside the quotes.
    dir.write("f.ini", "[A]\rk=\"  quoted  \"\rempty=\r");
    struct Case {
        const char* file;
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"f.ini", "k", "x", "  quoted  "},
        {"f.ini", "empty", "x", ""},
        {"f.ini", "none", "default  ", "default"},
        {"f.ini", "none", "  default", "  default"},
        {"f.ini", "none", "  de fault \t ", "  de fault \t"},
        {"f.ini", "none", "   ", ""},
        {"missing.ini", "k", "dflt ", "dflt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTools::ReadIniValue(dir.file(c.file), "A", c.key, c.fallback), c.expected)
            << c.file << " " << c.key << " [" << c.fallback << "]";
    }
}

TEST(IniFileTest, FileFunctionsOnMissingAndUnusableFiles) {
    TempDir dir;
    // Reading a file that does not exist gives the fallback.
    EXPECT_EQ(FileTools::ReadIniValue(dir.file("none.ini"), "A", "k", "dflt"), "dflt");

    // Writing to a missing file in an existing folder creates it with just the new section.
    EXPECT_TRUE(FileTools::WriteIniValue(dir.file("new.ini"), "A", "k", "v"));
    EXPECT_EQ(dir.read("new.ini"), "[A]\r\nk=v\r\n");

    // The parent folder does not exist, so the write fails, and the check after it shows the
    // folder is not created.
    EXPECT_FALSE(FileTools::WriteIniValue(dir.file("no/such/folder.ini"), "A", "k", "v"));
    EXPECT_FALSE(dir.exists("no"));

    // A folder where the file should be, and a file that fails when read, are never replaced.
    dir.write("folder.ini/inside", "x");
    EXPECT_FALSE(FileTools::WriteIniValue(dir.file("folder.ini"), "A", "k", "v"));
    EXPECT_EQ(dir.read("folder.ini/inside"), "x");
    EXPECT_EQ(FileTools::ReadIniValue(dir.file("folder.ini"), "A", "k", "dflt"), "dflt");
    EXPECT_FALSE(FileTools::WriteIniValue("/proc/self/mem", "A", "k", "v"));

    dir.write("keep.ini", "[A]\r\nk=1\r\n");
    // A value holding a line end is refused at the file level too, and the file on disk keeps its
    // old bytes.
    EXPECT_FALSE(FileTools::WriteIniValue(dir.file("keep.ini"), "A", "k", "1\r\n[B]"));
    EXPECT_EQ(dir.read("keep.ini"), "[A]\r\nk=1\r\n");
}

// The store maps an application and a section to one INI section named application, backslash,
// section, in a file whose path is given to the constructor. The exact bytes below show the order
// of the sections and keys.
TEST(IniSettingsStoreTest, SectionIsApplicationBackslashSection) {
    TempDir dir;
    const QString path = dir.file("config/settings.ini");
    IniSettingsStore store(path);
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "MarkSelectedField", "0"), "0");
    // A get on a missing file returns the default and leaves the path absent.
    EXPECT_FALSE(dir.exists("config/settings.ini")) << "reading never creates the file";

    // The first write makes the configuration folder too.
    ASSERT_TRUE(store.set("OrvoEngine", "MapEdit", "LastMap", QString::fromUtf8("Burg Öde")));
    ASSERT_TRUE(store.set("OrvoEngine", "MapEdit", "frmMapEditMain.Left", "120"));
    ASSERT_TRUE(store.set("OrvoEngine", "Other", "LastMap", "x"));
    EXPECT_EQ(dir.read("config/settings.ini"),
              "[OrvoEngine\\MapEdit]\r\nLastMap=Burg \xD6"
              "de\r\nfrmMapEditMain.Left=120\r\n"
              "[OrvoEngine\\Other]\r\nLastMap=x\r\n");

    // A second store on the same path sees what the first one wrote. Application, section and key
    // match without regard to case.
    IniSettingsStore again(path);
    EXPECT_EQ(again.get("orvoengine", "mapedit", "lastmap", ""), QString::fromUtf8("Burg Öde"));
    EXPECT_EQ(again.get("OrvoEngine", "MapEdit", "SectorColors", "0"), "0");
    // A key containing '=' is refused here as it is by IniFile.
    EXPECT_FALSE(again.set("OrvoEngine", "MapEdit", "bad=key", "1"));
}

// A folder sits at the settings path. Reads fall back to the default, and set returns false and
// leaves the folder's contents in place.
TEST(IniSettingsStoreTest, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    TempDir dir;
    dir.write("settings.ini/x", "");
    IniSettingsStore store(dir.file("settings.ini"));
    EXPECT_EQ(store.get("OrvoEngine", "MapEdit", "LastMap", "none"), "none");
    EXPECT_FALSE(store.set("OrvoEngine", "MapEdit", "LastMap", "x"));
    EXPECT_TRUE(dir.exists("settings.ini/x"));
}
