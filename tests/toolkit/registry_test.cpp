/*
 * Exercises Registry, which stores each hive as an INI-style file under a "registry" folder inside
 * the directory it is given. The tests check that keys and value names are matched without regard
 * to case and that a key exists when a deeper section names it. They also check that edits rewrite
 * only the lines they change, that line breaks and backslashes are escaped, and that a damaged
 * file is read past its bad lines and backed up only when it is rewritten. The last test checks
 * that writes the file format cannot hold are refused.
 */
#include "toolkit/registry.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/tempdir.h"

using namespace mapedit;
using mapedit::test::TempDir;

namespace {

// Reads from the MAPEDIT_TEST_DATA folder. A missing fixture is reported as a failure and yields
// empty bytes.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(MAPEDIT_TEST_DATA "/toolkit/registry/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

const char* kHklm = "registry/HKEY_LOCAL_MACHINE.ini";
const char* kHkcu = "registry/HKEY_CURRENT_USER.ini";
const QString kEngine = QStringLiteral("Software\\Vorlan-Games\\OrvoEngine");

}  // namespace

// The second and third writes reach the same section under other spellings. The file stores text
// as Windows-1252 bytes with CR LF line ends, which is why "ä" is written as the single byte 0xE4.
TEST(RegistryTest, WritesCreateTheHiveAndReadBackWithoutRegardToCase) {
    TempDir dir;
    Registry reg(dir.path());
    ASSERT_TRUE(reg.WriteValue(Hive::CurrentUser, "Software\\Maker\\Tool", "ScrollingMode", "1"));
    ASSERT_TRUE(reg.WriteValue(Hive::CurrentUser, "software\\MAKER\\tool", "Other", "x"));
    ASSERT_TRUE(reg.WriteValue(Hive::CurrentUser, "Software\\Maker\\Tool", "SCROLLINGMODE", "2"));
    ASSERT_TRUE(reg.WriteValue(Hive::LocalMachine, kEngine, "SharedPath", "/srv/Gemeinsam ä"));

    // One section; the first spelling of key and name stays; hives are separate files.
    EXPECT_EQ(dir.read(kHkcu), "[Software\\Maker\\Tool]\r\nScrollingMode=2\r\nOther=x\r\n");
    EXPECT_EQ(dir.read(kHklm),
              "[Software\\Vorlan-Games\\OrvoEngine]\r\nSharedPath=/srv/Gemeinsam \xe4\r\n");

    EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "SOFTWARE\\maker\\TOOL", "scrollingmode", "d"),
              "2");
    // A trailing separator on the key is ignored.
    EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "Software\\Maker\\Tool\\", "other", "d"), "x");
    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, kEngine.toUpper(), "sharedpath", ""),
              "/srv/Gemeinsam ä");
    EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "Software\\Maker\\Tool", "Missing", "d"), "d");
    // A name found only in the other hive falls back to the default.
    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, "Software\\Maker\\Tool", "Other", "d"), "d");
}

TEST(RegistryTest, ReadsAHiveFileKeysSubKeysAndValues) {
    TempDir dir;
    dir.write(kHklm, fixture("hive_good.ini"));
    Registry reg(dir.path());
    const QString games = kEngine + "\\Games";

    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, kEngine, "ResPath", ""), "/srv/orvo/Res");
    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, games + "\\ALPHA\\dev\\classdb", "humans", "?"),
              "/srv/games/Alpha/Händler.xls");
    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, games + "\\Mitte", "Path", "?"),
              "C:\\Games\\Mitte");
    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, games + "\\Mitte", "Note", "?"),
              "line one\r\nline two");

    // Sub-keys in the order their sections first appear; "Alpha" has no section of its own and
    // the second "zeta" section is the same key.
    EXPECT_EQ(reg.ListKeys(Hive::LocalMachine, games), QStringList({"Zeta", "Alpha", "Mitte"}));
    // The sub-key keeps the spelling of the section that names it, even when the query uses
    // another case.
    EXPECT_EQ(reg.ListKeys(Hive::LocalMachine, games + "\\zeta"), QStringList({"Dev"}));
    // An empty key lists the top-level keys.
    EXPECT_EQ(reg.ListKeys(Hive::LocalMachine, ""), QStringList({"Software"}));
    EXPECT_EQ(reg.ListKeys(Hive::LocalMachine, games + "\\Mitte"), QStringList());
    EXPECT_EQ(reg.ListKeys(Hive::LocalMachine, games + "\\Nowhere"), QStringList());

    EXPECT_TRUE(reg.KeyExists(Hive::LocalMachine, games + "\\Alpha"));
    EXPECT_TRUE(reg.KeyExists(Hive::LocalMachine, games + "\\alpha\\Dev"));
    // Keys match whole path components, so a prefix of "Alpha" does not match it.
    EXPECT_FALSE(reg.KeyExists(Hive::LocalMachine, games + "\\Alph"));
    EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, games));
}

