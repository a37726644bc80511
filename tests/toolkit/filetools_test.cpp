// The file and text services: key=value files, path and text helpers, file names, listings,
// copies and moves, and the suppressible messages.

#include "toolkit/filetools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "support/tempdir.h"
#include "toolkit/atomicfile.h"
#include "toolkit/inisettingsstore.h"
#include "toolkit/prompter.h"

using namespace mapedit;
using test::TempDir;

// WriteWholeFile writes ß and Ä as the single bytes DF and C4 and keeps each line ending as given,
// mixed CR LF and LF included.
TEST(FileToolsTest, WholeFilesAndLineCounts) {
    TempDir dir;
    const QString text = QString::fromUtf8("Straße\r\nÄ\n");
    EXPECT_TRUE(FileTools::WriteWholeFile(dir.file("a.txt"), text));
    // The literal is split after \xDF because "\xDFe" would be read as one hex escape.
    EXPECT_EQ(dir.read("a.txt"),
              "Stra\xDF"
              "e\r\n\xC4\n");
    bool ok = false;
    EXPECT_EQ(FileTools::ReadWholeFile(dir.file("a.txt"), &ok), text);
    EXPECT_TRUE(ok);
    EXPECT_EQ(FileTools::ReadWholeFile(dir.file("none.txt"), &ok), "");
    EXPECT_FALSE(ok);
    // Reading a folder fails like reading a missing file: empty text and ok set to false.
    EXPECT_EQ(FileTools::ReadWholeFile(dir.path(), &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(FileTools::WriteWholeFile(dir.file("no/folder.txt"), "x"));

    struct Case {
        QByteArray bytes;
        int lines;
    } cases[] = {{"", 0},         {"a", 1},    {"a\r\n", 1},   {"a\r\nb", 2},
                 {"a\n\nb\r", 3}, {"a\rb", 2}, {"\r\n\r\n", 2}};
    // CR LF, a lone LF and a lone CR each end one line, and a final line end adds none. For
    // example, "a\n\nb\r" counts a, the empty line and b: 3.
    for (const auto& c : cases) {
        dir.write("count.txt", c.bytes);
        EXPECT_EQ(FileTools::CountLines(dir.file("count.txt")), c.lines) << c.bytes.toStdString();
    }
    EXPECT_EQ(FileTools::CountLines(dir.file("none.txt")), 0);
}

TEST(FileToolsTest, FilesFoldersAndEnsureDirectory) {
    TempDir dir;
    dir.write("f.txt", "x");
    EXPECT_TRUE(FileTools::FileExists(dir.file("f.txt")));
    EXPECT_FALSE(FileTools::FileExists(dir.path()));
    EXPECT_FALSE(FileTools::FileExists(""));
    EXPECT_TRUE(FileTools::FolderExists(dir.path()));
    EXPECT_FALSE(FileTools::FolderExists(dir.file("f.txt")));

    // EnsureDirectory creates every missing level, blanks in names included, and succeeds again
    // when the folder already exists.
    EXPECT_TRUE(FileTools::EnsureDirectory(dir.file("a/b c/d")));
    EXPECT_TRUE(FileTools::FolderExists(dir.file("a/b c/d")));
    EXPECT_TRUE(FileTools::EnsureDirectory(dir.file("a/b c/d")));
    // A file in the way, or a path through a file, makes it fail, as does an empty path.
    EXPECT_FALSE(FileTools::EnsureDirectory(dir.file("f.txt")));
    EXPECT_FALSE(FileTools::EnsureDirectory(dir.file("f.txt/sub")));
    EXPECT_FALSE(FileTools::EnsureDirectory(""));
}

// The key is matched ignoring case and blanks around it, in any section. The first matching line
// wins, and its value is returned exactly as written, blanks and later "=" included.
TEST(FileToolsTest, ReadFileValueFindsTheFirstKeyLineAnywhere) {
    struct Case {
        QByteArray file;
        const char* key;
        QString expected;
    } cases[] = {
        {"Version=1.2\r\n", "Version", "1.2"},
        {"  version \t=1.2\r\n", "VERSION", "1.2"},
        {"Key= a b \r\n", "Key", " a b "},
        {"a=1\r\nA=2", "a", "1"},
        {"[General]\r\nVersion=3\r\n", "Version", "3"},
        {";Version=1\r\nVersion=2\n", "Version", "2"},
        {"k=a=b", "k", "a=b"},
        {"Title=Stra\xDF"
         "e",
         "title", QString::fromUtf8("Straße")},
        {"Versions=1\r\nVer=2\r\n", "Version", "<default>"},
        {"", "Version", "<default>"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("c.inf", c.file);
        EXPECT_EQ(FileTools::ReadFileValue(dir.file("c.inf"), c.key, "<default>"), c.expected)
            << c.file.toStdString();
    }
    EXPECT_EQ(FileTools::ReadFileValue(dir.file("none.inf"), "Key", "d"), "d");
}

// Only the value of the first matching line changes; the line's key spelling and ending stay. A
// missing key is appended with CR LF, after adding CR LF to a last line that lacks one.
TEST(FileToolsTest, WriteFileValueReplacesTheLineOrAppendsOne) {
    struct Case {
        QByteArray before;
        const char* key;
        QString value;
        QByteArray after;
    } cases[] = {
        {"[General]\nClass=x\r\nKey=old\nZ=1", "key", "new", "[General]\nClass=x\r\nKey=new\nZ=1"},
        {"a=1\r\n a = 2\r\n", "A", " v ", "a= v \r\n a = 2\r\n"},
        {"a=1", "b", "2", "a=1\r\nb=2\r\n"},
        {"a=1\n", "b", QString::fromUtf8("ö"), "a=1\nb=\xF6\r\n"},
        {";b=1\r\n", "b", "2", ";b=1\r\nb=2\r\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("c.inf", c.before);
        EXPECT_TRUE(FileTools::WriteFileValue(dir.file("c.inf"), c.key, c.value));
        EXPECT_EQ(dir.read("c.inf"), c.after) << c.before.toStdString();
        // Each write must read back as the value written, surrounding blanks included.
        EXPECT_EQ(FileTools::ReadFileValue(dir.file("c.inf"), c.key, "?"), c.value);
    }
    EXPECT_TRUE(FileTools::WriteFileValue(dir.file("new.inf"), "Key", "v"));
    EXPECT_EQ(dir.read("new.inf"), "Key=v\r\n");
    EXPECT_FALSE(FileTools::WriteFileValue(dir.file("no/such.inf"), "Key", "v"));

    dir.write("keep.inf", "Key=v\r\n");
    // A value with a line break, a key holding "=" and a blank key are all refused, and the file
    // stays as it was.
    EXPECT_FALSE(FileTools::WriteFileValue(dir.file("keep.inf"), "Key", "v\r\nClass=evil"));
    EXPECT_FALSE(FileTools::WriteFileValue(dir.file("keep.inf"), "K=ey", "v"));
    EXPECT_FALSE(FileTools::WriteFileValue(dir.file("keep.inf"), " ", "v"));
    EXPECT_EQ(dir.read("keep.inf"), "Key=v\r\n");
}

// Text that Windows-1252 cannot hold is refused in values, keys, section names and whole files
// before anything is written, and no new file is created.
TEST(FileToolsTest, TextsTheCodePageCannotHoldAreRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const QByteArray before = "[General]\r\nTitle=Alt\r\n";
    const QString bad = QString::fromUtf8("Łódź ✓");
    dir.write("m.inf", before);
    EXPECT_FALSE(FileTools::WriteFileValue(dir.file("m.inf"), "Title", bad));
    EXPECT_FALSE(FileTools::WriteFileValue(dir.file("m.inf"), bad, "x"));
    EXPECT_FALSE(FileTools::WriteIniValue(dir.file("m.inf"), "General", "Title", bad));
    EXPECT_FALSE(FileTools::WriteIniValue(dir.file("m.inf"), bad, "Title", "x"));
    EXPECT_FALSE(FileTools::WriteWholeFile(dir.file("m.inf"), bad));
    EXPECT_FALSE(FileTools::WriteFileValue(dir.file("new.inf"), "Title", bad));
    QString error;
    EXPECT_FALSE(AtomicFile::writeText(dir.file("m.inf"), bad, &error));
    // The message lists the characters that cannot be stored, in order and each once. From Łódź ✓,
    // ó, d and the blank fit, leaving Łź✓.
    EXPECT_EQ(error, QString::fromUtf8("Ungültige Daten.\r\nDiese Zeichen können nicht "
                                       "gespeichert werden: Łź✓"));
    EXPECT_EQ(dir.read("m.inf"), before);
    EXPECT_FALSE(dir.exists("new.inf"));
    // No temporary file may be left behind by the refused writes.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"m.inf"});
}

TEST(FileToolsTest, SplitFieldsWithQuotes) {
    const QChar q = u'"';
    struct Case {
        const char* text;
        const char* separator;
        bool trim;
        int maxFields;
        QChar quote;
        QStringList fields;
    } cases[] = {
        {"a|b|c", "|", false, 0, q, {"a", "b", "c"}},
        {"1|\"x|y\"|z", "|", false, 0, q, {"1", "x|y", "z"}},
        {"a\"b|c\"d|e", "|", false, 0, q, {"ab|cd", "e"}},
        {"|a||", "|", false, 0, q, {"", "a", "", ""}},
        {" a | \" b \" |c ", "|", true, 0, q, {"a", " b ", "c"}},
        {" a |\t b ", "|", false, 0, q, {" a ", "\t b "}},
        {"  \"\"  |x", "|", true, 0, q, {"", "x"}},
        {"a|\"b|c", "|", false, 0, q, {"a", "b|c"}},
        {"a|\"b|c\"", "|", false, 0, QChar(), {"a", "\"b", "c\""}},
        {"a|b|c|d", "|", false, 2, q, {"a", "b|c|d"}},
        {"a, b, c", ", ", false, 0, q, {"a", "b", "c"}},
        {"a|b", "", false, 0, q, {"a|b"}},
        {"", "|", false, 0, q, {}},
        {"speed|\"Tempo | km/h\"|int|5|Wie schnell",
         "|",
         false,
         0,
         q,
         {"speed", "Tempo | km/h", "int", "5", "Wie schnell"}},
    };
    // Quote characters are dropped and may appear mid-field, so a"b|c"d gives ab|cd. Trimming
    // removes blanks outside quotes only, and a null quote character turns quoting off. maxFields
    // leaves the rest unsplit in the last field, an empty separator gives the whole text, and
    // empty text gives no fields.
    for (const auto& c : cases) {
        EXPECT_EQ(FileTools::SplitFields(c.text, c.separator, c.trim, c.maxFields, c.quote),
                  c.fields)
            << c.text;
    }
}

TEST(FileToolsTest, InvalidFileNames) {
    const char* invalid[] = {"",      "a/b",     "a\\b", "a:b",      "a*",      "a?",
                             "a\"b",  "a<b",     "a>b",  "a|b",      "a\tb",    "\x01",
                             "name.", "name ",   ".",    "..",       "CON",     "con.txt",
                             "Nul",   "aux.inf", "com1", "LPT9.inf", "prn .txt"};
    // Device names are refused in any case and with any extension, even with a blank before the
    // dot. Names ending in a dot or blank are refused too, as are . and ..
    for (const char* name : invalid) EXPECT_TRUE(FileTools::IsInvalidFileName(name)) << name;
    const char* valid[] = {"Castle",
                           "Burg \xC3\x96"
                           "dland",
                           "map.v1.1",
                           ".hidden",
                           "CONSOLE",
                           "COM10",
                           "nul_x",
                           "LPT0",
                           " lead",
                           "a..b"};
    // Only exact device names count, so CONSOLE, COM10, LPT0 and nul_x pass. A leading blank or
    // dot is allowed.
    for (const char* name : valid) EXPECT_FALSE(FileTools::IsInvalidFileName(name)) << name;

    // 32 of a name's 255 bytes are kept for what the editor adds (".dat.bak.v1.1.new-...").
    EXPECT_FALSE(FileTools::IsInvalidFileName(QString(223, u'a')));
    EXPECT_TRUE(FileTools::IsInvalidFileName(QString(224, u'a')));
    EXPECT_TRUE(FileTools::IsInvalidFileName(QString(250, u'a')));
    EXPECT_FALSE(FileTools::IsInvalidFileName(QString(111, QChar(0xE4)) + u'a'));  // 223 bytes
    EXPECT_TRUE(FileTools::IsInvalidFileName(QString(112, QChar(0xE4))));          // 224 bytes
    EXPECT_EQ(FileTools::BoolToInt(true), 1);
    EXPECT_EQ(FileTools::BoolToInt(false), 0);
}

// A map name must also survive the Windows-1252 files that name it.
TEST(FileToolsTest, InvalidMapNames) {
    const struct {
        const char16_t* name;
        bool invalid;
    } cases[] = {
        {u"Burg", false}, {u"Krähenfeld", false}, {u"€-Markt", false}, {u"Kőbánya", true},
        {u"Мос", true},   {u"a😀", true},          {u"a?", true},       {u"", true},
    };
    // Names must also fit Windows-1252: € does, while ő, Cyrillic and the emoji do not. The
    // file-name rules still apply, so a? and the empty name fail.
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(FileTools::IsInvalidMapName(name), c.invalid) << name.toStdString();
    }
    EXPECT_TRUE(FileTools::IsInvalidMapName(QString(224, u'a')));
}

TEST(FileToolsTest, NumberAndTextCutting) {
    struct Pad {
        const char* text;
        int width;
        const char* padded;
    } pads[] = {
        {"7", 4, "0007"},  {"12", 4, "0012"}, {"999", 4, "0999"}, {"12345", 4, "12345"},
        {"-7", 3, "-07"},  {"+7", 3, "+07"},  {"abc", 5, "abc"},  {"", 3, ""},
        {"-", 3, "-"},     {"7", 0, "7"},     {"7", -5, "7"},     {"1 2", 5, "1 2"},
        {"1.5", 5, "1.5"},
    };
    // Zeros go after a sign up to the width, so -7 at width 3 becomes -07. Text that is not a
    // plain signed integer, or is already long enough, is left unchanged, as it is for a width of
    // zero or less.
    for (const auto& p : pads) {
        EXPECT_EQ(FileTools::PadNumber(p.text, p.width), p.padded) << p.text;
    }
    // A huge width is capped, so the result is 1024 characters: 1023 zeros and the 7.
    EXPECT_EQ(FileTools::PadNumber("7", 1 << 30), QString(1023, u'0') + "7");

    struct Cut {
        const char* text;
        int n;
        const char* right;
        const char* after;
    } cuts[] = {
        {"h0007.inf", 3, "h0007.", "07.inf"},
        {"abc", 0, "abc", "abc"},
        {"abc", -2, "abc", "abc"},
        {"abc", 3, "", ""},
        {"abc", 100, "", ""},
        {"", 3, "", ""},
    };
    for (const auto& c : cuts) {
        // CutRight drops n characters from the end and TextAfter drops n from the start. An n of
        // zero or less leaves the text whole, and an n of the length or more gives empty text.
        EXPECT_EQ(FileTools::CutRight(c.text, c.n), c.right) << c.text << " " << c.n;
        EXPECT_EQ(FileTools::TextAfter(c.text, c.n), c.after) << c.text << " " << c.n;
    }
}

TEST(FileToolsTest, PathTextsAcceptBothSeparators) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* extension;
    } cases[] = {
        {"/a/b/c.inf", "c.inf", "/a/b", "inf"},
        {"C:\\Games\\Map.dat", "Map.dat", "C:\\Games", "dat"},
        {"maps\\x/y.bak.v1.1", "y.bak.v1.1", "maps\\x", "1"},
        {"name", "name", "", ""},
        {"/file", "file", "/", ""},
        {"a/b/", "", "a/b", ""},
        {"a.d/noext", "noext", "a.d", ""},
        {"a//b", "b", "a", ""},
        {"x/.hidden", ".hidden", "x", "hidden"},
        {"", "", "", ""},
    };
    // Slash and backslash both separate. The extension follows the last dot of the name only, so
    // y.bak.v1.1 gives 1 and a dot in a folder name counts for nothing. A leading dot still starts
    // an extension.
    for (const auto& c : cases) {
        EXPECT_EQ(FileTools::FileNameOf(c.path), c.name) << c.path;
        // A doubled separator is collapsed (a//b gives folder a), a root keeps its slash, and a
        // trailing separator leaves an empty name.
        EXPECT_EQ(FileTools::FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileTools::ExtensionOf(c.path), c.extension) << c.path;
    }
}

TEST(FileToolsTest, ListFilesMatchesWithoutCaseInNameOrder) {
    TempDir dir;
    for (const char* name : {"B.INF", "a.inf", "c.Inf", "notes.txt", "x.inf.bak", "noext",
                             "hc_ritter.inf", "Hc_Zwerg.INF", ".h.inf", "[x].inf"}) {
        dir.write(name, "x");
    }
    dir.write("d.inf/inside.inf", "x");
    const QString f = dir.path();
    // Matching ignores case and sorting compares without case, so . and [ sort before letters.
    // Brackets are literal, and a folder named d.inf is not listed.
    EXPECT_EQ(FileTools::ListFiles(f, "*.inf"),
              QStringList({".h.inf", "[x].inf", "a.inf", "B.INF", "c.Inf", "hc_ritter.inf",
                           "Hc_Zwerg.INF"}));
    EXPECT_EQ(FileTools::ListFiles(f, "?.INF"), QStringList({"a.inf", "B.INF", "c.Inf"}));
    EXPECT_EQ(FileTools::ListFiles(f, "HC_*.inf"), QStringList({"hc_ritter.inf", "Hc_Zwerg.INF"}));
    EXPECT_EQ(FileTools::ListFiles(f, "[x].inf"), QStringList({"[x].inf"}));
    // *.* matches all ten files, noext included, just as * does; *t needs a final t, and an empty
    // pattern lists nothing.
    EXPECT_EQ(FileTools::ListFiles(f, "*.*").size(), 10);
    EXPECT_EQ(FileTools::ListFiles(f, "*"), FileTools::ListFiles(f, "*.*"));
    EXPECT_EQ(FileTools::ListFiles(f, "*t"), QStringList({"noext", "notes.txt"}));
    EXPECT_EQ(FileTools::ListFiles(f, ""), QStringList());
    EXPECT_EQ(FileTools::ListFiles(dir.file("missing"), "*"), QStringList());
}

TEST(FileToolsTest, CopyAndMoveRespectOverwrite) {
    TempDir dir;
    dir.write("src.inf", "new");
    dir.write("old.inf", "old");
    const auto p = [&](const char* name) { return dir.file(name); };

    // Without overwrite, a copy onto an existing file is refused and the target kept; with it, the
    // target is replaced.
    EXPECT_TRUE(FileTools::CopyFile(p("src.inf"), p("copy.inf"), false));
    EXPECT_EQ(dir.read("copy.inf"), "new");
    EXPECT_EQ(dir.read("src.inf"), "new");
    EXPECT_FALSE(FileTools::CopyFile(p("src.inf"), p("old.inf"), false));
    EXPECT_EQ(dir.read("old.inf"), "old");
    EXPECT_TRUE(FileTools::DuplicateFile(p("src.inf"), p("old.inf"), true));
    EXPECT_EQ(dir.read("old.inf"), "new");
    // Copying a file onto itself with overwrite succeeds and keeps its content.
    EXPECT_TRUE(FileTools::CopyFile(p("src.inf"), p("src.inf"), true));
    EXPECT_EQ(dir.read("src.inf"), "new");
    EXPECT_FALSE(FileTools::CopyFile(p("none.inf"), p("x.inf"), true));
    EXPECT_FALSE(FileTools::CopyFile(p("src.inf"), p("no/x.inf"), true));
    EXPECT_FALSE(dir.exists("x.inf"));

    // A copy that fails while reading keeps the target it was to replace, and leaves no
    // temporary file behind.
    dir.write("target.inf", "keep");
    // This file opens but fails at the first read, which exercises the read-failure path.
    EXPECT_FALSE(FileTools::CopyFile("/proc/self/mem", p("target.inf"), true));
    EXPECT_EQ(dir.read("target.inf"), "keep");

    dir.write("m1.inf", "one");
    dir.write("m2.inf", "two");
    // Moves follow the same overwrite rule; a refused or failed move keeps both files as they
    // were.
    EXPECT_FALSE(FileTools::MoveFile(p("m1.inf"), p("m2.inf"), false));
    EXPECT_EQ(dir.read("m1.inf"), "one");
    EXPECT_EQ(dir.read("m2.inf"), "two");
    EXPECT_TRUE(FileTools::MoveFile(p("m1.inf"), p("m2.inf"), true));
    EXPECT_FALSE(dir.exists("m1.inf"));
    EXPECT_EQ(dir.read("m2.inf"), "one");
    EXPECT_TRUE(FileTools::MoveFile(p("m2.inf"), p("m3.bak"), false));
    EXPECT_EQ(dir.read("m3.bak"), "one");
    EXPECT_FALSE(FileTools::MoveFile(p("m2.inf"), p("m4.inf"), true));
    EXPECT_FALSE(FileTools::MoveFile(p("m3.bak"), p("no/m.inf"), true));
    EXPECT_EQ(dir.read("m3.bak"), "one");

    // Folders are renamed but never replace or get replaced.
    dir.write("d1/f", "1");
    dir.write("d2/f", "2");
    // A file may not replace a folder and a folder may not replace a file, even with overwrite;
    // renaming a folder to a free name works.
    EXPECT_FALSE(FileTools::MoveFile(p("m3.bak"), p("d1"), true));
    EXPECT_FALSE(FileTools::MoveFile(p("d1"), p("m3.bak"), true));
    EXPECT_TRUE(FileTools::MoveFile(p("d1"), p("d3"), false));
    EXPECT_EQ(dir.read("d3/f"), "1");

    // Only the expected files remain, so no temporary copy was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"copy.inf", "m3.bak", "old.inf", "src.inf", "target.inf"}));
}

TEST(FileToolsTest, MoveAcrossFileSystemsCopiesThenRemoves) {
    TempDir dir;
    QTemporaryDir shm(QStringLiteral("/dev/shm/mapedit-XXXXXX"));
    // The test needs /dev/shm on another device than the temp folder; otherwise it is skipped,
    // since a move there would be a plain rename.
    if (!shm.isValid() || QStorageInfo(shm.path()).device() == QStorageInfo(dir.path()).device()) {
        GTEST_SKIP() << "no second file system to move across";
    }
    dir.write("a.inf", "data");
    dir.write("b.inf", "old");
    const QString other = shm.path() + "/b.inf";
    EXPECT_TRUE(FileTools::MoveFile(dir.file("a.inf"), other, false));
    EXPECT_FALSE(dir.exists("a.inf"));
    // Moving back with overwrite replaces b.inf and removes the source on the other file system.
    EXPECT_TRUE(FileTools::MoveFile(other, dir.file("b.inf"), true));
    EXPECT_EQ(dir.read("b.inf"), "data");
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST(FileToolsTest, ShowMessageOnceRemembersTheSilencedKey) {
    TempDir dir;
    ScriptedPrompter prompter;
    IniSettingsStore store(dir.file("settings.ini"));
    FileTools tools(prompter, store);
    const QString key = "{174FD57A-8106-41a9-A80C-F029E502F7F2}";

    // Shown, not silenced: nothing remembered, shown again.
    prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::Ok, false});
    EXPECT_EQ(tools.ShowMessageOnce(key, "Hinweis", MsgStyle::Information, "Titel"),
              MsgAnswer::Ok);
    // Without the box ticked, the settings file is not even created.
    EXPECT_FALSE(dir.exists("settings.ini"));

    prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::Ok, true});
    EXPECT_EQ(tools.ShowMessageOnce(key, "Hinweis", MsgStyle::Information, "Titel"),
              MsgAnswer::Ok);
    ASSERT_EQ(prompter.transcript().size(), 2u);
    const PromptRecord& shown = prompter.transcript()[1];
    EXPECT_EQ(shown.kind, PromptRecord::Kind::MessageWithSilence);
    EXPECT_EQ(shown.text, "Hinweis");
    EXPECT_EQ(shown.title, "Titel");
    EXPECT_EQ(shown.style, MsgStyle::Information);
    // Ticking the box stores the key with value 1 in the silenced-messages section.
    EXPECT_EQ(dir.read("settings.ini"),
              "[OrvoEngine\\SilencedMessages]\r\n{174FD57A-8106-41a9-A80C-F029E502F7F2}=1\r\n");

    // Silenced: nothing shown, OK returned, also for a new tool object on the same store file.
    IniSettingsStore laterStore(dir.file("settings.ini"));
    FileTools later(prompter, laterStore);
    // A new tool on the same file reads the silenced key and returns Ok without showing anything,
    // even for a Yes/No message.
    EXPECT_EQ(later.ShowMessageOnce(key, "Hinweis", MsgStyle::YesNo, "Titel"), MsgAnswer::Ok);
    EXPECT_EQ(prompter.transcript().size(), 2u);

    // Another key still shows, and its answer comes back.
    prompter.queue(ScriptedPrompter::Silenced{MsgAnswer::No, false});
    // Silencing is per key, so another key is still shown and its answer returned.
    EXPECT_EQ(later.ShowMessageOnce("{other}", "Anderer", MsgStyle::YesNo, "Warnung"),
              MsgAnswer::No);
    EXPECT_EQ(prompter.texts(), QStringList({"Hinweis", "Hinweis", "Anderer"}));
}

TEST(FileToolsTest, BusyNotesAndCaptions) {
    ScriptedPrompter prompter;
    MemorySettingsStore store;
    FileTools tools(prompter, store);
    const int handle = tools.ShowBusyNote("Bitte warten...");
    tools.CloseBusyNote(handle);
    // Closing the busy note adds no record; only the showing is recorded.
    ASSERT_EQ(prompter.transcript().size(), 1u);
    EXPECT_EQ(prompter.transcript()[0].kind, PromptRecord::Kind::Busy);
    EXPECT_EQ(prompter.transcript()[0].text, "Bitte warten...");
    EXPECT_EQ(FileTools::GetText(107), "Orvo! Map Editor");
    EXPECT_EQ(FileTools::GetText(106), "");
}