TEST(RegistryTest, EditsKeepEveryOtherLineAsWritten) {
    TempDir dir;
    dir.write(kHklm, fixture("hive_good.ini"));
    Registry reg(dir.path());
    const QString games = kEngine + "\\Games";

    // Creating a key that exists through a descendant writes nothing.
    ASSERT_TRUE(reg.CreateKey(Hive::LocalMachine, games + "\\Alpha"));
    EXPECT_EQ(dir.read(kHklm), fixture("hive_good.ini"));

    // The changed value is replaced in its line, and a new value goes after the last line of its
    // section. A key that only existed through a descendant gets its own section at the end of the
    // file, as does a new key.
    ASSERT_TRUE(reg.WriteValue(Hive::LocalMachine, kEngine, "ResPath", "/opt/Res"));
    ASSERT_TRUE(reg.WriteValue(Hive::LocalMachine, games + "\\zeta", "Extra", "1"));
    ASSERT_TRUE(reg.WriteValue(Hive::LocalMachine, games + "\\Alpha", "Path", "/a"));
    ASSERT_TRUE(reg.CreateKey(Hive::LocalMachine, games + "\\Neu"));

    QByteArray expected = fixture("hive_good.ini");
    expected.replace("ResPath=/srv/orvo/Res", "ResPath=/opt/Res");
    expected.replace("Path=/srv/games/Zeta\r\n", "Path=/srv/games/Zeta\r\nExtra=1\r\n");
    expected +=
        "[Software\\Vorlan-Games\\OrvoEngine\\Games\\Alpha]\r\nPath=/a\r\n"
        "[Software\\Vorlan-Games\\OrvoEngine\\Games\\Neu]\r\n";
    EXPECT_EQ(dir.read(kHklm), expected);
    EXPECT_EQ(reg.ListKeys(Hive::LocalMachine, games),
              QStringList({"Zeta", "Alpha", "Mitte", "Neu"}));
    // Rewriting a hive that read without damage makes no backup.
    EXPECT_FALSE(dir.exists(QString(kHklm) + ".bak"));
}

TEST(RegistryTest, LineBreaksAndBackslashesSurviveTheFile) {
    struct Case {
        QString value;
        QByteArray stored;
    } cases[] = {
        {"C:\\Games\\Demo", "C:\\Games\\Demo"},
        {"\\\\server\\share\\x", "\\\\server\\share\\x"},
        {"two\r\nlines\n", "two\\r\\nlines\\n"},
        {"C:\\new\\rooms", "C:\\\\new\\\\rooms"},
        {"ends with \\", "ends with \\"},
        {"a\\\r\\\\n", "a\\\\\\r\\\\\\\\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so the file holds exactly one section.
        TempDir dir;
        Registry reg(dir.path());
        ASSERT_TRUE(reg.WriteValue(Hive::CurrentUser, "K", "V", c.value));
        EXPECT_EQ(dir.read(kHkcu), "[K]\r\nV=" + c.stored + "\r\n");
        EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "K", "V", "default"), c.value);
    }
}

TEST(RegistryTest, DamagedHiveIsReadAsFarAsPossibleAndBackedUpOnlyWhenRewritten) {
    TempDir dir;
    const QByteArray damaged = fixture("hive_damaged.ini");
    dir.write(kHkcu, damaged);
    Registry reg(dir.path());

    // The lines that parse are read, while the broken line and the line under the unclosed header
    // are dropped.
    EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "Software\\Good", "Kept", ""), "yes");
    EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "Software\\After", "Value", ""), "after");
    EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "Software\\Good", "Broken", "-"), "-");
    EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "Software\\Unclosed", "Orphan", "-"), "-");
    EXPECT_EQ(reg.ListKeys(Hive::CurrentUser, "Software"), QStringList({"Good", "After"}));
    // Reads and a write that changes nothing leave the file alone.
    ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "Software\\Good"));
    EXPECT_EQ(dir.read(kHkcu), damaged);
    EXPECT_FALSE(dir.exists(QString(kHkcu) + ".bak"));

    // The first real change copies the damaged bytes to ".bak" and writes back only the lines that
    // parsed, plus the new value.
    ASSERT_TRUE(reg.WriteValue(Hive::CurrentUser, "Software\\After", "New", "1"));
    EXPECT_EQ(dir.read(QString(kHkcu) + ".bak"), damaged);
    EXPECT_EQ(dir.read(kHkcu),
              "[Software\\Good]\r\nKept=yes\r\n[Software\\After]\r\nValue=after\r\nNew=1\r\n");

    // A clean file keeps the backup as it is; the next damaged one replaces it.
    ASSERT_TRUE(reg.WriteValue(Hive::CurrentUser, "Software\\After", "New", "2"));
    EXPECT_EQ(dir.read(QString(kHkcu) + ".bak"), damaged);
    // The next damaged file overwrites the old backup.
    dir.write(kHkcu, "[Software\\Only]\r\n[broken\r\n");
    ASSERT_TRUE(reg.WriteValue(Hive::CurrentUser, "Software\\Only", "A", "b"));
    EXPECT_EQ(dir.read(QString(kHkcu) + ".bak"), "[Software\\Only]\r\n[broken\r\n");
    EXPECT_EQ(dir.read(kHkcu), "[Software\\Only]\r\nA=b\r\n");
}

// Blanks around a section header and before a name are tolerated, and a value keeps its blanks
// after "=". On rewrite every line keeps its text, comments included, and every line end becomes
// CR LF.
TEST(RegistryTest, HiveAcceptsLfLinesBlanksAndAMissingLastLineEnd) {
    TempDir dir;
    dir.write(kHklm, "  [Software\\X]  \n; c\n  Name=  value with blanks  \n[Software\\Y]\nZ=1");
    Registry reg(dir.path());
    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, "Software\\X", "Name", ""),
              "  value with blanks  ");
    EXPECT_EQ(reg.ReadValue(Hive::LocalMachine, "Software\\Y", "Z", ""), "1");
    ASSERT_TRUE(reg.WriteValue(Hive::LocalMachine, "Software\\Y", "Z", "2"));
    EXPECT_EQ(
        dir.read(kHklm),
        "  [Software\\X]  \r\n; c\r\n  Name=  value with blanks  \r\n[Software\\Y]\r\nZ=2\r\n");
    EXPECT_FALSE(dir.exists(QString(kHklm) + ".bak"));
}

TEST(RegistryTest, FailedWritesReportFalseAndChangeNothing) {
    {
        // The registry folder cannot be created: a file stands in its place.
        TempDir dir;
        dir.write("registry", "not a folder");
        Registry reg(dir.path());
        EXPECT_FALSE(reg.WriteValue(Hive::CurrentUser, "K", "V", "1"));
        EXPECT_FALSE(reg.CreateKey(Hive::CurrentUser, "K"));
        EXPECT_FALSE(reg.lastError().isEmpty());
        EXPECT_EQ(dir.read("registry"), "not a folder");
    }
    {
        // A hive that cannot be read is never replaced.
        TempDir dir;
        // The hive path is a folder here, so reads give the default and writes fail without
        // touching it.
        dir.write(QString(kHkcu) + "/inside", "x");
        Registry reg(dir.path());
        EXPECT_EQ(reg.ReadValue(Hive::CurrentUser, "K", "V", "d"), "d");
        EXPECT_FALSE(reg.WriteValue(Hive::CurrentUser, "K", "V", "1"));
        EXPECT_EQ(dir.read(QString(kHkcu) + "/inside"), "x");
    }
    TempDir dir;
    dir.write(kHkcu, "[K]\r\nV=old\r\n");
    Registry reg(dir.path());
    // As the cases show, a write is refused when the key is empty or only separators, or when the
    // name contains "=", starts with "[", ";" or a blank. It is also refused for a character
    // Windows-1252 lacks, a NUL or a control character.
    struct Case {
        quint32 hive;
        QString key, name, value;
    } rejected[] = {
        {0x80000003, "K", "V", "1"},        // unknown hive
        {Hive::CurrentUser, "", "V", "1"},  // no key
        {Hive::CurrentUser, "\\\\", "V", "1"},
        {Hive::CurrentUser, "K", "A=B", "1"},
        {Hive::CurrentUser, "K", "[V", "1"},
        {Hive::CurrentUser, "K", ";V", "1"},
        {Hive::CurrentUser, "K", " V", "1"},
        {Hive::CurrentUser, "K", "V", QString::fromUtf8("\xc5\x82")},  // not in Windows-1252
        {Hive::CurrentUser, "K", "V", QString("a") + QChar(0) + "b"},
        {Hive::CurrentUser, QString("K") + QChar(1), "V", "1"},
    };
    for (const auto& c : rejected) {
        EXPECT_FALSE(reg.WriteValue(c.hive, c.key, c.name, c.value))
            << c.key.toStdString() << c.name.toStdString();
    }
    // None of the refused writes changed the file, and a read from an unknown hive gives the
    // default.
    EXPECT_EQ(dir.read(kHkcu), "[K]\r\nV=old\r\n");
    EXPECT_EQ(reg.ReadValue(0x80000003, "K", "V", "d"), "d");
}
